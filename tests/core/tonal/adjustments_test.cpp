// The three per-pixel colour operations against values worked out from their formulas.
#include <gtest/gtest.h>

#include <random>

#include "core/error.h"
#include "core/tonal/adjustments.h"

using namespace lixora;

namespace {

TBitmap32 OnePixel(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) {
    return TBitmap32(1, 1, Color32(r, g, b, a));
}

TBitmap32 RandomImage(int width, int height, unsigned seed, bool randomAlpha = false) {
    TBitmap32 image(width, height);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t value = random();
            image.Pixel(x, y) = randomAlpha ? value : (value | 0xFF000000u);
        }
    return image;
}

struct Rgb {
    int r, g, b;
};

void ExpectRgb(const TBitmap32& image, Rgb expected, uint32_t alpha = 255) {
    const TColor32 c = image.Pixel(0, 0);
    EXPECT_EQ(static_cast<int>(RedOf(c)), expected.r);
    EXPECT_EQ(static_cast<int>(GreenOf(c)), expected.g);
    EXPECT_EQ(static_cast<int>(BlueOf(c)), expected.b);
    EXPECT_EQ(AlphaOf(c), alpha);
}

}  // namespace

TEST(Adjustments, Factors) {
    EXPECT_EQ(SaturationFactor(0), 256);
    EXPECT_EQ(SaturationFactor(50), 384);
    EXPECT_EQ(SaturationFactor(-50), 128);
    EXPECT_EQ(SaturationFactor(3), 263);    // trunc(263.68)
    EXPECT_EQ(BrightnessFactor(10), 281);   // trunc(281.6)
    EXPECT_EQ(BrightnessFactor(-3), 248);   // trunc(248.32)
    EXPECT_EQ(BrightnessFactor(-100), 0);
    EXPECT_DOUBLE_EQ(ContrastFactor(0), 1.0);
    EXPECT_NEAR(ContrastFactor(-50), 0.7071054, 1e-6);  // cos(50 · 0.015708)
    EXPECT_NEAR(ContrastFactor(50), 1.4142136, 1e-6);   // 1 / cos(π/4)
    EXPECT_THROW(BrightnessFactor(101), Error);
    EXPECT_THROW(ContrastFactor(-101), Error);
}

TEST(Adjustments, BrightnessLevels) {
    struct Case {
        int brightness, v, expected;
    } cases[] = {
        {0, 0, 0},     {0, 77, 77},    {0, 255, 255},
        {10, 100, 109},   // (99·281 + 256) / 256 = 109.67, truncated
        {10, 0, 0},       // −25/256 toward zero
        {10, 255, 255},   // 279.8 clamped
        {-50, 100, 50},   // 50.5 truncated, not rounded to even or up
        {50, 100, 149},   // 149.5 truncated
        {-50, 1, 1},   {-50, 0, 0},
        {-100, 200, 1},   // B = 0: every level becomes 256/256
        {-3, 200, 193},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BrightnessLevel(c.v, c.brightness), c.expected) << "b=" << c.brightness << " v=" << c.v;
}

TEST(Adjustments, ContrastLevelsAboutLevel170) {
    struct Case {
        int contrast, v, expected;
    } cases[] = {
        {0, 3, 3},       {0, 250, 250},
        {-50, 0, 50},    {-50, 255, 230}, {-50, 170, 170},
        {50, 0, 0},      {50, 255, 255},  {50, 100, 71},  {50, 200, 212},
        {-20, 30, 37},   {20, 30, 23},
        {-100, 0, 170},  {-100, 255, 170},                     // k ≈ 0: everything to 170
        {100, 169, 0},   {100, 170, 170}, {100, 171, 255},     // k huge: a step at 170
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContrastLevel(c.v, c.contrast), c.expected) << "c=" << c.contrast << " v=" << c.v;
}

