#pragma once
// What the JPEG whole-picture codec and the row reader share. Not for use outside
// src/core/codecs.
#include <csetjmp>
#include <cstdio>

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

}  // namespace lixora::codecs
