// The levels engine: curves and their tables, automatic input levels, the histogram
// and its picture, the colour bar, and the marker geometry of the tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/tonal/levels.h"
#include "core/tonal/levels_color_bar.h"
#include "core/tonal/levels_histogram.h"
#include "core/tonal/levels_tool.h"

using namespace lixora;

namespace {

// Pseudo-random pixels over the whole range, alpha included.
TBitmap32 Noise(int width, int height) {
    TBitmap32 b(width, height);
    uint32_t seed = 7;
    for (size_t i = 0; i < b.PixelCount(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        b.Bits()[i] = seed;
    }
    return b;
}

// Every level 0..255 once in red, green and blue: pixel i is (i, 255 − i, i / 2).
TBitmap32 AllLevels() {
    TBitmap32 b(256, 1);
    for (uint32_t i = 0; i < 256; ++i) b.Pixel(static_cast<int>(i), 0) = Color32(i, 255 - i, i / 2, i);
    return b;
}

}  // namespace

TEST(Levels, ResetLevelsGiveIdentityTablesAndAnUnchangedImage) {
    TLevels levels;
    EXPECT_TRUE(levels.IsNeutral());
    TGimpLut lut;
    lut.Setup(levels, 3);
    ASSERT_EQ(lut.ChannelCount(), 3);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i) ASSERT_EQ(lut.Table(c)[static_cast<size_t>(i)], i) << c;
    const TBitmap32 source = Noise(37, 11);
    TGimpLevelsTool32 tool(source);
    TBitmap32 out;
    tool.ApplyTo(out);
    EXPECT_EQ(out, source);
}

// Tables of red, green and blue for parameters set on one channel, against the value
// each level should take.
TEST(Levels, TablesOfOneChannel) {
    struct Case {
        const char* name;
        int channel;  // whose parameters are set
        int low, high, lowOut, highOut;
        double gamma;
        std::function<int(int)> expected;  // level -> entry of the affected tables
    } cases[] = {
        {"10/245", 0, 10, 245, 0, 255, 1.0,
         [](int i) { return std::clamp(static_cast<int>(std::floor((i - 10) / 235.0 * 255 + 0.5)), 0, 255); }},
        {"inverted output", 0, 0, 255, 255, 0, 1.0, [](int i) { return 255 - i; }},
        // Not clamped to the output range in between: only the final table is limited.
        {"equal inputs", 0, 100, 100, 0, 255, 1.0, [](int i) { return i <= 100 ? 0 : 255; }},
        {"gamma 2", 0, 0, 255, 0, 255, 2.0,
         [](int i) { return static_cast<int>(std::floor(255 * std::sqrt(i / 255.0) + 0.5)); }},
        {"red output 50..200", 1, 0, 255, 50, 200, 1.0,
         [](int i) { return static_cast<int>(std::floor(i / 255.0 * 150 + 50 + 0.5)); }},
    };
    for (const Case& c : cases) {
        TLevels levels;
        const auto k = static_cast<size_t>(c.channel);
        levels.lowInput[k] = c.low;
        levels.highInput[k] = c.high;
        levels.lowOutput[k] = c.lowOut;
        levels.highOutput[k] = c.highOut;
        levels.gamma[k] = c.gamma;
        TGimpLut lut;
        lut.Setup(levels, 3);
        for (int table = 0; table < 3; ++table) {
            const bool affected = c.channel == 0 || c.channel == table + 1;
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ(lut.Table(table)[static_cast<size_t>(i)], affected ? c.expected(i) : i)
                    << c.name << " table " << table << " level " << i;
        }
    }
    // The worked numbers.
    TLevels levels;
    levels.lowInput[0] = 10;
    levels.highInput[0] = 245;
    TGimpLut lut;
    lut.Setup(levels, 3);
    EXPECT_EQ(lut.Table(0)[10], 0);
    EXPECT_EQ(lut.Table(0)[245], 255);
    EXPECT_EQ(lut.Table(0)[128], 128);
}

TEST(Levels, ColourCurveThenValueCurveWithoutClampingBetween) {
    TLevels levels;
    levels.highInput[1] = 127;   // red doubled, beyond 1.0 above 127
    levels.highOutput[0] = 127;  // then everything halved
    TGimpLut lut;
    lut.Setup(levels, 3);
    for (int i = 0; i < 256; ++i) {
        // Red comes back to itself only because 200 / 127 is not cut to 1 in between.
        ASSERT_EQ(lut.Table(0)[static_cast<size_t>(i)], i) << i;
        ASSERT_EQ(lut.Table(1)[static_cast<size_t>(i)], static_cast<int>(std::floor(i * 127 / 255.0 + 0.5))) << i;
    }
    EXPECT_NEAR(levels.CurveValue(3, 0, 200 / 255.0), 200 / 255.0, 1e-12);
    // Without the value curve the red value runs past full scale.
    EXPECT_NEAR(levels.CurveValue(1, 1, 200 / 255.0), 255.0 / 127 * 200 / 255.0, 1e-12);
}

