#include <gtest/gtest.h>

#include <filesystem>

#include "core/error.h"
#include "core/storage/file_search.h"
#include "core/storage/program_dir.h"
#include "storage_test_util.h"

using namespace lixora;
using lixora::test::TempFolder;
using lixora::test::WriteBytes;
namespace fs = std::filesystem;

TEST(ProgramFolder, BuildsTheInstallationPaths) {
    const ProgramFolder folder("/opt/lixora-missing/");
    EXPECT_EQ(folder.Dir(), "/opt/lixora-missing");
    struct Case {
        std::string actual;
        const char* relative;
    } cases[] = {
        {folder.ConfigFile(), "Confyg.ini"},
        {folder.RecentList(), "Recent.lst"},
        {folder.ReadyList(), "Ready.lst"},
        {folder.MaketList(), "Maket.lst"},
        {folder.PaperFile(), "Paper.ini"},
        {folder.HelpFile(), "Help.html"},
        {folder.SkinsFolder(), "Skins"},
        {folder.CamPult(), "Remote/CamPult"},
        {folder.DocsFolder(), "Docs"},
        {folder.FormatFile("Паспорт РФ"), "Docs/Паспорт РФ.ini"},
        {folder.FormatFile(""), "Docs/.ini"},
        {folder.CornerMask(5), "Docs/Corners/5.jpg"},
        {folder.AddFolder(), "Docs/Add"},
        {folder.EyesExample(2), "Docs/Add/Eyes002.jpg"},
        {folder.ImagesFolder(), "Docs/Images"},
        {folder.PresetsFolder(), "Docs/Presets"},
        {folder.PresetFile("Мой"), "Docs/Presets/Мой.ini"},
        {folder.JournalFolder(), "Docs/BD"},
        {folder.JournalDayFolder("05.03.2024"), "Docs/BD/05.03.2024"},
        {folder.StylesFolder(), "Docs/Styles"},
        {folder.CalibrationTestPhoto(), "Docs/Styles/Testa.jpg"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, std::string("/opt/lixora-missing/") + c.relative);
    EXPECT_THROW(folder.FormatFile("../Confyg"), Error);
    EXPECT_THROW(folder.PresetFile(std::string("a\0b", 3)), Error);
    EXPECT_THROW(folder.JournalDayFolder(".."), Error);
}

TEST(ProgramFolder, FindsFilesWhoseCaseDiffers) {
    TempFolder dir;
    fs::create_directories(dir / "docs/corners");
    WriteBytes(dir / "docs/corners/1.JPG", "x");
    WriteBytes(dir / "CONFYG.INI", "");
    const ProgramFolder folder(dir.Path());
    EXPECT_EQ(folder.CornerMask(1), dir / "docs/corners/1.JPG");
    EXPECT_EQ(folder.ConfigFile(), dir / "CONFYG.INI");
    EXPECT_EQ(folder.CornerMask(2), dir / "Docs/Corners/2.jpg");  // missing: the name as asked

    EXPECT_EQ(FindFileCaseInsensitive(dir.Path(), "DOCS/Corners/1.jpg"), dir / "docs/corners/1.JPG");
    EXPECT_EQ(FindFileCaseInsensitive(dir.Path(), "Docs/Corners/9.jpg"), std::nullopt);
    WriteBytes(dir / "Confyg.ini", "");  // the exact name wins
    EXPECT_EQ(FindFileCaseInsensitive(dir.Path(), "Confyg.ini"), dir / "Confyg.ini");
    EXPECT_EQ(FindFileCaseInsensitive(dir.Path(), "confyg.ini"), dir / "CONFYG.INI");  // first by bytes
}

TEST(ProgramFolder, OverrideAndExecutableFolder) {
    EXPECT_EQ(ProgramFolder::ExecutableFolder(), fs::read_symlink("/proc/self/exe").parent_path().string());
    ProgramFolder::SetOverride("/srv/lixora");
    EXPECT_EQ(ProgramFolder::Current().Dir(), "/srv/lixora");
    ProgramFolder::ClearOverride();
    EXPECT_EQ(ProgramFolder::Current().Dir(), ProgramFolder::ExecutableFolder());
}

TEST(FileSearch, ListsMatchingFilesInAlphabeticalOrder) {
    TempFolder dir;
    for (const char* name : {"b.ini", "A.INI", "c.txt", "Жук.ini", "Ёлка.ini", "Ель.ini", "аня.ini",
                             "Яблоко.Ini", "x.ini.Ab12Cd", ".ini"})
        WriteBytes(dir / name, "");
    fs::create_directory(dir / "folder.ini");
    EXPECT_EQ(ListFiles(dir.Path(), "*.ini"),
              (std::vector<std::string>{".ini", "A.INI", "b.ini", "аня.ini", "Ель.ini", "Ёлка.ini",
                                        "Жук.ini", "Яблоко.Ini"}));
    EXPECT_EQ(ListFolders(dir.Path()), (std::vector<std::string>{"folder.ini"}));
    EXPECT_TRUE(ListFiles(dir / "missing", "*.ini").empty());
}

TEST(FileSearch, PatternsMatchLikeAWindowsFileSearch) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"Паспорт.ini", "*.ini", true},  {"Паспорт.INI", "*.ini", true},  {"a.ini.bak", "*.ini", false},
        {"143005.fds", "*.fds", true},   {"ini", "*.ini", false},         {"a.b.ini", "*.ini", true},
        {"Eyes001.jpg", "eyes???.JPG", true}, {"Eyes01.jpg", "Eyes???.jpg", false},
        {"ЁЛКА.ini", "ёлка.*", true},    {"anything", "*", true},         {"", "*", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesFilePattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
    EXPECT_EQ(JoinPath("/a/", "/b"), "/a/b");
    EXPECT_EQ(JoinPath("", "b"), "b");
}
