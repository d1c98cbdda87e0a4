// The costume editor's model: placing a chosen costume, moving and resizing it with the
// grips, the hue that never accumulates, grey for black-and-white formats, flattening to
// the photo's size, and leaving the photo alone until it is taken.
#include "core/editing/costume_fitting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/editing/costume_colour.h"
#include "core/error.h"
#include "core/imaging/pixel_ops.h"
#include "core/imaging/resample.h"

using namespace lixora;

namespace {

// A busy opaque photo.
TBitmap32 Photo(int w, int h) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.Pixel(x, y) = Color32((x * 7) & 0xFF, (y * 5) & 0xFF, (x + y) & 0xFF, 0x80);
    return b;
}

// A coloured costume with the given alpha everywhere, colours varying.
TBitmap32 Costume(int w, int h, uint32_t alpha = 255) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.Pixel(x, y) = Color32(180 + x % 60, 40 + (y * 3) % 100, 90 + (x * y) % 50, alpha);
    return b;
}

int MaxDifference(const TBitmap32& a, const TBitmap32& b) {
    int worst = 0;
    for (size_t i = 0; i < a.PixelCount(); ++i)
        for (int shift : {0, 8, 16, 24})
            worst = std::max(worst, std::abs(int((a.Bits()[i] >> shift) & 0xFF) - int((b.Bits()[i] >> shift) & 0xFF)));
    return worst;
}

TBitmap32 Saturated(TBitmap32 b) {
    AdjustSaturation(b, 1);
    return b;
}

}  // namespace

