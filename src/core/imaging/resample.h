#pragma once
// Stretching bitmaps.
#include <string_view>

#include "core/imaging/bitmap32.h"

namespace lixora {

enum class Resampler {
    Nearest,  // nearest neighbour
    Draft,    // area averaging when reducing, bilinear when enlarging (per axis)
};

// A new bitmap of width × height holding `source` stretched over it. All four channels
// are resampled alike (no premultiplication), so a fully opaque picture stays opaque.
TBitmap32 Stretch(const TBitmap32& source, int width, int height, Resampler resampler);

// Resizes `bitmap` in place. -1 for the width or the height keeps the proportions:
// w := round(h × W / H) or h := round(w / (W / H)). `resamplerName` is "Nearest" or
// "Biline" (the draft resampler); any other name means "Nearest".
void ResampleTo(TBitmap32& bitmap, int width, std::string_view resamplerName, int height);

}  // namespace lixora
