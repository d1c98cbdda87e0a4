#pragma once
#include "core/imaging/bitmap32.h"

namespace lixora {

// Lays a corner mask over `photo` in place. The mask (any size) is stretched over the
// photo; its intensity I is the photo's weight at each point:
// photo := photo × I / 255 + white × (1 − I / 255), opaque.
void ApplyCorner(const TBitmap32& mask, TBitmap32& photo);

}  // namespace lixora
