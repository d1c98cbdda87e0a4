#pragma once
// Reading and writing image files.
//
// Reading recognises the type by the file's content (JPEG, PNG, TIFF, BMP, PSD),
// whatever its extension says; JPEG photos are turned upright by their EXIF
// orientation. Every failure (missing, empty, truncated or corrupt file, a type we
// do not read, an absurd size) is one lixora::Error whose message names the file;
// a half-decoded picture is never returned.
//
// Writing picks the type from the extension (.jpg/.jpeg, .bmp, .tif/.tiff, .png),
// writes 24 bits per pixel (the pixels' RGB; alpha is not stored) and records
// 300 dpi on both axes. JPEG files carry an EXIF block with a 160-pixel thumbnail
// made from the picture. Files go through a temporary file and a rename, so a
// failed write leaves no file and an older file untouched.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/imaging/bitmap32.h"

namespace lixora {

enum class ImageFormat { Unknown, Jpeg, Png, Tiff, Bmp, Psd };

// "JPEG", "PNG", "TIFF", "BMP", "PSD" or "unknown".
const char* FormatName(ImageFormat format);

// The type the first bytes of a file announce; Unknown when none of ours.
ImageFormat DetectImageFormat(std::string_view head);

// The type an output path's extension asks for (case-insensitive); Unknown for others.
ImageFormat FormatFromExtension(const std::string& path);

struct ReadOptions {
    // A reduced read for previews: the picture may come back smaller than the file,
    // but at least minWidth × minHeight (upright sizes) as far as the file allows.
    // JPEG uses the decoder's scaling by 1/2, 1/4 or 1/8, taking the strongest
    // reduction that still meets both minimums; other types read at full size.
    // 0 × 0 = full size.
    int minWidth = 0;
    int minHeight = 0;
    // When not 0 (1, 2, 4 or 8): this JPEG reduction exactly, ignoring the minimums.
    int scaleDenom = 0;
};

struct ImageInfo {
    int width = 0;   // upright, after the EXIF orientation
    int height = 0;
    ImageFormat format = ImageFormat::Unknown;
    int orientation = 1;  // EXIF orientation of a JPEG (1..8), 1 for other types
};

// The full picture (or a reduced one, see ReadOptions) as 0xAARRGGBB pixels;
// pictures without alpha are opaque.
TBitmap32 ReadImage(const std::string& path, const ReadOptions& options = {});
// Size and type from the file's header, without decoding the pixels.
ImageInfo ReadImageInfo(const std::string& path);
// A part of a picture at full scale: `pixels` hold the picture's pixels from (left, top)
// on; the whole picture is fullWidth × fullHeight (upright).
struct ImageWindow {
    TBitmap32 pixels;
    int left = 0, top = 0;
    int fullWidth = 0, fullHeight = 0;
};
// Reads the part of the picture that `wanted` asks for, given the picture's upright size.
// The window covers at least that part (clipped to the picture), and there its pixels
// are those of a whole read; beyond it they may differ. JPEG files decode only
// the rows and block columns needed; other files (and JPEG files turned by EXIF) are
// read whole, as a window at (0, 0).
ImageWindow ReadImageWindow(const std::string& path, const std::function<IntRect(int width, int height)>& wanted);

// The same window of a JPEG picture in memory, decoding only the rows and block columns
// needed; `name` is the file name used in messages. Nothing (no value, nothing decoded)
// when the bytes are not a JPEG picture stored upright (another type, or a JPEG its EXIF
// orientation turns): the caller then decodes it whole.
std::optional<ImageWindow> DecodeJpegWindow(std::string_view bytes, const std::string& name,
                                            const std::function<IntRect(int width, int height)>& wanted);

// The file's bytes, failing as ReadImage does when the file cannot be read; for callers
// that look at the header before deciding how to decode.
std::string ReadImageFileBytes(const std::string& path);

// The same from bytes in memory; `name` is the file name used in messages.
TBitmap32 DecodeImage(std::string_view bytes, const std::string& name, const ReadOptions& options = {});
ImageInfo DecodeImageInfo(std::string_view bytes, const std::string& name);

// Writes `image` to `path` in the type of its extension (see above).
// `jpegQuality` 1..100 applies to JPEG only.
void WriteImage(const TBitmap32& image, const std::string& path, int jpegQuality = 100);

// The bytes WriteImage would write, for a given type.
std::string EncodeImage(const TBitmap32& image, ImageFormat format, int jpegQuality = 100);

// JPEG in memory. With `withExif` the EXIF block (300 dpi, orientation 1, thumbnail)
// is included, as in saved results.
std::string EncodeJpeg(const TBitmap32& image, int quality, bool withExif = false);
TBitmap32 DecodeJpeg(std::string_view bytes, const std::string& name, const ReadOptions& options = {});

// How the two colour planes of a JPEG are sampled: at every pixel, or one sample per
// 2 × 2 pixels.
enum class ChromaSubsampling { Full444, Half420 };
// A baseline JPEG with nothing but what the format needs: the JFIF header (300 dpi), no
// EXIF block, no thumbnail, no camera data; Huffman tables optimised for the picture.
std::string EncodePlainJpeg(const TBitmap32& image, int quality, ChromaSubsampling sampling);

// The largest JPEG reduction (1, 2, 4 or 8) whose result from a width × height
// picture is still at least minWidth × minHeight.
int ChooseJpegScaleDenom(int width, int height, int minWidth, int minHeight);

}  // namespace lixora
