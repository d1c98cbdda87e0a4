/*
 * Decides what each help command opens: the address Confyg.ini names for it in section Web, else
 * its part of Help.html, else nothing, with a message saying why. A fixed table maps each topic to
 * its key and section. FindHelpPlace tries the address first and the help file second.
 */
#include "core/workflow/help_pages.h"

#include <filesystem>

#include "core/error.h"
#include "core/storage/ini_file.h"

namespace lixora {

namespace {

struct TopicPlace {
    HelpTopic topic;
    const char* webKey;
    const char* section;
};

// Contents has no key, so it always goes to the help page. Contents and Site have an empty
// section, which is the top of the page.
constexpr TopicPlace kTopics[] = {
    {HelpTopic::Contents, nullptr, ""},
    {HelpTopic::Site, "Site", ""},
    {HelpTopic::LessonBasic, "LessonBasic", "lesson-basic"},
    {HelpTopic::LessonBackground, "LessonBackground", "lesson-background"},
    {HelpTopic::LessonCostume, "LessonCostume", "lesson-costume"},
    {HelpTopic::LessonCompare, "LessonCompare", "lesson-compare"},
    {HelpTopic::LessonFormats, "LessonFormats", "lesson-formats"},
    {HelpTopic::LessonCamera, "LessonCamera", "lesson-camera"},
    {HelpTopic::Support, "Support", "support"},
    {HelpTopic::Suggest, "Suggest", "suggest"},
    {HelpTopic::Bug, "Bug", "bug"},
};

const TopicPlace& PlaceOf(HelpTopic topic) {
    for (const TopicPlace& place : kTopics)
        if (place.topic == topic) return place;
    // A topic missing from the table is treated as Contents.
    return kTopics[0];
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

const char* HelpWebKey(HelpTopic topic) { return PlaceOf(topic).webKey; }
const char* HelpSection(HelpTopic topic) { return PlaceOf(topic).section; }

HelpPlace FindHelpPlace(const ProgramFolder& folder, HelpTopic topic) {
    HelpPlace place;
    if (const char* key = HelpWebKey(topic)) {
        std::string address;
        try {
            // Spaces and line breaks at either end are cut, so a value made only of spaces counts
            // as no address.
            address = Trimmed(IniFile(folder.ConfigFile()).ReadString("Web", key, ""));
        } catch (const Error&) {
            // Settings that cannot be read name no address: the help page serves.
        }
        if (!address.empty()) {
            place.kind = HelpPlace::Kind::WebAddress;
            place.address = address;
            return place;
        }
    }
    const std::string help = folder.HelpFile();
    std::error_code ec;
    // With an error code, a path that cannot be inspected gives the message instead of an
    // exception.
    if (!std::filesystem::is_regular_file(help, ec)) {
        place.message = "Файл справки не найден: " + help;
        return place;
    }
    place.kind = HelpPlace::Kind::HelpPage;
    place.address = help;
    place.section = HelpSection(topic);
    return place;
}

}  // namespace lixora
