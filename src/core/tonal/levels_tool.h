#pragma once
// The levels tool: a copy of the image it was made for, the levels of five channels,
// the lookup tables it applies, and the geometry of the slider markers under the
// dialog's gradient bars.
//
// Marker geometry, for a bar of width C drawn with a border of b pixels each side
// (W = C − 2b): a level L sits at b + rnd(W · L / 256); the gamma marker sits halfway
// between the low and high input markers, shifted by log10(1 / gamma) half spans
// (gamma 10 -> on the low marker, 0.1 -> on the high one). rnd: halves to even.
// Each marker is a small triangle with its tip at row 12 and its base on row 19.
#include <array>
#include <cstdint>

#include "core/imaging/bitmap32.h"
#include "core/tonal/levels.h"

namespace lixora {

class TGimpHistogram32;

// Slider numbers, in the order of SliderPosition.
enum LevelsSlider : int {
    kLowInputSlider = 0,
    kGammaSlider = 1,
    kHighInputSlider = 2,
    kLowOutputSlider = 3,
    kHighOutputSlider = 4,
};

class TGimpLevelsTool32 {
public:
    // The top row of the marker triangles and their base row.
    static constexpr int kMarkerTop = 12;
    static constexpr int kMarkerBase = 19;

    // Copies `source`; every channel reset, channel 0, slider 0, no picker, colour image.
    explicit TGimpLevelsTool32(const TBitmap32& source);

    // The channel the getters, setters and reset act on, 0..4 (a channel outside that
    // range throws lixora::Error).
    int Channel() const { return channel_; }
    void SetChannel(int channel);

    // Values of the current channel, stored as given.
    int GetLowInput() const { return levels_.lowInput[Index()]; }
    void SetLowInput(int value) { levels_.lowInput[Index()] = value; }
    int GetHighInput() const { return levels_.highInput[Index()]; }
    void SetHighInput(int value) { levels_.highInput[Index()] = value; }
    int GetLowOutput() const { return levels_.lowOutput[Index()]; }
    void SetLowOutput(int value) { levels_.lowOutput[Index()] = value; }
    int GetHighOutput() const { return levels_.highOutput[Index()]; }
    void SetHighOutput(int value) { levels_.highOutput[Index()] = value; }
    double GetGamma() const { return levels_.gamma[Index()]; }
    void SetGamma(double value) { levels_.gamma[Index()] = value; }

    void ResetCurrentChannel() { levels_.InitChannel(channel_); }
    void ResetAllChannels() { levels_.InitAll(); }
    // Automatic input levels from `histogram`: per colour channel for a colour image
    // (the value channel reset), else on the value channel.
    void AutoAdjust(const TGimpHistogram32& histogram) { levels_.AutoInputLevels(histogram, colour_); }
    void CalculateTransfers() { levels_.CalculateTransfers(); }

    // Builds the tables for three channels and maps the copy into `destination` (resized
    // to it). The copy itself never changes, so each apply starts from the original.
    void ApplyTo(TBitmap32& destination);

    // Draws the three input markers (low, gamma, high) or the two output markers onto
    // `canvas` with `border` pixels each side, and keeps their positions.
    void DrawInputSliders(TBitmap32& canvas, int border);
    void DrawOutputSliders(TBitmap32& canvas, int border);
    // The marker positions as last drawn, by LevelsSlider number.
    int SliderPosition(int slider) const { return sliderPositions_[static_cast<size_t>(slider)]; }
    const std::array<int, 5>& SliderPositions() const { return sliderPositions_; }

    // Marker positions for a bar of `clipWidth` with `border`, without drawing.
    static int LevelPosition(int level, int clipWidth, int border);
    static int GammaPosition(double gamma, int lowMarker, int highMarker);

    bool ColourFlag() const { return colour_; }
    void SetColourFlag(bool colour) { colour_ = colour; }
    int ActiveSlider() const { return activeSlider_; }
    void SetActiveSlider(int slider) { activeSlider_ = slider; }
    uint8_t ActivePicker() const { return activePicker_; }
    void SetActivePicker(uint8_t picker) { activePicker_ = picker; }

    const TLevels& Levels() const { return levels_; }
    TLevels& Levels() { return levels_; }
    const TGimpLut& Lut() const { return lut_; }
    const TBitmap32& Source() const { return source_; }

private:
    size_t Index() const { return static_cast<size_t>(channel_); }

    TGimpLut lut_;
    bool colour_ = true;
    int channel_ = 0;
    TBitmap32 source_;
    int activeSlider_ = kLowInputSlider;
    uint8_t activePicker_ = 0;
    TLevels levels_;
    std::array<int, 5> sliderPositions_{};
};

// One slider marker with its tip at (x, 12): filled with `fill`, outlined in black.
void DrawLevelsMarker(TBitmap32& canvas, int x, TColor32 fill);

}  // namespace lixora
