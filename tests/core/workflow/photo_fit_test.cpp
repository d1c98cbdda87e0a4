#include "core/workflow/photo_fit.h"

#include <gtest/gtest.h>

#include "core/imaging/bitmap32.h"
#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/imaging/color.h"
#include "core/imaging/resample.h"
#include "core/workflow/photo_intake.h"
#include "core/storage/storage_test_util.h"

namespace lixora {
namespace {

struct FitCase {
    int width, height, clientWidth, clientHeight;
    std::optional<PreviewSize> expected;
};

TEST(FitPreviewSize, ShrinksByTheRelativelyLongerSideOnly) {
    const FitCase cases[] = {
        {3000, 2000, 600, 500, PreviewSize{600, 400}},  // p 1.5 > q 1.2: by the width
        {2000, 3000, 600, 500, PreviewSize{333, 500}},  // by the height, 333.33 -> 333
        {500, 400, 600, 500, std::nullopt},             // fits: unchanged
        {600, 500, 600, 500, std::nullopt},             // exactly the client area
        {601, 500, 600, 500, PreviewSize{600, 499}},    // one pixel too wide: 499.17 -> 499
        {1200, 1000, 600, 500, PreviewSize{600, 500}},  // p == q goes by the height
        {700, 200, 600, 500, PreviewSize{600, 171}},    // wider than the view but not taller
        {5, 2, 4, 100, PreviewSize{4, 2}},              // 4 / 2.5 = 1.6 -> 2
        {2, 5, 100, 5, std::nullopt},
        {9, 2, 3, 1, PreviewSize{3, 1}},                // 3 / 4.5 = 0.67 -> 1
        {20000, 2, 600, 500, PreviewSize{600, 1}},      // 0.06 would be 0: kept at 1
        {3000, 2000, 0, 500, std::nullopt},             // no client area yet
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " in " +
                     std::to_string(c.clientWidth) + "x" + std::to_string(c.clientHeight));
        EXPECT_EQ(FitPreviewSize(c.width, c.height, c.clientWidth, c.clientHeight), c.expected);
    }
}

TEST(FitPreviewSize, HalvesGoToTheEvenNeighbour) {
    // p = 4: 10 / 4 = 2.5 -> 2, 14 / 4 = 3.5 -> 4; p = 0.25: 10 × 0.25 = 2.5 -> 2.
    EXPECT_EQ(FitPreviewSize(40, 10, 10, 10), (PreviewSize{10, 2}));
    EXPECT_EQ(FitPreviewSize(40, 10, 14, 14), (PreviewSize{14, 4}));
    EXPECT_EQ(FitPreviewSize(10, 40, 10, 10), (PreviewSize{2, 10}));
}

TEST(FitPreviewSize, AgreesWithResampleTo) {
    const int sizes[][2] = {{3000, 2000}, {2000, 3000}, {1234, 777}, {777, 1234}, {601, 500}};
    for (const auto& s : sizes) {
        TBitmap32 bitmap(s[0], s[1]);
        const auto fit = FitPreviewSize(s[0], s[1], 600, 500);
        ASSERT_TRUE(fit);
        const double p = static_cast<double>(s[0]) / s[1];
        if (p > 1.2) ResampleTo(bitmap, 600, "Nearest", -1);
        else ResampleTo(bitmap, -1, "Nearest", 500);
        EXPECT_EQ(bitmap.Width(), fit->width);
        EXPECT_EQ(bitmap.Height(), fit->height);
    }
}

TEST(ReadSourcePreview, ReducedJpegDecodeGivesTheFittedPreview) {
    test::TempFolder dir;
    TBitmap32 photo(1600, 1200);
    for (int y = 0; y < 1200; ++y)
        for (int x = 0; x < 1600; ++x) photo.Pixel(x, y) = Color32(x * 255 / 1600, y * 255 / 1200, 128);
    const Calibration off;
    for (const char* name : {"/p.jpg", "/p.png"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.Path() + name;
        WriteImage(photo, path, 95);
        TBitmap32 full = ReadImage(path);
        FitPreview(full, 390, 300);
        const TBitmap32 preview = ReadSourcePreview(path, off, 390, 300);
        ASSERT_EQ(preview.Width(), full.Width());  // 390 x 293
        ASSERT_EQ(preview.Height(), full.Height());
        // The same picture; a reduced decode differs only by JPEG rounding.
        int worst = 0;
        for (int i = 0; i < preview.PixelCount(); ++i)
            worst = std::max({worst, std::abs(int(RedOf(preview.Bits()[i])) - int(RedOf(full.Bits()[i]))),
                              std::abs(int(GreenOf(preview.Bits()[i])) - int(GreenOf(full.Bits()[i])))});
        EXPECT_LE(worst, 6);
        // Small enough already: the photo as read.
        EXPECT_EQ(ReadSourcePreview(path, off, 2000, 2000), ReadImage(path));
    }
    EXPECT_THROW(ReadSourcePreview(dir.Path() + "/missing.jpg", off, 390, 300), Error);
}

}  // namespace
}  // namespace lixora
