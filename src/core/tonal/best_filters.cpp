#include "core/tonal/best_filters.h"

#include <algorithm>

#include "core/imaging/color.h"

namespace lixora {

namespace {

// round(numerator / denominator), halves to even, for a positive denominator.
int64_t DivideRounded(int64_t numerator, int64_t denominator) {
    int64_t quotient = numerator / denominator, remainder = numerator % denominator;
    if (remainder < 0) {  // floor division
        quotient -= 1;
        remainder += denominator;
    }
    const int64_t twice = 2 * remainder;
    if (twice > denominator || (twice == denominator && (quotient & 1) != 0)) ++quotient;
    return quotient;
}

// a·v / 255 rounded to nearest (never a tie: 2·a·v is even, 255 odd).
uint32_t Weighted(uint32_t weight, uint32_t value) { return (2 * weight * value + 255) / 510; }

void MapPixels(TBitmap32& bitmap, const LevelMap& red, const LevelMap& green, const LevelMap& blue) {
    TColor32* pixel = bitmap.Bits();
    const size_t count = bitmap.PixelCount();
    for (size_t i = 0; i < count; ++i) {
        const TColor32 c = pixel[i];
        const uint32_t r = red[RedOf(c)], g = green[GreenOf(c)], b = blue[BlueOf(c)];
        pixel[i] = AlphaOf(c) == 255 ? Color32(r, g, b) : BlendKeepingAlpha(c, r, g, b);
    }
}

}  // namespace

int64_t CutOffCount(int64_t pixelCount) {
    // N/200 + 0.5 = (N + 100) / 200.
    return DivideRounded(pixelCount + 100, 200);
}

int LowLevel(const Histogram& histogram, int64_t cutOff) {
    int64_t sum = 0;
    int k = 0;
    for (int i = 0; i <= 255; ++i) {
        if (sum <= cutOff) {
            sum += histogram[i];
            ++k;
        }
    }
    return k - 1;
}

int HighLevel(const Histogram& histogram, int64_t cutOff) {
    int64_t sum = 0;
    int m = 255;
    for (int i = 255; i >= 0; --i) {
        if (sum <= cutOff) {
            sum += histogram[i];
            --m;
        }
    }
    return m + 1;
}

LevelMap StretchTable(int low, int high) {
    LevelMap table{};
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<uint8_t>(std::clamp<int64_t>(DivideRounded(int64_t{i - low} * 255, high - low), 0, 255));
    return table;
}

TColor32 BlendKeepingAlpha(TColor32 old, uint32_t red, uint32_t green, uint32_t blue) {
    const uint32_t a = AlphaOf(old);
    if (a == 255) return Color32(red, green, blue);
    if (a == 0) return old;
    auto mix = [a](uint32_t fresh, uint32_t before) {
        return std::min<uint32_t>(255, Weighted(a, fresh) + Weighted(255 - a, before));
    };
    return Color32(mix(red, RedOf(old)), mix(green, GreenOf(old)), mix(blue, BlueOf(old)), a);
}

void AutoContrast(TBitmap32& bitmap) {
    if (bitmap.Empty()) return;
    Histogram histogram{};
    const TColor32* pixel = bitmap.Bits();
    const size_t count = bitmap.PixelCount();
    for (size_t i = 0; i < count; ++i) ++histogram[Intensity(pixel[i])];
    const int64_t cutOff = CutOffCount(static_cast<int64_t>(count));
    const int low = LowLevel(histogram, cutOff), high = HighLevel(histogram, cutOff);
    if (high <= low) return;
    const LevelMap table = StretchTable(low, high);
    MapPixels(bitmap, table, table, table);
}

void AutoLevels(TBitmap32& bitmap) {
    if (bitmap.Empty()) return;
    Histogram red{}, green{}, blue{};
    const TColor32* pixel = bitmap.Bits();
    const size_t count = bitmap.PixelCount();
    for (size_t i = 0; i < count; ++i) {
        const TColor32 c = pixel[i];
        ++red[RedOf(c)];
        ++green[GreenOf(c)];
        ++blue[BlueOf(c)];
    }
    const int64_t cutOff = CutOffCount(static_cast<int64_t>(count));
    LevelMap tables[3];
    const Histogram* histograms[3] = {&red, &green, &blue};
    for (int ch = 0; ch < 3; ++ch) {
        const int low = LowLevel(*histograms[ch], cutOff), high = HighLevel(*histograms[ch], cutOff);
        if (high <= low) return;  // no channel is stretched
        tables[ch] = StretchTable(low, high);
    }
    MapPixels(bitmap, tables[0], tables[1], tables[2]);
}

}  // namespace lixora
