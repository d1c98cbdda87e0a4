/*
 * Turns one journal day into the rows the journal view and its exports show, and clears a day.
 * Each table starts with the header taken from kJournalColumns. JournalRowOf then lays each
 * entry's fields out in the same column order. ParseJournalDay checks a typed day text before it
 * is used to find the folder.
 */
#include "core/output/journal_table.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/storage/file_search.h"

namespace lixora {

JournalRow JournalHeaderRow() {
    JournalRow row;
    for (int c = 0; c < kJournalColumnCount; ++c) row[c] = kJournalColumns[c].header;
    return row;
}

JournalRow JournalRowOf(const JournalEntry& entry) {
    // The field order must follow kJournalColumns: time, file name, format, number, action.
    return {entry.time, entry.fileName, entry.format, entry.number, entry.action};
}

bool ParseJournalDay(std::string_view text, JournalTime& when) {
    // Positions are fixed, so "5.3.2024" or a text with a trailing space is refused.
    if (text.size() != 10 || text[2] != '.' || text[5] != '.') return false;
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 3, 6}, lengths[3] = {2, 2, 4};
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < lengths[p]; ++i) {
            const char ch = text[starts[p] + i];
            if (ch < '0' || ch > '9') return false;
            parts[p] = parts[p] * 10 + (ch - '0');
        }
    const int day = parts[0], month = parts[1], year = parts[2];
    if (year < 1 || month < 1 || month > 12 || day < 1) return false;
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap rule: 29.02.1900 is refused and 29.02.2000 accepted.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return false;
    when = JournalTime{year, month, day, 0, 0, 0};
    return true;
}

std::vector<JournalEntry> JournalDayEntries(const ProgramFolder& folder, const JournalTime& day) {
    return ReadJournalDay(folder.JournalDayFolder(JournalDayName(day)));
}

JournalTable JournalTableOf(const std::vector<JournalEntry>& entries) {
    JournalTable table;
    // One extra slot for the header row.
    table.rows.reserve(entries.size() + 1);
    table.rows.push_back(JournalHeaderRow());
    for (const JournalEntry& e : entries) table.rows.push_back(JournalRowOf(e));
    return table;
}

JournalTable ClearJournalDay(const ProgramFolder& folder, const JournalTime& day) {
    const std::string dayFolder = folder.JournalDayFolder(JournalDayName(day));
    JournalTable table;
    table.rows.push_back(JournalHeaderRow());
    for (const std::string& name : ListFiles(dayFolder, "*.fds")) {
        std::error_code ec;
        // The error-code form keeps a file that cannot be removed from throwing; its blank row is
        // added anyway, so the count matches the files found.
        std::filesystem::remove(JoinPath(dayFolder, name), ec);  // a file that stays is left alone
        table.rows.push_back(JournalRow{});
    }
    return table;
}

}  // namespace lixora
