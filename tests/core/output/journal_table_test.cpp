// The journal window's table of a day, clearing a day, the workbook export and
// lixora-cli journal.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "core/cli_runner.h"
#include "core/error.h"
#include "core/output/journal_table.h"
#include "core/output/journal_workbook.h"
#include "core/output/xlsx_probe.h"
#include "core/storage/storage_test_util.h"

using namespace lixora;
using lixora::test::TempFolder;
using lixora::test::WriteBytes;
using lixora::testing::ReadXlsxSheet;
using lixora::testing::RunLixoraCli;
using lixora::testing::XlsxSheet;

namespace {

constexpr JournalTime kDay{2026, 3, 5, 0, 0, 0};

// A program folder with a journal day of five records: a save and a print in the same
// second before ten o'clock, a print after ten, a record without keys and a file that is
// not an INI file at all.
struct JournalFixture {
    TempFolder dir;
    ProgramFolder folder{dir.Path()};
    std::string day = dir / "Docs/BD/05.03.2026";
    JournalFixture() {
        std::filesystem::create_directories(dir / "Docs/BD");
        AddJournalRecord(folder, {"/photos/Петров.jpg", "Паспорт РФ", 6, kJournalActionSave}, {2026, 3, 5, 9, 5, 7});
        AddJournalRecord(folder, {"C:\\Фото\\Иванов.jpg", "Виза США", 2, kJournalActionPrint}, {2026, 3, 5, 9, 5, 7});
        AddJournalRecord(folder, {"", "Удостоверение", 4, kJournalActionPrint}, {2026, 3, 5, 14, 30, 5});
        WriteBytes(day + "/120000.fds", "[Base]\r\nAction=Печать\r\n");
        WriteBytes(day + "/115959.fds", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        WriteBytes(day + "/notes.txt", "not a record");
    }
};

const JournalRow kHeader = {"Время", "Имя файла", "Формат документа", "Число фото", "Действие"};

}  // namespace

TEST(JournalTable, RowsOfADayByTimeWithTheDefaults) {
    JournalFixture f;
    const JournalTable table = JournalTableOf(JournalDayEntries(f.folder, kDay));
    // By time, although the names "90507" sort after "143005".
    const std::vector<JournalRow> expected = {
        kHeader,
        {"9:05:07", "Петров.jpg", "Паспорт РФ", "6", "Сохранение"},
        {"9:05:07", "Иванов.jpg", "Виза США", "2", "Печать"},  // the same second lists after the first
        {"11:59:59", "Нет записи", "-", "-", "-"},  // not an INI file: the defaults
        {"12:00:00", "Нет записи", "-", "-", "Печать"},
        {"14:30:05", "", "Удостоверение", "4", "Печать"},
    };
    EXPECT_EQ(table.rows, expected);
    EXPECT_TRUE(table.HeaderFixed());

    // Another day shows its own records; a day without a folder only the header.
    std::filesystem::create_directories(f.dir / "Docs/BD/06.03.2026");
    WriteBytes(f.dir / "Docs/BD/06.03.2026/100000.fds", "[Base]\r\nFile=a.jpg\r\n");
    EXPECT_EQ(JournalTableOf(JournalDayEntries(f.folder, {2026, 3, 6})).rows.size(), 2u);
    const JournalTable none = JournalTableOf(JournalDayEntries(f.folder, {2026, 3, 7}));
    EXPECT_EQ(none.rows, std::vector<JournalRow>{kHeader});
    EXPECT_FALSE(none.HeaderFixed());
    EXPECT_EQ(JournalTableOf(JournalDayEntries(f.folder, kDay)).rows, expected);
}

TEST(JournalTable, ClearingADayBlanksItsRowsAndKeepsTheFolder) {
    JournalFixture f;
    const JournalTable cleared = ClearJournalDay(f.folder, kDay);
    ASSERT_EQ(cleared.rows.size(), 6u);
    EXPECT_EQ(cleared.rows[0], kHeader);
    for (size_t r = 1; r < cleared.rows.size(); ++r) EXPECT_EQ(cleared.rows[r], JournalRow{}) << r;
    EXPECT_TRUE(cleared.HeaderFixed());
    EXPECT_TRUE(std::filesystem::is_directory(f.day));
    EXPECT_TRUE(std::filesystem::exists(f.day + "/notes.txt"));  // only records go
    const JournalTable again = JournalTableOf(JournalDayEntries(f.folder, kDay));
    EXPECT_EQ(again.rows, std::vector<JournalRow>{kHeader});
    // Clearing an empty or missing day deletes nothing and shows the header alone.
    EXPECT_EQ(ClearJournalDay(f.folder, kDay).rows.size(), 1u);
    EXPECT_EQ(ClearJournalDay(f.folder, {2026, 3, 9}).rows.size(), 1u);
}

TEST(JournalTable, DayTexts) {
    const struct {
        const char* text;
        bool valid;
        JournalTime day;
    } cases[] = {
        {"05.03.2026", true, {2026, 3, 5}},  {"29.02.2024", true, {2024, 2, 29}}, {"31.12.1999", true, {1999, 12, 31}},
        {"29.02.2026", false, {}},           {"31.04.2026", false, {}},           {"00.01.2026", false, {}},
        {"01.13.2026", false, {}},           {"5.3.2026", false, {}},             {"05/03/2026", false, {}},
        {"../../etc", false, {}},            {"05.03.2026x", false, {}},          {"", false, {}},
    };
    for (const auto& c : cases) {
        JournalTime when{};
        EXPECT_EQ(ParseJournalDay(c.text, when), c.valid) << c.text;
        if (c.valid) EXPECT_EQ(JournalDayName(when), c.text);
    }
}

TEST(JournalWorkbook, TheSheetOfADay) {
    JournalFixture f;
    const std::string path = f.dir / "day.xlsx";
    WriteJournalWorkbook(path, "05.03.2026", JournalTableOf(JournalDayEntries(f.folder, kDay)));
    const XlsxSheet sheet = ReadXlsxSheet(path);
    EXPECT_EQ(sheet.sheetCount, 1);

    // Widths of A..D in the file's units (the characters plus the cell padding), every
    // column in the 8-point font.
    const double widths[] = {10.7109375, 15.7109375, 25.7109375, 17.7109375};
    int covered = 0;
    for (const auto& column : sheet.columns) {
        EXPECT_EQ(column.fontSize, 8) << column.min;
        if (column.min == column.max && column.min <= 4) EXPECT_DOUBLE_EQ(column.width, widths[column.min - 1]);
        covered += column.max - column.min + 1;
    }
    EXPECT_EQ(covered, 16384);

    for (char c = 'A'; c <= 'J'; ++c) {
        const auto* title = sheet.Cell(std::string(1, c) + "1");
        ASSERT_NE(title, nullptr) << c;
        EXPECT_EQ(title->fontSize, 15) << c;
        EXPECT_TRUE(title->bold) << c;
        EXPECT_EQ(title->fill, "FFFFFF00") << c;
        EXPECT_EQ(title->hAlign, "center") << c;
        const auto* header = sheet.Cell(std::string(1, c) + "2");
        ASSERT_NE(header, nullptr) << c;
        EXPECT_EQ(header->fontSize, 10) << c;
        EXPECT_TRUE(header->bold) << c;
        EXPECT_EQ(header->fill, "") << c;
    }
    EXPECT_EQ(sheet.Cell("B1")->text, "Данные на 05.03.2026");
    EXPECT_EQ(sheet.Cell("A1")->text, "");
    const char* columns = "ABCDE";
    for (int c = 0; c < 5; ++c) EXPECT_EQ(sheet.Cell(std::string(1, columns[c]) + "2")->text, kHeader[c]);
    const std::vector<JournalRow> records = JournalTableOf(JournalDayEntries(f.folder, kDay)).rows;
    for (size_t r = 1; r < records.size(); ++r)
        for (int c = 0; c < 5; ++c) {
            const std::string ref = std::string(1, columns[c]) + std::to_string(r + 2);
            const auto* cell = sheet.Cell(ref);
            ASSERT_NE(cell, nullptr) << ref;
            EXPECT_EQ(cell->text, records[r][c]) << ref;
            // The number of photos is a number the spreadsheet can count with; "9:05:07" and
            // the "-" of a missing key stay text.
            const bool number = c == 3 && records[r][c] != "-";
            if (!records[r][c].empty()) EXPECT_EQ(cell->isText, !number) << ref;
            EXPECT_EQ(cell->fontSize, 8) << ref;
            EXPECT_FALSE(cell->bold) << ref;
        }
    EXPECT_EQ(sheet.lastRow, 7);
    EXPECT_EQ(sheet.Cell("F3"), nullptr);
}

TEST(JournalWorkbook, AnEmptyOrClearedDayHasTheHeaderRowOnly) {
    TempFolder dir;
    const std::string path = dir / "empty.xlsx";
    WriteJournalWorkbook(path, "07.03.2026", JournalTableOf({}));
    XlsxSheet sheet = ReadXlsxSheet(path);
    EXPECT_EQ(sheet.Cell("B1")->text, "Данные на 07.03.2026");
    EXPECT_EQ(sheet.Cell("E2")->text, "Действие");
    EXPECT_EQ(sheet.lastRow, 2);

    // The blank rows after clearing export as blank rows.
    JournalTable cleared = JournalTableOf({});
    cleared.rows.resize(3);
    WriteJournalWorkbook(path, "07.03.2026", cleared);  // over the old file
    sheet = ReadXlsxSheet(path);
    EXPECT_EQ(sheet.lastRow, 2);
    EXPECT_EQ(sheet.Cell("A3")->fontSize, 8);
}

TEST(JournalWorkbook, WholeNumbersAreNumbersAndEverythingElseText) {
    const struct {
        const char* text;
        std::optional<double> number;
    } cases[] = {
        {"6", 6.0}, {"0", 0.0}, {"-12", -12.0}, {"007", 7.0}, {"123456789012345", 123456789012345.0},
        {"-", std::nullopt}, {"", std::nullopt}, {"9:05:07", std::nullopt}, {"6 ", std::nullopt},
        {"1.5", std::nullopt}, {"+6", std::nullopt}, {"1234567890123456", std::nullopt}, {"Печать", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(WorkbookNumber(c.text), c.number) << c.text;
}

TEST(JournalWorkbook, AFileThatCannotBeWrittenIsAnErrorAndLeavesNothing) {
    TempFolder dir;
    const std::string path = dir / "missing/day.xlsx";
    EXPECT_THROW(WriteJournalWorkbook(path, "07.03.2026", JournalTableOf({})), Error);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    std::filesystem::create_directories(dir / "folder.xlsx");
    EXPECT_THROW(WriteJournalWorkbook(dir / "folder.xlsx", "07.03.2026", JournalTableOf({})), Error);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);  // no temporary file left
}

TEST(CliJournal, ListsExportsAndClearsADay) {
    JournalFixture f;
    auto run = RunLixoraCli({"--program-dir", f.dir.Path(), "journal", "--day", "05.03.2026", "--xlsx",
                             f.dir / "out.xlsx"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "{\"day\":\"05.03.2026\",\"records\":["
              "{\"time\":\"9:05:07\",\"file\":\"Петров.jpg\",\"format\":\"Паспорт РФ\",\"number\":\"6\",\"action\":\"Сохранение\"},"
              "{\"time\":\"9:05:07\",\"file\":\"Иванов.jpg\",\"format\":\"Виза США\",\"number\":\"2\",\"action\":\"Печать\"},"
              "{\"time\":\"11:59:59\",\"file\":\"Нет записи\",\"format\":\"-\",\"number\":\"-\",\"action\":\"-\"},"
              "{\"time\":\"12:00:00\",\"file\":\"Нет записи\",\"format\":\"-\",\"number\":\"-\",\"action\":\"Печать\"},"
              "{\"time\":\"14:30:05\",\"file\":\"\",\"format\":\"Удостоверение\",\"number\":\"4\",\"action\":\"Печать\"}"
              "]}\n");
    EXPECT_EQ(ReadXlsxSheet(f.dir / "out.xlsx").lastRow, 7);

    run = RunLixoraCli({"--program-dir", f.dir.Path(), "journal", "--day", "05.03.2026", "--delete"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Иванов.jpg"), std::string::npos);  // listed, then deleted
    run = RunLixoraCli({"--program-dir", f.dir.Path(), "journal", "--day=05.03.2026"});
    EXPECT_EQ(run.out, "{\"day\":\"05.03.2026\",\"records\":[]}\n");
    EXPECT_TRUE(std::filesystem::is_directory(f.day));
}

TEST(CliJournal, TodayAndMistakes) {
    JournalFixture f;
    const JournalTime now = JournalNow();
    AddJournalRecord(f.folder, {"/a/b.jpg", "Паспорт РФ", 6, kJournalActionSave}, now);
    auto run = RunLixoraCli({"--program-dir", f.dir.Path(), "journal"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"day\":\"" + JournalDayName(now) + "\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"file\":\"b.jpg\""), std::string::npos) << run.out;

    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* named;
    } cases[] = {
        {{"--day", "31.02.2026"}, 2, "--day"},
        {{"--day", "../../x"}, 2, "--day"},
        {{"--day"}, 2, "--day"},
        {{"--bogus"}, 2, "--bogus"},
        {{"--xlsx="}, 2, "--xlsx"},
        {{"extra"}, 2, "extra"},
        {{"--day", "05.03.2026", "--xlsx", f.dir / "no/such/folder.xlsx", "--delete"}, 1, "folder.xlsx"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--program-dir", f.dir.Path(), "journal"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        run = RunLixoraCli(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.named << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << c.named;
    }
    // The failed export deleted nothing.
    EXPECT_EQ(JournalDayEntries(f.folder, kDay).size(), 5u);
}
