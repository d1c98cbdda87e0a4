#pragma once
// What the per-type codecs share with image_io.cpp. Not for use outside src/core/codecs.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/codecs/image_io.h"
#include "core/codecs/jpeg_rows.h"
#include "core/error.h"
#include "core/imaging/bitmap32.h"
#include "core/imaging/units.h"

namespace lixora::codecs {

// "Не удалось прочитать изображение NAME: REASON"
[[noreturn]] void ThrowReadError(const std::string& name, const std::string& reason);
[[noreturn]] void ThrowWriteError(const std::string& name, const std::string& reason);
// Throws the read error for a header that claims a picture larger than we accept
// (or an empty one); call before taking any memory for the pixels.
void CheckImageSize(const std::string& name, int64_t width, int64_t height);

// A claim that wants proof: above kProveAboveBytes of decoded data, at more than
// kTrustedRatio times the bytes stored for it, a reader decodes the data once into a small
// buffer (nothing kept) before taking memory for the picture, so a small file claiming a
// large picture fails without ever taking it. Photos compress a few times at most; flat
// graphics that compress better pay one extra decode.
constexpr uint64_t kProveAboveBytes = 32u << 20;
constexpr uint64_t kTrustedRatio = 16;
constexpr bool ClaimWantsProof(uint64_t claimedBytes, uint64_t storedBytes) {
    return claimedBytes > kProveAboveBytes && claimedBytes > storedBytes * kTrustedRatio;
}

TBitmap32 DecodePng(std::string_view bytes, const std::string& name);
TBitmap32 DecodeTiff(std::string_view bytes, const std::string& name);
TBitmap32 DecodeBmp(std::string_view bytes, const std::string& name);
TBitmap32 DecodePsd(std::string_view bytes, const std::string& name);

// Sizes from the headers (upright for JPEG).
ImageInfo JpegInfo(std::string_view bytes, const std::string& name);
ImageInfo PngInfo(std::string_view bytes, const std::string& name);
ImageInfo TiffInfo(std::string_view bytes, const std::string& name);
ImageInfo BmpInfo(std::string_view bytes, const std::string& name);
ImageInfo PsdInfo(std::string_view bytes, const std::string& name);

// A window of a JPEG picture at full scale (see ReadImageWindow); false, with nothing
// decoded, when the file's EXIF orientation turns it (the caller reads it whole).
bool DecodeJpegWindow(std::string_view bytes, const std::string& name,
                      const std::function<IntRect(int, int)>& wanted, ImageWindow& out);
// ReadImage of a JPEG file through the row reader (opened, nothing decoded yet): the same
// pixels and failures as DecodeJpeg of its bytes, without a copy of the file in memory.
TBitmap32 ReadJpegFile(JpegRowReader& reader, const std::string& path, const ReadOptions& options);
// A saved result's JPEG (with the EXIF block) handed to `sink` without a copy.
void EncodeSavedJpeg(const TBitmap32& image, int quality, const std::function<void(std::string_view)>& sink);
std::string EncodePng(const TBitmap32& image);
std::string EncodeTiff(const TBitmap32& image);
std::string EncodeBmp(const TBitmap32& image);

// Big- and little-endian reads from a byte buffer (no bounds checks: callers check).
inline uint32_t Be16(const unsigned char* p) { return (uint32_t(p[0]) << 8) | p[1]; }
inline uint32_t Be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
inline uint32_t Le16(const unsigned char* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }
inline uint32_t Le32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace lixora::codecs
