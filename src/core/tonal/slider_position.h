#pragma once
// The position a slider takes from the pointer: round(x ÷ width × 100), halves to the
// even neighbour, worked in whole numbers so no floating-point error can cross a half;
// the pointer is limited to the slider first, so the result lies in 0..100.
#include <algorithm>

namespace lixora {

inline int SliderPositionAt(int x, int width) {
    if (width <= 0) return 0;
    x = std::clamp(x, 0, width);
    const int numerator = x * 100;
    int quotient = numerator / width;
    const int twice = 2 * (numerator % width);
    if (twice > width || (twice == width && quotient % 2 != 0)) ++quotient;
    return quotient;
}

}  // namespace lixora
