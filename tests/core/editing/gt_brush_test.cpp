// The brush engine: the blend and dab arithmetic, the stamp fills of the six kinds, the
// stroke walk and its spacing, and dabs clipped at the photo's edges.
#include <gtest/gtest.h>

#include <vector>

#include "core/editing/brush_auxiliaries.h"
#include "core/editing/gt_brush.h"

using namespace lixora;

namespace {

// A photo with a different colour in every pixel.
TBitmap32 Gradient(int width, int height) {
    TBitmap32 b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) b.Pixel(x, y) = Color32(x * 23 % 256, y * 37 % 256, (x * 7 + y * 11) % 256);
    return b;
}

TBitmap32 BlackTip(int size) { return TBitmap32(size, size, clBlack32); }

// Records where it is asked to dab instead of painting.
class SpyBrush : public TGTBrush {
public:
    std::vector<IntPoint> dabs;
    void Dab(TBitmap32&, int x, int y) override { dabs.push_back({x, y}); }
};

uint32_t Channel(TColor32 c, int shift) { return (c >> shift) & 0xFFu; }

}  // namespace

TEST(BrushBlend, WeightRules) {
    struct Case {
        TColor32 a, b;
        uint8_t w;
        TColor32 expected;
    } cases[] = {
        // Equal in all 32 bits: b itself.
        {0x80123456u, 0x80123456u, 255, 0x80123456u},
        // Alpha 255, weight 255: k = 254, (a·254 + b·2) div 256, b's alpha.
        {0xFFFFFFFFu, 0x40000000u, 255, 0x40FDFDFDu},
        {0xFF000000u, 0xFFFFFFFFu, 255, 0xFF010101u},
        // Weight 128 with alpha 255: k = 127.
        {0xFFC80000u, 0xFF000064u, 128, Color32(200 * 127 / 256, 0, 100 * 129 / 256)},
        // k = (alpha · w) div 256 = 0 leaves b.
        {0x01FFFFFFu, 0xFF000000u, 255, 0xFF000000u},
        {0xFFFFFFFFu, 0xFF000000u, 0, 0xFF000000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TGTBrush::BlendPixel(c.a, c.b, c.w), c.expected) << std::hex << c.a << " over " << c.b;
}

TEST(BrushDab, PaintDabArithmeticAndConvergence) {
    const TBitmap32 snapshot = Gradient(9, 9);
    TBitmap32 photo = snapshot;
    TPaintBrush brush;
    const TColor32 color = Color32(250, 10, 128);
    brush.SetColor(color);
    brush.SetTipMask(BlackTip(5));
    brush.SetSource(snapshot);
    brush.Dab(photo, 4, 4);
    // A second dab of the same stroke over a changed destination: t from the snapshot,
    // written over the current value d.
    const TBitmap32 afterFirst = photo;
    brush.Dab(photo, 5, 4);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const bool first = x >= 2 && x <= 6 && y >= 2 && y <= 6, second = x >= 3 && x <= 7 && y >= 2 && y <= 6;
            for (int shift : {0, 8, 16}) {
                const uint32_t c = Channel(color, shift), o = Channel(snapshot.Pixel(x, y), shift);
                const uint32_t t = (c * 254 + o * 2) / 256;
                uint32_t expected = o;
                if (first) expected = (t * 254 + o * 2) / 256;
                EXPECT_EQ(Channel(afterFirst.Pixel(x, y), shift), expected) << x << "," << y;
                if (second) expected = (t * 254 + expected * 2) / 256;
                EXPECT_EQ(Channel(photo.Pixel(x, y), shift), expected) << x << "," << y;
            }
        }
    // New strokes (new snapshots) go on to the colour: from above exactly, from below to
    // two levels under it, where the truncating divisions stop (white paint ends at 253).
    for (int stroke = 0; stroke < 12; ++stroke) {
        brush.SetSource(photo);
        brush.Dab(photo, 4, 4);
    }
    EXPECT_EQ(photo.Pixel(4, 4), Color32(248, 10, 126));
    TBitmap32 white(1, 1, clBlack32);
    brush.SetColor(clWhite32);
    for (int stroke = 0; stroke < 12; ++stroke) {
        brush.SetSource(white);
        brush.Dab(white, 0, 0);
    }
    EXPECT_EQ(white.Pixel(0, 0), Gray32(253));
}

TEST(BrushDab, StampEqualToSnapshotLeavesPixelsAsTheyAre) {
    // Contrast 0 gives a stamp equal to the snapshot in all 32 bits, alpha included.
    TBitmap32 photo = Gradient(8, 8);
    photo.Pixel(3, 3) = 0x40A0B0C0u;
    photo.Pixel(4, 3) = 0x00FFFFFFu;
    const TBitmap32 before = photo;
    TContrastBrush brush;
    brush.SetAmount(0);
    brush.SetTipMask(BlackTip(7));
    brush.SetSource(photo);
    brush.Dab(photo, 4, 4);
    EXPECT_EQ(photo, before);
}

