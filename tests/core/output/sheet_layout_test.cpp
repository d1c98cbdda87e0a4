// The print sheet: paper sizes in pixels, the grid, the placement order, the cut lines.
#include <gtest/gtest.h>

#include "core/error.h"
#include "core/imaging/transform.h"
#include "core/output/sheet_layout.h"
#include "core/tonal/adjustments.h"
#include "core/tonal/calibration.h"

using namespace lixora;

namespace {

// A photo whose every pixel tells where it came from, so a copy on the sheet can be
// recognised pixel for pixel.
TBitmap32 NumberedPhoto(int width, int height) {
    TBitmap32 photo(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) photo.Pixel(x, y) = Color32(x & 0xFF, y & 0xFF, (x + y) & 0x7F);
    return photo;
}

bool CopyAt(const TBitmap32& sheet, const TBitmap32& photo, int x0, int y0) {
    for (int y = 0; y < photo.Height(); ++y)
        for (int x = 0; x < photo.Width(); ++x)
            if (sheet.Pixel(x0 + x, y0 + y) != photo.Pixel(x, y)) return false;
    return true;
}

}  // namespace

TEST(SheetSize, MillimetresBecomePixelsWithTheFactor0394) {
    struct Case {
        int mm, px;
    } cases[] = {{150, 1773}, {210, 2482}, {297, 3511}, {100, 1182}, {30, 355}, {800, 9456},
                 // mm × 0.0394 × 300 in double precision, halves to the even neighbour:
                 // 125 → 1477.5 → 1478 and 25 → 295.5 → 296, but 425 → 5023.4999... → 5023
                 // and 825 → 9751.4999... → 9751 (a Paper.ini size beyond the dialog's range)
                 {125, 1478}, {425, 5023}, {25, 296}, {825, 9751}, {1125, 13297}};
    for (const Case& c : cases) EXPECT_EQ(MillimetresToPixels(c.mm), c.px) << c.mm << " mm";
}

TEST(SheetSize, OrientationSwapsTheSidesAndTheSheetIsWhite) {
    TBitmap32 sheet(5, 5, clBlack32);
    PrepareSheet(sheet, {150, 100}, /*landscape=*/false);
    EXPECT_EQ(sheet.Width(), 1182);
    EXPECT_EQ(sheet.Height(), 1773);
    for (TColor32 c : {sheet.Pixel(0, 0), sheet.Pixel(600, 900), sheet.Pixel(1181, 1772)}) EXPECT_EQ(c, clWhite32);
    PrepareSheet(sheet, {150, 100}, /*landscape=*/true);
    EXPECT_EQ(sheet.Width(), 1773);
    EXPECT_EQ(sheet.Height(), 1182);
    // No entry selected: 150 by 150.
    EXPECT_EQ(SheetPixelSize(PaperSize{}, false), (SheetSize{1773, 1773}));
    // On paper the sheet turns the same way: a portrait 150 × 100 sheet is 100 mm wide.
    EXPECT_EQ(SheetMillimetres({150, 100}, false), (PaperSize{100, 150}));
    EXPECT_EQ(SheetMillimetres({150, 100}, true), (PaperSize{150, 100}));
}

TEST(SheetSize, PaperThatGivesNoSheetIsRefusedAndTheOldSheetStays) {
    TBitmap32 sheet(10, 10, clBlack32);
    for (PaperSize bad : {PaperSize{0, 100}, PaperSize{-5, 100}, PaperSize{100000, 100000}}) {
        EXPECT_THROW(PrepareSheet(sheet, bad, false), Error);
        EXPECT_EQ(sheet.Width(), 10);
    }
}

TEST(SheetLayout, WorkedExampleOnPortraitA4) {
    TBitmap32 sheet;
    PrepareSheet(sheet, {297, 210}, false);
    ASSERT_EQ(sheet.Width(), 2482);
    ASSERT_EQ(sheet.Height(), 3511);
    const TBitmap32 photo = NumberedPhoto(413, 531);
    LayoutOptions options;  // six copies, no lines, no turn
    const SheetLayout layout = LayoutPhotos(sheet, photo, options);
    EXPECT_DOUBLE_EQ(layout.margin, 124.1);
    EXPECT_EQ(layout.columns, 5);
    EXPECT_EQ(layout.rows, 6);
    EXPECT_EQ(layout.gx, 28);
    EXPECT_EQ(layout.gy, 11);
    EXPECT_EQ(layout.capacity, 30);
    ASSERT_EQ(layout.Placed(), 6);
    // Row by row, left to right: five in the first row, the sixth starts the second.
    const std::vector<CopyPosition> expected = {{152, 124}, {593, 124}, {1034, 124},
                                                {1475, 124}, {1916, 124}, {152, 666}};
    EXPECT_EQ(layout.positions, expected);
    for (const CopyPosition& at : expected) EXPECT_TRUE(CopyAt(sheet, photo, at.x, at.y)) << at.x << "," << at.y;
    // Around the copies the sheet stays white; below the last row the margin and the
    // rest of the usable height remain.
    EXPECT_EQ(sheet.Pixel(151, 124), clWhite32);
    EXPECT_EQ(sheet.Pixel(152 + 413, 124), clWhite32);
    EXPECT_EQ(sheet.Pixel(152, 123), clWhite32);
    EXPECT_EQ(sheet.Pixel(152, 666 + 531), clWhite32);
    EXPECT_EQ(sheet.Pixel(593, 666), clWhite32);  // the seventh place stays empty
}

