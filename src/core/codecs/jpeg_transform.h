#pragma once
// Turning an image file by a quarter or a half turn, in place.
//
// The turn applies to the picture as the reader shows it, that is after the EXIF
// orientation of a JPEG. A JPEG is turned losslessly (its DCT blocks are rearranged,
// nothing is decoded) when its size allows a perfect transform; the EXIF orientation
// that was applied on the way is then set to 1 in the copied EXIF block, so every
// viewer, whether it honours the tag or not, shows the turned picture the same way.
// Other markers (camera data, ICC profile) are kept. A JPEG whose edge blocks would
// not survive the transform is decoded, turned and written again at quality 95
// (orientation 1). PNG, TIFF and BMP files are decoded, turned and written back in
// their own type. The file's type is taken from its content, not its extension.
//
// The new file goes through a temporary file and a rename: a failure leaves the old
// file as it was and throws lixora::Error with a message naming the file.
#include <optional>
#include <string>
#include <string_view>

namespace lixora {

enum class QuarterTurn { Clockwise, Anticlockwise, Half };

enum class TurnMethod {
    Lossless,    // the JPEG's DCT blocks were rearranged
    Reencoded,   // decoded, turned and encoded again
};

// Turns the picture in `path` and writes it back over the same file.
TurnMethod TurnImageFile(const std::string& path, QuarterTurn turn);

// The lossless turn of a JPEG in memory, relative to the picture as shown (after its
// EXIF orientation), with the orientation tag set to 1. Nothing when the transform
// cannot be perfect for this size and sampling, or the data is not a readable JPEG.
std::optional<std::string> TurnJpegLossless(std::string_view jpeg, QuarterTurn turn);

// The orientation (1..8) the reader applies to `jpeg`: the tag of its first EXIF block.
int JpegExifOrientation(std::string_view jpeg);

}  // namespace lixora
