// The retouch editor's model: what each brush button sets, the tip and its preview, the
// gauges, painting by press/move/release with the spacing rule, and
// undo/redo of whole strokes.
#include <gtest/gtest.h>

#include "core/editing/retouch_session.h"

using namespace lixora;

namespace {

TBitmap32 Gradient(int width, int height) {
    TBitmap32 b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) b.Pixel(x, y) = Color32(x * 3 % 256, y * 5 % 256, (x + y) % 256);
    return b;
}

// An opened session with the given brush and a built tip.
void Ready(RetouchSession& session, const TBitmap32& photo, RetouchBrush brush, int size = 20, int hardness = 100) {
    session.Open(photo);
    session.SelectBrush(brush);
    session.SetSize(size);
    session.SetHardness(hardness);
    session.RebuildTip();
}

}  // namespace

TEST(RetouchSession, EachButtonSetsItsBrushAndStrength) {
    RetouchSession session;
    EXPECT_EQ(session.CurrentBrush(), nullptr);
    session.Open(Gradient(30, 20));
    session.SetColor(0x00C5F4FEu);
    struct Case {
        RetouchBrush button;
        TGTBrush* brush;
    } cases[] = {
        {RetouchBrush::Paint, &session.PaintBrush()},     {RetouchBrush::Undo, &session.UndoBrush()},
        {RetouchBrush::Blur, &session.BlurBrush()},       {RetouchBrush::Sharpen, &session.SharpenBrush()},
        {RetouchBrush::RedEye, &session.RedEyeBrush()},   {RetouchBrush::Contrast, &session.ContrastBrush()},
        {RetouchBrush::None, nullptr},
    };
    for (const Case& c : cases) {
        session.SelectBrush(c.button);
        EXPECT_EQ(session.CurrentBrush(), c.brush);
    }
    EXPECT_EQ(session.BlurBrush().Amount(), 100);
    EXPECT_EQ(session.SharpenBrush().Amount(), 100);
    EXPECT_EQ(session.ContrastBrush().Amount(), 100);
    EXPECT_EQ(session.RedEyeBrush().Amount(), -240);
    EXPECT_EQ(session.PaintBrush().Color(), 0xFFC5F4FEu);  // made opaque
    EXPECT_EQ(session.UndoBrush().Pattern(), session.Original());
    // A swatch chosen while the paint brush is pressed takes effect at once.
    session.SelectBrush(RetouchBrush::Paint);
    session.SetColor(kBackgroundSwatches[3]);
    EXPECT_EQ(session.PaintBrush().Color(), 0xFFDBDBDBu);
    // With no button pressed a press paints nothing.
    session.SelectBrush(RetouchBrush::None);
    session.RebuildTip();
    EXPECT_EQ(session.Press({10, 10}), IntRect{});
    EXPECT_FALSE(session.Painting());
    EXPECT_EQ(session.Photo(), Gradient(30, 20));
}

TEST(RetouchSession, GaugesTipPreviewAndOutline) {
    RetouchSession session;
    EXPECT_EQ(session.Size(), 50);
    EXPECT_EQ(session.Hardness(), 50);
    EXPECT_EQ(session.Pressure(), 255);
    session.SetSize(300);
    EXPECT_EQ(session.Size(), 180);
    session.SetSize(1);
    EXPECT_EQ(session.Size(), 5);
    session.SetPressure(0);
    EXPECT_EQ(session.Pressure(), 1);
    session.SetHardness(-5);
    EXPECT_EQ(session.Hardness(), 0);

    // The tip changes only when it is rebuilt; the preview centres it on white 200 × 200.
    session.SetSize(51);
    session.SetHardness(70);
    EXPECT_TRUE(session.TipMask().Empty());
    session.RebuildTip();
    EXPECT_EQ(session.TipMask(), BuildTipMask(51, 70));
    const TBitmap32& preview = session.TipPreview();
    ASSERT_EQ(preview.Width(), 200);
    ASSERT_EQ(preview.Height(), 200);
    EXPECT_EQ(preview.Pixel(73, 100), clWhite32);
    EXPECT_EQ(preview.Pixel(100, 73), clWhite32);
    for (int y = 0; y < 51; ++y)
        for (int x = 0; x < 51; ++x) ASSERT_EQ(preview.Pixel(74 + x, 74 + y), session.TipMask().Pixel(x, y));
    EXPECT_EQ(preview.Pixel(125, 125), clWhite32);

    EXPECT_EQ(session.Spacing(), 12.75);
    session.SetSize(50);
    EXPECT_EQ(session.OutlineRadius(1.5), 38);   // 37.5, to even
    EXPECT_EQ(session.OutlineRadius(0.5), 12);   // 12.5, to even
    EXPECT_EQ(session.OutlineRadius(10), 250);

    struct GaugeCase {
        int x, width;
        GaugeRange range;
        int position;
    } gauges[] = {
        {50, 100, kBrushSizeGauge, 90},     {1, 100, kBrushSizeGauge, 5},      {200, 100, kBrushSizeGauge, 180},
        {1, 200, kBrushHardnessGauge, 0},   {3, 200, kBrushHardnessGauge, 2},  {-7, 100, kBrushHardnessGauge, 0},
        {0, 100, kBrushPressureGauge, 1},   {100, 100, kBrushPressureGauge, 255}, {2, 4, kBrushPressureGauge, 128},
    };
    for (const GaugeCase& g : gauges) EXPECT_EQ(GaugePositionAt(g.x, g.width, g.range), g.position) << g.x << "/" << g.width;
}