TEST(SheetLayout, CountStopsAtTheChoiceOrAtFullCellsAndFillTakesEveryCell) {
    const TBitmap32 photo = NumberedPhoto(413, 531);
    struct Case {
        PaperSize paper;
        int count, capacity, placed;
    } cases[] = {
        {{150, 100}, 6, 6, 6},  // 1182 × 1773: 2 × 3
        {{150, 100}, 8, 6, 6},  // "8" with only 6 cells: six copies
        {{150, 100}, 1, 6, 1},
        {{297, 210}, 8, 30, 8},
        // "Заполнить": every cell of the grid
        {{297, 210}, kFillSheet, 30, 30},
        {{150, 100}, kFillSheet, 6, 6},
    };
    for (const Case& c : cases) {
        TBitmap32 sheet;
        PrepareSheet(sheet, c.paper, false);
        LayoutOptions options;
        options.count = c.count;
        const SheetLayout layout = LayoutPhotos(sheet, photo, options);
        EXPECT_EQ(layout.capacity, c.capacity);
        EXPECT_EQ(layout.Placed(), c.placed);
    }
}

TEST(SheetLayout, CountChoicesAreVisibleUpToTheCapacity) {
    struct Case {
        int capacity;
        std::vector<int> visible;
    } cases[] = {{0, {1}}, {1, {1}}, {3, {1, 2, 3}}, {6, {1, 2, 3, 4, 6}}, {7, {1, 2, 3, 4, 6}}, {30, {1, 2, 3, 4, 6, 8}}};
    for (const Case& c : cases) {
        std::vector<int> visible;
        for (int choice : kPhotoCountChoices)
            if (PhotoCountChoiceVisible(choice, c.capacity)) visible.push_back(choice);
        EXPECT_EQ(visible, c.visible) << c.capacity;
    }
}

TEST(SheetLayout, TurningSwapsWidthAndHeightBeforeTheGrid) {
    TBitmap32 sheet;
    PrepareSheet(sheet, {150, 100}, false);  // 1182 × 1773
    const TBitmap32 photo = NumberedPhoto(413, 531);
    LayoutOptions options;
    options.rotate = true;
    const SheetLayout turned = LayoutPhotos(sheet, photo, options);
    // 531 × 413 in a usable 1063.8 × 1654.8: 2 columns, 4 rows (upright it is 2 × 3).
    EXPECT_EQ(turned.photoWidth, 531);
    EXPECT_EQ(turned.photoHeight, 413);
    EXPECT_EQ(turned.columns, 2);
    EXPECT_EQ(turned.rows, 4);
    EXPECT_EQ(turned.capacity, 8);
    // The copy is the photo turned clockwise: its top row is the right column.
    const TBitmap32 clockwise = Rotate90Clockwise(photo);
    EXPECT_TRUE(CopyAt(sheet, clockwise, turned.positions[0].x, turned.positions[0].y));
    EXPECT_EQ(sheet.Pixel(turned.positions[0].x + 530, turned.positions[0].y), photo.Pixel(0, 0));
}

TEST(SheetLayout, PhotoLargerThanTheUsableAreaLeavesTheSheetWhite) {
    TBitmap32 sheet;
    PrepareSheet(sheet, {150, 100}, false);  // usable 1063.8 wide
    for (auto [w, h] : {std::pair{1100, 200}, std::pair{200, 1700}}) {
        const SheetLayout layout = LayoutPhotos(sheet, NumberedPhoto(w, h), {});
        EXPECT_EQ(layout.capacity, 0);
        EXPECT_EQ(layout.Placed(), 0);
        EXPECT_TRUE(PhotoCountChoiceVisible(1, layout.capacity));
        EXPECT_FALSE(PhotoCountChoiceVisible(2, layout.capacity));
    }
    for (size_t i = 0; i < sheet.PixelCount(); ++i) ASSERT_EQ(sheet.Bits()[i], clWhite32);
}

