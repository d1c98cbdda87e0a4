#include "core/tonal/adjustments.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/imaging/rounding.h"

namespace lixora {

namespace {

constexpr int kToneLimit = 100;

void CheckToneArgument(int value, const char* what) {
    if (value < -kToneLimit || value > kToneLimit)
        throw Error(std::string(what) + " " + std::to_string(value) + " lies outside -100..100");
}

// trunc(256·(1 + a/100)) for a ≥ −100, in whole numbers (the product is never negative).
int FactorOf(int argument) { return 256 * (100 + argument) / 100; }

// The 256-entry per-channel table of everything that follows the saturation step:
// brightness and contrast when the tone part is on, then the colour shift.
std::array<uint8_t, 256> LevelTable(const ColourStep& step, int shift) {
    std::array<uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v) {
        int level = v;
        if (step.toneOn) level = ContrastLevel(BrightnessLevel(level, step.brightness), step.contrast);
        if (step.shiftOn) level = ClampByte(level + std::clamp(shift, -256, 256));
        table[v] = static_cast<uint8_t>(level);
    }
    return table;
}

}  // namespace

int SaturationFactor(int saturation) {
    CheckToneArgument(saturation, "saturation");
    return FactorOf(saturation);
}

int BrightnessFactor(int brightness) {
    CheckToneArgument(brightness, "brightness");
    return FactorOf(brightness);
}

double ContrastFactor(int contrast) {
    CheckToneArgument(contrast, "contrast");
    if (contrast <= 0) return std::cos(contrast * 0.015708);
    return 1.0 / std::cos(contrast * std::numbers::pi / 200.0);
}

uint8_t BrightnessLevel(int v, int brightness) {
    const int factor = BrightnessFactor(brightness);
    // Integer division truncates toward zero, as the formula asks.
    return ClampByte(((v - 1) * factor + 256) / 256);
}

uint8_t ContrastLevel(int v, int contrast) {
    const double k = ContrastFactor(contrast);
    const double level = (v - 170) * k + 170;
    // Clamping before rounding gives the same as after, and keeps huge factors in range.
    return ClampByte(RoundToInt(std::clamp(level, 0.0, 255.0)));
}

void ApplyColourStep(const TBitmap32& source, TBitmap32& target, const ColourStep& step, bool opaque) {
    if (step.toneOn) {
        CheckToneArgument(step.brightness, "brightness");
        CheckToneArgument(step.contrast, "contrast");
        CheckToneArgument(step.saturation, "saturation");
    }
    if (&target != &source) target.SetSize(source.Width(), source.Height());
    if (source.Empty()) return;

    const bool toneNeutral = !step.toneOn || (step.brightness == 0 && step.contrast == 0 && step.saturation == 0);
    const bool shiftNeutral = !step.shiftOn || (step.red == 0 && step.green == 0 && step.blue == 0);
    if (toneNeutral && shiftNeutral) {  // every level stays: a copy, made opaque when asked
        const uint32_t alpha = opaque ? 0xFF000000u : 0u;
        const TColor32* in = source.Bits();
        TColor32* out = target.Bits();
        const size_t count = source.PixelCount();
        for (size_t i = 0; i < count; ++i) out[i] = in[i] | alpha;
        return;
    }

    const std::array<uint8_t, 256> red = LevelTable(step, step.red);
    const std::array<uint8_t, 256> green = LevelTable(step, step.green);
    const std::array<uint8_t, 256> blue = LevelTable(step, step.blue);
    const uint32_t alphaMask = opaque ? 0xFF000000u : 0u;
    const size_t count = source.PixelCount();
    const TColor32* in = source.Bits();
    TColor32* out = target.Bits();

    const bool saturationOn = step.toneOn && step.saturation != 0;
    if (!saturationOn) {
        for (size_t i = 0; i < count; ++i) {
            const TColor32 c = in[i];
            out[i] = (c & 0xFF000000u) | alphaMask | (uint32_t{red[RedOf(c)]} << 16) |
                     (uint32_t{green[GreenOf(c)]} << 8) | blue[BlueOf(c)];
        }
        return;
    }

    // Saturation about the mean: m − (m+1)·S div 256 by the sum of the three channels,
    // (v+1)·S div 256 by the level; their sum is clamped and then goes through the tables.
    const int factor = FactorOf(step.saturation);
    std::array<int, 766> meanPart{};
    for (int sum = 0; sum < 766; ++sum) {
        const int m = sum / 3;
        meanPart[sum] = m - (m + 1) * factor / 256;
    }
    std::array<int, 256> levelPart{};
    for (int v = 0; v < 256; ++v) levelPart[v] = (v + 1) * factor / 256;
    auto channel = [&](int mean, uint32_t v, const std::array<uint8_t, 256>& table) -> uint32_t {
        return table[ClampByte(mean + levelPart[v])];
    };
    for (size_t i = 0; i < count; ++i) {
        const TColor32 c = in[i];
        const uint32_t r = RedOf(c), g = GreenOf(c), b = BlueOf(c);
        const int mean = meanPart[r + g + b];
        out[i] = (c & 0xFF000000u) | alphaMask | (channel(mean, r, red) << 16) |
                 (channel(mean, g, green) << 8) | channel(mean, b, blue);
    }
}