TEST(BrushDab, ClippedAtTheCornersAndOffThePhoto) {
    const TBitmap32 snapshot(10, 10, clWhite32);
    TPaintBrush brush;
    brush.SetColor(clBlack32);
    brush.SetTipMask(BlackTip(7));  // centre (3, 3)
    struct Case {
        IntPoint at;
        IntRect changed;
    } cases[] = {
        {{0, 0}, {0, 0, 4, 4}}, {{9, 9}, {6, 6, 10, 10}}, {{-3, -3}, {0, 0, 1, 1}},
        {{12, 0}, {9, 0, 10, 4}}, {{-4, 5}, {0, 0, 0, 0}}, {{5, 13}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        TBitmap32 photo = snapshot;
        brush.SetSource(snapshot);
        brush.Dab(photo, c.at.x, c.at.y);
        EXPECT_EQ(brush.DabArea(photo, c.at.x, c.at.y), c.changed);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool inside = x >= c.changed.left && x < c.changed.right && y >= c.changed.top && y < c.changed.bottom;
                EXPECT_EQ(photo.Pixel(x, y), inside ? 0xFF020202u : clWhite32) << c.at.x << "," << c.at.y << " at " << x << "," << y;
            }
    }
}

TEST(BrushDab, MaskWeightsAndEmptyTipOrSnapshot) {
    TBitmap32 photo(3, 1, clBlack32);
    TBitmap32 mask(3, 1);
    mask.Pixel(0, 0) = 0xFFFFFFFFu;  // m = 255: no effect
    mask.Pixel(1, 0) = 0xFFFFFF80u;  // only the blue byte counts: m = 128, weight 127
    mask.Pixel(2, 0) = 0x00000000u;  // m = 0: full weight
    TPaintBrush brush;
    brush.SetColor(clWhite32);
    brush.SetTipMask(mask);  // centre (1, 0)
    brush.SetSource(photo);
    brush.Dab(photo, 1, 0);
    EXPECT_EQ(photo.Pixel(0, 0), clBlack32);
    const uint32_t t = 255 * 254 / 256;  // 253
    EXPECT_EQ(photo.Pixel(1, 0), Gray32(t * 126 / 256));
    EXPECT_EQ(photo.Pixel(2, 0), Gray32(t * 254 / 256));

    // An empty tip, or no snapshot yet, paints nothing.
    TBitmap32 untouched(5, 5, clBlack32);
    TPaintBrush noTip;
    noTip.SetColor(clWhite32);
    noTip.SetSource(untouched);
    noTip.Dab(untouched, 2, 2);
    TPaintBrush noSource;
    noSource.SetColor(clWhite32);
    noSource.SetTipMask(BlackTip(3));
    noSource.Dab(untouched, 2, 2);
    EXPECT_EQ(untouched, TBitmap32(5, 5, clBlack32));
}

TEST(BrushDab, NoCombineTakesTheStampAsItIs) {
    TBitmap32 photo(3, 3, clBlack32);
    TPaintBrush brush;
    brush.SetColor(clWhite32);
    brush.SetTipMask(BlackTip(3));
    brush.SetSource(photo);
    brush.SetCombine(nullptr, nullptr);
    brush.Dab(photo, 1, 1);
    EXPECT_EQ(photo.Pixel(1, 1), Gray32(255 * 254 / 256));
}

TEST(BrushStamp, BaseFillReadsOutsidePixelsAsZero) {
    const TBitmap32 photo = Gradient(6, 6);
    TGTBrush brush;
    brush.SetTipMask(BlackTip(5));
    brush.SetSource(photo);
    brush.FillStamp(1, 0);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) EXPECT_EQ(brush.Stamp().Pixel(j, i), photo.PixelOr(j - 1, i - 2, 0)) << j << "," << i;
}

TEST(BrushStamp, PatternWrapsOnceAndReadsZeroBeyond) {
    const TBitmap32 pattern = Gradient(4, 3);
    TPatternBrush brush;
    brush.SetTipMask(BlackTip(5));  // centre (2, 2)
    // No pattern yet: the stamp is all 0.
    brush.FillStamp(1, 1);
    EXPECT_EQ(brush.Stamp(), TBitmap32(5, 5, 0));
    brush.SetPattern(pattern);
    for (IntPoint at : {IntPoint{1, 1}, IntPoint{6, 4}, IntPoint{-1, -5}}) {
        brush.FillStamp(at.x, at.y);
        const int ox = at.x % 4 - 2, oy = at.y % 3 - 2;
        auto fold = [](int v, int n) { return v < 0 ? v + n : (v >= n ? v - n : v); };
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j)
                EXPECT_EQ(brush.Stamp().Pixel(j, i), pattern.PixelOr(fold(ox + j, 4), fold(oy + i, 3), 0))
                    << at.x << "," << at.y << " stamp " << j << "," << i;
    }
    // A pattern of the photo's size brings back its pixels at the dab's very positions.
    const TBitmap32 original = Gradient(12, 12);
    TBitmap32 photo(12, 12, clWhite32);
    brush.SetPattern(original);
    for (int stroke = 0; stroke < 12; ++stroke) {
        brush.SetSource(photo);
        brush.Dab(photo, 6, 6);
    }
    for (int y = 4; y <= 8; ++y)
        for (int x = 4; x <= 8; ++x)
            for (int shift : {0, 8, 16})
                EXPECT_NEAR(Channel(photo.Pixel(x, y), shift), Channel(original.Pixel(x, y), shift), 1) << x << "," << y;
}

