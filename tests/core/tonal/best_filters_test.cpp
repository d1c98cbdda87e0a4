// "Авто контраст" and "Авто уровни": cut-off count, low/high search, stretch tables,
// and what they do to whole pictures.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/tonal/best_filters.h"

using namespace lixora;

namespace {

// `count` grey pixels of each listed level, in rows of 100.
TBitmap32 GreyImage(std::initializer_list<std::pair<int, int>> levels) {
    int total = 0;
    for (auto [level, count] : levels) total += count;
    TBitmap32 image(100, (total + 99) / 100, Gray32(levels.begin()->first));
    int i = 0;
    for (auto [level, count] : levels)
        for (int k = 0; k < count; ++k, ++i) image.Bits()[i] = Gray32(level);
    return image;
}

struct Range {
    uint32_t low = 255, high = 0;
};
Range ChannelRange(const TBitmap32& image, int shift) {
    Range r;
    for (size_t i = 0; i < image.PixelCount(); ++i) {
        const uint32_t v = (image.Bits()[i] >> shift) & 0xFF;
        r.low = std::min(r.low, v);
        r.high = std::max(r.high, v);
    }
    return r;
}

}  // namespace

TEST(BestFilters, CutOffCount) {
    struct Case {
        int64_t n, c;
    } cases[] = {{0, 0}, {1, 1}, {100, 1}, {199, 1}, {300, 2}, {1000, 6}, {1200, 6}, {1400, 8}, {220248, 1102}};
    for (const Case& c : cases) EXPECT_EQ(CutOffCount(c.n), c.c) << c.n;
}

TEST(BestFilters, LowAndHighExceedTheCutOff) {
    Histogram h{};
    h[10] = 7;
    h[100] = 10;
    h[240] = 7;
    EXPECT_EQ(LowLevel(h, 6), 10);   // 7 > 6 at level 10
    EXPECT_EQ(HighLevel(h, 6), 240);
    EXPECT_EQ(LowLevel(h, 7), 100);  // 7 does not exceed 7: on to the next filled level
    EXPECT_EQ(HighLevel(h, 7), 100);
    EXPECT_EQ(LowLevel(h, 24), 255);  // the total never exceeds c
    EXPECT_EQ(HighLevel(h, 24), 0);
    Histogram ends{};
    ends[0] = 5;
    ends[255] = 5;
    EXPECT_EQ(LowLevel(ends, 0), 0);
    EXPECT_EQ(HighLevel(ends, 0), 255);
}

TEST(BestFilters, StretchTableRoundsHalvesToEven) {
    const LevelMap two = StretchTable(100, 102);
    EXPECT_EQ(two[99], 0);
    EXPECT_EQ(two[100], 0);
    EXPECT_EQ(two[101], 128);  // 127.5
    EXPECT_EQ(two[102], 255);
    EXPECT_EQ(two[200], 255);
    const LevelMap ten = StretchTable(20, 30);
    EXPECT_EQ(ten[21], 26);   // 25.5
    EXPECT_EQ(ten[23], 76);   // 76.5
    EXPECT_EQ(ten[25], 128);  // 127.5
    EXPECT_EQ(ten[27], 178);  // 178.5
    EXPECT_EQ(ten[0], 0);
    const LevelMap grey = StretchTable(10, 240);
    EXPECT_EQ(grey[10], 0);
    EXPECT_EQ(grey[128], 131);  // 118·255/230 = 130.83
    EXPECT_EQ(grey[240], 255);
}

TEST(BestFilters, GreyImageStretchedByBoth) {
    // 1000 pixels: 100 at 10, 100 at 240, 800 at 128; c = 6.
    for (auto filter : {&AutoContrast, &AutoLevels}) {
        TBitmap32 image = GreyImage({{10, 100}, {128, 800}, {240, 100}});
        filter(image);
        EXPECT_EQ(image.Bits()[0], Gray32(0));
        EXPECT_EQ(image.Bits()[500], Gray32(131));
        EXPECT_EQ(image.Bits()[999], Gray32(255));
    }
}

TEST(BestFilters, FlatOnePixelAndEmptyImagesUnchanged) {
    for (auto filter : {&AutoContrast, &AutoLevels}) {
        TBitmap32 flat(30, 20, Color32(90, 140, 200));
        const TBitmap32 flatCopy = flat;
        filter(flat);
        EXPECT_EQ(flat, flatCopy);
        TBitmap32 one(1, 1, Color32(10, 20, 30));
        filter(one);
        EXPECT_EQ(one.Pixel(0, 0), Color32(10, 20, 30));
        TBitmap32 empty;
        filter(empty);
        EXPECT_TRUE(empty.Empty());
    }
}