void AdjustBrightnessContrastSaturation(TBitmap32& image, int brightness, int contrast, int saturation) {
    ColourStep step;
    step.toneOn = true;
    step.brightness = brightness;
    step.contrast = contrast;
    step.saturation = saturation;
    ApplyColourStep(image, image, step, false);
}

void IntensityRGBall(TBitmap32& image, int red, int green, int blue) {
    ColourStep step;
    step.shiftOn = true;
    step.red = red;
    step.green = green;
    step.blue = blue;
    ApplyColourStep(image, image, step, false);
}

void Sharpen(TBitmap32& image, int intensity, int neighbourhood) {
    TBitmap32 result;
    Sharpen(image, result, intensity, neighbourhood);
    image = std::move(result);
}

void Sharpen(const TBitmap32& source, TBitmap32& target, int intensity, int neighbourhood) {
    if (neighbourhood < 0 || neighbourhood > kMaxSharpenNeighbourhood)
        throw Error("sharpening neighbourhood " + std::to_string(neighbourhood) + " lies outside 0.." +
                    std::to_string(kMaxSharpenNeighbourhood));
    if (&source == &target) {
        Sharpen(TBitmap32(source), target, intensity, neighbourhood);
        return;
    }
    // Beyond ±10000 every pixel that differs from its mean saturates either way, so the
    // limit changes no result and keeps the products in range.
    const int64_t strength = std::clamp(intensity, -10000, 10000);
    const int width = source.Width(), height = source.Height();
    target.SetSize(width, height);
    if (source.Empty()) return;
    const int half = neighbourhood / 2;

    // trunc(v + d·I/10) equals v + floor(d·I/10) whenever it is not negative, and both
    // clamp to 0 otherwise; so the change per difference d = v − a is one table.
    std::array<int32_t, 511> change{};
    for (int d = -255; d <= 255; ++d) {
        const int64_t product = d * strength;
        change[d + 255] = static_cast<int32_t>(product >= 0 ? product / 10 : -((-product + 9) / 10));
    }
    auto sharpened = [&change](int32_t v, int32_t mean) -> uint32_t {
        const int32_t level = v + change[v - mean + 255];
        return static_cast<uint32_t>(std::clamp(level, 0, 255));
    };

    // The block's columns depend on x only: [left, right] gives prefix entries left and
    // right + 1; an empty run of columns is marked by a zero column count.
    std::vector<int32_t> firstColumn(width), endColumn(width), columns(width);
    for (int x = 0; x < width; ++x) {
        const int left = std::max(0, x - half), right = std::min(width - 1, x + half) - 1;
        firstColumn[x] = left * 3;
        endColumn[x] = right >= left ? (right + 1) * 3 : left * 3;
        columns[x] = right >= left ? right - left + 1 : 0;
    }
    // ceil(2^40 / count) per column for the current number of rows: the exact integer
    // mean for sums below 2^21 (255 · 90 · 90 at most); 0 for an empty block.
    std::vector<uint64_t> reciprocal(width, 0);
    int reciprocalRows = -1;

    // Per column and channel, the sum over the rows of the current window; per row, the
    // prefix sums of those columns without the row itself.
    std::vector<int32_t> window(static_cast<size_t>(width) * 3, 0);
    std::vector<int32_t> prefix((static_cast<size_t>(width) + 1) * 3, 0);
    auto addRow = [&](int y, int32_t sign) {
        const TColor32* row = source.Row(y);
        int32_t* w = window.data();
        for (int x = 0; x < width; ++x, w += 3) {
            const TColor32 c = row[x];
            w[0] += sign * static_cast<int32_t>(RedOf(c));
            w[1] += sign * static_cast<int32_t>(GreenOf(c));
            w[2] += sign * static_cast<int32_t>(BlueOf(c));
        }
    };
    // One row in and one out in a single pass, the usual step inside the picture.
    auto swapRows = [&](int in, int out) {
        const TColor32* added = source.Row(in);
        const TColor32* removed = source.Row(out);
        int32_t* w = window.data();
        for (int x = 0; x < width; ++x, w += 3) {
            const TColor32 a = added[x], r = removed[x];
            w[0] += static_cast<int32_t>(RedOf(a)) - static_cast<int32_t>(RedOf(r));
            w[1] += static_cast<int32_t>(GreenOf(a)) - static_cast<int32_t>(GreenOf(r));
            w[2] += static_cast<int32_t>(BlueOf(a)) - static_cast<int32_t>(BlueOf(r));
        }
    };
    int windowTop = 0, windowBottom = -1;  // rows summed in `window`

    for (int y = 0; y < height; ++y) {
        const int top = std::max(0, y - half), bottom = std::min(height - 1, y + half);
        while (windowBottom < bottom && windowTop < top) {
            swapRows(++windowBottom, windowTop);
            ++windowTop;
        }
        while (windowBottom < bottom) addRow(++windowBottom, +1);
        while (windowTop < top) addRow(windowTop++, -1);
        const int rows = bottom - top;  // without row y
        if (rows != reciprocalRows) {
            reciprocalRows = rows;
            for (int x = 0; x < width; ++x) {
                const uint64_t count = static_cast<uint64_t>(columns[x]) * static_cast<uint64_t>(rows);
                reciprocal[x] = count ? ((uint64_t{1} << 40) + count - 1) / count : 0;
            }
        }

        const TColor32* row = source.Row(y);
        int32_t* p = prefix.data();
        const int32_t* w = window.data();
        for (int x = 0; x < width; ++x, p += 3, w += 3) {
            const TColor32 c = row[x];
            p[3] = p[0] + w[0] - static_cast<int32_t>(RedOf(c));
            p[4] = p[1] + w[1] - static_cast<int32_t>(GreenOf(c));
            p[5] = p[2] + w[2] - static_cast<int32_t>(BlueOf(c));
        }

        TColor32* out = target.Row(y);
        const int32_t* sums = prefix.data();
        auto pixelAt = [&](int x, const int32_t* hi, const int32_t* lo, uint64_t r, int shift) {
            const auto mean = [&](int ch) {
                const uint32_t sum = static_cast<uint32_t>(hi[ch] - lo[ch]);
                return static_cast<int32_t>(shift >= 0 ? sum >> shift : (uint64_t{sum} * r) >> 40);
            };
            const TColor32 c = row[x];
            out[x] = (c & 0xFF000000u) | (sharpened(static_cast<int32_t>(RedOf(c)), mean(0)) << 16) |
                     (sharpened(static_cast<int32_t>(GreenOf(c)), mean(1)) << 8) |
                     sharpened(static_cast<int32_t>(BlueOf(c)), mean(2));
        };
        // Inside, every block has 2·half columns: one count for the whole run, and a shift
        // when it is a power of two (16 for the program's neighbourhood of 4).
        const int innerFirst = std::min(width, half), innerEnd = std::max(innerFirst, width - half);
        int x = 0;
        for (; x < innerFirst; ++x) pixelAt(x, sums + endColumn[x], sums + firstColumn[x], reciprocal[x], -1);
        if (innerEnd > innerFirst && half > 0 && rows > 0) {
            const uint32_t count = static_cast<uint32_t>(2 * half * rows);
            const int shift = (count & (count - 1)) == 0 ? std::countr_zero(count) : -1;
            const uint64_t r = reciprocal[innerFirst];
            const int span = 3 * half;
            if (shift >= 0)
                for (; x < innerEnd; ++x) pixelAt(x, sums + 3 * x + span, sums + 3 * x - span, 0, shift);
            else
                for (; x < innerEnd; ++x) pixelAt(x, sums + 3 * x + span, sums + 3 * x - span, r, -1);
        }
        for (; x < width; ++x) pixelAt(x, sums + endColumn[x], sums + firstColumn[x], reciprocal[x], -1);
    }
}

}  // namespace lixora
