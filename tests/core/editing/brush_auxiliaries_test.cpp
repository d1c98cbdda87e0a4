// The brushes' building blocks: the tip mask and its feathering (against a plain square
// window on noise), the Gaussian kernel and blur, the sharpen, contrast and red-eye maps,
// and the pointer outline.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "core/editing/brush_auxiliaries.h"
#include "core/imaging/rounding.h"

using namespace lixora;

namespace {

TBitmap32 Noise(int width, int height, uint32_t seed) {
    TBitmap32 b(width, height);
    for (size_t i = 0; i < b.PixelCount(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        b.Bits()[i] = seed;
    }
    return b;
}

// The feathering as written: the full square window per pixel and byte.
TBitmap32 FeatherByWindow(const TBitmap32& src, double r) {
    const int n = static_cast<int>(std::ceil(r));
    const double sigma = r / 3.329042969;
    auto g = [&](int k) { return std::exp(-static_cast<double>(k) * k / (2 * sigma * sigma)); };
    TBitmap32 out(src.Width(), src.Height());
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x) {
            TColor32 result = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                double sum = 0, weights = 0;
                for (int dy = -n; dy <= n; ++dy)
                    for (int dx = -n; dx <= n; ++dx) {
                        if (x + dx < 0 || y + dy < 0 || x + dx >= src.Width() || y + dy >= src.Height()) continue;
                        const double w = g(std::abs(dx)) * g(std::abs(dy));
                        sum += w * ((src.Pixel(x + dx, y + dy) >> shift) & 0xFFu);
                        weights += w;
                    }
                result |= static_cast<TColor32>(RoundHalfEven(sum / weights)) << shift;
            }
            out.Pixel(x, y) = result;
        }
    return out;
}

uint32_t M(const TBitmap32& mask, int x, int y) { return BlueOf(mask.Pixel(x, y)); }

}  // namespace

TEST(TipMask, FeatherBlurIsTheSquareWindowAverage) {
    for (double r : {0.4, 1.0, 2.5, 4.2}) {
        const TBitmap32 src = Noise(11, 7, static_cast<uint32_t>(r * 10));
        TBitmap32 dst;
        FeatherBlur(src, dst, r);
        EXPECT_EQ(dst, FeatherByWindow(src, r)) << "radius " << r;
    }
    TBitmap32 dst;
    FeatherBlur(Noise(3, 3, 1), dst, 0);
    EXPECT_EQ(dst, Noise(3, 3, 1));
}

TEST(TipMask, HardnessGivesDiscWidthAndSoftness) {
    for (int size : {5, 50, 180}) {
        const TBitmap32 hard = BuildTipMask(size, 100);
        ASSERT_EQ(hard.Width(), size);
        ASSERT_EQ(hard.Height(), size);
        const int c = size / 2;
        // Hardness 100: a hard disc filling the whole tip.
        EXPECT_EQ(M(hard, c, c), 0u);
        EXPECT_LT(M(hard, 0, c), 128u);
        EXPECT_LT(M(hard, c, 0), 128u);
        EXPECT_GT(M(hard, 0, 0), 200u);
        // Grey and opaque everywhere.
        for (size_t i = 0; i < hard.PixelCount(); ++i) {
            const TColor32 p = hard.Bits()[i];
            EXPECT_EQ(AlphaOf(p), 255u);
            EXPECT_TRUE(RedOf(p) == BlueOf(p) && GreenOf(p) == BlueOf(p));
        }
    }
    // Hardness 0: a disc half as wide (radius S/4), feathered with radius S·100/270:
    // nowhere fully black, half-way grey near S/4 from the centre, white at the rim.
    const int size = 100, c = 50;
    const TBitmap32 soft = BuildTipMask(size, 0);
    EXPECT_GT(M(soft, c, c), 0u);
    EXPECT_LT(M(soft, c, c), 40u);
    EXPECT_NEAR(static_cast<int>(M(soft, c + 25, c)), 128, 30);
    EXPECT_NEAR(static_cast<int>(M(soft, c, c - 25)), 128, 30);
    EXPECT_GT(M(soft, 0, c), 240u);
    EXPECT_EQ(M(soft, 0, 0), 255u);
    // Softness widens the soft edge steadily from hard to soft.
    int previous = 0;
    for (int hardness : {100, 75, 50, 25, 0}) {
        const int edge = static_cast<int>(M(BuildTipMask(size, hardness), c + 20, c));
        EXPECT_GE(edge, previous) << hardness;
        previous = edge;
    }
    EXPECT_GT(previous, 100);
    EXPECT_TRUE(BuildTipMask(0, 50).Empty());
}

