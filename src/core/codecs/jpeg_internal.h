#pragma once
// What the JPEG whole-picture codec and the row reader share. Not for use outside
// src/core/codecs.
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>

#include <jpeglib.h>
#include <jerror.h>

#include "core/imaging/color.h"

namespace lixora::codecs {

// libjpeg's error manager, left with longjmp (see jpeg_codec.cpp).
struct JpegError {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};
// Fatal errors and warnings about damaged data jump; other messages are not printed.
void InitError(JpegError& err);

// A progressive file's scans are each a pass over the whole picture; real files have
// about ten. Hundreds of near-empty scans make a small file decode for minutes.
constexpr int kMaxJpegScans = 500;

// Upsampled colour at a cut edge is computed without its neighbours beyond the edge, so
// a window read decodes this margin around the part wanted, which then matches a whole
// decode pixel for pixel.
constexpr int kWindowMargin = 16;

// One row of CMYK (Adobe's inverted inks when `inverted`) as opaque 0xAARRGGBB.
void CmykRowToArgb(const JSAMPLE* cmyk, TColor32* out, int width, bool inverted);

// The EXIF orientation of the saved APP1 markers (1 when none).
int OrientationFromMarkers(j_decompress_ptr cinfo);

// A sequential Huffman-coded file spends at least two bits on every block (its DC
// difference and the end of its AC coefficients), so `fileBytes` too few for the header's
// blocks cannot hold the picture: the read fails before the picture's memory is taken. A
// progressive Huffman file is read whole by jpeg_start_decompress, before that memory,
// and ends at its first missing byte. Arithmetic coding has no such bound (a flat block
// costs a few thousandths of a bit, and libjpeg decodes zeros once the data meets a
// marker, without a warning): a few hundred bytes can make any picture. Such files, which
// no camera writes, are read above kProveAboveBytes of pixels only with at least half a
// byte per block. Called after the header.
bool TooLittleDataForPicture(const jpeg_decompress_struct& cinfo, uint64_t fileBytes);
// The reason given for it.
std::string TooLittleDataReason(uint64_t fileBytes, int width, int height, bool arithmetic);

}  // namespace lixora::codecs
