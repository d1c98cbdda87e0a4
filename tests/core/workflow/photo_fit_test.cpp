#include "core/workflow/photo_fit.h"

#include <gtest/gtest.h>

#include "core/imaging/bitmap32.h"
#include "core/imaging/resample.h"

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

}  // namespace
}  // namespace lixora