TEST(Adjustments, BrightnessContrastSaturationOnPixels) {
    struct Case {
        Rgb in;
        int brightness, contrast, saturation;
        Rgb expected;
    } cases[] = {
        {{100, 50, 30}, 0, 0, 50, {120, 45, 15}},     // m = 60, S = 384
        {{100, 50, 30}, 0, 0, -50, {80, 55, 45}},     // S = 128
        {{200, 100, 100}, 0, 0, 50, {233, 83, 83}},
        {{0, 255, 255}, 0, 0, 50, {0, 255, 255}},     // clamped at both ends
        {{10, 20, 30}, 0, 0, 3, {10, 20, 30}},
        {{100, 50, 30}, 10, 20, 50, {129, 43, 8}},    // saturation, then brightness, then contrast
        {{240, 200, 20}, -30, -40, -20, {159, 140, 59}},
        {{17, 130, 251}, 0, 0, 0, {17, 130, 251}},
    };
    for (const Case& c : cases) {
        TBitmap32 image = OnePixel(c.in.r, c.in.g, c.in.b, 200);
        AdjustBrightnessContrastSaturation(image, c.brightness, c.contrast, c.saturation);
        SCOPED_TRACE(testing::Message() << "b=" << c.brightness << " c=" << c.contrast << " s=" << c.saturation);
        ExpectRgb(image, c.expected, 200);  // alpha stays
    }
}

TEST(Adjustments, NeutralArgumentsLeaveEveryPixel) {
    const TBitmap32 original = RandomImage(37, 23, 5, true);
    TBitmap32 image = original;
    AdjustBrightnessContrastSaturation(image, 0, 0, 0);
    IntensityRGBall(image, 0, 0, 0);
    EXPECT_EQ(image, original);
}

TEST(Adjustments, ColourShiftClamps) {
    TBitmap32 image = OnePixel(10, 250, 128);
    IntensityRGBall(image, -50, 50, 7);
    ExpectRgb(image, {0, 255, 135});
    image = OnePixel(10, 250, 128);
    IntensityRGBall(image, 1000, -1000, 0);
    ExpectRgb(image, {255, 0, 128});
}

TEST(Adjustments, ColourStepEqualsTheOperationsInTurn) {
    const TBitmap32 source = RandomImage(61, 17, 11, true);
    const ColourStep steps[] = {
        {true, 20, -35, 40, true, 10, -20, 30},
        {true, -50, 50, -50, false, 0, 0, 0},
        {false, 0, 0, 0, true, -50, 50, 5},
        {true, 0, 0, 0, true, 0, 0, 0},
        {false, 0, 0, 0, false, 0, 0, 0},
    };
    for (const ColourStep& step : steps) {
        TBitmap32 expected = source;
        if (step.toneOn) AdjustBrightnessContrastSaturation(expected, step.brightness, step.contrast, step.saturation);
        if (step.shiftOn) IntensityRGBall(expected, step.red, step.green, step.blue);
        TBitmap32 result;
        ApplyColourStep(source, result, step, false);
        EXPECT_EQ(result, expected);
        // Opaque: the same colours, alpha 255.
        ApplyColourStep(source, result, step, true);
        for (size_t i = 0; i < source.PixelCount(); ++i)
            ASSERT_EQ(result.Bits()[i], expected.Bits()[i] | 0xFF000000u);
        // In place.
        TBitmap32 inPlace = source;
        ApplyColourStep(inPlace, inPlace, step, false);
        EXPECT_EQ(inPlace, expected);
    }
}

namespace {

// The sharpening written out pixel by pixel, straight from its definition.
TBitmap32 SharpenByDefinition(const TBitmap32& source, int intensity, int n) {
    const int w = source.Width(), h = source.Height(), half = n / 2;
    TBitmap32 out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const TColor32 c = source.Pixel(x, y);
            uint32_t result = c & 0xFF000000u;
            for (int shift : {16, 8, 0}) {
                long sum = 0, count = 0;
                for (int yy = std::max(0, y - half); yy <= std::min(h - 1, y + half); ++yy) {
                    if (yy == y) continue;
                    for (int xx = std::max(0, x - half); xx <= std::min(w - 1, x + half) - 1; ++xx) {
                        sum += (source.Pixel(xx, yy) >> shift) & 0xFF;
                        ++count;
                    }
                }
                const long a = count ? sum / count : 0;
                const long v = (c >> shift) & 0xFF;
                const double exact = v + static_cast<double>((v - a) * intensity) / 10;
                const long level = static_cast<long>(exact);  // toward zero
                result |= static_cast<uint32_t>(std::clamp<long>(level, 0, 255)) << shift;
            }
            out.Pixel(x, y) = result;
        }
    return out;
}

}  // namespace

