// The paper catalogue, the journal records, the save writer and the print placement.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/output/journal.h"
#include "core/output/paper_catalogue.h"
#include "core/output/print_geometry.h"
#include "core/output/save_result.h"
#include "core/storage/file_search.h"
#include "core/storage/ini_file.h"
#include "core/workflow/step_flow.h"
#include "core/storage/storage_test_util.h"

using namespace lixora;
using lixora::test::ReadBytes;
using lixora::test::TempFolder;
using lixora::test::WriteBytes;

TEST(PaperCatalogue, NoRuleGapsAndTheLastSection) {
    TempFolder dir;
    const std::string paper = dir / "Paper.ini";
    WriteBytes(paper,
               "[0]\r\nName=Лист 9 x 12 см\r\nWidth=120\r\nHeight=90\r\n"
               "[1]\r\nName=No\r\nWidth=1\r\n"          // named "No": hidden
               "[2]\r\nWidth=200\r\nHeight=300\r\n"     // no name: hidden
               "[4]\r\nName=После пропуска\r\nWidth=160\r\nHeight=110\r\n"
               "[20]\r\nName=Двадцатый\r\n"
               "[21]\r\nName=Не читается\r\n");
    EXPECT_EQ(LoadPaperNames(paper), (std::vector<std::string>{"Лист 9 x 12 см", "После пропуска", "Двадцатый"}));
    // The list position is the section number: "После пропуска" stands at position 1 and
    // takes its sizes from section "1"; position 2 has section "2".
    EXPECT_EQ(ReadPaperSize(paper, 0), (PaperSize{120, 90}));
    EXPECT_EQ(ReadPaperSize(paper, 1), (PaperSize{1, 150}));
    EXPECT_EQ(ReadPaperSize(paper, 2), (PaperSize{200, 300}));
    EXPECT_EQ(ReadPaperSize(paper, 3), (PaperSize{150, 150}));
    EXPECT_EQ(ReadPaperSize(paper, -1), (PaperSize{150, 150}));
    EXPECT_TRUE(LoadPaperNames(dir / "missing.ini").empty());
}

TEST(PaperCatalogue, ShippedCatalogue) {
    const std::string paper = std::string(LIXORA_SOURCE_DIR) + "/data/Paper.ini";
    EXPECT_EQ(LoadPaperNames(paper),
              (std::vector<std::string>{"Лист 9 x 12 см", "Лист 10 x 15 см", "Лист A4 (210x297 мм)"}));
    EXPECT_EQ(ReadPaperSize(paper, 1), (PaperSize{150, 100}));
    EXPECT_EQ(ReadPaperSize(paper, 2), (PaperSize{297, 210}));
}

TEST(PaperCatalogue, AddEditAndLimits) {
    TempFolder dir;
    const std::string paper = dir / "Paper.ini";
    WriteBytes(paper, "[0]\r\nName=A\r\nWidth=120\r\nHeight=90\r\n");
    EXPECT_EQ(ReadPaperForEditing(paper, 5).name, "Формат");
    EXPECT_EQ(ReadPaperForEditing(paper, 5).size, (PaperSize{150, 150}));
    WritePaper(paper, 1, {"Новый формат", {30, 800}});
    EXPECT_EQ(LoadPaperNames(paper), (std::vector<std::string>{"A", "Новый формат"}));
    EXPECT_EQ(ReadPaperForEditing(paper, 1).size, (PaperSize{30, 800}));
    WritePaper(paper, 0, {"B", {100, 150}});
    EXPECT_EQ(ReadPaperForEditing(paper, 0).name, "B");
    // Written to section 21: kept in the file, not loaded.
    WritePaper(paper, 21, {"C", {100, 100}});
    EXPECT_EQ(LoadPaperNames(paper).size(), 2u);

    const std::string before = ReadBytes(paper);
    for (PaperEntry bad : {PaperEntry{"X", {29, 100}}, PaperEntry{"X", {100, 801}}, PaperEntry{"", {100, 100}}})
        EXPECT_THROW(WritePaper(paper, 0, bad), Error);
    EXPECT_THROW(WritePaper(paper, -1, {"X", {100, 100}}), Error);
    EXPECT_EQ(ReadBytes(paper), before);
}

