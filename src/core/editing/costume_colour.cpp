#include "core/editing/costume_colour.h"

#include <cmath>
#include <numbers>

#include "core/imaging/rounding.h"
#include "core/tonal/adjustments.h"

namespace lixora {

namespace {

uint32_t Channel(double value) { return ClampByte(RoundToInt(std::fmin(std::fmax(value, -1.0), 256.0))); }

}  // namespace

void AdjustSaturation(TBitmap32& layer, int percent) { AdjustBrightnessContrastSaturation(layer, 0, 0, percent); }

void ConvertToGray(TBitmap32& layer) {
    TColor32* p = layer.Bits();
    for (size_t i = 0, n = layer.PixelCount(); i < n; ++i) {
        const uint32_t level = Intensity(p[i]);
        p[i] = (p[i] & 0xFF000000u) | (level << 16) | (level << 8) | level;
    }
}

void AdjustTint(TBitmap32& layer, int degrees) {
    const double angle = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(angle), s = std::sin(angle);
    for (int y = 0; y < layer.Height(); ++y) {
        TColor32* row = layer.Row(y);
        for (int x = 0; x < layer.Width(); ++x) {
            const TColor32 p = row[x];
            const double r = RedOf(p), g = GreenOf(p), b = BlueOf(p);
            const double luma = 0.30 * r + 0.59 * g + 0.11 * b;
            const double cr = r - luma, cb = b - luma;
            const double red = luma + (cr * c - cb * s);
            const double blue = luma + (cr * s + cb * c);
            const double green = (luma - 0.30 * red - 0.11 * blue) / 0.59;
            row[x] = (p & 0xFF000000u) | (Channel(red) << 16) | (Channel(green) << 8) | Channel(blue);
        }
    }
}

}  // namespace lixora
