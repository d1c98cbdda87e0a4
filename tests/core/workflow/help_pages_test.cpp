// Where the help and web commands lead.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "core/storage/ini_file.h"
#include "core/storage/storage_test_util.h"
#include "core/workflow/help_pages.h"

namespace lixora {
namespace {

const HelpTopic kAllTopics[] = {HelpTopic::Contents,       HelpTopic::Site,          HelpTopic::LessonBasic,
                                HelpTopic::LessonBackground, HelpTopic::LessonCostume, HelpTopic::LessonCompare,
                                HelpTopic::LessonFormats,  HelpTopic::LessonCamera,  HelpTopic::Support,
                                HelpTopic::Suggest,        HelpTopic::Bug};

// An address named in Confyg.ini wins; without one the topic's part of Help.html opens;
// without Help.html the command has nothing to open and says so.
TEST(HelpPages, AnAddressFromTheSettingsElseTheHelpPageElseAMessage) {
    test::TempFolder dir;
    const ProgramFolder folder(dir.Path());
    const std::string help = folder.HelpFile();

    HelpPlace place = FindHelpPlace(folder, HelpTopic::LessonCamera);
    EXPECT_EQ(place.kind, HelpPlace::Kind::Nothing);
    EXPECT_EQ(place.message, "Файл справки не найден: " + help);

    test::WriteBytes(help, "<html></html>");
    {
        IniFile ini(folder.ConfigFile());
        ini.WriteString("Web", "Support", "  https://help.studio.local/support  ");
        ini.WriteString("Web", "Site", "");
        ini.WriteString("Web", "Help", "https://help.studio.local/");  // the contents are always the page
    }
    struct Case {
        HelpTopic topic;
        HelpPlace::Kind kind;
        std::string address, section;
    } cases[] = {
        {HelpTopic::Support, HelpPlace::Kind::WebAddress, "https://help.studio.local/support", ""},
        {HelpTopic::Site, HelpPlace::Kind::HelpPage, help, ""},  // an empty key names nothing
        {HelpTopic::Contents, HelpPlace::Kind::HelpPage, help, ""},
        {HelpTopic::LessonCamera, HelpPlace::Kind::HelpPage, help, "lesson-camera"},
        {HelpTopic::Bug, HelpPlace::Kind::HelpPage, help, "bug"},
    };
    for (const Case& c : cases) {
        place = FindHelpPlace(folder, c.topic);
        EXPECT_EQ(place.kind, c.kind) << HelpSection(c.topic);
        EXPECT_EQ(place.address, c.address) << HelpSection(c.topic);
        EXPECT_EQ(place.section, c.section) << HelpSection(c.topic);
    }
}

// Every topic's section is a part of the shipped Help.html, and no two topics share a
// settings key.
TEST(HelpPages, TheShippedHelpHasEveryTopicsSection) {
    std::ifstream in(LIXORA_SOURCE_DIR "/data/Help.html");
    const std::string page((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(page.empty());
    std::set<std::string> keys;
    for (HelpTopic topic : kAllTopics) {
        const std::string section = HelpSection(topic);
        if (!section.empty()) EXPECT_NE(page.find("id=\"" + section + "\""), std::string::npos) << section;
        if (const char* key = HelpWebKey(topic)) EXPECT_TRUE(keys.insert(key).second) << key;
    }
    EXPECT_EQ(HelpWebKey(HelpTopic::Contents), nullptr);
}

}  // namespace
}  // namespace lixora
