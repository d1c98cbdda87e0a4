#include <gtest/gtest.h>

#include "core/error.h"
#include "core/imaging/corner.h"
#include "core/imaging/drawing.h"
#include "core/imaging/pixel_ops.h"
#include "core/imaging/resample.h"
#include "core/imaging/rounding.h"
#include "core/imaging/transform.h"

using namespace lixora;

namespace {
TBitmap32 Row(std::initializer_list<TColor32> pixels) {
    TBitmap32 b(static_cast<int>(pixels.size()), 1);
    int x = 0;
    for (TColor32 c : pixels) b.Pixel(x++, 0) = c;
    return b;
}
TBitmap32 Numbered(int w, int h) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.Pixel(x, y) = Color32(x * 10, y * 10, x + y);
    return b;
}
}  // namespace

TEST(Rounding, HalvesGoToEven) {
    const struct { double in; int64_t out; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {413.7, 414}, {437.3, 437}, {-0.5, 0}, {-1.5, -2}, {532.5, 532}};
    for (auto c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

TEST(PixelOps, IntensityGreyscaleAnd24Bits) {
    EXPECT_EQ(Intensity(Color32(255, 255, 255)), 255u);
    EXPECT_EQ(Intensity(Color32(100, 150, 200)), (61u * 100 + 174 * 150 + 21 * 200) / 256);
    TBitmap32 b = Row({Color32(100, 150, 200, 17), Color32(255, 0, 0, 0)});
    TBitmap32 grey = b;
    Grayscale(grey);
    EXPECT_EQ(grey.Pixel(0, 0), Gray32(Intensity(Color32(100, 150, 200))));
    EXPECT_EQ(grey.Pixel(1, 0), Gray32(60));  // 61·255 div 256, opaque
    ConvertTo24(b);
    EXPECT_EQ(b.Pixel(0, 0), Color32(100, 150, 200, 255));
    EXPECT_EQ(b.Pixel(1, 0), Color32(255, 0, 0, 255));
}

TEST(PixelOps, CopyRectFillsOutsideAndDrawOpaqueClips) {
    const TBitmap32 src = Numbered(4, 3);
    const TBitmap32 part = CopyRect(src, {2, 1, 5, 3}, clWhite32);
    ASSERT_EQ(part.Width(), 3);
    ASSERT_EQ(part.Height(), 2);
    EXPECT_EQ(part.Pixel(0, 0), src.Pixel(2, 1));
    EXPECT_EQ(part.Pixel(1, 1), src.Pixel(3, 2));
    EXPECT_EQ(part.Pixel(2, 0), clWhite32);
    TBitmap32 sheet(3, 3, clWhite32);
    DrawOpaque(sheet, -1, 2, src);
    EXPECT_EQ(sheet.Pixel(0, 2), src.Pixel(1, 0));
    EXPECT_EQ(sheet.Pixel(0, 1), clWhite32);
}

TEST(Resample, DraftAveragesWhenReducingAndInterpolatesWhenEnlarging) {
    const TColor32 k = 0xFF000000u;
    const TBitmap32 four = Row({k | 0, k | 100, k | 200, k | 250});
    const TBitmap32 two = Stretch(four, 2, 1, Resampler::Draft);
    EXPECT_EQ(two.Pixel(0, 0), k | 50);
    EXPECT_EQ(two.Pixel(1, 0), k | 225);
    const TBitmap32 wide = Stretch(Row({k | 0, k | 255}), 4, 1, Resampler::Draft);
    const TColor32 expected[] = {k | 0, k | 64, k | 191, k | 255};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(wide.Pixel(x, 0), expected[x]) << x;
    const TBitmap32 nearest = Stretch(Row({k | 1, k | 2}), 4, 1, Resampler::Nearest);
    EXPECT_EQ(nearest, Row({k | 1, k | 1, k | 2, k | 2}));
    // A flat colour stays exactly that colour whatever the scale.
    const TBitmap32 flat(37, 23, Color32(12, 200, 99));
    for (auto [w, h] : {std::pair{5, 3}, {80, 61}, {37, 100}})
        EXPECT_EQ(Stretch(flat, w, h, Resampler::Draft), TBitmap32(w, h, Color32(12, 200, 99)));
}

TEST(Resample, ResampleToKeepsProportionsWithHalvesToEven) {
    const struct { int w, h, toW, toH, wantW, wantH; } cases[] = {
        {350, 450, 414, -1, 414, 532},  // 35 × 45 mm frame at 300 dpi
        {4, 3, 6, -1, 6, 4},            // 4.5 goes to 4
        {4, 3, -1, 9, 12, 9},
        {10, 10, 10, 10, 10, 10},
    };
    for (auto c : cases) {
        TBitmap32 b(c.w, c.h, clWhite32);
        ResampleTo(b, c.toW, "Biline", c.toH);
        EXPECT_EQ(b.Width(), c.wantW);
        EXPECT_EQ(b.Height(), c.wantH);
    }
    TBitmap32 b = Numbered(6, 4);
    const TBitmap32 before = b;
    ResampleTo(b, 6, "Nearest", 4);
    EXPECT_EQ(b, before);
}

TEST(Transform, RotateOnCanvasSizesAndExactCases) {
    const TBitmap32 src = Numbered(7, 5);
    TBitmap32 same = src;
    RotateOnCanvas(same, 0.0f);
    EXPECT_EQ(same, src);  // angle 0: redrawn, unchanged

    TBitmap32 quarter = src;
    RotateOnCanvas(quarter, 90.0f);
    EXPECT_EQ(quarter, Rotate90Clockwise(src));

    TBitmap32 photo(600, 400, Color32(10, 20, 30));
    RotateOnCanvas(photo, 5.71f);
    const CanvasSize size = RotatedCanvasSize(600, 400, 5.71f);
    EXPECT_EQ(photo.Width(), RoundToInt(size.width));
    EXPECT_EQ(photo.Height(), RoundToInt(size.height));
    EXPECT_EQ(photo.Width(), 637);   // 600·cos + 400·sin = 597.0 + 39.8
    EXPECT_EQ(photo.Height(), 458);  // 600·sin + 400·cos = 59.7 + 398.0
    EXPECT_EQ(photo.Pixel(0, 0), clWhite32);                     // corner outside the picture
    EXPECT_EQ(photo.Pixel(318, 229), Color32(10, 20, 30));       // middle
    EXPECT_EQ(photo.Pixel(photo.Width() - 1, 0), clWhite32);
    for (int y = 0; y < photo.Height(); ++y)
        for (int x = 0; x < photo.Width(); ++x) ASSERT_EQ(AlphaOf(photo.Pixel(x, y)), 255u);
}

TEST(Transform, QuarterTurns) {
    const TBitmap32 src = Numbered(3, 2);
    const TBitmap32 cw = Rotate90Clockwise(src);
    ASSERT_EQ(cw.Width(), 2);
    EXPECT_EQ(cw.Pixel(1, 0), src.Pixel(0, 0));  // top row becomes right column
    EXPECT_EQ(cw.Pixel(0, 2), src.Pixel(2, 1));
    EXPECT_EQ(Rotate90Anticlockwise(cw), src);
    EXPECT_EQ(Rotate180(Rotate180(src)), src);
    EXPECT_EQ(Rotate180(src).Pixel(0, 0), src.Pixel(2, 1));
}

TEST(Corner, MaskBrightnessIsThePhotosWeight) {
    TBitmap32 photo(4, 4, Color32(0, 100, 200, 90));
    TBitmap32 white(2, 2, clWhite32), black(2, 2, clBlack32), grey(2, 2, Gray32(128) & 0x00FFFFFF);
    TBitmap32 p = photo;
    ApplyCorner(white, p);
    EXPECT_EQ(p.Pixel(3, 3), Color32(0, 100, 200, 255));
    p = photo;
    ApplyCorner(black, p);
    EXPECT_EQ(p.Pixel(0, 0), clWhite32);
    p = photo;
    ApplyCorner(grey, p);  // the mask's own alpha is ignored; weight 128
    EXPECT_EQ(p.Pixel(1, 2), Color32(127, 177, 227, 255));
}

TEST(Drawing, DashPatternAdvancesTwoEntriesPerPixelAcrossLines) {
    TBitmap32 b(10, 2, clWhite32);
    StipplePen pen(Dashes({{4, clBlue32}, {4, 0}}));
    DrawHorzLineStippled(b, 0, 0, 4, pen);  // pixels 0..4: B B . . B
    DrawHorzLineStippled(b, 0, 1, 2, pen);  // continues: B . .
    const char* want[] = {"BB..B.....", "B........."};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(b.Pixel(x, y), want[y][x] == 'B' ? clBlue32 : clWhite32) << x << "," << y;
    pen.Restart();
    EXPECT_EQ(pen.Next(), clBlue32);
}

TEST(Drawing, FrameRectCoversUpToTheSecondCornerMinusOne) {
    TBitmap32 b(6, 5, clWhite32);
    FrameRect(b, 1, 1, 5, 4, clRed32);
    const char* want[] = {"......", ".RRRR.", ".R..R.", ".RRRR.", "......"};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(b.Pixel(x, y) == clRed32, want[y][x] == 'R') << x << "," << y;
}

TEST(Drawing, PolygonCoverageAndEvenOddRule) {
    TBitmap32 b(6, 6, clWhite32);
    FillPolygonAA(b, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}, clBlack32);
    EXPECT_EQ(b.Pixel(1, 1), clBlack32);
    EXPECT_EQ(b.Pixel(2, 2), clBlack32);
    EXPECT_EQ(b.Pixel(3, 3), clWhite32);
    TBitmap32 half(4, 4, clWhite32);
    FillPolygonAA(half, {{0.5, 0}, {4, 0}, {4, 4}, {0.5, 4}}, clBlack32);
    EXPECT_NEAR(static_cast<int>(RedOf(half.Pixel(0, 2))), 127, 1);  // half covered
    // A pentagram: its arms are filled, its middle is crossed twice and stays empty.
    TBitmap32 star(101, 101, clWhite32);
    std::vector<PointF> points;
    for (int i = 0; i < 5; ++i) {
        const double t = -3.14159265358979 / 2 + i * 2 * (2 * 3.14159265358979 / 5);
        points.push_back({50 + 48 * std::cos(t), 50 + 48 * std::sin(t)});
    }
    FillPolygonAA(star, points, clBlack32);
    EXPECT_EQ(star.Pixel(50, 50), clWhite32);
    EXPECT_EQ(star.Pixel(50, 10), clBlack32);  // top arm
}

TEST(Transform, RotateRegionIsTheSameCanvasPart) {
    // Noise with some transparent pixels, so edges and blending are exercised.
    TBitmap32 photo(61, 47);
    uint32_t seed = 12345;
    for (int i = 0; i < photo.PixelCount(); ++i) {
        seed = seed * 1103515245u + 12345u;
        photo.Bits()[i] = (seed >> 8) | ((seed & 7) == 0 ? 0x40000000u : 0xFF000000u);
    }
    for (float angle : {0.0f, 5.71f, -2.6f, 33.0f, -90.0f}) {
        TBitmap32 canvas = photo;
        RotateOnCanvas(canvas, angle);
        const IntRect all{0, 0, canvas.Width(), canvas.Height()};
        const IntRect keep{3, 2, canvas.Width() - 4, canvas.Height() - 1};
        for (IntRect region : {all, IntRect{10, 7, 40, 30}, IntRect{-5, -6, 20, 25},
                               IntRect{canvas.Width() - 9, canvas.Height() - 8, canvas.Width() + 6, canvas.Height() + 3}}) {
            SCOPED_TRACE(::testing::Message() << "angle " << angle << " region " << region.left << "," << region.top);
            EXPECT_EQ(RotateRegion(photo, angle, region, all), CopyRect(canvas, region));
            // Outside `keep` turns white, as cutting the kept part first and the region from it.
            const TBitmap32 kept = CopyRect(canvas, keep);
            const IntRect inKept{region.left - keep.left, region.top - keep.top, region.right - keep.left,
                                 region.bottom - keep.top};
            EXPECT_EQ(RotateRegion(photo, angle, region, keep), CopyRect(kept, inKept));
        }
    }
}

TEST(Transform, LargeRegionsSharedAmongThreadsMatchSmallOnes) {
    TBitmap32 photo(1300, 1100);
    uint32_t seed = 99;
    for (int i = 0; i < photo.PixelCount(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        photo.Bits()[i] = seed | 0xFF000000u;
    }
    const IntRect all{-20, -30, 1400, 1250};  // over 1.7 megapixels: turned by several threads
    const TBitmap32 whole = RotateRegion(photo, 3.3f, all, all);
    // The same canvas part in bands of 100 rows, each small enough for one thread.
    for (int top = all.top; top < all.bottom; top += 100) {
        const IntRect band{all.left, top, all.right, std::min(all.bottom, top + 100)};
        ASSERT_TRUE(RotateRegion(photo, 3.3f, band, all) ==
                    CopyRect(whole, {0, top - all.top, all.Width(), band.bottom - all.top}))
            << "band at " << top;
    }
}
