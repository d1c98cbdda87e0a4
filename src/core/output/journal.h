#pragma once
// The action journal: one small INI file per save or print, Docs/BD/<day>/<time>.fds
// under the program folder, with the keys "File", "Format", "Number" and "Action" in
// section "Base".
//
// The day is dd.mm.yyyy, the time name the time H:mm:ss without its colons (9:05:07 →
// 90507, 14:30:05 → 143005). A second action within the same second does not replace the
// first record: it goes to <time>_2.fds (then _3, ...), which lists right after it and
// shows the same time, so the journal counts every action.
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/program_dir.h"

namespace lixora {

inline const std::string kJournalActionSave = "Сохранение";
inline const std::string kJournalActionPrint = "Печать";

struct JournalTime {
    int year = 2000, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
};
// The local time now.
JournalTime JournalNow();

// "dd.mm.yyyy", the short date of the day folders.
std::string JournalDayName(const JournalTime& when);
// "H:mm:ss", the long time.
std::string JournalLongTime(const JournalTime& when);
// The record name from a long time text: with 8 or more characters the 3rd and then the
// 5th character of the shortened text are removed, otherwise the 2nd and then the 4th;
// for H:mm:ss and HH:mm:ss exactly the two colons.
std::string TimeNameFromLongTime(std::string_view longTime);

struct JournalRecord {
    std::string file;    // full path of the current photo, empty when none
    std::string format;  // caption of the selected document format
    int number = 6;      // photos per sheet chosen on the print step
    std::string action;  // kJournalActionSave or kJournalActionPrint
};

// Writes one record for `when`: creates the day folder when missing (one level: the
// journal folder Docs/BD must exist) and writes the four keys in one go. Returns the path
// of the record. Failures give lixora::Error naming the folder or file.
std::string AddJournalRecord(const ProgramFolder& folder, const JournalRecord& record, const JournalTime& when);

// A record as the journal shows it.
struct JournalEntry {
    std::string recordFile;  // name of the .fds file
    std::string time;        // "14:30:05"
    std::string fileName;    // "File" without its folder, "Нет записи" when missing
    std::string format;      // "Format", "-" when missing
    std::string number;      // "Number", "-" when missing
    std::string action;      // "Action", "-" when missing
};

// "143005" → "14:30:05", "90507" → "9:05:07"; a same-second record "143005_2" shows the
// same time. Accepts the name with or without ".fds".
std::string JournalTimeText(std::string_view recordName);

// Every *.fds record of a day folder, by time: 9:05:07 before 14:30:05, a same-second
// record right after its first; files not named as records after all of them, by name.
// A missing folder gives none.
std::vector<JournalEntry> ReadJournalDay(const std::string& dayFolder);

}  // namespace lixora