TEST(Levels, ApplyMapsEachChannelAndKeepsAlpha) {
    TLevels params;
    TGimpLevelsTool32 tool(AllLevels());
    tool.SetChannel(1);
    tool.SetLowOutput(255);
    tool.SetHighOutput(0);
    TBitmap32 out(3, 3);
    tool.ApplyTo(out);
    ASSERT_EQ(out.Width(), 256);
    ASSERT_EQ(out.Height(), 1);
    for (uint32_t i = 0; i < 256; ++i) EXPECT_EQ(out.Pixel(static_cast<int>(i), 0), Color32(255 - i, 255 - i, i / 2, i));
    // The copy is untouched: a second apply after a reset starts from the original.
    tool.ResetAllChannels();
    tool.ApplyTo(out);
    EXPECT_EQ(out, AllLevels());
}

TEST(Levels, AutoOnFlatRedTurnsRedToZero) {
    TBitmap32 image(20, 10);
    for (size_t i = 0; i < image.PixelCount(); ++i)
        image.Bits()[i] = Color32(200, static_cast<uint32_t>(i % 256), static_cast<uint32_t>((i * 7) % 256));
    TGimpHistogram32 histogram;
    histogram.Calculate(image);
    TGimpLevelsTool32 tool(image);
    tool.Levels().lowInput[0] = 40;  // the value channel is reset by the colour auto
    tool.AutoAdjust(histogram);
    const TLevels& levels = tool.Levels();
    EXPECT_EQ(levels.lowInput[1], 200);
    EXPECT_EQ(levels.highInput[1], 200);
    EXPECT_EQ(levels.lowInput[0], 0);
    EXPECT_EQ(levels.highInput[0], 255);
    TBitmap32 out;
    tool.ApplyTo(out);
    for (size_t i = 0; i < out.PixelCount(); ++i) ASSERT_EQ(RedOf(out.Bits()[i]), 0u) << i;
}

TEST(Levels, AutoPlacesEachEndNearestTheShare) {
    // 1000 pixels: 5 at 20, 3 at 21, 982 at 128, 3 at 249, 7 at 250. Low: the share up to
    // 20 is 0.5 %, up to 21 0.8 %; 0.5 % is the nearer to 0.6 % -> 21. High: the share
    // from 250 up is 0.7 %, from 249 up 1.0 % -> 249. (Empty levels between do not stop
    // the search: their share equals the next one's.)
    TBitmap32 image(1000, 1, Gray32(128));
    for (int i = 0; i < 5; ++i) image.Pixel(i, 0) = Gray32(20);
    for (int i = 5; i < 8; ++i) image.Pixel(i, 0) = Gray32(21);
    for (int i = 990; i < 993; ++i) image.Pixel(i, 0) = Gray32(249);
    for (int i = 993; i < 1000; ++i) image.Pixel(i, 0) = Gray32(250);
    TGimpHistogram32 histogram;
    histogram.Calculate(image);
    TLevels levels;
    levels.ChannelAuto(histogram, 2);
    EXPECT_EQ(levels.lowInput[2], 21);
    EXPECT_EQ(levels.highInput[2], 249);
    // Grey image, value channel only.
    TLevels grey;
    grey.gamma[0] = 3;
    grey.AutoInputLevels(histogram, false);
    EXPECT_EQ(grey.lowInput[0], 21);
    EXPECT_EQ(grey.highInput[0], 249);
    EXPECT_EQ(grey.gamma[0], 1.0);
}

TEST(Levels, EmptyPicture) {
    TGimpHistogram32 histogram;
    histogram.Calculate(TBitmap32());
    EXPECT_EQ(histogram.ChannelCount(), 4);
    for (int c = 0; c <= 5; ++c) {
        EXPECT_EQ(histogram.GetCount(c, 0, 255), 0) << c;
        EXPECT_EQ(histogram.GetMaximum(c), 0) << c;
    }
    histogram.Render(0);
    EXPECT_EQ(histogram.Picture(), TBitmap32(256, 256, clWhite32));
    TLevels levels;
    levels.AutoInputLevels(histogram, true);
    for (size_t c = 1; c <= 3; ++c) {
        EXPECT_EQ(levels.lowInput[c], 0);
        EXPECT_EQ(levels.highInput[c], 0);
    }
    TGimpLevelsTool32 tool{TBitmap32()};
    TBitmap32 out(4, 4);
    tool.ApplyTo(out);
    EXPECT_TRUE(out.Empty());
}

