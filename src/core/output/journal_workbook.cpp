#include "core/output/journal_workbook.h"

#include <xlsxwriter.h>

#include "core/error.h"
#include "core/storage/atomic_file.h"

namespace lixora {

namespace {

constexpr int kLastStyledColumn = 9;  // A..J: the title and header rows are styled this far
constexpr double kColumnWidths[4] = {10, 15, 25, 17};
constexpr double kSheetFontSize = 8;
constexpr double kTitleFontSize = 15;
constexpr double kHeaderFontSize = 10;
constexpr lxw_color_t kTitleFill = 0xFFFF00;  // colour index 6 of the standard palette
// Row heights that fit the fonts, as a spreadsheet program sizes them when the font changes.
constexpr double kTitleRowHeight = 19.5;
constexpr double kHeaderRowHeight = 12.75;
constexpr double kRecordRowHeight = 11.25;

std::string Reason(lxw_error error) { return lxw_strerror(error); }

}  // namespace

void WriteJournalWorkbook(const std::string& path, const std::string& dayText, const JournalTable& table) {
    AtomicFile out(path);  // the workbook is written into its temporary file, then renamed
    lxw_workbook* book = workbook_new(out.TempPath().c_str());
    if (!book) throw Error("Не удалось записать файл " + path);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Лист1");

    lxw_format* sheetFont = workbook_add_format(book);
    format_set_font_size(sheetFont, kSheetFontSize);
    lxw_format* title = workbook_add_format(book);
    format_set_font_size(title, kTitleFontSize);
    format_set_bold(title);
    format_set_pattern(title, LXW_PATTERN_SOLID);
    format_set_bg_color(title, kTitleFill);
    format_set_align(title, LXW_ALIGN_CENTER);
    lxw_format* header = workbook_add_format(book);
    format_set_font_size(header, kHeaderFontSize);
    format_set_bold(header);

    lxw_error error = LXW_NO_ERROR;
    auto check = [&](lxw_error e) {
        if (e != LXW_NO_ERROR && error == LXW_NO_ERROR) error = e;
    };
    if (!sheet) error = LXW_ERROR_MEMORY_MALLOC_FAILED;
    if (sheet) {
        // Every column in the small font; the first four with their widths.
        for (int c = 0; c < 4; ++c) check(worksheet_set_column(sheet, c, c, kColumnWidths[c], sheetFont));
        check(worksheet_set_column(sheet, 4, LXW_COL_MAX - 1, LXW_DEF_COL_WIDTH, sheetFont));

        check(worksheet_set_row(sheet, 0, kTitleRowHeight, nullptr));
        for (int c = 0; c <= kLastStyledColumn; ++c)
            check(c == 1 ? worksheet_write_string(sheet, 0, c, (kJournalSheetTitle + dayText).c_str(), title)
                         : worksheet_write_blank(sheet, 0, c, title));

        // Table row r goes to sheet row r + 2 (0-based r + 1): the header in row 2.
        for (size_t r = 0; r < table.rows.size(); ++r) {
            const lxw_row_t row = static_cast<lxw_row_t>(r + 1);
            lxw_format* font = r == 0 ? header : sheetFont;
            check(worksheet_set_row(sheet, row, r == 0 ? kHeaderRowHeight : kRecordRowHeight, nullptr));
            for (int c = 0; c < kJournalColumnCount; ++c) {
                const std::string& text = table.rows[r][c];
                check(text.empty() ? worksheet_write_blank(sheet, row, c, font)
                                   : worksheet_write_string(sheet, row, c, text.c_str(), font));
            }
            if (r == 0)
                for (int c = kJournalColumnCount; c <= kLastStyledColumn; ++c)
                    check(worksheet_write_blank(sheet, row, c, header));
        }
        if (table.rows.empty()) {
            check(worksheet_set_row(sheet, 1, kHeaderRowHeight, nullptr));
            for (int c = 0; c <= kLastStyledColumn; ++c) check(worksheet_write_blank(sheet, 1, c, header));
        }
    }
    const lxw_error closed = workbook_close(book);  // writes the file and frees the book
    check(closed);
    if (error != LXW_NO_ERROR) throw Error("Не удалось записать файл " + path + ": " + Reason(error));
    out.Commit();
}

}  // namespace lixora
