#pragma once
// Rounding as the program's formulas use it.
#include <cmath>
#include <cstdint>

namespace lixora {

// Nearest integer, halves to the even neighbour: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -0.5 -> 0.
inline int64_t RoundHalfEven(double x) {
    double r = std::nearbyint(x);  // default rounding mode: to nearest, ties to even
    return static_cast<int64_t>(r);
}
inline int RoundToInt(double x) { return static_cast<int>(RoundHalfEven(x)); }

// Truncation toward zero, as Trunc.
inline int64_t TruncToInt64(double x) { return static_cast<int64_t>(x); }

inline uint8_t ClampByte(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

}  // namespace lixora
