#pragma once
// The monitor calibration: while it is switched on, every photo read from a file is
// corrected so that it looks on screen as it will on paper.
#include <array>

#include "core/imaging/bitmap32.h"
#include "core/storage/program_dir.h"

namespace lixora {

// The switch and the positions of the calibration sliders (0..100, 50 neutral; the gamma
// slider starts at 1, so gamma is never 0).
struct Calibration {
    static constexpr int kSliderMin = 0, kSliderMax = 100, kNeutral = 50;
    static constexpr int kGammaMin = 1;  // the gamma slider cannot reach 0
    bool on = false;
    int brightness = 50, contrast = 50, gamma = 50, red = 50, green = 50, blue = 50;
    bool operator==(const Calibration&) const = default;
};

// From the positions in the order of Confyg.ini's "Calibrate" keys: "Brig", "Cont",
// "Sat" (the gamma slider is stored under this key), "Red", "Green", "Blue". Positions
// outside their slider's range are brought into it: 0..100, the gamma slider 1..100.
Calibration CalibrationFromStored(bool on, const std::array<int, 6>& positions);
// As the program folder's Confyg.ini stores it (off when the file or key is missing).
Calibration LoadCalibration(const ProgramFolder& folder);

// Gamma correction of red, green and blue: v → round(255 · (v / 255)^(1 / gamma)),
// halves to even, limited to 0..255; alpha is kept.
void GammaCorrect(TBitmap32& image, double gamma);

// The correction itself, whatever the switch says: gamma |gamma position ÷ 50| (a
// position below 1 counts as 1), then
// brightness and contrast by (position − 50) with saturation 0, then the colour shift by
// (position − 50). All at 50 leave every pixel unchanged.
void ApplyCalibration(TBitmap32& image, const Calibration& calibration);

// ApplyCalibration when the calibration is on.
inline void CalibrateIfOn(TBitmap32& image, const Calibration& calibration) {
    if (calibration.on) ApplyCalibration(image, calibration);
}

}  // namespace lixora
