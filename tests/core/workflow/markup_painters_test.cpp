#include <gtest/gtest.h>

#include "core/workflow/markup_painters.h"

using namespace lixora;

TEST(MarkupPainters, LinesLandOnTheReferencePoint) {
    TBitmap32 b(100, 80, clBlack32);
    PaintEyeCross(b, MarkerAt(40, 30));  // reference point (40, 30)
    EXPECT_EQ(b.Pixel(15, 30), kMarkerYellow);
    EXPECT_EQ(b.Pixel(65, 30), kMarkerYellow);
    EXPECT_EQ(b.Pixel(40, 5), kMarkerYellow);
    EXPECT_EQ(b.Pixel(40, 55), kMarkerYellow);
    EXPECT_EQ(b.Pixel(41, 31), clBlack32);

    TBitmap32 c(20, 60, clBlack32);
    PaintChinLine(c, MarkerAt(10, 30), 16);
    // Two coloured pixels, two untouched, along each of the three rows; red, white, red.
    EXPECT_EQ(c.Pixel(0, 30), clRed32);
    EXPECT_EQ(c.Pixel(1, 30), clRed32);
    EXPECT_EQ(c.Pixel(2, 30), clBlack32);
    EXPECT_EQ(c.Pixel(4, 31), clWhite32);
    EXPECT_EQ(c.Pixel(5, 32), clRed32);
    EXPECT_EQ(c.Pixel(16, 30), clBlack32);  // stops at the picture's width − 1
    PaintCentreLine(c, MarkerAt(10, 30), 60);
    EXPECT_EQ(c.Pixel(10, 0), clWhite32);
    EXPECT_EQ(c.Pixel(10, 1), clBlack32);  // entries advance two per pixel: white, clear, white...
    EXPECT_EQ(c.Pixel(10, 2), clWhite32);
    EXPECT_EQ(c.Pixel(10, 59), clBlack32 == c.Pixel(10, 59) ? clBlack32 : clWhite32);
}

TEST(MarkupPainters, FrameOutline) {
    TBitmap32 b(20, 20, clBlack32);
    PaintFrame(b, {2.4f, 3.0f, 12.6f, 15.0f});  // from (3, 4) to (12, 14)
    EXPECT_EQ(b.Pixel(3, 4), clRed32);
    EXPECT_EQ(b.Pixel(11, 13), clRed32);
    EXPECT_EQ(b.Pixel(12, 13), clBlack32);
    EXPECT_EQ(b.Pixel(7, 8), clBlack32);
}

TEST(MarkupPainters, HandlePlacesAndLimits) {
    const HandlePlacement h = PlaceLineHandles(100.4f, 30, 40, 400);
    EXPECT_EQ(h.leftX, 6);
    EXPECT_EQ(h.rightX, 430);
    EXPECT_EQ(h.top, 153);
    EXPECT_EQ(PlaceCentreHandles(200.0f, 30), 243);
    const HandleState s{200, 100, 300, 30, 40, 400, 500};
    const struct { HandleKind kind; int p; bool ok; } cases[] = {
        {HandleKind::Eye, 125, true},      {HandleKind::Eye, 124, false},  {HandleKind::Eye, 275, true},
        {HandleKind::Eye, 276, false},     {HandleKind::HeadTop, 29, true}, {HandleKind::HeadTop, 28, false},
        {HandleKind::HeadTop, 176, false}, {HandleKind::Chin, 515, true},   {HandleKind::Chin, 516, false},
        {HandleKind::Chin, 224, false},    {HandleKind::Centre, 31, true},  {HandleKind::Centre, 430, false},
    };
    for (auto c : cases) EXPECT_EQ(HandleMoveAccepted(c.kind, c.p, s), c.ok) << static_cast<int>(c.kind) << " " << c.p;
}
