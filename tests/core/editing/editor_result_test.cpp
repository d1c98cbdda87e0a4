// An editor's confirmed picture taken by the photo session: the format's corner laid over
// it again, and a corner picture that cannot be read keeping the edits with a message.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/codecs/image_io.h"
#include "core/imaging/corner.h"
#include "core/storage/storage_test_util.h"
#include "core/workflow/photo_session.h"

using namespace lixora;

TEST(PhotoSessionEditorResult, TheCornerIsLaidAgainOrTheEditsAreKeptWithAMessage) {
    test::TempFolder dir;
    const ProgramFolder folder(dir.Path());
    std::filesystem::create_directories(std::filesystem::path(folder.CornerMask(2)).parent_path());
    TBitmap32 mask(12, 12, clWhite32);
    mask.FillRect({0, 8, 4, 12}, clBlack32);
    WriteImage(mask, folder.CornerMask(2));
    TBitmap32 edited(40, 30, Color32(10, 120, 200));
    edited.FillRect({5, 5, 15, 15}, clWhite32);

    struct Case {
        int corner;  // the format's "Corner"
        bool laid;
        bool warned;
    } cases[] = {
        {0, false, false},  // no corner
        {2, true, false},   // Docs/Corners/2.jpg
        {4, false, true},   // Docs/Corners/4.jpg is missing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corner);
        PhotoSession session(folder);
        DocFormat format;
        format.corner = c.corner;
        session.SetFormat("format", format);
        const std::string warning = session.AcceptEditorResult(edited);
        TBitmap32 expected = edited;
        if (c.laid) {
            ApplyCorner(ReadImage(folder.CornerMask(2)), expected);
            ASSERT_NE(expected, edited);
        }
        EXPECT_EQ(session.WorkBitmap(), expected);
        EXPECT_EQ(session.Shown(), expected);
        EXPECT_EQ(warning.empty(), !c.warned) << warning;
        if (c.warned) EXPECT_EQ(warning.rfind("Уголок не наложен. ", 0), 0u) << warning;
    }
}
