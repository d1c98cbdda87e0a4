#pragma once
// The two automatic corrections of the processing step ("Авто контраст", "Авто уровни"),
// the operations of TImaBest. Both stretch the tonal range in place, cutting off about
// 0.5 % of the pixels at each end of the histogram, and keep every pixel's alpha.
#include <array>
#include <cstdint>

#include "core/imaging/bitmap32.h"

namespace lixora {

using Histogram = std::array<uint32_t, 256>;
using LevelMap = std::array<uint8_t, 256>;

// The cut-off count c = round(N/200 + 0.5), halves to even: 1000 and 1200 both give 6.
int64_t CutOffCount(int64_t pixelCount);
// The first level at which the running count from level 0 up exceeds c (255 when the
// total never does).
int LowLevel(const Histogram& histogram, int64_t cutOff);
// The last level at which the running count from level 255 down exceeds c (0 when the
// total never does).
int HighLevel(const Histogram& histogram, int64_t cutOff);
// T[i] = round((i − low)·255 / (high − low)), halves to even, limited to 0..255;
// requires high > low.
LevelMap StretchTable(int low, int high);

// "Авто контраст": one stretch for all three channels, from the intensity histogram
// (61·R + 174·G + 21·B) div 256, so hues stay as they are.
void AutoContrast(TBitmap32& bitmap);
// "Авто уровни": each channel stretched by its own histogram, which also takes away a
// colour cast. Nothing changes when any channel is flat.
void AutoLevels(TBitmap32& bitmap);

// How both write a new colour: opaque pixels take it, others keep their alpha and get
// the new colour blended over the old with alpha as weight, each part rounded to nearest
// (alpha 0 changes nothing).
TColor32 BlendKeepingAlpha(TColor32 old, uint32_t red, uint32_t green, uint32_t blue);

}  // namespace lixora
