// The comparison window's snapshot strip and the hand-off to an external editor.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "core/error.h"
#include "core/output/external_editor.h"
#include "core/output/snapshot_strip.h"
#include "core/storage/storage_test_util.h"

using namespace lixora;
using lixora::test::TempFolder;
using lixora::test::WriteBytes;

TEST(SnapshotStrip, KeepsTwentyFourBitCopiesInOrderAndRemovesSelections) {
    SnapshotStrip strip;
    TBitmap32 a(3, 2, 0x80123456u);  // half-transparent: the copy is opaque
    a.Pixel(2, 1) = 0x00ABCDEFu;
    EXPECT_EQ(strip.Add(a), SnapshotStrip::AddResult::Added);
    EXPECT_EQ(strip.Add(a), SnapshotStrip::AddResult::Added);  // the same picture again adds one more
    TBitmap32 b(1, 4, 0xFF000000u);
    EXPECT_EQ(strip.Add(b), SnapshotStrip::AddResult::Added);
    EXPECT_EQ(strip.Add(TBitmap32()), SnapshotStrip::AddResult::Empty);
    ASSERT_EQ(strip.Count(), 3);
    EXPECT_EQ(strip.Bytes(), size_t{(6 + 6 + 4) * 3});

    TBitmap32 back = strip.Picture(0);
    EXPECT_EQ(back.Width(), 3);
    EXPECT_EQ(back.Pixel(0, 0), 0xFF123456u);
    EXPECT_EQ(back.Pixel(2, 1), 0xFFABCDEFu);
    a.Fill(0);  // the strip owns its copy
    EXPECT_EQ(strip.Picture(1).Pixel(0, 0), 0xFF123456u);

    strip.Remove({2, 0, 0, 7, -1});  // duplicates and strays are ignored
    ASSERT_EQ(strip.Count(), 1);
    EXPECT_EQ(strip.Width(0), 3);  // the second copy of `a`
    EXPECT_EQ(strip.Bytes(), size_t{18});
    strip.Clear();
    EXPECT_EQ(strip.Count(), 0);
    EXPECT_EQ(strip.Bytes(), size_t{0});
}

TEST(SnapshotStrip, RefusesWhatWouldPassTheBoundAndKeepsEveryEarlierSnapshot) {
    SnapshotStrip strip;
    // 8192 × 4096 × 3 bytes = 96 MiB: two fit under 256 MiB, the third does not.
    const TBitmap32 big(8192, 4096, 0xFF204060u);
    EXPECT_EQ(strip.Add(big), SnapshotStrip::AddResult::Added);
    EXPECT_EQ(strip.Add(big), SnapshotStrip::AddResult::Added);
    EXPECT_EQ(strip.Add(big), SnapshotStrip::AddResult::Full);
    EXPECT_EQ(strip.Count(), 2);
    EXPECT_LE(strip.Bytes(), SnapshotStrip::kMaxBytes);
    EXPECT_EQ(strip.Add(TBitmap32(100, 100, 0)), SnapshotStrip::AddResult::Added);  // a small one still fits
    strip.Remove({0});
    EXPECT_EQ(strip.Add(big), SnapshotStrip::AddResult::Added);  // room again
}

TEST(SnapshotStrip, ASnapshotOfAnotherPhotoStartsANewStrip) {
    SnapshotStrip strip;
    const TBitmap32 a(4, 3, 0xFF102030u), b(5, 2, 0xFF405060u);
    EXPECT_EQ(strip.Add(a, "/photos/Петров.jpg"), SnapshotStrip::AddResult::Added);
    EXPECT_EQ(strip.Add(a, "/photos/Петров.jpg"), SnapshotStrip::AddResult::Added);
    EXPECT_EQ(strip.Count(), 2);
    // An empty picture of another photo changes nothing.
    EXPECT_EQ(strip.Add(TBitmap32(), "/photos/Иванов.jpg"), SnapshotStrip::AddResult::Empty);
    EXPECT_EQ(strip.Count(), 2);
    EXPECT_EQ(strip.Add(b, "/photos/Иванов.jpg"), SnapshotStrip::AddResult::Added);
    ASSERT_EQ(strip.Count(), 1);
    EXPECT_EQ(strip.Picture(0), b);
    EXPECT_EQ(strip.Bytes(), 5u * 2 * 3);
    EXPECT_EQ(strip.Photo(), "/photos/Иванов.jpg");
    EXPECT_FALSE(strip.StartFor("/photos/Иванов.jpg"));
    EXPECT_TRUE(strip.StartFor("/photos/Петров.jpg"));
    EXPECT_EQ(strip.Count(), 0);
}