TEST(CostumePlacement, WidthTimesOnePointTwoCentredHalvesToEven) {
    struct Case {
        int w0, h0, w1, h1;
        LayerRect expected;
    } cases[] = {
        // Twice the photo's width: overhangs each side by a tenth of the photo's width.
        {100, 120, 200, 100, {-10, 30, 120, 60}},
        // A shipped 600 × 640 costume on a 414 × 532 photo: W = round(496.8) = 497,
        // H = round(530.13) = 530, x = round(-41.5) = -42 (half to even), y = 1.
        {414, 532, 600, 640, {-42, 1, 497, 530}},
        // x = round(-1.5) = -2 and y = round(2.5) = 2: both halves go to even.
        {15, 23, 18, 18, {-2, 2, 18, 18}},
        // A costume far wider than tall still gets a height of one pixel.
        {10, 10, 1000, 1, {-1, 4, 12, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceCostume(c.w0, c.h0, c.w1, c.h1), c.expected) << c.w0 << "x" << c.h0 << " " << c.w1 << "x" << c.h1;
}

TEST(CostumeFitting, TwiceThePhotosWidthOverhangsATenthEachSideAndFlattensToThePhotosSize) {
    const TBitmap32 photo = Photo(100, 120);
    TBitmap32 costume(200, 100, Color32(200, 60, 20));
    CostumeFitting fitting(photo, true);
    fitting.ChooseCostume(costume);
    EXPECT_EQ(fitting.Layer(), (LayerRect{-10, 30, 120, 60}));
    EXPECT_EQ(fitting.VisibleLayer(), (IntRect{0, 30, 100, 90}));
    const TBitmap32 result = fitting.Flatten();
    ASSERT_EQ(result.Width(), 100);
    ASSERT_EQ(result.Height(), 120);
    const TColor32 suit = Saturated(costume).Pixel(0, 0);
    for (int x : {0, 50, 99}) {
        EXPECT_EQ(result.Pixel(x, 30), suit) << x;
        EXPECT_EQ(result.Pixel(x, 89), suit) << x;
        EXPECT_EQ(result.Pixel(x, 29), photo.Pixel(x, 29) | 0xFF000000u) << x;
        EXPECT_EQ(result.Pixel(x, 90), photo.Pixel(x, 90) | 0xFF000000u) << x;
    }
    for (size_t i = 0; i < result.PixelCount(); ++i) ASSERT_EQ(AlphaOf(result.Bits()[i]), 255u);
}

TEST(CostumeFitting, ClosingWithoutCostumeOrCancellingLeavesThePhoto) {
    const TBitmap32 photo = Photo(40, 50);
    const TBitmap32 before = photo;
    CostumeFitting fitting(photo, true);
    // Confirming without a costume gives the photo back (as a 24-bit copy).
    EXPECT_FALSE(fitting.HasCostume());
    EXPECT_FALSE(fitting.NextEnabled());
    TBitmap32 opaque = photo;
    ConvertTo24(opaque);
    EXPECT_EQ(fitting.Flatten(), opaque);
    // Choosing, dragging and tinting never touch the picture the editor was opened with.
    fitting.ChooseCostume(Costume(30, 30));
    EXPECT_TRUE(fitting.NextEnabled());
    ASSERT_TRUE(fitting.PointerPressed(20, 25, 3));
    fitting.PointerMoved(30, 31);
    fitting.SetTint(120);
    (void)fitting.Flatten();
    EXPECT_EQ(photo, before);
    // A drag cancelled (the pointer lost, Escape) puts the layer back.
    const LayerRect placed = fitting.Layer();
    fitting.PointerReleased();
    ASSERT_TRUE(fitting.PointerPressed(placed.x + placed.width, placed.y + placed.height, 3));
    fitting.PointerMoved(placed.x + placed.width + 40, placed.y + placed.height + 9);
    EXPECT_NE(fitting.Layer(), placed);
    fitting.CancelDrag();
    EXPECT_EQ(fitting.Layer(), placed);
    EXPECT_FALSE(fitting.PointerMoved(0, 0));
}

TEST(CostumeFitting, BlackAndWhiteFormatGivesAGreyCostumeAndNoHue) {
    const TBitmap32 costume = Costume(20, 30, 200);
    CostumeFitting fitting(Photo(40, 40), false);
    EXPECT_FALSE(fitting.HueControlsVisible());
    fitting.ChooseCostume(costume);
    TBitmap32 expected = Saturated(costume);
    ConvertToGray(expected);
    EXPECT_EQ(fitting.LayerPicture(), expected);
    for (size_t i = 0; i < expected.PixelCount(); ++i) {
        const TColor32 p = expected.Bits()[i];
        ASSERT_TRUE(RedOf(p) == GreenOf(p) && GreenOf(p) == BlueOf(p) && AlphaOf(p) == 200);
    }
    fitting.SetTint(90);  // the slider is hidden: nothing changes
    EXPECT_EQ(fitting.LayerPicture(), expected);
    CostumeFitting colour(Photo(40, 40), true);
    EXPECT_TRUE(colour.HueControlsVisible());
}

TEST(CostumeFitting, HueStartsAgainFromTheCostumeAsLoaded) {
    const TBitmap32 costume = Costume(25, 20, 230);
    CostumeFitting fitting(Photo(50, 40), true);
    fitting.ChooseCostume(costume);
    EXPECT_EQ(fitting.LayerPicture(), Saturated(costume));  // shown without hue change
    for (int position : {90, 45, 200, 1}) fitting.SetTint(position);
    TBitmap32 once = costume;
    AdjustTint(once, 1);
    EXPECT_EQ(fitting.LayerPicture(), once);
    EXPECT_THROW(fitting.SetTint(0), Error);
    EXPECT_THROW(fitting.SetTint(201), Error);
}

TEST(CostumeTint, TurnsTheColourDifferencesAndKeepsLumaGreyAndAlpha) {
    struct Case {
        TColor32 in;
        int degrees;
        TColor32 expected;
    } cases[] = {
        {Color32(128, 128, 128, 7), 77, Color32(128, 128, 128, 7)},  // greys stay
        {Color32(200, 50, 30), 0, Color32(200, 50, 30)},
        // Y = 0.3·200 + 0.59·50 + 0.11·30 = 92.8; (R−Y, B−Y) = (107.2, −62.8) turned by
        // 180° is (−107.2, 62.8): R = −14.4 → 0, B = 155.6 → 156,
        // G = (92.8 − 0.3·(−14.4) − 0.11·155.6) / 0.59 = 135.6 → 136 (from the unclamped R).
        {Color32(200, 50, 30, 99), 180, Color32(0, 136, 156, 99)},
        // By 90°: R − Y = 62.8 → R = 155.6 → 156; B − Y = 107.2 → B = 200;
        // G = (92.8 − 46.68 − 22) / 0.59 = 40.88 → 41.
        {Color32(200, 50, 30), 90, Color32(156, 41, 200)},
    };
    for (const Case& c : cases) {
        TBitmap32 b(1, 1, c.in);
        AdjustTint(b, c.degrees);
        EXPECT_EQ(b.Pixel(0, 0), c.expected) << std::hex << c.in << " by " << std::dec << c.degrees;
    }
}

TEST(CostumeTint, EveryAngleMatchesTheFormulaOnNoise) {
    TBitmap32 noise(64, 64);
    uint32_t seed = 99;
    for (size_t i = 0; i < noise.PixelCount(); ++i) noise.Bits()[i] = (seed = seed * 1664525u + 1013904223u);
    for (int degrees = kMinTint; degrees <= kMaxTint; ++degrees) {
        TBitmap32 turned = noise;
        AdjustTint(turned, degrees);
        const double a = degrees * 3.14159265358979323846 / 180.0;
        for (size_t i = 0; i < noise.PixelCount(); ++i) {
            const TColor32 p = noise.Bits()[i];
            const double r = RedOf(p), g = GreenOf(p), b = BlueOf(p);
            const double y = 0.30 * r + 0.59 * g + 0.11 * b;
            const double red = y + (r - y) * std::cos(a) - (b - y) * std::sin(a);
            const double blue = y + (r - y) * std::sin(a) + (b - y) * std::cos(a);
            const double green = (y - 0.30 * red - 0.11 * blue) / 0.59;
            const double want[] = {red, green, blue};
            const uint32_t got[] = {RedOf(turned.Bits()[i]), GreenOf(turned.Bits()[i]), BlueOf(turned.Bits()[i])};
            for (int c = 0; c < 3; ++c) {
                const double v = std::clamp(want[c], 0.0, 255.0);
                const bool nearHalf = std::fabs(v - std::floor(v) - 0.5) < 1e-9;
                if (!nearHalf) ASSERT_EQ(got[c], uint32_t(std::nearbyint(v))) << degrees << "° pixel " << i << " channel " << c;
            }
            ASSERT_EQ(AlphaOf(turned.Bits()[i]), AlphaOf(p));
        }
    }
}

TEST(CostumeFitting, ASecondCostumeReplacesTheFirst) {
    CostumeFitting fitting(Photo(60, 80), true);
    fitting.ChooseCostume(Costume(30, 30));
    fitting.SetTint(100);
    fitting.SetLayer({5, 5, 10, 10});
    fitting.HideFrame();
    const TBitmap32 second = Costume(40, 20, 255);
    fitting.ChooseCostume(second);
    EXPECT_EQ(fitting.LayerPicture(), Saturated(second));
    EXPECT_EQ(fitting.Layer(), PlaceCostume(60, 80, 40, 20));
    EXPECT_TRUE(fitting.FrameShown());
    // The next hue move starts from the second costume as loaded.
    fitting.SetTint(30);
    TBitmap32 expected = second;
    AdjustTint(expected, 30);
    EXPECT_EQ(fitting.LayerPicture(), expected);
    // A costume that cannot be loaded leaves the one shown.
    EXPECT_THROW(fitting.ChooseCostumeFile("/nonexistent/costume.jpg"), Error);
    EXPECT_EQ(fitting.LayerPicture(), expected);
}

TEST(CostumeLayer, GripsMoveTheirSidesAndTheBodyMovesTheLayer) {
    const LayerRect start{10, 20, 100, 50};
    struct Case {
        double px, py;  // the press
        LayerGrip grip;
        LayerRect after;  // with the pointer moved by (+5, +7)
    } cases[] = {
        {10, 20, LayerGrip::TopLeft, {15, 27, 95, 43}},
        {60, 19, LayerGrip::Top, {10, 27, 100, 43}},
        {112, 21, LayerGrip::TopRight, {10, 27, 105, 43}},
        {110, 45, LayerGrip::Right, {10, 20, 105, 50}},
        {110, 70, LayerGrip::BottomRight, {10, 20, 105, 57}},
        {60, 70, LayerGrip::Bottom, {10, 20, 100, 57}},
        {8, 72, LayerGrip::BottomLeft, {15, 20, 95, 57}},
        {10, 45, LayerGrip::Left, {15, 20, 95, 50}},
        {40, 30, LayerGrip::Body, {15, 27, 100, 50}},
        {200, 200, LayerGrip::None, start},
        {9, 30, LayerGrip::None, start},  // outside the body, away from the grips
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HitTestLayer(start, c.px, c.py, 3), c.grip) << c.px << "," << c.py;
        const LayerDrag drag(start, c.grip, c.px, c.py);
        EXPECT_EQ(drag.At(c.px + 5, c.py + 7), c.after) << c.px << "," << c.py;
    }
    // A side dragged past the opposite one stops a pixel short of it.
    EXPECT_EQ(LayerDrag(start, LayerGrip::Left, 10, 45).At(500, 45), (LayerRect{109, 20, 1, 50}));
    EXPECT_EQ(LayerDrag(start, LayerGrip::Bottom, 60, 70).At(60, -900), (LayerRect{10, 20, 100, 1}));
    // Halves of a pixel go to even; absurd pointer positions stay within the limits.
    EXPECT_EQ(LayerDrag(start, LayerGrip::Body, 0, 0).At(2.5, -0.5), (LayerRect{12, 20, 100, 50}));
    const LayerRect far = LayerDrag(start, LayerGrip::BottomRight, 0, 0).At(1e300, 1e300);
    EXPECT_EQ(far.width, kMaxLayerSide);
    EXPECT_EQ(LayerDrag(start, LayerGrip::Body, 0, 0).At(-1e12, 0).x, -kMaxLayerOffset);
}

TEST(CostumeFitting, LayerOffThePhotoOrHugeFlattensToThePhotoAlone) {
    const TBitmap32 photo = Photo(30, 20);
    TBitmap32 opaque = photo;
    ConvertTo24(opaque);
    CostumeFitting fitting(photo, true);
    fitting.ChooseCostume(Costume(10, 10));
    fitting.SetLayer({500, -500, 10, 10});
    EXPECT_EQ(fitting.Flatten(), opaque);
    EXPECT_EQ(fitting.VisibleLayer().Width(), 0);
    // A layer of the largest size costs only what lies on the photo.
    fitting.SetLayer({-50000, -50000, kMaxLayerSide, kMaxLayerSide});
    const TBitmap32 result = fitting.Flatten();
    EXPECT_EQ(result.Width(), 30);
    EXPECT_EQ(result.Height(), 20);
}

TEST(CostumeFlatten, OpaqueLayerMatchesAStretchedCopyAndAlphaComposesWithoutFringes) {
    // An opaque costume drawn stretched equals the picture stretched by the draft
    // resampler and copied in, for reducing and enlarging, partly off the photo.
    const TBitmap32 photo = Photo(90, 70);
    const TBitmap32 costume = Costume(64, 48);
    for (const LayerRect layer : {LayerRect{-7, 5, 40, 30}, LayerRect{20, -9, 150, 100}, LayerRect{3, 4, 64, 48}}) {
        TBitmap32 drawn = photo;
        ConvertTo24(drawn);
        TBitmap32 expected = drawn;
        DrawLayerOver(drawn, costume, layer);
        DrawOpaque(expected, layer.x, layer.y, Stretch(costume, layer.width, layer.height, Resampler::Draft));
        EXPECT_LE(MaxDifference(drawn, expected), 1) << layer.x << "," << layer.y << " " << layer.width;
    }
    // At the picture's own size a half-transparent costume blends pixel by pixel.
    const TBitmap32 half = Costume(20, 10, 128);
    TBitmap32 drawn = photo, expected = photo;
    ConvertTo24(drawn);
    ConvertTo24(expected);
    DrawLayerOver(drawn, half, {2, 3, 20, 10});
    DrawBlended(expected, 2, 3, half);
    EXPECT_LE(MaxDifference(drawn, expected), 1);
    // Colours under transparent pixels never bleed into the costume's edge: red with a
    // white transparent half, halved in size over black, gives no green or blue.
    TBitmap32 edge(8, 4, Color32(255, 255, 255, 0));
    edge.FillRect({0, 0, 4, 4}, Color32(255, 0, 0, 255));
    TBitmap32 black(4, 2, clBlack32);
    DrawLayerOver(black, edge, {0, 0, 3, 2});
    for (size_t i = 0; i < black.PixelCount(); ++i) {
        EXPECT_EQ(GreenOf(black.Bits()[i]), 0u);
        EXPECT_EQ(BlueOf(black.Bits()[i]), 0u);
    }
    EXPECT_GT(RedOf(black.Pixel(1, 0)), 100u);  // the pixel straddling the edge is partly red
}
