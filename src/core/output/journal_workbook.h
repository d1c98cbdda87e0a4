#pragma once
// "Экспорт в Excel": the journal table as a workbook of one sheet. Columns A..D are 10, 15,
// 25 and 17 characters wide and every column uses an 8-point font; row 1 (A1:J1) is 15-point
// bold on yellow, centred, with "Данные на " and the day in B1; row 2 (A2:J2) is 10-point
// bold and holds the headers; the records follow from row 3. A cell whose text is a whole
// number (the number of photos) is written as a number, so that the spreadsheet can
// count with it; the rest as text.
#include <optional>
#include <string>
#include <string_view>

#include "core/output/journal_table.h"

namespace lixora {

inline const std::string kJournalSheetTitle = "Данные на ";

// Writes the workbook to `path` (.xlsx) through a temporary file beside it and a rename,
// so a failure leaves no half file. `dayText` is the day as "dd.mm.yyyy". Failures give
// lixora::Error naming the file.
// The value of a cell that holds a whole number written in plain digits ("6", "-12"),
// for the workbook to store as a number; nothing for any other text ("9:05:07", "-").
std::optional<double> WorkbookNumber(std::string_view text);

void WriteJournalWorkbook(const std::string& path, const std::string& dayText, const JournalTable& table);

}  // namespace lixora
