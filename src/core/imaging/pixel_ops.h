#pragma once
// Whole-bitmap pixel operations.
#include "core/imaging/bitmap32.h"

namespace lixora {

// A new bitmap holding the pixels of `rect` of `source`; parts of the rectangle that lie
// outside the source are filled with `outside`.
TBitmap32 CopyRect(const TBitmap32& source, IntRect rect, TColor32 outside = clWhite32);

// Draws `source` opaquely (pixels replaced, alpha included) with its top-left corner at
// (x, y) of `target`, clipped to the target.
void DrawOpaque(TBitmap32& target, int x, int y, const TBitmap32& source);

// Draws `source` over `target` at (x, y) with alpha blending (source alpha is the weight).
void DrawBlended(TBitmap32& target, int x, int y, const TBitmap32& source);

// Conversion to 24 bits: the colour stays, alpha becomes 255.
void ConvertTo24(TBitmap32& bitmap);

// Every pixel := opaque grey of its intensity (61·R + 174·G + 21·B) div 256.
void Grayscale(TBitmap32& bitmap);

// Blends `top` over `bottom` with weight alpha/255; the result keeps bottom's alpha
// when bottom is opaque.
TColor32 BlendPixel(TColor32 top, TColor32 bottom);

}  // namespace lixora