TEST(Levels, HistogramCountsAndQueries) {
    TBitmap32 image(2, 2);
    image.Pixel(0, 0) = Color32(10, 20, 30);
    image.Pixel(1, 0) = Color32(200, 5, 5, 0);  // alpha is not counted
    image.Pixel(0, 1) = Color32(10, 10, 10);
    image.Pixel(1, 1) = Color32(10, 300 % 256, 0);
    TGimpHistogram32 histogram;
    EXPECT_EQ(histogram.GetMaximum(0), 0);  // nothing counted yet
    histogram.Calculate(image);
    EXPECT_EQ(histogram.GetValue(1, 10), 3);
    EXPECT_EQ(histogram.GetValue(0, 30), 1);   // max of (10, 20, 30)
    EXPECT_EQ(histogram.GetValue(0, 200), 1);  // max of (200, 5, 5)
    EXPECT_EQ(histogram.GetValue(0, 44), 1);   // max of (10, 44, 0)
    EXPECT_EQ(histogram.GetMaximum(1), 3);
    EXPECT_EQ(histogram.GetCount(5, 0, 255), 12);
    EXPECT_EQ(histogram.GetCount(1, -50, 10), 3);
    EXPECT_EQ(histogram.GetCount(1, 11, 999), 1);
    EXPECT_EQ(histogram.GetCount(1, 200, 10), 0);
    EXPECT_EQ(histogram.GetCount(4, 0, 255), 0);  // four channels held: no alpha
    EXPECT_EQ(histogram.GetValue(9, 10), 0);
    EXPECT_EQ(histogram.GetValue(1, 256), 0);
}

TEST(Levels, HistogramPictureColumns) {
    // Red: 4 pixels at level 0, 2 at level 1. Column heights rnd(v · 255 / 4): 255 and
    // rnd(127.5) = 128 (halves to even).
    TBitmap32 image(6, 1, Color32(0, 9, 9));
    image.Pixel(4, 0) = image.Pixel(5, 0) = Color32(1, 9, 9);
    TGimpHistogram32 histogram;
    histogram.SetBarColor(clBlack32);
    histogram.Calculate(image);
    histogram.Render(1);
    const TBitmap32& p = histogram.Picture();
    for (int y = 0; y < 256; ++y) ASSERT_EQ(p.Pixel(0, y), clBlack32) << y;
    EXPECT_EQ(p.Pixel(1, 255 - 128), clBlack32);
    EXPECT_EQ(p.Pixel(1, 255 - 129), clWhite32);
    for (int x = 2; x < 256; ++x) ASSERT_EQ(p.Pixel(x, 255), clWhite32) << x;

    // Logarithmic: ln 4 = 1.39 rounds to a maximum of 1; columns may overrun the top and
    // are cut there. One pixel per level gives a maximum of 0 and a one-pixel column.
    histogram.SetScale(HistogramScale::Logarithmic);
    histogram.Render(1);
    EXPECT_EQ(p.Pixel(0, 0), clBlack32);
    TGimpHistogram32 single;
    single.SetScale(HistogramScale::Logarithmic);
    single.Calculate(TBitmap32(1, 1, Color32(7, 7, 7)));
    single.Render(0);
    EXPECT_EQ(single.Picture().Pixel(7, 255), single.BarColor());
    EXPECT_EQ(single.Picture().Pixel(7, 254), clWhite32);
}

TEST(Levels, TransfersForTheInputBar) {
    TLevels levels;
    levels.lowInput[2] = 100;
    levels.highInput[2] = 100;
    levels.lowInput[1] = 50;
    levels.highInput[1] = 150;
    levels.gamma[1] = 0.5;
    levels.CalculateTransfers();
    for (int i = 0; i < 256; ++i) {
        const size_t k = static_cast<size_t>(i);
        ASSERT_EQ(levels.transfer[0][k], i);
        ASSERT_EQ(levels.transfer[2][k], i <= 100 ? 0 : 255);  // t = i − low when the inputs are equal
        const double t = std::clamp((i - 50) / 100.0, 0.0, 1.0);
        ASSERT_EQ(levels.transfer[1][k], static_cast<int>(std::floor(255 * t * t + 0.5))) << i;
    }
}