TEST(BestFilters, ColourImagesWorkedByHand) {
    // 100 pixels, so c = round(0.5 + 0.5) = 1.
    // "Авто контраст": 10 pure red (intensity 15555 div 256 = 60), 80 grey 100, 10 pure
    // green (44370 div 256 = 173). One table from the intensities, low 60, high 173:
    // grey 100 → round(40·255/113) = 90; red and green stay (their ends clamp). Other
    // weights, or a histogram per channel, give another grey.
    TBitmap32 contrast(100, 1);
    for (int i = 0; i < 100; ++i)
        contrast.Bits()[i] = i < 10 ? Color32(255, 0, 0) : i < 90 ? Gray32(100) : Color32(0, 255, 0);
    AutoContrast(contrast);
    EXPECT_EQ(contrast.Bits()[0], Color32(255, 0, 0));
    EXPECT_EQ(contrast.Bits()[50], Gray32(90));
    EXPECT_EQ(contrast.Bits()[99], Color32(0, 255, 0));

    // "Авто уровни", one table per channel:
    //   red 10×20, 80×50, 10×120: low 20, high 120, 50 → round(76.5) = 76 (halves to even);
    //   green 10×0, 80×128, 10×255: the identity;
    //   blue 1×0, 9×40, 80×100, 9×200, 1×255: the single pixel at each end equals c and
    //   does not exceed it, so low 40 and high 200, 100 → round(95.625) = 96.
    TBitmap32 levels(100, 1);
    for (int i = 0; i < 100; ++i) {
        const uint32_t r = i < 10 ? 20 : i < 90 ? 50 : 120;
        const uint32_t g = i < 10 ? 0 : i < 90 ? 128 : 255;
        const uint32_t b = i == 0 ? 0 : i < 10 ? 40 : i < 90 ? 100 : i < 99 ? 200 : 255;
        levels.Bits()[i] = Color32(r, g, b);
    }
    AutoLevels(levels);
    EXPECT_EQ(levels.Bits()[0], Color32(0, 0, 0));
    EXPECT_EQ(levels.Bits()[5], Color32(0, 0, 0));
    EXPECT_EQ(levels.Bits()[50], Color32(76, 128, 96));
    EXPECT_EQ(levels.Bits()[95], Color32(255, 255, 255));
    EXPECT_EQ(levels.Bits()[99], Color32(255, 255, 255));
}

TEST(BestFilters, BlueCastNeutralisedByLevelsOnly) {
    // Red and green spread over 0..255, blue confined to 60..200.
    TBitmap32 image(256, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 256; ++x)
            image.Pixel(x, y) = Color32(x, (x * 7 + y) % 256, 60 + (x + 3 * y) % 141);
    const TBitmap32 original = image;

    TBitmap32 levels = original;
    AutoLevels(levels);
    const Range blue = ChannelRange(levels, 0);
    EXPECT_EQ(blue.low, 0u);
    EXPECT_EQ(blue.high, 255u);
    for (size_t i = 0; i < original.PixelCount(); ++i)
        for (int shift : {16, 8}) {
            const int before = (original.Bits()[i] >> shift) & 0xFF, after = (levels.Bits()[i] >> shift) & 0xFF;
            ASSERT_LE(std::abs(after - before), 3) << "red and green stay almost as they were";
        }

    TBitmap32 contrast = original;
    AutoContrast(contrast);
    const Range castBlue = ChannelRange(contrast, 0);
    EXPECT_LT(castBlue.high - castBlue.low, 180u) << "one table for all channels keeps the cast";
    EXPECT_GT(castBlue.low, 40u);
}

TEST(BestFilters, LevelsLeaveImageWithUniformRedUnchanged) {
    TBitmap32 image(50, 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) image.Pixel(x, y) = Color32(77, 100 + x % 20, 150 + y % 10);
    const TBitmap32 original = image;
    AutoLevels(image);
    EXPECT_EQ(image, original);
}

TEST(BestFilters, TranslucentPixelsKeepAlphaAndBlend) {
    TBitmap32 image = GreyImage({{10, 100}, {128, 800}, {240, 100}});
    image.Bits()[500] = Color32(128, 128, 128, 128);
    image.Bits()[501] = Color32(128, 128, 128, 0);
    AutoContrast(image);
    // round(128·131/255) + round(127·128/255) = 66 + 64.
    EXPECT_EQ(image.Bits()[500], Color32(130, 130, 130, 128));
    EXPECT_EQ(image.Bits()[501], Color32(128, 128, 128, 0));
    EXPECT_EQ(image.Bits()[502], Gray32(131));
    EXPECT_EQ(BlendKeepingAlpha(Color32(0, 255, 100, 1), 255, 0, 100), Color32(1, 254, 100, 1));
}
