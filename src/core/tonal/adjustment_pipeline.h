#pragma once
// The adjustment pipeline of the processing step: the eight controls of the edit panel
// as one value, and the fixed sequence of steps that turns the working image into the
// shown result.
#include "core/imaging/bitmap32.h"

namespace lixora {

// Slider positions 0..100 (50 neutral) and the two list indexes. An index outside its
// list stands for a list with no entry selected.
struct AdjustmentSettings {
    static constexpr int kSliderMin = 0, kSliderMax = 100;  // the sliders' positions
    static constexpr int kNeutral = 50;
    static constexpr int kSharpLevels = 4;  // "Без изменений", "Небольшая", "Средняя", "Высокая резкость"
    static constexpr int kBestModes = 3;    // "Без изменений", "Авто контраст", "Авто уровни"
    enum Best { kBestNone = 0, kBestContrast = 1, kBestLevels = 2 };

    int brig = kNeutral, cont = kNeutral, sat = kNeutral;
    int red = kNeutral, green = kNeutral, blue = kNeutral;
    int sharp = 0, best = 0;

    bool IsNeutral() const { return *this == AdjustmentSettings{}; }
    bool operator==(const AdjustmentSettings&) const = default;
};

// Sharpen(intensity, 4) for the sharpening indexes 1..3; 0 for the others (no sharpening).
int SharpenIntensity(int sharpIndex);

// The pipeline, always from `workBitmap`:
//   1. a 24-bit copy (every pixel opaque);
//   2. with "Без изменений": brightness, contrast and saturation (position − 50);
//   3. unless "Авто уровни": the colour shift (position − 50);
//   4. sharpening 7, 10 or 15 over a neighbourhood of 4;
//   5. "Авто контраст" or "Авто уровни".
// An empty working image gives an empty result. Slider positions must lie in 0..100
// (lixora::Error otherwise).
TBitmap32 ApplyAdjustments(const TBitmap32& workBitmap, AdjustmentSettings settings);

}  // namespace lixora
