// Several photos on one sheet, and the ruler.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/error.h"
#include "core/output/sheet_layout.h"
#include "core/output/sheet_packing.h"

using namespace lixora;

namespace {

// A single colour over the whole bitmap, so one pixel read back from the sheet tells which photo
// covers it.
TBitmap32 Filled(int width, int height, TColor32 colour) { return TBitmap32(width, height, colour); }

bool Overlap(const PackedCopy& a, const PackedCopy& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

// Two 35 × 45 copies share the first row at y = 59 and the 51 × 51 copy sits alone in the second
// row at y = 764; that row is centred on the width, since 290 + 602 + 290 = 1182.
TEST(SheetPacking, WorkedExample) {
    // 10 × 15 cm portrait: 1182 × 1773.
    const SheetPacking packing = PackSheet(1182, 1773, {{413, 531, 2}, {602, 602, 1}});
    EXPECT_TRUE(packing.missing.empty());
    EXPECT_EQ(packing.gy, 174);
    const std::vector<PackedCopy> expected = {
        {0, 138, 59, 413, 531}, {0, 630, 59, 413, 531}, {1, 290, 764, 602, 602}};
    EXPECT_EQ(packing.copies, expected);
    // A second large copy needs a third row, which the usable height cannot take.
    const SheetPacking over = PackSheet(1182, 1773, {{413, 531, 2}, {602, 602, 2}});
    // The packing is not refused here; photo 1 is reported one copy short, and the first of its
    // two copies is still placed.
    EXPECT_EQ(over.missing, (std::vector<MissingCopies>{{1, 1}}));
    EXPECT_EQ(over.PlacedOf(1), 1);
}

// With only one size and kFillSheet the packer must give the same copies, in the same order and
// with the same vertical gap, as the plain grid, on portrait A4, portrait 10 × 15 and landscape
// A4.
TEST(SheetPacking, OnePhotoPackedFullLandsOnTheGrid) {
    for (SheetSize sheet : {SheetSize{2482, 3511}, SheetSize{1182, 1773}, SheetSize{3511, 2482}}) {
        const SheetLayout grid = ComputeSheetLayout(sheet, 413, 531, kFillSheet);
        const SheetPacking fill = PackSheet(sheet.width, sheet.height, {{413, 531, kFillSheet}});
        // The counts are checked first so that index i is valid in both lists below.
        ASSERT_EQ(static_cast<int>(fill.copies.size()), grid.capacity) << sheet.width;
        for (int i = 0; i < grid.capacity; ++i)
            EXPECT_EQ((CopyPosition{fill.copies[i].x, fill.copies[i].y}), grid.positions[i]) << i;
        EXPECT_EQ(fill.gy, grid.gy);
    }
}

// For each case: nothing missing, each copy keeps its own photo's size, lies inside the margins,
// and no two copies overlap.
TEST(SheetPacking, MixedSheetsPlaceEveryCopyAtItsSizeWithinTheMarginsWithoutOverlap) {
    struct Case {
        int width, height;
        std::vector<PackedPhoto> photos;
        int filled;  // copies of the fill photo expected, -1 when none asks to fill
    } cases[] = {
        {2482, 3511, {{413, 531, 4}, {602, 602, 2}}, -1},                     // A4: four 35 × 45, two 51 × 51
        {1182, 1773, {{413, 531, 1}, {354, 472, 3}, {295, 413, 2}}, -1},      // 10 × 15 with three sizes
        {2482, 3511, {{413, 531, kFillSheet}, {602, 602, 2}}, 27},            // the rest filled
        {3511, 2482, {{531, 413, 3}, {602, 602, 3}, {1100, 700, 1}}, -1},     // landscape, a tall row
    };
    for (const Case& c : cases) {
        const SheetPacking packing = PackSheet(c.width, c.height, c.photos);
        EXPECT_TRUE(packing.missing.empty()) << c.width;
        const double m = packing.margin;
        for (size_t i = 0; i < packing.copies.size(); ++i) {
            const PackedCopy& a = packing.copies[i];
            EXPECT_EQ(a.width, c.photos[a.photo].width);
            EXPECT_EQ(a.height, c.photos[a.photo].height);
            // Half a pixel of slack, because the margin is fractional (124.1 on A4) while
            // positions are whole pixels.
            EXPECT_GE(a.x, m - 0.5);
            EXPECT_GE(a.y, m - 0.5);
            EXPECT_LE(a.x + a.width, c.width - m + 0.5);
            EXPECT_LE(a.y + a.height, c.height - m + 0.5);
            for (size_t j = i + 1; j < packing.copies.size(); ++j) EXPECT_FALSE(Overlap(a, packing.copies[j])) << i << " " << j;
        }
        // Photos with a fixed count are placed exactly that many times; the fill photo's count is
        // checked against the case's expected number instead.
        for (int p = 0; p < static_cast<int>(c.photos.size()); ++p)
            if (c.photos[p].copies != kFillSheet) EXPECT_EQ(packing.PlacedOf(p), c.photos[p].copies);
        if (c.filled >= 0) EXPECT_EQ(packing.PlacedOf(0), c.filled);
    }
}

TEST(SheetPacking, LayoutDrawsEveryPhotoAndRefusesWhatDoesNotFit) {
    TBitmap32 sheet;
    PrepareSheet(sheet, {150, 100}, false);  // 1182 × 1773
    LayoutOptions options;
    options.count = 2;
    options.cutLines = true;
    // A second photo with its path, its shared bitmap and one copy; it is packed together with the
    // two copies of the main photo.
    options.others.push_back({"/tmp/visa.jpg", std::make_shared<const TBitmap32>(Filled(602, 602, Color32(0, 200, 0))), 1});
    const SheetLayout layout = LayoutPhotos(sheet, Filled(413, 531, Color32(200, 0, 0)), options);
    ASSERT_EQ(layout.Placed(), 3);
    // positions keeps only the main photo's copies, while Placed and packed count all three.
    EXPECT_EQ(layout.positions, (std::vector<CopyPosition>{{138, 59}, {630, 59}}));
    for (const PackedCopy& c : layout.packed) {
        const TColor32 colour = c.photo == 0 ? Color32(200, 0, 0) : Color32(0, 200, 0);
        EXPECT_EQ(sheet.Pixel(c.x, c.y), colour);
        EXPECT_EQ(sheet.Pixel(c.x + c.width - 1, c.y + c.height - 1), colour);
        // The cut frame one pixel outside the copy, dashed from its corner.
        EXPECT_EQ(sheet.Pixel(c.x - 1, c.y - 1), clBlue32);
        // The bottom line lies at c.y + c.height + 1, as in the small-sheet case where a copy at y
        // = 5 of height 20 has its line at y = 26. Two blue pixels, then two untouched, leave
        // about half of the width blue.
        int blue = 0;
        for (int x = c.x; x < c.x + c.width; ++x) blue += sheet.Pixel(x, c.y + c.height + 1) == clBlue32;
        EXPECT_NEAR(blue, c.width / 2, 2);
    }
    // Between the two rows nothing crosses: the lines stay around their copies.
    EXPECT_EQ(sheet.Pixel(100, 700), clWhite32);

    // A second large copy needs a third row, as in the worked example. Here the whole layout is
    // refused, the message names the file and the number of copies left out, and the sheet must
    // not change.
    options.others.front().copies = 2;
    TBitmap32 before = sheet;
    try {
        LayoutPhotos(sheet, Filled(413, 531, Color32(200, 0, 0)), options);
        FAIL() << "a copy that does not fit was dropped";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("visa.jpg — 1 копия"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(sheet == before);
}

// The scale is 50 mm long: 50 × 0.0394 × 300 = 591 pixels between its first and last pixel. It is
// checked on three paper sizes with a margin of 5 % of the width.
TEST(Ruler, FiftyMillimetresEndOnWholePixelsWithATickEveryMillimetre) {
    for (PaperSize paper : {PaperSize{297, 210}, PaperSize{150, 100}, PaperSize{120, 90}}) {
        TBitmap32 sheet;
        PrepareSheet(sheet, paper, false);
        const double margin = 0.05 * sheet.Width();
        DrawRuler(sheet, margin);
        // The base line: its first and last black pixels, read back.
        int base = -1;
        // Scanning upward, the lowest row holding a black pixel with another black pixel 300
        // pixels to its right is taken as the base line.
        for (int y = sheet.Height() - 1; y >= 0 && base < 0; --y)
            for (int x = 0; x < sheet.Width(); ++x)
                if (sheet.Pixel(x, y) == clBlack32 && sheet.Pixel(x + 300, y) == clBlack32) base = y;
        ASSERT_GE(base, sheet.Height() - margin) << "in the bottom margin";
        int first = -1, last = -1;
        for (int x = 0; x < sheet.Width(); ++x)
            if (sheet.Pixel(x, base) == clBlack32 && (x == 0 || sheet.Pixel(x - 1, base) != clBlack32) && first < 0) first = x;
        // The run is followed to its end, giving the scale's right end.
        for (int x = first; x < sheet.Width() && sheet.Pixel(x, base) == clBlack32; ++x) last = x;
        EXPECT_NEAR(last - first, kRulerLengthPixels, 0.5);
        EXPECT_EQ(last - first, 591);
        // 51 ticks stand above the base line, 11 are longer (every 5 mm), 6 the longest (every 10 mm).
        auto ticksAt = [&](int y) {
            int ticks = 0;
            for (int x = first; x <= last; ++x) ticks += sheet.Pixel(x, y) == clBlack32;
            return ticks;
        };
        // Rows 5, 20 and 30 pixels above the base cross ticks of growing length: 51 ticks for 0 to
        // 50 mm inclusive, 11 at each 5 mm, 6 at each 10 mm.
        EXPECT_EQ(ticksAt(base - 5), 51);
        EXPECT_EQ(ticksAt(base - 20), 11);
        EXPECT_EQ(ticksAt(base - 30), 6);
        // The label follows the scale on the same lines.
        int labelPixels = 0;
        // The label is looked for to the right of the scale, within 40 rows above the base line.
        for (int y = base - 40; y <= base; ++y)
            for (int x = last + 2; x < sheet.Width(); ++x) labelPixels += sheet.Pixel(x, y) == clBlack32;
        EXPECT_GT(labelPixels, 200);
    }
    // A sheet too narrow for it is refused before anything is drawn.
    TBitmap32 small(600, 900, clWhite32);
    EXPECT_THROW(DrawRuler(small, 30), Error);
    // All 600 × 900 pixels are read as one block starting at Row(0).
    EXPECT_TRUE(std::all_of(small.Row(0), small.Row(0) + 600 * 900, [](TColor32 c) { return c == clWhite32; }));
}