TEST(Journal, TimeAndDayNames) {
    struct Case {
        JournalTime when;
        const char* day;
        const char* name;
        const char* shown;
    } cases[] = {{{2026, 3, 4, 9, 5, 7}, "04.03.2026", "90507", "9:05:07"},
                 {{2026, 12, 31, 14, 30, 5}, "31.12.2026", "143005", "14:30:05"},
                 {{2026, 1, 1, 0, 0, 0}, "01.01.2026", "00000", "0:00:00"}};
    for (const Case& c : cases) {
        EXPECT_EQ(JournalDayName(c.when), c.day);
        EXPECT_EQ(TimeNameFromLongTime(JournalLongTime(c.when)), c.name);
        EXPECT_EQ(JournalTimeText(std::string(c.name) + ".fds"), c.shown);
    }
    EXPECT_EQ(TimeNameFromLongTime("09:05:07"), "090507");
    EXPECT_EQ(JournalTimeText("143005_2.fds"), "14:30:05");
}

TEST(Journal, RecordKeysAndOneFilePerActionInTheSameSecond) {
    TempFolder dir;
    std::filesystem::create_directories(dir / "Docs/BD");
    const ProgramFolder folder(dir.Path());
    const JournalTime when{2026, 12, 12, 9, 5, 7};
    const std::string first =
        AddJournalRecord(folder, {"/photos/Иванов.jpg", "Паспорт РФ", 6, kJournalActionSave}, when);
    EXPECT_EQ(first, dir.Path() + "/Docs/BD/12.12.2026/90507.fds");
    const std::string text = ReadBytes(first);
    EXPECT_EQ(text, "[Base]\r\nFile=/photos/Иванов.jpg\r\nFormat=Паспорт РФ\r\nNumber=6\r\nAction=Сохранение\r\n");

    // A print in the same second gets its own record; the first one keeps its values.
    const std::string second = AddJournalRecord(folder, {"", "Виза США", 8, kJournalActionPrint}, when);
    EXPECT_NE(second, first);
    EXPECT_EQ(ReadBytes(first), text);
    AddJournalRecord(folder, {"", "", 1, kJournalActionPrint}, {2026, 12, 12, 14, 30, 5});

    const std::vector<JournalEntry> day = ReadJournalDay(dir / "Docs/BD/12.12.2026");
    ASSERT_EQ(day.size(), 3u);
    // Listed by time: 90507 before 143005, the same-second record right after its first.
    EXPECT_EQ(day[0].time, "9:05:07");
    EXPECT_EQ(day[0].fileName, "Иванов.jpg");
    EXPECT_EQ(day[0].action, "Сохранение");
    EXPECT_EQ(day[1].time, "9:05:07");
    EXPECT_EQ(day[1].format, "Виза США");
    EXPECT_EQ(day[1].number, "8");
    EXPECT_EQ(day[1].action, "Печать");
    EXPECT_EQ(day[1].fileName, "");
    EXPECT_EQ(day[2].time, "14:30:05");
}

TEST(Journal, MissingJournalFolderIsAClearErrorAndMissingKeysShowDefaults) {
    TempFolder dir;
    const ProgramFolder folder(dir.Path());
    try {
        AddJournalRecord(folder, {"", "", 6, kJournalActionSave}, {});
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("Docs/BD"), std::string::npos) << e.what();
    }
    std::filesystem::create_directories(dir / "Docs/BD/01.01.2000");
    WriteBytes(dir / "Docs/BD/01.01.2000/101010.fds", "not an ini file");
    const auto day = ReadJournalDay(dir / "Docs/BD/01.01.2000");
    ASSERT_EQ(day.size(), 1u);
    EXPECT_EQ(day[0].time, "10:10:10");
    EXPECT_EQ(day[0].fileName, "Нет записи");
    EXPECT_EQ(day[0].format, "-");
    EXPECT_TRUE(ReadJournalDay(dir / "Docs/BD/02.01.2000").empty());
}

