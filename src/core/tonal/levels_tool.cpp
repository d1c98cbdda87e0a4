#include "core/tonal/levels_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/error.h"
#include "core/imaging/rounding.h"

namespace lixora {

namespace {

// A line as the canvas pen draws it: from the first point up to, but not including, the
// last; each step along the longer axis takes the nearest pixel on the shorter one.
void PenLine(TBitmap32& canvas, int x1, int y1, int x2, int y2, TColor32 color) {
    const int dx = x2 - x1, dy = y2 - y1;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    for (int s = 0; s < steps; ++s) {
        const int x = x1 + static_cast<int>(std::lround(static_cast<double>(dx) * s / steps));
        const int y = y1 + static_cast<int>(std::lround(static_cast<double>(dy) * s / steps));
        if (x >= 0 && y >= 0 && x < canvas.Width() && y < canvas.Height()) canvas.Pixel(x, y) = color;
    }
}

constexpr TColor32 kGammaMarkerFill = Color32(128, 128, 128);

}  // namespace

void DrawLevelsMarker(TBitmap32& canvas, int x, TColor32 fill) {
    constexpr int top = TGimpLevelsTool32::kMarkerTop, base = TGimpLevelsTool32::kMarkerBase;
    for (int k = 0; k < 8; ++k) PenLine(canvas, x - k / 2, top + k, x + k / 2, top + k, fill);
    PenLine(canvas, x, top, x - 3, base, clBlack32);
    PenLine(canvas, x, top, x + 3, base, clBlack32);
    PenLine(canvas, x - 3, base, x + 4, base, clBlack32);
}

TGimpLevelsTool32::TGimpLevelsTool32(const TBitmap32& source) : source_(source) {}

void TGimpLevelsTool32::SetChannel(int channel) {
    if (channel < 0 || channel >= kLevelsChannels)
        throw Error("Канал уровней " + std::to_string(channel) + " не существует (0..4)");
    channel_ = channel;
}

void TGimpLevelsTool32::ApplyTo(TBitmap32& destination) {
    lut_.Setup(levels_, 3);
    lut_.Apply(source_, destination);
}

int TGimpLevelsTool32::LevelPosition(int level, int clipWidth, int border) {
    const double usable = clipWidth - 2.0 * border;
    return border + static_cast<int>(RoundHalfEven(usable * level / 256.0));
}

int TGimpLevelsTool32::GammaPosition(double gamma, int lowMarker, int highMarker) {
    const double half = (highMarker - lowMarker) / 2.0;
    const double middle = lowMarker + half;
    const double shift = gamma > 0 ? std::log10(1.0 / gamma) : 1.0;
    return static_cast<int>(RoundHalfEven(shift * half + middle));
}

void TGimpLevelsTool32::DrawInputSliders(TBitmap32& canvas, int border) {
    const int width = canvas.Width();
    const int low = LevelPosition(GetLowInput(), width, border);
    const int high = LevelPosition(GetHighInput(), width, border);
    sliderPositions_[kLowInputSlider] = low;
    sliderPositions_[kHighInputSlider] = high;
    sliderPositions_[kGammaSlider] = GammaPosition(GetGamma(), low, high);
    DrawLevelsMarker(canvas, low, clBlack32);
    DrawLevelsMarker(canvas, sliderPositions_[kGammaSlider], kGammaMarkerFill);
    DrawLevelsMarker(canvas, high, clWhite32);
}

void TGimpLevelsTool32::DrawOutputSliders(TBitmap32& canvas, int border) {
    const int width = canvas.Width();
    sliderPositions_[kLowOutputSlider] = LevelPosition(GetLowOutput(), width, border);
    sliderPositions_[kHighOutputSlider] = LevelPosition(GetHighOutput(), width, border);
    DrawLevelsMarker(canvas, sliderPositions_[kLowOutputSlider], clBlack32);
    DrawLevelsMarker(canvas, sliderPositions_[kHighOutputSlider], clWhite32);
}

}  // namespace lixora
