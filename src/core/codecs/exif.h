#pragma once
// The bits of EXIF the program reads and writes: the orientation of a photo, and the
// block saved results carry (300 dpi, orientation 1, a JPEG thumbnail).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/imaging/bitmap32.h"

namespace lixora {

// Where the orientation entry of IFD0 keeps its value in an APP1 payload starting with
// "Exif\0\0": the offset of the value's two bytes from the payload's start, in the
// block's byte order. Nothing when the block is malformed before that entry is reached,
// IFD0 has none, or the first one is not a SHORT. Reading the tag and resetting it both
// go by this, so they always see the same entry.
struct ExifOrientationField {
    size_t offset = 0;
    bool littleEndian = true;
};
std::optional<ExifOrientationField> FindExifOrientationField(std::string_view app1);

// The orientation tag (1..8) of an APP1 payload starting with "Exif\0\0";
// 1 when there is none, its value is out of range or the block is malformed.
int ParseExifOrientation(std::string_view app1);

// The picture turned upright: the stored pixels of a photo with EXIF orientation
// `orientation` as they are meant to be seen. 1 (or an unknown value) is a copy.
TBitmap32 ApplyOrientation(const TBitmap32& stored, int orientation);
// Whether an orientation swaps width and height (5..8).
inline bool OrientationSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

// The thumbnail of a picture: longer side `longSide`, averaged over the source pixels.
TBitmap32 MakeThumbnail(const TBitmap32& image, int longSide = 160);

// The APP1 payload ("Exif\0\0", TIFF header, IFD0 with 300 dpi and orientation 1,
// IFD1 pointing at `thumbnailJpeg`). Fits one marker when the thumbnail is under 64000 bytes.
std::string BuildExifBlock(std::string_view thumbnailJpeg);

}  // namespace lixora
