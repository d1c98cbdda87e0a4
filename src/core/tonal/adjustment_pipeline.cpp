#include "core/tonal/adjustment_pipeline.h"

#include <string>

#include "core/error.h"
#include "core/tonal/adjustments.h"
#include "core/tonal/best_filters.h"

namespace lixora {

namespace {

constexpr int kSharpenNeighbourhood = 4;

int Argument(int position, const char* what) {
    if (position < 0 || position > 100)
        throw Error(std::string(what) + " " + std::to_string(position) + " lies outside 0..100");
    return position - AdjustmentSettings::kNeutral;
}

}  // namespace

int SharpenIntensity(int sharpIndex) {
    switch (sharpIndex) {
        case 1:
            return 7;
        case 2:
            return 10;
        case 3:
            return 15;
        default:
            return 0;
    }
}

TBitmap32 ApplyAdjustments(const TBitmap32& workBitmap, AdjustmentSettings settings) {
    ColourStep step;
    step.toneOn = settings.best == AdjustmentSettings::kBestNone;
    step.brightness = Argument(settings.brig, "brightness");
    step.contrast = Argument(settings.cont, "contrast");
    step.saturation = Argument(settings.sat, "saturation");
    step.shiftOn = settings.best != AdjustmentSettings::kBestLevels;
    step.red = Argument(settings.red, "red");
    step.green = Argument(settings.green, "green");
    step.blue = Argument(settings.blue, "blue");

    TBitmap32 result;
    if (workBitmap.Empty()) return result;
    // The copy, the opaque alpha, the tone and the colour shift in one pass.
    ApplyColourStep(workBitmap, result, step, true);
    if (const int intensity = SharpenIntensity(settings.sharp); intensity != 0) {
        TBitmap32 sharpened;
        Sharpen(result, sharpened, intensity, kSharpenNeighbourhood);
        result = std::move(sharpened);
    }
    if (settings.best == AdjustmentSettings::kBestContrast)
        AutoContrast(result);
    else if (settings.best == AdjustmentSettings::kBestLevels)
        AutoLevels(result);
    return result;
}

}  // namespace lixora
