#include "core/imaging/text_contrast.h"

#include <algorithm>
#include <cmath>

namespace lixora {

namespace {

double Linear(uint32_t component) {
    const double c = component / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(TColor32 c) {
    return 0.2126 * Linear(RedOf(c)) + 0.7152 * Linear(GreenOf(c)) + 0.0722 * Linear(BlueOf(c));
}

constexpr TColor32 kLightLink = Color32(0x9C, 0xC8, 0xFF);
constexpr TColor32 kDarkLink = Color32(0x0B, 0x3D, 0x91);

}  // namespace

double ContrastRatio(TColor32 a, TColor32 b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TColor32 ReadableLinkColour(TColor32 background, TColor32 preferred) {
    if (ContrastRatio(background, preferred) >= kReadableTextContrast) return preferred;
    return ContrastRatio(background, kLightLink) >= ContrastRatio(background, kDarkLink) ? kLightLink : kDarkLink;
}

}  // namespace lixora