TEST(Adjustments, SharpenBlockAndBorders) {
    // 5 × 5 of grey 100 with 200 in the middle, intensity 7, neighbourhood 4.
    TBitmap32 image(5, 5, Gray32(100));
    image.Pixel(2, 2) = Gray32(200);
    Sharpen(image, 7, 4);
    // Worked by hand: (2,2) sees 16 pixels of 100 (its own row is never in its block):
    // 200 + 70, clamped. (1,1): columns 0..2 of rows 0, 2, 3, one 200 in nine, mean 111,
    // 100 − 7.7. (2,0): columns 0..3 of rows 1, 2, mean 112, 100 − 8.4. (4,0): columns
    // 2..3 only (min(W − 1, x + 2) − 1), rows 1, 2: mean 125, 100 − 17.5 toward zero.
    // (4,2): columns 2..3 without row 2: all 100, unchanged.
    const int expected[5][5] = {
        {100, 88, 91, 88, 82},
        {100, 92, 94, 92, 88},
        {100, 100, 255, 100, 100},
        {100, 92, 94, 92, 88},
        {100, 88, 91, 88, 82},
    };
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const TColor32 c = image.Pixel(x, y);
            EXPECT_EQ(RedOf(c), static_cast<uint32_t>(expected[y][x])) << x << "," << y;
            EXPECT_EQ(c, Gray32(RedOf(c)));
        }
}

TEST(Adjustments, SharpenOneRowAndOneColumnHaveEmptyBlocks) {
    // No other row (or no column before min(W−1, x+2)): the mean is 0, so v → v + v·I/10.
    struct Case {
        int v, intensity, expected;
    } cases[] = {{100, 7, 170}, {50, 7, 85}, {15, 7, 25} /* 25.5 toward zero */, {200, 7, 255}, {0, 15, 0}, {100, -5, 50}};
    for (const Case& c : cases) {
        TBitmap32 row(3, 1, Gray32(c.v));
        Sharpen(row, c.intensity, 4);
        TBitmap32 column(1, 4, Gray32(c.v));
        Sharpen(column, c.intensity, 4);
        for (const TBitmap32* image : {&row, &column})
            for (size_t i = 0; i < image->PixelCount(); ++i)
                EXPECT_EQ(RedOf(image->Bits()[i]), static_cast<uint32_t>(c.expected)) << c.v << " " << c.intensity;
    }
}

TEST(Adjustments, SharpenRunningSumsMatchTheDefinition) {
    const int sizes[][2] = {{1, 1}, {2, 2}, {3, 1}, {1, 5}, {4, 4}, {7, 5}, {16, 9}, {33, 21}};
    for (const auto& size : sizes)
        for (int n : {0, 1, 2, 3, 4, 5, 8})
            for (int intensity : {7, 10, 15, -3}) {
                const TBitmap32 source = RandomImage(size[0], size[1], size[0] * 100 + n, true);
                TBitmap32 result;
                Sharpen(source, result, intensity, n);
                ASSERT_EQ(result, SharpenByDefinition(source, intensity, n))
                    << size[0] << "x" << size[1] << " N=" << n << " I=" << intensity;
            }
    // Large neighbourhoods and flat areas: the exact integer mean.
    TBitmap32 flat(50, 40, Color32(254, 1, 128, 255));
    flat.Pixel(10, 10) = Color32(253, 0, 127, 255);
    TBitmap32 result;
    Sharpen(flat, result, 15, kMaxSharpenNeighbourhood);
    EXPECT_EQ(result, SharpenByDefinition(flat, 15, kMaxSharpenNeighbourhood));
}

TEST(Adjustments, SharpenRefusesBadNeighbourhoodAndKeepsEmpty) {
    TBitmap32 image(3, 3, clWhite32);
    EXPECT_THROW(Sharpen(image, 7, -1), Error);
    EXPECT_THROW(Sharpen(image, 7, kMaxSharpenNeighbourhood + 1), Error);
    TBitmap32 empty;
    Sharpen(empty, 7, 4);
    EXPECT_TRUE(empty.Empty());
}
