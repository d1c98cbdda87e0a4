#include "core/output/journal_workbook.h"

#include <dlfcn.h>
#include <type_traits>
#include <xlsxwriter.h>

#include "core/error.h"
#include "core/storage/atomic_file.h"

namespace lixora {

namespace {

// libxlsxwriter, with the zip and crypto libraries it pulls in, is opened when the first
// workbook is written: every start of the programs would otherwise pay for loading and
// relocating them, and most never export the journal.
struct XlsxWriter {
    decltype(&::workbook_new) workbook_new;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet;
    decltype(&::workbook_add_format) workbook_add_format;
    decltype(&::workbook_close) workbook_close;
    decltype(&::format_set_font_size) format_set_font_size;
    decltype(&::format_set_bold) format_set_bold;
    decltype(&::format_set_pattern) format_set_pattern;
    decltype(&::format_set_bg_color) format_set_bg_color;
    decltype(&::format_set_align) format_set_align;
    decltype(&::worksheet_set_column) worksheet_set_column;
    decltype(&::worksheet_set_row) worksheet_set_row;
    decltype(&::worksheet_write_string) worksheet_write_string;
    decltype(&::worksheet_write_blank) worksheet_write_blank;
    decltype(&::worksheet_write_number) worksheet_write_number;
    decltype(&::lxw_strerror) lxw_strerror;
};

XlsxWriter OpenXlsxWriter() {
    void* library = dlopen(LIXORA_XLSXWRITER_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw Error(std::string("Не удалось загрузить библиотеку " LIXORA_XLSXWRITER_SONAME ": ") + dlerror());
    // Kept loaded for the rest of the process, as a linked library would be.
    auto symbol = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        if (!function) throw Error(std::string("В библиотеке " LIXORA_XLSXWRITER_SONAME " нет функции ") + name);
    };
    XlsxWriter x{};
    symbol(x.workbook_new, "workbook_new");
    symbol(x.workbook_add_worksheet, "workbook_add_worksheet");
    symbol(x.workbook_add_format, "workbook_add_format");
    symbol(x.workbook_close, "workbook_close");
    symbol(x.format_set_font_size, "format_set_font_size");
    symbol(x.format_set_bold, "format_set_bold");
    symbol(x.format_set_pattern, "format_set_pattern");
    symbol(x.format_set_bg_color, "format_set_bg_color");
    symbol(x.format_set_align, "format_set_align");
    symbol(x.worksheet_set_column, "worksheet_set_column");
    symbol(x.worksheet_set_row, "worksheet_set_row");
    symbol(x.worksheet_write_string, "worksheet_write_string");
    symbol(x.worksheet_write_blank, "worksheet_write_blank");
    symbol(x.worksheet_write_number, "worksheet_write_number");
    symbol(x.lxw_strerror, "lxw_strerror");
    return x;
}

// Opened once; a failure is reported and tried again at the next export.
const XlsxWriter& Xlsx() {
    static const XlsxWriter writer = OpenXlsxWriter();
    return writer;
}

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

std::string Reason(lxw_error error) { return Xlsx().lxw_strerror(error); }

}  // namespace

std::optional<double> WorkbookNumber(std::string_view text) {
    const size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    // Up to 15 digits: every such number is exact in the workbook's doubles.
    if (text.size() == start || text.size() - start > 15) return std::nullopt;
    double value = 0;
    for (size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return start ? -value : value;
}

void WriteJournalWorkbook(const std::string& path, const std::string& dayText, const JournalTable& table) {
    const XlsxWriter& x = Xlsx();
    AtomicFile out(path);  // the workbook is written into its temporary file, then renamed
    lxw_workbook* book = x.workbook_new(out.TempPath().c_str());
    if (!book) throw Error("Не удалось записать файл " + path);
    lxw_worksheet* sheet = x.workbook_add_worksheet(book, "Лист1");

    lxw_format* sheetFont = x.workbook_add_format(book);
    x.format_set_font_size(sheetFont, kSheetFontSize);
    lxw_format* title = x.workbook_add_format(book);
    x.format_set_font_size(title, kTitleFontSize);
    x.format_set_bold(title);
    x.format_set_pattern(title, LXW_PATTERN_SOLID);
    x.format_set_bg_color(title, kTitleFill);
    x.format_set_align(title, LXW_ALIGN_CENTER);
    lxw_format* header = x.workbook_add_format(book);
    x.format_set_font_size(header, kHeaderFontSize);
    x.format_set_bold(header);

    lxw_error error = LXW_NO_ERROR;
    auto check = [&](lxw_error e) {
        if (e != LXW_NO_ERROR && error == LXW_NO_ERROR) error = e;
    };
    if (!sheet) error = LXW_ERROR_MEMORY_MALLOC_FAILED;
    if (sheet) {
        // Every column in the small font; the first four with their widths.
        for (int c = 0; c < 4; ++c) check(x.worksheet_set_column(sheet, c, c, kColumnWidths[c], sheetFont));
        check(x.worksheet_set_column(sheet, 4, LXW_COL_MAX - 1, LXW_DEF_COL_WIDTH, sheetFont));

        check(x.worksheet_set_row(sheet, 0, kTitleRowHeight, nullptr));
        for (int c = 0; c <= kLastStyledColumn; ++c)
            check(c == 1 ? x.worksheet_write_string(sheet, 0, c, (kJournalSheetTitle + dayText).c_str(), title)
                         : x.worksheet_write_blank(sheet, 0, c, title));

        // Table row r goes to sheet row r + 2 (0-based r + 1): the header in row 2.
        for (size_t r = 0; r < table.rows.size(); ++r) {
            const lxw_row_t row = static_cast<lxw_row_t>(r + 1);
            lxw_format* font = r == 0 ? header : sheetFont;
            check(x.worksheet_set_row(sheet, row, r == 0 ? kHeaderRowHeight : kRecordRowHeight, nullptr));
            for (int c = 0; c < kJournalColumnCount; ++c) {
                const std::string& text = table.rows[r][c];
                const std::optional<double> number = r == 0 ? std::nullopt : WorkbookNumber(text);
                if (text.empty())
                    check(x.worksheet_write_blank(sheet, row, c, font));
                else if (number)
                    check(x.worksheet_write_number(sheet, row, c, *number, font));
                else
                    check(x.worksheet_write_string(sheet, row, c, text.c_str(), font));
            }
            if (r == 0)
                for (int c = kJournalColumnCount; c <= kLastStyledColumn; ++c)
                    check(x.worksheet_write_blank(sheet, row, c, header));
        }
        if (table.rows.empty()) {
            check(x.worksheet_set_row(sheet, 1, kHeaderRowHeight, nullptr));
            for (int c = 0; c <= kLastStyledColumn; ++c) check(x.worksheet_write_blank(sheet, 1, c, header));
        }
    }
    const lxw_error closed = x.workbook_close(book);  // writes the file and frees the book
    check(closed);
    if (error != LXW_NO_ERROR) throw Error("Не удалось записать файл " + path + ": " + Reason(error));
    out.Commit();
}

}  // namespace lixora
