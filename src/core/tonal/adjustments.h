#pragma once
// The three per-pixel colour operations of the processing step. Each works on the red,
// green and blue of every pixel and leaves alpha as it is; arguments are the slider
// arguments (position − 50, so −50..+50 from the sliders).
#include <array>
#include <cstdint>

#include "core/imaging/bitmap32.h"

namespace lixora {

// Saturation about the mean of the three channels, then brightness, then contrast
// about level 170:
//   S = trunc(256·(1 + s/100)), m = (R + G + B) div 3,
//   v := clamp(m − (m + 1)·S div 256 + (v + 1)·S div 256);
//   B = trunc(256·(1 + b/100)), v := clamp(trunc(((v − 1)·B + 256) / 256));
//   k = cos(c·0.015708) for c ≤ 0, 1 / cos(c·π/200) for c > 0,
//   v := clamp(round((v − 170)·k + 170)), halves to even.
// All three at 0 leave every pixel unchanged. Each argument must lie in −100..+100
// (lixora::Error otherwise).
void AdjustBrightnessContrastSaturation(TBitmap32& image, int brightness, int contrast,
                                        int saturation);

// Colour shift: R := clamp(R + red), G := clamp(G + green), B := clamp(B + blue).
void IntensityRGBall(TBitmap32& image, int red, int green, int blue);

// Sharpening against the mean of a block around each pixel. With h = neighbourhood div 2,
// the block of the pixel (x, y) holds columns max(0, x − h) .. min(W − 1, x + h) − 1 of
// the rows max(0, y − h) .. min(H − 1, y + h) other than row y; for every channel
// v := clamp(trunc(v + (v − a)·intensity/10)), a being the block's mean (integer
// division; 0 for an empty block), taken from the image before sharpening.
// The neighbourhood must lie in 0..kMaxSharpenNeighbourhood (lixora::Error otherwise).
constexpr int kMaxSharpenNeighbourhood = 90;
void Sharpen(TBitmap32& image, int intensity, int neighbourhood);
// The same from `source` into `target` (resized to match; must not be `source`).
void Sharpen(const TBitmap32& source, TBitmap32& target, int intensity, int neighbourhood);

// The per-level pieces of AdjustBrightnessContrastSaturation, for the tests and for
// anyone who needs one value.
int SaturationFactor(int saturation);              // S
int BrightnessFactor(int brightness);              // B
double ContrastFactor(int contrast);               // k
uint8_t BrightnessLevel(int v, int brightness);    // brightness step on one level
uint8_t ContrastLevel(int v, int contrast);        // contrast step on one level

// Brightness, contrast and saturation followed by the colour shift, in one pass and
// with the same result as the two operations in turn. Either part may be switched off.
// Writes `target` from `source` (they may be the same bitmap). When `opaque` is set the
// written pixels get alpha 255 (the 24-bit copy of the pipeline), otherwise alpha stays.
struct ColourStep {
    bool toneOn = false;  // AdjustBrightnessContrastSaturation
    int brightness = 0, contrast = 0, saturation = 0;
    bool shiftOn = false;  // IntensityRGBall
    int red = 0, green = 0, blue = 0;
};
void ApplyColourStep(const TBitmap32& source, TBitmap32& target, const ColourStep& step,
                     bool opaque);

}  // namespace lixora
