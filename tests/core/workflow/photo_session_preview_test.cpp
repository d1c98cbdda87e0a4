// A preview over the shown result (the levels dialog's) replaces the shown picture only:
// WorkBitmap stays the base, and the next run of the adjustments replaces the preview.
#include <gtest/gtest.h>

#include "core/tonal/adjustment_pipeline.h"
#include "core/workflow/photo_session.h"

using namespace lixora;

namespace {
TBitmap32 Picture(int width, int height, int shift) {
    TBitmap32 b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.Pixel(x, y) = Color32((x * 9 + shift) % 256, (y * 7 + shift) % 256, (x + y + shift) % 256);
    return b;
}
}  // namespace

TEST(PhotoSessionPreview, ReplacesTheShownPictureButNotWorkBitmap) {
    PhotoSession session(ProgramFolder("/nonexistent-lixora-folder"));
    int shownChanges = 0;
    session.OnShownChanged([&]() { ++shownChanges; });
    const TBitmap32 base = Picture(24, 16, 0);
    session.AcceptEditedPhoto(base);
    AdjustmentSettings brighter;
    brighter.brig = 70;
    session.ApplyAdjustments(brighter);
    const TBitmap32 adjusted = session.Shown();
    ASSERT_FALSE(adjusted == base);
    shownChanges = 0;

    const TBitmap32 preview = Picture(24, 16, 100);
    session.ShowPreview(preview);
    EXPECT_EQ(shownChanges, 1);
    EXPECT_TRUE(session.Shown() == preview);
    EXPECT_TRUE(session.WorkBitmap() == base);

    // A slider released afterwards recomputes from WorkBitmap: the preview is gone.
    session.ApplyAdjustments(brighter);
    EXPECT_TRUE(session.Shown() == adjusted);
    EXPECT_TRUE(session.WorkBitmap() == base);
}