TEST(BrushStamp, KindsTransformTheCopiedStamp) {
    const TBitmap32 photo = Gradient(20, 20);
    TBitmap32 expected(7, 7);
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j) expected.Pixel(j, i) = photo.PixelOr(10 - 3 + j, 10 - 3 + i, 0);

    TBlurBrush blur;
    blur.SetAmount(150);  // clamped to 100: sigma 5
    EXPECT_EQ(blur.Amount(), 100);
    TSharpenBrush sharpen;
    TContrastBrush contrast;
    contrast.SetAmount(-300);
    EXPECT_EQ(contrast.Amount(), -100);
    TSaturationBrush saturation;
    saturation.SetAmount(-240);
    struct Case {
        TGTBrush* brush;
        void (*map)(TBitmap32&);
    } cases[] = {
        {&blur, [](TBitmap32& b) { GaussianBlur(b, 5); }},
        {&sharpen, [](TBitmap32& b) { SharpenMap(b, 100); }},
        {&contrast, [](TBitmap32& b) { ContrastMap(b, -100); }},
        {&saturation, [](TBitmap32& b) { SaturationMap(b, -240); }},
    };
    for (const Case& c : cases) {
        c.brush->SetTipMask(BlackTip(7));
        c.brush->SetSource(photo);
        c.brush->FillStamp(10, 10);
        TBitmap32 mapped = expected;
        c.map(mapped);
        EXPECT_EQ(c.brush->Stamp(), mapped);
    }
    // The blur dab's sigma follows the amount: 4·Amount/100 + 1.
    blur.SetAmount(50);
    blur.FillStamp(10, 10);
    TBitmap32 sigma3 = expected;
    GaussianBlur(sigma3, 3);
    EXPECT_EQ(blur.Stamp(), sigma3);
}

TEST(BrushStroke, WalksThePathAndDabsAtTheSpacing) {
    struct Case {
        IntPoint last, target;
        double spacing;
        std::vector<IntPoint> dabs;
        IntPoint returned;
    } cases[] = {
        {{0, 0}, {10, 0}, 3, {{3, 0}, {6, 0}, {9, 0}}, {9, 0}},
        {{0, 0}, {-2, 0}, 3, {}, {0, 0}},
        {{0, 0}, {0, 0}, 0.5, {}, {0, 0}},  // the start point is never stamped again
        {{0, 0}, {4, 4}, 2, {{2, 2}, {4, 4}}, {4, 4}},
        // Bresenham on a steep line, every walked point.
        {{0, 0}, {2, 5}, 0.5, {{0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}, {2, 5}},
        {{5, 5}, {0, 3}, 0.5, {{4, 5}, {3, 4}, {2, 4}, {1, 3}, {0, 3}}, {0, 3}},
        // The distance is Euclidean from the last stamped point.
        {{0, 0}, {6, 3}, 2.5, {{3, 2}, {6, 3}}, {6, 3}},
    };
    TBitmap32 dest(1, 1);
    for (const Case& c : cases) {
        SpyBrush brush;
        DabTally tally;
        const IntPoint q = StrokeTo(brush, dest, c.last, c.target, c.spacing, &tally);
        EXPECT_EQ(brush.dabs, c.dabs) << c.target.x << "," << c.target.y;
        EXPECT_EQ(q, c.returned);
        EXPECT_EQ(tally.dabs, static_cast<int>(c.dabs.size()));
    }
}

TEST(BrushStroke, OverlappingDabsOfOneStrokeDoNotCompound) {
    // A contrast stroke passing many times over a pixel ends no further than one dab's
    // target from the snapshot; a second stroke deepens the effect.
    TBitmap32 photo(30, 1, Gray32(180));
    TContrastBrush brush;
    brush.SetTipMask(BlackTip(9));
    brush.SetSource(photo);
    IntPoint last{10, 0};
    brush.Dab(photo, last.x, last.y);
    for (int pass = 0; pass < 10; ++pass) last = StrokeTo(brush, photo, last, {pass % 2 ? 10 : 20, 0}, 1);
    const uint32_t t = (ContrastValue(180, 100) * 254 + 180 * 2) / 256;  // the combine step's target
    EXPECT_LE(BlueOf(photo.Pixel(15, 0)), t);
    EXPECT_GE(BlueOf(photo.Pixel(15, 0)), t - 1);
    brush.SetSource(photo);
    brush.Dab(photo, 15, 0);
    EXPECT_GT(BlueOf(photo.Pixel(15, 0)), t);
}
