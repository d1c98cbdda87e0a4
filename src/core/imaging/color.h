#pragma once
// 32-bit colours: 0xAARRGGBB in a uint32_t.
#include <cstdint>

namespace lixora {

using TColor32 = uint32_t;

constexpr TColor32 clWhite32 = 0xFFFFFFFFu;
constexpr TColor32 clBlack32 = 0xFF000000u;
constexpr TColor32 clRed32 = 0xFFFF0000u;
constexpr TColor32 clBlue32 = 0xFF0000FFu;

constexpr uint32_t AlphaOf(TColor32 c) { return c >> 24; }
constexpr uint32_t RedOf(TColor32 c) { return (c >> 16) & 0xFFu; }
constexpr uint32_t GreenOf(TColor32 c) { return (c >> 8) & 0xFFu; }
constexpr uint32_t BlueOf(TColor32 c) { return c & 0xFFu; }

constexpr TColor32 Color32(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Perceived brightness of a colour, 0..255: (61·R + 174·G + 21·B) div 256.
constexpr uint32_t Intensity(TColor32 c) {
    return (61 * RedOf(c) + 174 * GreenOf(c) + 21 * BlueOf(c)) >> 8;
}

// Opaque grey of the colour's intensity.
constexpr TColor32 Gray32(uint32_t level) { return Color32(level, level, level, 255); }

}  // namespace lixora