TEST(GaussianBlur, KernelRadiusAndWeights) {
    struct Case {
        double sigma;
        int radius;
    } cases[] = {{5, 16}, {1, 2}};
    for (const Case& c : cases) {
        const GaussianKernel k = MakeGaussianKernel(c.sigma);
        EXPECT_EQ(k.radius, c.radius) << c.sigma;
        ASSERT_EQ(k.weights.size(), static_cast<size_t>(2 * c.radius + 1));
        double sum = 0;
        for (int i = 0; i < 2 * k.radius + 1; ++i) {
            sum += k.weights[i];
            EXPECT_EQ(k.weights[i], k.weights[2 * k.radius - i]);
        }
        EXPECT_NEAR(sum, 1.0, 1e-6);
    }
}

TEST(GaussianBlur, FiltersRowsThenColumnsWithRepeatedEdges) {
    // Against a plain model of the two passes on noise: the same bytes.
    const TBitmap32 src = Noise(23, 9, 7);
    const GaussianKernel k = MakeGaussianKernel(1.7);
    auto pass = [&](const TBitmap32& in, bool rows) {
        TBitmap32 out(in.Width(), in.Height());
        for (int y = 0; y < in.Height(); ++y)
            for (int x = 0; x < in.Width(); ++x) {
                TColor32 result = 0xFF000000u;
                for (int shift = 0; shift <= 16; shift += 8) {
                    double sum = 0;
                    for (int d = -k.radius; d <= k.radius; ++d) {
                        const int px = rows ? std::clamp(x - d, 0, in.Width() - 1) : x;
                        const int py = rows ? y : std::clamp(y - d, 0, in.Height() - 1);
                        sum += static_cast<double>(k.weights[k.radius + d]) * ((in.Pixel(px, py) >> shift) & 0xFFu);
                    }
                    result |= static_cast<TColor32>(sum >= 255 ? 255 : static_cast<int>(sum)) << shift;
                }
                out.Pixel(x, y) = result;
            }
        return out;
    };
    TBitmap32 blurred = src;
    GaussianBlur(blurred, 1.7);
    EXPECT_EQ(blurred, pass(pass(src, true), false));

    // Flat areas stay flat at the editor's sigma; a 0 border darkens its neighbours.
    TBitmap32 stamp(40, 40, Gray32(255));
    for (int i = 0; i < 40; ++i) stamp.Pixel(i, 0) = 0;
    GaussianBlur(stamp, 5);
    EXPECT_EQ(stamp.Pixel(20, 39), Gray32(255));
    EXPECT_LT(BlueOf(stamp.Pixel(20, 1)), 230u);
    EXPECT_EQ(AlphaOf(stamp.Pixel(20, 0)), 255u);
}

TEST(BrushMaps, ContrastWorkedValues) {
    struct Case {
        int in, amount, out;
    } cases[] = {
        {0, 100, 0},      {64, 100, 40},  {127, 100, 127}, {128, 100, 128}, {200, 100, 228},
        {255, 100, 255},  {0, -100, 49},  {255, -100, 205}, {200, -100, 172}, {100, 0, 100},
    };
    for (const Case& c : cases) EXPECT_EQ(ContrastValue(c.in, c.amount), c.out) << c.in << " at " << c.amount;
    TBitmap32 b(2, 1);
    b.Pixel(0, 0) = Color32(64, 200, 0, 0x33);
    b.Pixel(1, 0) = Color32(255, 127, 128, 0xFF);
    ContrastMap(b, 100);
    EXPECT_EQ(b.Pixel(0, 0), Color32(40, 228, 0, 0x33));
    EXPECT_EQ(b.Pixel(1, 0), Color32(255, 127, 128, 0xFF));
}

