#pragma once
// The table of "Контроль заказов": one day of the action journal as the window, the
// workbook export and lixora-cli show it. Row 0 is the header; every record adds a row.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/output/journal.h"
#include "core/storage/program_dir.h"

namespace lixora {

struct JournalColumn {
    const char* header;
    int width;  // pixels in the window's grid
};

inline constexpr int kJournalColumnCount = 5;
inline constexpr std::array<JournalColumn, kJournalColumnCount> kJournalColumns = {{
    {"Время", 80},
    {"Имя файла", 150},
    {"Формат документа", 180},
    {"Число фото", 120},
    {"Действие", 100},
}};

using JournalRow = std::array<std::string, kJournalColumnCount>;

struct JournalTable {
    std::vector<JournalRow> rows;  // rows[0] the header, then one row per record
    // The header row is fixed (not scrolled) when the day had at least one record.
    bool HeaderFixed() const { return rows.size() > 1; }
    size_t RecordCount() const { return rows.empty() ? 0 : rows.size() - 1; }
};

JournalRow JournalHeaderRow();
JournalRow JournalRowOf(const JournalEntry& entry);

// Parses a day as the journal names its folders, "dd.mm.yyyy", into `when` (time 0:00:00).
// Anything else, or a date that does not exist, gives false.
bool ParseJournalDay(std::string_view text, JournalTime& when);

// The day's records by time (ReadJournalDay) with the defaults for missing keys.
std::vector<JournalEntry> JournalDayEntries(const ProgramFolder& folder, const JournalTime& day);
// The table for those records: the header and one row per record.
JournalTable JournalTableOf(const std::vector<JournalEntry>& entries);

// Deletes every record of the day ("Очистить данные за день"): the header and one blank
// row per record file found. A file that cannot be deleted stays without a word; its row
// is blanked all the same. The day folder stays.
JournalTable ClearJournalDay(const ProgramFolder& folder, const JournalTime& day);

}  // namespace lixora
