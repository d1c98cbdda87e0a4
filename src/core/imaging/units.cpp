#include "core/imaging/units.h"

#include <cmath>
#include <cstdint>

#include "core/imaging/rounding.h"

namespace lixora {

int MillimetresToPixels(int millimetres) {
    // In floating point, left to right, as the formula reads: 425 mm gives 5023.499... and
    // so 5023, not the 5024 of the exact product 5023.5.
    const double pixels = static_cast<double>(millimetres) * 0.0394 * kDpi;
    if (!(std::abs(pixels) < 2147483647.0)) return pixels < 0 ? INT32_MIN : INT32_MAX;
    return RoundToInt(pixels);
}

}  // namespace lixora