TEST(BrushMaps, SharpenInteriorOnly) {
    TBitmap32 b(5, 5, Gray32(100));
    b.Pixel(0, 0) = 0x00000000u;  // a stamp pixel off the photo: the ring keeps it
    b.Pixel(2, 2) = Gray32(140);
    SharpenMap(b, 100);
    EXPECT_EQ(b.Pixel(0, 0), 0x00000000u);
    EXPECT_EQ(b.Pixel(4, 2), Gray32(100));
    // Centre: L = 8·40 = 320, Round(320·100/1150) = Round(27.8) = 28.
    EXPECT_EQ(b.Pixel(2, 2), Gray32(168));
    // Beside it: L = −40 → Round(−3.48) = −3. Corner (1, 1) also sees the ring's 0 pixel:
    // L = 800 − (6·100 + 140 + 0) = 60 → +5.
    EXPECT_EQ(b.Pixel(2, 1), Gray32(97));
    EXPECT_EQ(b.Pixel(1, 1), Gray32(105));
    TBitmap32 small(2, 2, Gray32(3));
    SharpenMap(small, 100);
    EXPECT_EQ(small, TBitmap32(2, 2, Gray32(3)));
}

TEST(BrushMaps, RedEyeKeepsGreysLightnessAndHue) {
    for (int v = 0; v < 256; ++v) {
        TBitmap32 grey(1, 1, Color32(v, v, v, 0x80));
        SaturationMap(grey, -240);
        EXPECT_EQ(grey.Pixel(0, 0), Gray32(v)) << v;
    }
    // Conversion there and back gives every colour of a coarse cube back.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 15) EXPECT_EQ(HslToRgb(RgbToHsl(Color32(r, g, b))), Color32(r, g, b));

    const TColor32 pupils[] = {Color32(200, 30, 40), Color32(150, 20, 20), Color32(255, 60, 90), Color32(90, 10, 30)};
    for (TColor32 pupil : pupils) {
        TBitmap32 b(1, 1, pupil);
        SaturationMap(b, -240);
        const Hsl before = RgbToHsl(pupil), after = RgbToHsl(b.Pixel(0, 0));
        EXPECT_NEAR(after.l, before.l, 0.5 / 255 + 1e-9);
        EXPECT_NEAR(after.s, before.s * 15 / 255, 0.02);
        EXPECT_NEAR(after.h, before.h, 0.02);
        EXPECT_LT(static_cast<int>(RedOf(b.Pixel(0, 0))) - static_cast<int>(GreenOf(b.Pixel(0, 0))), 16);
    }
    TBitmap32 more(1, 1, Color32(150, 100, 100));
    SaturationMap(more, 255);  // doubled, at most 1
    EXPECT_NEAR(RgbToHsl(more.Pixel(0, 0)).s, 2 * RgbToHsl(Color32(150, 100, 100)).s, 0.01);
}

TEST(BrushOutline, AlternatingSegmentsAndRepaintSquares) {
    const auto segments = BrushOutlineSegments(100, 50, 10);
    ASSERT_EQ(segments.size(), 14u);  // R + R mod 2 + 4
    EXPECT_EQ(BrushOutlineSegments(0, 0, 7).size(), 12u);
    EXPECT_TRUE(BrushOutlineSegments(0, 0, 0).empty());
    for (size_t i = 0; i < segments.size(); ++i) {
        EXPECT_EQ(segments[i].color, i % 2 == 0 ? 0xA0000000u : 0xA0FFFFFFu);
        EXPECT_NEAR(std::hypot(segments[i].x2 - 100, segments[i].y2 - 50), 10, 1e-4);
        if (i > 0) {
            EXPECT_EQ(segments[i].x1, segments[i - 1].x2);
            EXPECT_EQ(segments[i].y1, segments[i - 1].y2);
        }
    }
    EXPECT_EQ(segments.front().x1, 110);
    EXPECT_EQ(segments.front().y1, 50);
    EXPECT_NEAR(segments.back().x2, 110, 1e-4);
    EXPECT_NEAR(segments.back().y2, 50, 1e-4);

    TBrushOutline outline;
    EXPECT_EQ(outline.SetRadius(5), std::vector<IntRect>({{-5, -5, 6, 6}}));
    EXPECT_EQ(outline.SetCentre(20, 30), std::vector<IntRect>({{-5, -5, 6, 6}, {15, 25, 26, 36}}));
    EXPECT_TRUE(outline.SetCentre(20, 30).empty());
    EXPECT_EQ(outline.SetRadius(8), std::vector<IntRect>({{12, 22, 29, 39}}));
}