TEST(SheetLayout, StripPaperWithNoUsableHeightPlacesNothing) {
    // 800 × 30 mm landscape: 9456 × 355 pixels, M = 472.8 from the width, so the usable
    // height 355 − 945.6 is negative; no row fits (never a negative count) and the
    // sheet stays white.
    TBitmap32 sheet;
    PrepareSheet(sheet, {800, 30}, /*landscape=*/true);
    ASSERT_EQ(sheet.Width(), 9456);
    ASSERT_EQ(sheet.Height(), 355);
    for (int side : {100, 300}) {
        const SheetLayout layout = LayoutPhotos(sheet, NumberedPhoto(side, side), {});
        EXPECT_EQ(layout.rows, 0) << side;
        EXPECT_EQ(layout.capacity, 0) << side;
        EXPECT_EQ(layout.Placed(), 0) << side;
    }
    for (size_t i = 0; i < sheet.PixelCount(); ++i) ASSERT_EQ(sheet.Bits()[i], clWhite32);
}

TEST(SheetLayout, EmptyPrintPhotoIsAClearRefusal) {
    TBitmap32 sheet;
    PrepareSheet(sheet, {150, 100}, false);
    try {
        LayoutPhotos(sheet, TBitmap32(), {});
        FAIL() << "no refusal";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("Нет фотографии для печати"), std::string::npos);
    }
    EXPECT_EQ(sheet.Pixel(591, 886), clWhite32);
}

TEST(CutLines, PatternPixelByPixelOnASmallSheet) {
    // A 100 × 60 sheet: M = 5, round(M / 2) = 2. One 30 × 20 copy: usable 90 × 50,
    // 3 columns, 2 rows, gx = round(0 / 4) = 0, gy = round(10 / 3) = 3. The copy lies at
    // (5, 5); its lines are x = 4 and x = 36 (rows 2..58), y = 4 and y = 26 (columns 2..98).
    TBitmap32 sheet(100, 60, clWhite32);
    const TBitmap32 photo(30, 20, Color32(200, 10, 10));
    LayoutOptions options;
    options.count = 1;
    options.cutLines = true;
    const SheetLayout layout = LayoutPhotos(sheet, photo, options);
    ASSERT_EQ(layout.positions, (std::vector<CopyPosition>{{5, 5}}));
    EXPECT_EQ(layout.gx, 0);
    EXPECT_EQ(layout.gy, 3);

    // The expected sheet, built by walking the pattern along the four lines in order.
    TBitmap32 expected(100, 60, clWhite32);
    for (int y = 5; y < 25; ++y)
        for (int x = 5; x < 35; ++x) expected.Pixel(x, y) = photo.Pixel(0, 0);
    int counter = 0;  // the pen: entries 0..7, two per pixel; 0..3 blue
    auto plot = [&](int x, int y) {
        if (counter < 4) expected.Pixel(x, y) = clBlue32;
        counter = (counter + 2) % 8;
    };
    for (int y = 2; y <= 58; ++y) plot(4, y);
    for (int y = 2; y <= 58; ++y) plot(36, y);
    for (int x = 2; x <= 98; ++x) plot(x, 4);
    for (int x = 2; x <= 98; ++x) plot(x, 26);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) ASSERT_EQ(sheet.Pixel(x, y), expected.Pixel(x, y)) << x << "," << y;

    // Spot checks that state the pattern plainly: the left line starts with two blue
    // pixels, then two untouched; the right line goes on where the left one stopped
    // (57 pixels, so it starts in the middle of a blue pair).
    EXPECT_EQ(sheet.Pixel(4, 2), clBlue32);
    EXPECT_EQ(sheet.Pixel(4, 3), clBlue32);
    EXPECT_EQ(sheet.Pixel(4, 4), clBlue32);  // crossing of the top line, drawn blue again there
    EXPECT_EQ(sheet.Pixel(4, 5), clWhite32);
    EXPECT_EQ(sheet.Pixel(36, 2), clBlue32);
    EXPECT_EQ(sheet.Pixel(36, 3), clWhite32);
}

TEST(CutLines, LaterCopiesCoverEarlierLinesAndThePatternRestartsPerCopy) {
    // The small sheet again with two copies: gx = 0, so the copies touch at x = 35.
    TBitmap32 sheet(100, 60, clWhite32);
    const TBitmap32 photo(30, 20, Color32(200, 10, 10));
    LayoutOptions options;
    options.count = 2;
    options.cutLines = true;
    const SheetLayout layout = LayoutPhotos(sheet, photo, options);
    ASSERT_EQ(layout.positions, (std::vector<CopyPosition>{{5, 5}, {35, 5}}));
    // The first copy's right line (x = 36) falls inside the second copy, drawn later.
    for (int y = 5; y < 25; ++y) EXPECT_EQ(sheet.Pixel(36, y), photo.Pixel(0, 0)) << y;
    // The second copy's left line (x = 34) starts afresh with a blue pair at y = 2 and
    // lies over the first copy's last column: y = 5 untouched, y = 6 and 7 blue.
    EXPECT_EQ(sheet.Pixel(34, 2), clBlue32);
    EXPECT_EQ(sheet.Pixel(34, 3), clBlue32);
    EXPECT_EQ(sheet.Pixel(34, 5), photo.Pixel(0, 0));
    EXPECT_EQ(sheet.Pixel(34, 6), clBlue32);
    EXPECT_EQ(sheet.Pixel(34, 7), clBlue32);
    EXPECT_EQ(sheet.Pixel(34, 8), photo.Pixel(0, 0));
    // Its right line at x = 35 + 30 + 1.
    EXPECT_EQ(sheet.Pixel(66, 2), clBlue32);
}

