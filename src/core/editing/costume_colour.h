#pragma once
// Colour operations on the costume layer. Each keeps the layer's alpha (its mask).
#include "core/imaging/bitmap32.h"

namespace lixora {

// Saturation raised by `percent` about the mean of the three channels, as the
// processing step's saturation (AdjustBrightnessContrastSaturation with only s set).
void AdjustSaturation(TBitmap32& layer, int percent);

// Every pixel's colour := grey of its intensity (61·R + 174·G + 21·B) div 256, the grey
// of a black-and-white document photo; alpha stays.
void ConvertToGray(TBitmap32& layer);

// Hue turn by `degrees`: with Y = 0.30·R + 0.59·G + 0.11·B the colour-difference pair
// (R − Y, B − Y) is rotated by the angle,
//   R − Y := (R − Y)·cos a − (B − Y)·sin a,   B − Y := (R − Y)·sin a + (B − Y)·cos a,
// Y is kept, and green is recomputed from it: G = (Y − 0.30·R − 0.11·B) / 0.59.
// Each channel is rounded (halves to even) and clamped to 0..255. Greys stay as they are.
void AdjustTint(TBitmap32& layer, int degrees);
// The same from `source` into `target` (resized to match; they may be the same bitmap).
void AdjustTint(const TBitmap32& source, TBitmap32& target, int degrees);

}  // namespace lixora
