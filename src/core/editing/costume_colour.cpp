#include "core/editing/costume_colour.h"

#include <array>
#include <cmath>
#include <numbers>

#include "core/imaging/rounding.h"
#include "core/tonal/adjustments.h"

namespace lixora {

namespace {

// Round to nearest with halves to even, then clamp to a byte. Adding and taking away
// 1.5·2^52 leaves the nearest integer under the default rounding mode (to nearest,
// ties to even), as std::nearbyint does, without a library call per channel.
uint32_t Channel(double value) {
    constexpr double kShift = 6755399441055744.0;
    if (!(value > 0.0)) return 0;  // NaN cannot come from bytes, but stays harmless
    if (value >= 255.0) return 255;
    return static_cast<uint32_t>((value + kShift) - kShift);
}

}  // namespace

void AdjustSaturation(TBitmap32& layer, int percent) { AdjustBrightnessContrastSaturation(layer, 0, 0, percent); }

void ConvertToGray(TBitmap32& layer) {
    TColor32* p = layer.Bits();
    for (size_t i = 0, n = layer.PixelCount(); i < n; ++i) {
        const uint32_t level = Intensity(p[i]);
        p[i] = (p[i] & 0xFF000000u) | (level << 16) | (level << 8) | level;
    }
}

void AdjustTint(TBitmap32& layer, int degrees) { AdjustTint(layer, layer, degrees); }

void AdjustTint(const TBitmap32& source, TBitmap32& target, int degrees) {
    if (&target != &source) target.SetSize(source.Width(), source.Height());
    const double angle = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(angle), s = std::sin(angle);
    // Every output channel is linear in R, G and B; its three terms are tabled per level.
    // Unit inputs give each channel's weights through the formula itself.
    struct Weights {
        double red, green, blue;
    };
    auto turn = [c, s](double r, double g, double b) {
        const double luma = 0.30 * r + 0.59 * g + 0.11 * b;
        const double cr = r - luma, cb = b - luma;
        const double red = luma + (cr * c - cb * s);
        const double blue = luma + (cr * s + cb * c);
        const double green = (luma - 0.30 * red - 0.11 * blue) / 0.59;
        return Weights{red, green, blue};
    };
    const Weights fromRed = turn(1, 0, 0), fromGreen = turn(0, 1, 0), fromBlue = turn(0, 0, 1);
    std::array<std::array<double, 256>, 3> redTerms, greenTerms, blueTerms;  // [input channel][level]
    for (int v = 0; v < 256; ++v) {
        redTerms[0][v] = fromRed.red * v, redTerms[1][v] = fromGreen.red * v, redTerms[2][v] = fromBlue.red * v;
        greenTerms[0][v] = fromRed.green * v, greenTerms[1][v] = fromGreen.green * v, greenTerms[2][v] = fromBlue.green * v;
        blueTerms[0][v] = fromRed.blue * v, blueTerms[1][v] = fromGreen.blue * v, blueTerms[2][v] = fromBlue.blue * v;
    }
    for (int y = 0; y < source.Height(); ++y) {
        const TColor32* in = source.Row(y);
        TColor32* out = target.Row(y);
        for (int x = 0; x < source.Width(); ++x) {
            const TColor32 p = in[x];
            const uint32_t r = RedOf(p), g = GreenOf(p), b = BlueOf(p);
            const double red = redTerms[0][r] + redTerms[1][g] + redTerms[2][b];
            const double green = greenTerms[0][r] + greenTerms[1][g] + greenTerms[2][b];
            const double blue = blueTerms[0][r] + blueTerms[1][g] + blueTerms[2][b];
            out[x] = (p & 0xFF000000u) | (Channel(red) << 16) | (Channel(green) << 8) | Channel(blue);
        }
    }
}

}  // namespace lixora
