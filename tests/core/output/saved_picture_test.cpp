// What a save writes and when the prepared photo counts as saved: both follow from the
// photo session, not from a window's painting.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/codecs/image_io.h"
#include "core/imaging/color.h"
#include "core/output/journal.h"
#include "core/storage/storage_test_util.h"
#include "core/workflow/photo_session.h"

namespace lixora {
namespace {

const DocFormat kPassport{35, 45, 5, 12, true, 0, 0, ""};

// A source photo opened on "Разметка" and marked with the four clicks.
struct Marked {
    test::TempFolder dir;
    PhotoSession session{ProgramFolder(dir.Path())};
    Marked() {
        TBitmap32 photo(512, 512);
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x) photo.Pixel(x, y) = Color32(x / 2, y / 2, 90);
        const std::string path = dir.Path() + "/portrait.png";
        WriteImage(photo, path);
        session.SetFormat("passport", kPassport);
        session.OpenPhoto(path, kSourcePhoto, {2000, 2000});
        session.EnterMarkup(kMagnifierWidth, kMagnifierHeight);
        for (auto [x, y] : {std::pair{203, 101}, {247, 103}, {224, 182}, {224, 45}}) session.MarkupClicked(x, y);
    }
};

TEST(SavedPicture, TheMarkupIsDrawnOnlyWhileItIsOnThePicture) {
    Marked m;
    // On "Разметка" the markers and the frame are drawn over the picture, at full size.
    const TBitmap32 marked = m.session.PictureToSave();
    const TBitmap32& shown = m.session.Shown();
    ASSERT_EQ(marked.Width(), shown.Width());
    ASSERT_EQ(marked.Height(), shown.Height());
    EXPECT_NE(marked, shown);
    const FloatRect& frame = m.session.CropRect();
    const int left = static_cast<int>(std::lround(frame.left + 1)), top = static_cast<int>(std::lround(frame.top + 1));
    EXPECT_EQ(marked.Pixel(left, top), clRed32);

    // On "Обработка" the result alone.
    m.session.EnterProcessing();
    m.session.RenderCrop();
    EXPECT_EQ(m.session.PictureToSave(), m.session.Shown());
}

TEST(SavedPicture, APhotoSavedAsItStandsCountsAsSavedUntilItChanges) {
    Marked m;
    m.session.EnterProcessing();
    m.session.RenderCrop();
    EXPECT_FALSE(m.session.PreparedPhotoSaved());
    m.session.ResultSaved(m.session.PictureToSave(), false);
    EXPECT_TRUE(m.session.PreparedPhotoSaved());
    AdjustmentSettings brighter;
    brighter.brig = 80;
    m.session.ApplyAdjustments(brighter);
    EXPECT_FALSE(m.session.PreparedPhotoSaved());

    // On "Печать" the prepared photo is the print photo; a saved sheet of it counts.
    m.session.EnterPrint();
    m.session.BuildSheet();
    EXPECT_EQ(m.session.PreparedPhoto(), m.session.PrintPhoto());
    EXPECT_FALSE(m.session.PreparedPhotoSaved());
    m.session.ResultSaved(m.session.PictureToSave(), true);
    EXPECT_TRUE(m.session.PreparedPhotoSaved());
}

TEST(SavedPicture, TheJournalRecordOfASaveNamesThePhotoFormatAndCount) {
    Marked m;
    std::filesystem::create_directories(m.dir / "Docs/BD");
    const std::string record = m.session.WriteJournalRecord(kJournalActionSave, {2026, 3, 5, 9, 5, 7});
    EXPECT_EQ(record, m.dir.Path() + "/Docs/BD/05.03.2026/90507.fds");
    const std::vector<JournalEntry> day = ReadJournalDay(m.dir / "Docs/BD/05.03.2026");
    ASSERT_EQ(day.size(), 1u);
    EXPECT_EQ(day[0].fileName, "portrait.png");
    EXPECT_EQ(day[0].format, "passport");
    EXPECT_EQ(day[0].number, "6");
    EXPECT_EQ(day[0].action, "Сохранение");
}

}  // namespace
}  // namespace lixora
