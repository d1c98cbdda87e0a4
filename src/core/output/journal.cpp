/*
 * Writes and reads the per-action journal records. AddJournalRecord builds the day folder name
 * from JournalDayName. It builds the file name from JournalLongTime through TimeNameFromLongTime,
 * probes for a name not yet taken, and writes the four keys through IniFile. ReadJournalDay lists
 * a day's .fds files and orders them with OrderOf, which reads each name back as numbers. It then
 * reads the keys with their display defaults, using JournalTimeText to turn each name back into a
 * time.
 */
#include "core/output/journal.h"

#include <algorithm>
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
    // The POSIX localtime_r fills `local` in place; tm_year counts from 1900 and tm_mon from 0,
    // hence the corrections below.
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

std::string JournalDayName(const JournalTime& when) {
    char text[32];
    // Day and month are padded to two digits and the year to four, matching the folder names that
    // ParseJournalDay accepts.
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", when.day, when.month, when.year);
    return text;
}

std::string JournalLongTime(const JournalTime& when) {
    char text[32];
    // The hour is not padded: 9:05:07 has seven characters and 14:30:05 has eight, and
    // TimeNameFromLongTime picks its positions by that length.
    std::snprintf(text, sizeof text, "%d:%02d:%02d", when.hour, when.minute, when.second);
    return text;
}

std::string TimeNameFromLongTime(std::string_view longTime) {
    std::string name(longTime);
    // Trace for "9:05:07": first=1 gives "905:07", then second=3 gives "90507"; for "14:30:05",
    // positions 2 and 4 give "143005".
    const size_t first = name.size() >= 8 ? 2 : 1;  // 3rd or 2nd character
    const size_t second = name.size() >= 8 ? 4 : 3;  // 5th or 4th of the shortened text
    // The guards leave very short texts untouched instead of erasing out of range.
    if (first < name.size()) name.erase(first, 1);
    if (second < name.size()) name.erase(second, 1);
    return name;
}

std::string AddJournalRecord(const ProgramFolder& folder, const JournalRecord& record, const JournalTime& when) {
    const std::string day = folder.JournalDayFolder(JournalDayName(when));
    std::error_code ec;
    if (!fs::is_directory(day, ec)) {
        // Only one level is created, so a missing journal folder makes this fail. The folder is
        // checked again afterwards, so success counts only when a directory is really there.
        fs::create_directory(day, ec);
        if (ec || !fs::is_directory(day))
            throw Error("Не удалось создать папку журнала " + day + (ec ? ": " + ec.message() : std::string()));
    }
    // One file per action: a record of the same second already there keeps its file.
    const std::string timeName = TimeNameFromLongTime(JournalLongTime(when));
    std::string path = JoinPath(day, timeName + ".fds");
    // Probes _2, _3, ... until the name is free; a failing existence check ends the search at that
    // name.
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
    // The same-second suffix is cut away, so "143005_2.fds" becomes "143005" and shows as
    // "14:30:05".
    if (const size_t mark = stem.find('_'); mark != std::string::npos) stem.resize(mark);
    if (stem.size() < 4) return stem;
    const size_t n = stem.size();
    // The colons go before the last four and the last two digits, so both five- and six-digit
    // names come out right.
    return stem.substr(0, n - 4) + ":" + stem.substr(n - 4, 2) + ":" + stem.substr(n - 2);
}

namespace {

// Where a record lies in the day: the time name read as the number HMMSS or HHMMSS (which
// orders like the time itself), then its same-second number (1 for the first record).
// Names that are not the journal's own go after every record, in name order.
struct RecordOrder {
    bool journalName = false;
    long time = 0;
    long sameSecond = 1;
    bool operator<(const RecordOrder& other) const {
        // Journal names sort first; names that are not journal names compare equal to each other,
        // so the stable sort keeps their listed order.
        if (journalName != other.journalName) return journalName;
        return time != other.time ? time < other.time : sameSecond < other.sameSecond;
    }
};

// At most six digits, enough for HHMMSS and small enough for long; an empty text or any non-digit
// fails.
bool ParseDigits(std::string_view text, long& value) {
    if (text.empty() || text.size() > 6) return false;
    value = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9') return false;
        value = value * 10 + (ch - '0');
    }
    return true;
}

RecordOrder OrderOf(std::string_view recordName) {
    std::string_view stem = recordName.substr(0, recordName.size() - 4);  // without ".fds"
    RecordOrder order;
    std::string_view number;
    if (const size_t mark = stem.find('_'); mark != std::string_view::npos) {
        number = stem.substr(mark + 1);
        stem = stem.substr(0, mark);
    }
    // Fewer than five digits or any non-digit yields the default order, which sorts after all
    // records.
    if (stem.size() < 5 || !ParseDigits(stem, order.time)) return {};
    // "143005_2" gives time 143005 and number 2; a name without a suffix keeps 1, so it comes just
    // before its _2.
    if (!number.empty() && !ParseDigits(number, order.sameSecond)) return {};
    order.journalName = true;
    return order;
}

}  // namespace

std::vector<JournalEntry> ReadJournalDay(const std::string& dayFolder) {
    std::vector<std::string> names = ListFiles(dayFolder, "*.fds");
    // By time, not by name: a name sorts "90507" after "143005".
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return OrderOf(a) < OrderOf(b); });
    std::vector<JournalEntry> entries;
    for (const std::string& name : names) {
        const IniFile ini(JoinPath(dayFolder, name));
        JournalEntry e;
        e.recordFile = name;
        e.time = JournalTimeText(name);
        const std::string file = ini.ReadString("Base", "File", "Нет записи");
        // Both slash kinds are cut, so a stored path written with either separator shows only the
        // file name.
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