TEST(RetouchSession, TheUndoBrushCopiesTheOriginalOncePerOpeningWhenNeeded) {
    RetouchSession session;
    const int before = session.UndoBrush().PatternsTaken();
    session.Open(Gradient(30, 20));
    session.SelectBrush(RetouchBrush::Paint);
    session.SetSize(60);
    EXPECT_EQ(session.UndoBrush().PatternsTaken(), before);  // another brush: no copy
    session.SelectBrush(RetouchBrush::Undo);
    // A gauge dragged with the undo brush pressed changes every control many times over.
    for (int step = 0; step < 10; ++step) {
        session.SetSize(20 + step);
        session.SetHardness(step);
        session.SetPressure(100 + step);
        session.SetColor(kBackgroundSwatches[1]);
        session.SelectBrush(RetouchBrush::Undo);
    }
    EXPECT_EQ(session.UndoBrush().PatternsTaken(), before + 1);
    EXPECT_EQ(session.UndoBrush().Pattern(), session.Original());
    // A new opening brings a new original, copied again once.
    session.Open(Gradient(12, 8));
    session.SetSize(30);
    EXPECT_EQ(session.UndoBrush().PatternsTaken(), before + 2);
    EXPECT_EQ(session.UndoBrush().Pattern(), session.Original());
}

TEST(RetouchSession, ClickDragAndSpacing) {
    const TBitmap32 photo(200, 60, clWhite32);
    RetouchSession session;
    Ready(session, photo, RetouchBrush::Paint, 20);  // spacing 5
    session.SetColor(clBlack32);

    // A click without moving stamps exactly one dab at the press point.
    const IntRect area = session.Press({50, 30});
    EXPECT_EQ(area, (IntRect{40, 20, 60, 40}));
    session.Release();
    EXPECT_EQ(session.DabCount(), 1);
    TPaintBrush reference;
    reference.SetColor(clBlack32);
    reference.SetTipMask(BuildTipMask(20, 100));
    reference.SetSource(photo);
    TBitmap32 expected = photo;
    reference.Dab(expected, 50, 30);
    EXPECT_EQ(session.Photo(), expected);

    // A drag: moves shorter than the spacing stamp nothing and keep measuring from the
    // last stamped point.
    session.Press({100, 30});
    struct Move {
        IntPoint to;
        int dabsAfter;
        IntPoint last;
    } moves[] = {
        {{103, 30}, 2, {100, 30}}, {{104, 31}, 2, {100, 30}}, {{106, 30}, 3, {105, 30}},
        {{108, 30}, 3, {105, 30}}, {{121, 30}, 6, {120, 30}}, {{120, 30}, 6, {120, 30}},
    };
    for (const Move& m : moves) {
        session.Move(m.to);
        EXPECT_EQ(session.DabCount(), m.dabsAfter) << m.to.x;
        EXPECT_EQ(session.LastPoint(), m.last) << m.to.x;
    }
    session.Release();
    // Moves with the button up do nothing.
    EXPECT_EQ(session.Move({180, 30}), IntRect{});
    EXPECT_EQ(session.DabCount(), 6);
}

TEST(RetouchSession, EveryStrokeHasItsOwnSnapshotAndCanBeUndone) {
    const TBitmap32 photo = Gradient(120, 80);
    RetouchSession session;
    Ready(session, photo, RetouchBrush::Contrast, 30, 50);
    session.Press({40, 40});
    session.Move({80, 40});
    session.Release();
    const TBitmap32 afterOne = session.Photo();
    EXPECT_NE(afterOne, photo);
    session.Press({60, 40});
    session.Release();
    const TBitmap32 afterTwo = session.Photo();
    EXPECT_NE(afterTwo, afterOne);  // the second stroke starts from the first one's result

    EXPECT_TRUE(session.CanUndo());
    const IntRect repaint = session.Undo();
    EXPECT_EQ(repaint, (IntRect{45, 25, 75, 55}));
    EXPECT_EQ(session.Photo(), afterOne);
    session.Undo();
    EXPECT_EQ(session.Photo(), photo);
    EXPECT_FALSE(session.CanUndo());
    session.Redo();
    session.Redo();
    EXPECT_EQ(session.Photo(), afterTwo);

    // Undo during a stroke takes back the open stroke.
    session.Press({20, 20});
    session.Move({20, 60});
    EXPECT_FALSE(session.CanRedo());
    session.Undo();
    EXPECT_FALSE(session.Painting());
    EXPECT_EQ(session.Photo(), afterTwo);

    // Opening again starts a fresh history.
    session.Open(afterTwo);
    EXPECT_FALSE(session.CanUndo());
    EXPECT_FALSE(session.CanRedo());
    EXPECT_EQ(session.DabCount(), 0);
}

TEST(RetouchSession, UndoBrushPaintsBackThePhotoAsOpened) {
    const TBitmap32 photo = Gradient(60, 60);
    RetouchSession session;
    Ready(session, photo, RetouchBrush::Paint, 20);
    for (int i = 0; i < 5; ++i) {
        session.Press({30, 30});
        session.Release();
    }
    session.SelectBrush(RetouchBrush::Undo);
    for (int i = 0; i < 5; ++i) {
        session.Press({30, 30});
        session.Release();
    }
    // The hard tip's inner part is back to within the one level of the truncating blend.
    for (int y = 25; y < 35; ++y)
        for (int x = 25; x < 35; ++x)
            for (int shift : {0, 8, 16})
                EXPECT_NEAR(static_cast<int>((session.Photo().Pixel(x, y) >> shift) & 0xFF),
                            static_cast<int>((photo.Pixel(x, y) >> shift) & 0xFF), 1);
}