TEST(Levels, ColourBarGradientsAndTheDrawnOnceRule) {
    TGimpColorBar32 bar;
    bar.SetChannel(2);
    TBitmap32 strip(314, 12, 0x40FFFFFFu);
    bar.Draw(strip);
    EXPECT_TRUE(bar.DrawnOnce());
    EXPECT_EQ(strip.Pixel(0, 11), 0x40000000u);                // alpha kept
    EXPECT_EQ(strip.Pixel(313, 0), 0x4000FF00u);               // level 313·256 div 314 = 255
    EXPECT_EQ(strip.Pixel(157, 5), Color32(0, 128, 0, 0x40));  // level 128
    bar.SetChannel(1);
    bar.Draw(strip);  // only the upper half now
    EXPECT_EQ(strip.Pixel(313, 5), 0x40FF0000u);
    EXPECT_EQ(strip.Pixel(313, 6), 0x4000FF00u);
    bar.DrawWhole(strip);
    EXPECT_EQ(strip.Pixel(313, 11), 0x40FF0000u);

    TGimpColorBar32 vertical;
    vertical.SetOrientation(TGimpColorBar32::Orientation::Vertical);
    std::array<uint8_t, 256> up{}, zero{};
    for (size_t i = 0; i < 256; ++i) up[i] = static_cast<uint8_t>(i);
    vertical.SetTables(zero, zero, up);
    TBitmap32 column(2, 512, clBlack32);
    vertical.Draw(column);
    EXPECT_EQ(column.Pixel(1, 0), Color32(0, 0, 255));
    EXPECT_EQ(column.Pixel(1, 511), Color32(0, 0, 0));
    vertical.Draw(column);  // vertical bars are always painted whole
    EXPECT_FALSE(vertical.DrawnOnce());
}

TEST(Levels, MarkerPositionsAndShape) {
    struct Case {
        int low, high;
        double gamma;
        int lowAt, gammaAt, highAt;
    } cases[] = {
        {0, 255, 1.0, 3, 160, 316},    // 3 + rnd(314 · 255 / 256) = 316, middle rnd(159.5) = 160
        {0, 255, 10.0, 3, 3, 316},     // one half span towards the low marker
        {0, 255, 0.1, 3, 316, 316},    // and towards the high one
        {0, 255, -1.0, 3, 316, 316},   // gamma ≤ 0: one half span
        {128, 128, 2.0, 160, 160, 160},
    };
    for (const Case& c : cases) {
        TGimpLevelsTool32 tool{TBitmap32(1, 1)};
        tool.SetLowInput(c.low);
        tool.SetHighInput(c.high);
        tool.SetGamma(c.gamma);
        TBitmap32 bar(320, 20, Color32(240, 240, 240));
        tool.DrawInputSliders(bar, 3);
        EXPECT_EQ(tool.SliderPosition(kLowInputSlider), c.lowAt) << c.gamma;
        EXPECT_EQ(tool.SliderPosition(kGammaSlider), c.gammaAt) << c.gamma;
        EXPECT_EQ(tool.SliderPosition(kHighInputSlider), c.highAt) << c.gamma;
    }
    // The white high-output marker at x = 3 + rnd(314 · 200 / 256) = 248.
    TGimpLevelsTool32 tool{TBitmap32(1, 1)};
    tool.SetHighOutput(200);
    const TColor32 face = Color32(240, 240, 240);
    TBitmap32 bar(320, 20, face);
    tool.DrawOutputSliders(bar, 3);
    const int x = tool.SliderPosition(kHighOutputSlider);
    ASSERT_EQ(x, 248);
    EXPECT_EQ(bar.Pixel(x, 12), clBlack32);  // tip
    EXPECT_EQ(bar.Pixel(x, 11), face);
    for (int dx = -1; dx <= 1; ++dx) EXPECT_EQ(bar.Pixel(x + dx, 16), clWhite32) << dx;
    EXPECT_EQ(bar.Pixel(x - 2, 16), clBlack32);
    EXPECT_EQ(bar.Pixel(x + 2, 16), clBlack32);
    EXPECT_EQ(bar.Pixel(x - 3, 16), face);
    for (int dx = -3; dx <= 3; ++dx) EXPECT_EQ(bar.Pixel(x + dx, 19), clBlack32) << dx;
    EXPECT_EQ(bar.Pixel(x + 4, 19), face);  // the pen stops before the end point
}
