#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "core/storage/ini_file.h"
#include "core/workflow/program_settings.h"

using namespace lixora;
namespace fs = std::filesystem;

namespace {
fs::path TempIni(const char* name) {
    const fs::path p = fs::temp_directory_path() / (std::string(name) + std::to_string(::getpid()) + ".ini");
    fs::remove(p);
    return p;
}
}  // namespace

TEST(ProgramSettings, FirstStartGivesTheDefaults) {
    const ProgramSettings s = LoadProgramSettings(TempIni("missing").string());
    EXPECT_EQ(s, ProgramSettings{});
    EXPECT_EQ(s.window, ProgramSettings::WindowState::Maximized);
    EXPECT_EQ(s.skin, "OfficeBlack");
    EXPECT_EQ(s.panaWidth, 2);
    EXPECT_FALSE(s.calibration);
}

TEST(ProgramSettings, RoundTripsANormalWindowAndKeepsFormWhenMinimised) {
    const fs::path p = TempIni("settings");
    ProgramSettings s;
    s.window = ProgramSettings::WindowState::Normal;
    s.width = 1000;
    s.height = 700;
    s.top = 20;
    s.left = 30;
    s.skin = "Leopard";
    s.doc = 3;
    s.docName = "Паспорт РФ";
    s.panaWidth = 220;
    s.papera = 1;
    s.root = "/home/studio";
    s.path = "/home/studio/Фото";
    s.calibration = true;
    s.calibrationValues = {40, 45, 55, 60, 50, 52};
    SaveProgramSettings(p.string(), s);
    EXPECT_EQ(LoadProgramSettings(p.string()), s);

    ProgramSettings minimised = s;
    minimised.window = ProgramSettings::WindowState::Minimized;
    minimised.width = 10;
    minimised.calibration = false;
    SaveProgramSettings(p.string(), minimised);
    const ProgramSettings back = LoadProgramSettings(p.string());
    EXPECT_EQ(back.window, ProgramSettings::WindowState::Normal);  // "Form" written before stays
    EXPECT_EQ(back.width, 1000);
    EXPECT_FALSE(back.calibration);
    EXPECT_EQ(back.calibrationValues, s.calibrationValues);  // kept while calibration is off
    fs::remove(p);
}

// The last format is found by its name, so formats added or removed since do not open
// another one; a file with the position alone still chooses by position.
TEST(ProgramSettings, TheStoredFormatIsChosenByName) {
    const std::vector<std::string> now = {"Виза", "Новый пропуск", "Паспорт РФ", "Пропуск"};
    struct Case {
        int doc;
        const char* docName;
        int expected;
    } cases[] = {
        {2, "Пропуск", 3},     // "Новый пропуск" was added before it
        {3, "Виза", 0},        // a format before it was removed
        {1, "Удостоверение", -1},  // removed itself: none rather than a neighbour
        {2, "", 2},            // written before names were kept: the position
        {7, "", -1},
        {-1, "", -1},
    };
    for (const Case& c : cases) {
        ProgramSettings s;
        s.doc = c.doc;
        s.docName = c.docName;
        EXPECT_EQ(StoredFormatIndex(s, now), c.expected) << c.doc << " " << c.docName;
    }
}

// At closing the format in use is kept by name, or by its new name when it was renamed in
// the catalogue meanwhile.
TEST(ProgramSettings, TheFormatInUseIsStoredByItsCurrentName) {
    const std::vector<std::string> names = {"Виза", "Новый пропуск", "Паспорт РФ"};
    struct Case {
        const char *inUse, *selected, *stored;
    } cases[] = {
        {"Паспорт РФ", "Новый пропуск", "Паспорт РФ"},  // a format added before it moved the list's choice
        {"Пропуск", "Новый пропуск", "Новый пропуск"},  // renamed in the catalogue
        {"Пропуск", "", ""},                            // deleted
        {"", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatNameToStore(c.inUse, c.selected, names), c.stored) << c.inUse;
}

TEST(ProgramSettings, StylesAndSkins) {
    ASSERT_EQ(InterfaceStyles().size(), 6u);
    EXPECT_STREQ(StyleForSkin("Vienna").caption, "Стиль Windows 7");
    EXPECT_EQ(StyleForSkin("Vienna").item, 3);
    EXPECT_STREQ(StyleForSkin("nonsense").skin, "OfficeBlack");
}