TEST(SheetView, FitFollowsTheSheetsShape) {
    // Higher than wide and higher than the client area: by the height.
    EXPECT_DOUBLE_EQ(SheetViewScale({2482, 3511}, 800, 600), 600.0 / 3511);
    // Even when the width then overflows a narrow client area.
    EXPECT_DOUBLE_EQ(SheetViewScale({1773, 1773}, 300, 900), 900.0 / 1773);
    // Wider than high and wider than the client area: by the width.
    EXPECT_DOUBLE_EQ(SheetViewScale({1773, 1182}, 900, 2000), 900.0 / 1773);
    // Small sheets at 1:1.
    EXPECT_DOUBLE_EQ(SheetViewScale({400, 300}, 800, 600), 1.0);
    // Wider than high, fits in width but not height: the best fit shrinks it.
    EXPECT_DOUBLE_EQ(SheetViewScale({700, 650}, 800, 325), 0.5);
}

TEST(PrintCalibration, NeutralChangesNothingGamma100SkipsOnlyTheGammaStep) {
    const TBitmap32 photo = NumberedPhoto(40, 30);
    PrintCalibration neutral;
    neutral.on = true;
    neutral.gamma = 50;  // |(50 − 100) / 50| = 1
    TBitmap32 copy = photo;
    CompensateForPrinting(copy, neutral);
    EXPECT_EQ(copy, photo);

    PrintCalibration brighter = neutral;
    brighter.gamma = 0;  // gamma 2: level 64 → 128
    TBitmap32 grey(1, 1, Color32(64, 64, 64));
    CompensateForPrinting(grey, brighter);
    EXPECT_EQ(grey.Pixel(0, 0), Color32(128, 128, 128));

    PrintCalibration shift = neutral;
    shift.red = 40;  // the print shifts the other way from the screen: +10
    TBitmap32 red(1, 1, Color32(100, 100, 100));
    CompensateForPrinting(red, shift);
    EXPECT_EQ(red.Pixel(0, 0), Color32(110, 100, 100));

    // Gamma 100 has no gamma (|0 / 50|): that step is left out, the colour shift is made.
    PrintCalibration noGamma = shift;
    noGamma.gamma = 100;
    TBitmap32 level64(1, 1, Color32(64, 64, 64));
    CompensateForPrinting(level64, noGamma);
    EXPECT_EQ(level64.Pixel(0, 0), Color32(74, 64, 64));
    TBitmap32 sheet(200, 200, clWhite32);
    LayoutOptions options;
    options.calibration = noGamma;
    EXPECT_EQ(LayoutPhotos(sheet, NumberedPhoto(20, 20), options).Placed(), 6);
    // Off, the slider does not matter.
    options.calibration.on = false;
    EXPECT_EQ(LayoutPhotos(sheet, NumberedPhoto(20, 20), options).Placed(), 6);
}

TEST(PrintCalibration, StoredPositionsSignsAndOrderOfTheCompensation) {
    // Confyg.ini order: Brig, Cont, Sat (the gamma slider), Red, Green, Blue.
    const PrintCalibration c = CalibrationFromStored(true, {40, 70, 25, 45, 55, 60});
    EXPECT_EQ(c.brightness, 40);
    EXPECT_EQ(c.contrast, 70);
    EXPECT_EQ(c.gamma, 25);
    EXPECT_EQ(c.red, 45);
    EXPECT_EQ(c.green, 55);
    EXPECT_EQ(c.blue, 60);
    // Gamma |(25 − 100) / 50| = 1.5, then brightness and contrast (50 − 40, 50 − 70, 0),
    // then the colour shift (50 − 45, 50 − 55, 50 − 60).
    TBitmap32 expected = NumberedPhoto(40, 30);
    GammaCorrect(expected, 1.5);
    AdjustBrightnessContrastSaturation(expected, 10, -20, 0);
    IntensityRGBall(expected, 5, -5, -10);
    TBitmap32 copy = NumberedPhoto(40, 30);
    CompensateForPrinting(copy, c);
    for (size_t i = 0; i < copy.PixelCount(); ++i) ASSERT_EQ(copy.Bits()[i], expected.Bits()[i]) << i;
}
