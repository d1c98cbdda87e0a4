#include "core/tonal/calibration.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/imaging/color.h"
#include "core/imaging/rounding.h"
#include "core/tonal/adjustments.h"
#include "core/workflow/program_settings.h"

namespace lixora {

Calibration CalibrationFromStored(bool on, const std::array<int, 6>& positions) {
    // A hand-edited file may hold anything: each position is kept within its slider.
    auto within = [](int v) { return std::clamp(v, Calibration::kSliderMin, Calibration::kSliderMax); };
    Calibration c;
    c.on = on;
    c.brightness = within(positions[0]);
    c.contrast = within(positions[1]);
    c.gamma = std::clamp(positions[2], Calibration::kGammaMin, Calibration::kSliderMax);
    c.red = within(positions[3]);
    c.green = within(positions[4]);
    c.blue = within(positions[5]);
    return c;
}

Calibration LoadCalibration(const ProgramFolder& folder) {
    const ProgramSettings settings = LoadProgramSettings(folder.ConfigFile());
    return CalibrationFromStored(settings.calibration, settings.calibrationValues);
}

void GammaCorrect(TBitmap32& image, double gamma) {
    std::array<uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        const double v = 255.0 * std::pow(i / 255.0, 1.0 / gamma);
        table[i] = static_cast<uint8_t>(std::isnan(v) ? 0 : RoundToInt(std::fmin(std::fmax(v, 0.0), 255.0)));
    }
    TColor32* p = image.Bits();
    for (size_t i = 0, n = image.PixelCount(); i < n; ++i) {
        const TColor32 c = p[i];
        p[i] = (c & 0xFF000000u) | (static_cast<uint32_t>(table[RedOf(c)]) << 16) |
               (static_cast<uint32_t>(table[GreenOf(c)]) << 8) | table[BlueOf(c)];
    }
}

void ApplyCalibration(TBitmap32& image, const Calibration& calibration) {
    const double gamma = std::max(calibration.gamma, Calibration::kGammaMin) / 50.0;
    if (gamma != 1.0) GammaCorrect(image, gamma);
    ColourStep step;  // tone, then the colour shift, in one pass
    step.toneOn = step.shiftOn = true;
    step.brightness = calibration.brightness - 50;
    step.contrast = calibration.contrast - 50;
    step.red = calibration.red - 50;
    step.green = calibration.green - 50;
    step.blue = calibration.blue - 50;
    ApplyColourStep(image, image, step, false);
}

}  // namespace lixora
