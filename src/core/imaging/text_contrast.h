#pragma once
// Text colours that stay readable on the background a window style gives.
#include "core/imaging/color.h"

namespace lixora {

// The contrast ratio of two colours, 1 (the same) to 21 (black on white): the lighter
// colour's relative luminance plus 0.05 over the darker one's plus 0.05, with sRGB
// components made linear first.
double ContrastRatio(TColor32 a, TColor32 b);

// Small text needs a ratio of at least 4.5 to its background to be read easily.
constexpr double kReadableTextContrast = 4.5;

// A link's colour on `background`: `preferred` when it is readable there, otherwise a
// light blue on a dark background or a dark blue on a light one.
TColor32 ReadableLinkColour(TColor32 background, TColor32 preferred);

}  // namespace lixora