TEST(ExternalEditor, HandOffFileLiesBesideThePhoto) {
    EXPECT_EQ(HandOffPath("/home/studio/Фото/IMG_1.JPG"), "/home/studio/Фото/ExtEditTemp755.jpg");
    EXPECT_EQ(HandOffPath("/a b/c.png"), "/a b/ExtEditTemp755.jpg");
}

TEST(ExternalEditor, ProgramFileGetsThePathAsItsOneArgument) {
    const std::string file = "/tmp/my photos/\"quoted\" $HOME;rm.jpg";
    EXPECT_EQ(EditorCommand("/usr/bin/gimp", file), (std::vector<std::string>{"/usr/bin/gimp", file}));
}

TEST(ExternalEditor, DesktopExecLinesExpandAsTheRulesSay) {
    const std::string f = "/p/ExtEditTemp755.jpg";
    struct Case {
        const char* exec;
        std::vector<std::string> args;
    } cases[] = {
        {"gimp-2.10 %U", {"gimp-2.10", f}},
        {"krita %f", {"krita", f}},
        {"editor --new-window %F --flag", {"editor", "--new-window", f, "--flag"}},
        {"env GDK_BACKEND=x11 pinta", {"env", "GDK_BACKEND=x11", "pinta", f}},  // no file code: appended
        {"\"/opt/My Editor/run\" %f", {"/opt/My Editor/run", f}},
        {"\"/opt/q\\\"x\" --title=%c %i %k %f", {"/opt/q\"x", "--title=Редактор", f}},
        {"app --open=%f 100%%", {"app", "--open=" + f, "100%"}},
        {"app \"%f\"", {"app", "%f", f}},  // quoted codes are literal
        {"  app   %d  %u  ", {"app", f}},   // deprecated codes vanish
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandDesktopExec(c.exec, f, "Редактор"), c.args) << c.exec;
    EXPECT_THROW(ExpandDesktopExec("\"unterminated %f", f), Error);
    EXPECT_THROW(ExpandDesktopExec("", f), Error);
    EXPECT_THROW(ExpandDesktopExec("%i %k", f), Error);
}

TEST(ExternalEditor, DesktopEntryFileGivesItsCommand) {
    TempFolder dir;
    WriteBytes(dir / "ed.desktop",
               "# comment\n[Desktop Action New]\nExec=wrong %f\n[Desktop Entry]\nName=Ed\nName[ru]=Ред\n"
               "Exec=/usr/bin/ed\\sit --x %u\nType=Application\n");
    EXPECT_EQ(EditorCommand(dir / "ed.desktop", "/f.jpg"),
              (std::vector<std::string>{"/usr/bin/ed", "it", "--x", "/f.jpg"}));  // \s is a space, and spaces split
    WriteBytes(dir / "none.DESKTOP", "[Desktop Entry]\nName=None\n");
    EXPECT_THROW(EditorCommand(dir / "none.DESKTOP", "/f.jpg"), Error);
    EXPECT_THROW(EditorCommand(dir / "missing.desktop", "/f.jpg"), Error);
}

TEST(ExternalEditor, FingerprintFollowsTheContentNotTheTimeStamp) {
    TempFolder dir;
    const std::string file = dir / "ExtEditTemp755.jpg";
    WriteBytes(file, "picture as written");
    const auto written = FileFingerprint(file);
    ASSERT_TRUE(written.has_value());
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) - std::chrono::hours(1));
    EXPECT_EQ(FileFingerprint(file), written);
    WriteBytes(file, "picture as edited!");  // the same length, other bytes
    EXPECT_NE(FileFingerprint(file), written);
    WriteBytes(file, "");
    EXPECT_NE(FileFingerprint(file), written);
    EXPECT_FALSE(FileFingerprint(dir / "missing.jpg").has_value());
    EXPECT_FALSE(FileFingerprint(dir.Path()).has_value());  // a folder in the way
}
