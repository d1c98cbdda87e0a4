#include "core/output/journal.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "core/error.h"
#include "core/storage/file_search.h"
#include "core/storage/ini_file.h"

namespace lixora {

namespace fs = std::filesystem;

JournalTime JournalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

std::string JournalDayName(const JournalTime& when) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", when.day, when.month, when.year);
    return text;
}

std::string JournalLongTime(const JournalTime& when) {
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", when.hour, when.minute, when.second);
    return text;
}

std::string TimeNameFromLongTime(std::string_view longTime) {
    std::string name(longTime);
    const size_t first = name.size() >= 8 ? 2 : 1;  // 3rd or 2nd character
    const size_t second = name.size() >= 8 ? 4 : 3;  // 5th or 4th of the shortened text
    if (first < name.size()) name.erase(first, 1);
    if (second < name.size()) name.erase(second, 1);
    return name;
}

std::string AddJournalRecord(const ProgramFolder& folder, const JournalRecord& record, const JournalTime& when) {
    const std::string day = folder.JournalDayFolder(JournalDayName(when));
    std::error_code ec;
    if (!fs::is_directory(day, ec)) {
        fs::create_directory(day, ec);
        if (ec || !fs::is_directory(day))
            throw Error("Не удалось создать папку журнала " + day + (ec ? ": " + ec.message() : std::string()));
    }
    // One file per action: a record of the same second already there keeps its file.
    const std::string timeName = TimeNameFromLongTime(JournalLongTime(when));
    std::string path = JoinPath(day, timeName + ".fds");
    for (int n = 2; fs::exists(path, ec); ++n)
        path = JoinPath(day, timeName + "_" + std::to_string(n) + ".fds");

    IniFile ini(path);
    ini.BeginUpdate();
    ini.WriteString("Base", "File", record.file);
    ini.WriteString("Base", "Format", record.format);
    ini.WriteInteger("Base", "Number", record.number);
    ini.WriteString("Base", "Action", record.action);
    ini.EndUpdate();
    return path;
}

std::string JournalTimeText(std::string_view recordName) {
    std::string stem(recordName);
    if (stem.size() >= 4 && MatchesFilePattern(stem, "*.fds")) stem.resize(stem.size() - 4);
    if (const size_t mark = stem.find('_'); mark != std::string::npos) stem.resize(mark);
    if (stem.size() < 4) return stem;
    const size_t n = stem.size();
    return stem.substr(0, n - 4) + ":" + stem.substr(n - 4, 2) + ":" + stem.substr(n - 2);
}

std::vector<JournalEntry> ReadJournalDay(const std::string& dayFolder) {
    std::vector<JournalEntry> entries;
    for (const std::string& name : ListFiles(dayFolder, "*.fds")) {
        const IniFile ini(JoinPath(dayFolder, name));
        JournalEntry e;
        e.recordFile = name;
        e.time = JournalTimeText(name);
        const std::string file = ini.ReadString("Base", "File", "Нет записи");
        const size_t slash = file.find_last_of("/\\");
        e.fileName = slash == std::string::npos ? file : file.substr(slash + 1);
        e.format = ini.ReadString("Base", "Format", "-");
        e.number = ini.ReadString("Base", "Number", "-");
        e.action = ini.ReadString("Base", "Action", "-");
        entries.push_back(std::move(e));
    }
    return entries;
}

}  // namespace lixora