TEST(SaveResult, TypeFollowsTheFilterAndTheStepChoosesTheList) {
    EXPECT_EQ(kSaveFilter, "Изображение JPEG|*.jpg|BMP (без потери качества)|*.bmp|TIFF (для полиграфии)|*.tif");
    TempFolder dir;
    TBitmap32 image(40, 30, Color32(10, 200, 30, 0));  // alpha is not stored
    struct Case {
        int filter;
        const char* name;
        ImageFormat format;
    } cases[] = {{1, "a.jpg", ImageFormat::Jpeg}, {2, "b.bmp", ImageFormat::Bmp}, {3, "c.tif", ImageFormat::Tiff},
                 {2, "typed.jpg", ImageFormat::Bmp}};  // the filter wins over the typed extension
    for (const Case& c : cases) {
        const std::string path = dir / c.name;
        WriteSavedResult(image, path, c.filter);
        const ImageInfo info = ReadImageInfo(path);
        EXPECT_EQ(info.format, c.format) << c.name;
        EXPECT_EQ(info.width, 40);
        EXPECT_EQ(ReadImage(path).Pixel(0, 0) >> 24, 0xFFu);
    }
    EXPECT_EQ(SavePathWithExtension(dir / "photo", 3), dir / "photo.tif");
    EXPECT_EQ(SavePathWithExtension(dir / "photo.jpeg", 3), dir / "photo.jpeg");
    EXPECT_THROW(SaveFilterFormat(4), Error);

    // A failed write leaves the old file as it was.
    const std::string old = dir / "a.jpg";
    const std::string before = ReadBytes(old);
    EXPECT_THROW(WriteSavedResult(TBitmap32(), old, 1), Error);
    EXPECT_THROW(WriteSavedResult(image, dir / "no/such/folder.bmp", 2), Error);
    EXPECT_EQ(ReadBytes(old), before);

    EXPECT_EQ(ResultListForStep(kPrintPage), ResultList::Maket);
    EXPECT_EQ(ResultListForStep(kProcessingPage), ResultList::Ready);
    EXPECT_EQ(ResultListForStep(kFormatPage), ResultList::Ready);
}

TEST(PrintPlacement, TrueSizeCentredWhateverTheResolution) {
    // A4 printable area 8 × 11 inches at 600 and at 300 dpi; a 1182 × 1773 sheet.
    for (double dpi : {300.0, 600.0, 1200.0}) {
        const PrintPlacement p = PlaceAt300Dpi(1182, 1773, static_cast<int>(8 * dpi), static_cast<int>(11 * dpi), dpi, dpi);
        EXPECT_NEAR(p.imageWidth * kMillimetresPerInch, 100.076, 1e-9);
        EXPECT_NEAR(p.imageHeight * kMillimetresPerInch, 150.114, 1e-9);
        EXPECT_DOUBLE_EQ(p.left, (8 - 3.94) / 2);
        EXPECT_DOUBLE_EQ(p.top, (11 - 5.91) / 2);
        EXPECT_EQ(p.device.left, static_cast<int>(p.left * dpi));
        EXPECT_EQ(p.device.Width(), static_cast<int>(3.94 * dpi));
    }
    // Larger than the page: centred, hanging over on all sides.
    const PrintPlacement big = PlaceAt300Dpi(3000, 3000, 600, 600, 100, 100);
    EXPECT_DOUBLE_EQ(big.left, -2.0);
    EXPECT_EQ(big.device, (IntRect{-200, -200, 800, 800}));
    EXPECT_THROW(PlaceAt300Dpi(10, 10, 100, 100, 0, 100), Error);
}
