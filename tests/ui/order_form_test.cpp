// "Контроль заказов": the day's table, another day, clearing a day, the workbook export
// and its fallback, and "Журнал действий" opening the window.
#include <gtest/gtest.h>

#include <QAction>
#include <QDateEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>

#include "core/output/journal_table.h"
#include "core/output/xlsx_probe.h"
#include "ui/main/main_window.h"
#include "ui/output/order_form.h"
#include "ui/ui_test_support.h"

using namespace lixora;
using namespace lixora::testing;

namespace {

// Reads the table cell by cell; a cell without an item reads as an empty string, so blanked rows
// compare equal to rows of five empty strings.
std::vector<std::vector<QString>> Rows(const QTableWidget* table) {
    std::vector<std::vector<QString>> rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        std::vector<QString> row;
        for (int c = 0; c < table->columnCount(); ++c) row.push_back(table->item(r, c) ? table->item(r, c)->text() : QString());
        rows.push_back(row);
    }
    return rows;
}

// The day chosen in the window, as the journal names it.
std::string DayOf(const OrderForm& form) { return JournalDayName(form.SelectedDay()); }

QTableWidget* TableOf(OrderForm& form) { return form.findChild<QTableWidget*>("OTB"); }

QPushButton* ButtonOf(OrderForm& form, const char* name) { return form.findChild<QPushButton*>(name); }

// Today: a save before ten o'clock and a print in the same second; another day: one record.
struct JournalDays {
    // Members are initialised in declaration order, so dir exists before folder takes its path,
    // and today is read before the constructor body runs.
    TempProgramFolder dir;
    ProgramFolder folder{dir.Str()};
    JournalTime today = JournalNow();
    JournalTime other{2025, 1, 15, 16, 0, 1};
    JournalDays() {
        // Both records for today share 9:05:07, so their table order is the order in which they
        // were added: save, then print.
        JournalTime early = today;
        early.hour = 9, early.minute = 5, early.second = 7;
        AddJournalRecord(folder, {dir.Str() + "/Петров.jpg", "Паспорт РФ", 6, kJournalActionSave}, early);
        AddJournalRecord(folder, {dir.Str() + "/Петров.jpg", "Паспорт РФ", 4, kJournalActionPrint}, early);
        // This record's path lies outside the program folder; the table still shows only its file
        // name.
        AddJournalRecord(folder, {"/x/Сидоров.jpg", "Виза США", 2, kJournalActionPrint}, other);
    }
};

// Hours appear without a leading zero, 9:05:07 rather than 09:05:07, and files appear by name
// only, without their folder.
const std::vector<QString> kSave = {"9:05:07", "Петров.jpg", "Паспорт РФ", "6", "Сохранение"};
const std::vector<QString> kPrint = {"9:05:07", "Петров.jpg", "Паспорт РФ", "4", "Печать"};

}  // namespace

TEST(OrderForm, ShowsTodayOnEveryShowingAndAnotherDayAtOnce) {
    JournalDays days;
    OrderForm form(days.folder);
    // A day chosen before the first show is replaced by today once the window is shown.
    form.ChooseDay({2020, 1, 1});
    form.show();
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Контроль заказов"));
    EXPECT_EQ(DayOf(form), JournalDayName(days.today));
    QTableWidget* table = TableOf(form);
    ASSERT_NE(table, nullptr);
    const char* headers[] = {"Время", "Имя файла", "Формат документа", "Число фото", "Действие"};
    const int widths[] = {80, 150, 180, 120, 100};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(table->horizontalHeaderItem(c)->text(), QString::fromUtf8(headers[c]));
        EXPECT_EQ(table->columnWidth(c), widths[c]);
    }
    EXPECT_EQ(Rows(table), (std::vector<std::vector<QString>>{kSave, kPrint}));

    form.ChooseDay({2025, 1, 15});  // shown at once
    EXPECT_EQ(Rows(table), (std::vector<std::vector<QString>>{
                               {"16:00:01", "Сидоров.jpg", "Виза США", "2", "Печать"}}));
    form.ChooseDay({2025, 1, 16});
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(table->columnCount(), 5);

    // Closed on another day, shown again: today.
    QTest::mouseClick(ButtonOf(form, "Button1"), Qt::LeftButton);  // "Закрыть"
    // Closing hides the window; showing it again resets the day to today and reloads its two rows.
    EXPECT_FALSE(form.isVisible());
    form.show();
    EXPECT_EQ(DayOf(form), JournalDayName(days.today));
    EXPECT_EQ(table->rowCount(), 2);
}

TEST(OrderForm, ClearingTheDayAsksNamingTheDayAndItsRecordsThenBlanksTheRows) {
    JournalDays days;
    OrderForm form(days.folder);
    form.show();
    const std::string dayFolder = days.folder.JournalDayFolder(JournalDayName(days.today));

    // "Нет": nothing is deleted.
    QString question;
    // The box is answered No and its text is kept; that text must name the day and give the record
    // count.
    AnswerNextMessageBox(QMessageBox::No, &question);
    QTest::mouseClick(ButtonOf(form, "Button7"), Qt::LeftButton);  // "Очистить данные за день"
    EXPECT_TRUE(question.contains(QString::fromStdString(JournalDayName(days.today)))) << question.toStdString();
    EXPECT_TRUE(question.contains(QString::fromUtf8("Записей: 2"))) << question.toStdString();
    EXPECT_EQ(ReadJournalDay(dayFolder).size(), 2u);
    EXPECT_EQ(Rows(TableOf(form)), (std::vector<std::vector<QString>>{kSave, kPrint}));

    // After Yes the rows stay but their cells are emptied; the day folder is kept with no records,
    // and only ShowSelectedDay removes the rows.
    AnswerNextMessageBox(QMessageBox::Yes);
    QTest::mouseClick(ButtonOf(form, "Button7"), Qt::LeftButton);
    EXPECT_EQ(Rows(TableOf(form)), (std::vector<std::vector<QString>>(2, std::vector<QString>(5))));
    EXPECT_TRUE(std::filesystem::is_directory(dayFolder));
    EXPECT_TRUE(ReadJournalDay(dayFolder).empty());
    form.ShowSelectedDay();
    EXPECT_EQ(TableOf(form)->rowCount(), 0);
    // An empty day has nothing to delete and asks nothing (a question would block here).
    EXPECT_FALSE(form.ClearSelectedDay());
    // The other day keeps its record.
    EXPECT_EQ(ReadJournalDay(days.folder.JournalDayFolder("15.01.2025")).size(), 1u);
}

TEST(OrderForm, ExportWritesTheWorkbookAndOpensIt) {
    JournalDays days;
    OrderForm form(days.folder);
    // The export goes to the test folder, and the opener is replaced so that the path handed to it
    // is recorded instead of being opened.
    form.SetExportFolder(QString::fromStdString(days.dir.Str()));
    QString opened;
    form.SetOpener([&](const QString& path) {
        opened = path;
        return true;
    });
    form.show();
    QTest::mouseClick(ButtonOf(form, "Button5"), Qt::LeftButton);  // "Экспорт в Excel"
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_EQ(opened, form.LastExport());
    EXPECT_TRUE(opened.endsWith(".xlsx"));
    // Row 1 holds the title in B1, row 2 the headers, and rows 3 and 4 the save and print records,
    // so lastRow is 4; D3 holds 6 as a number.
    const XlsxSheet sheet = ReadXlsxSheet(opened.toStdString());
    EXPECT_EQ(sheet.Cell("B1")->text, "Данные на " + JournalDayName(days.today));
    EXPECT_EQ(sheet.Cell("A2")->text, "Время");
    EXPECT_EQ(sheet.Cell("E4")->text, "Печать");
    EXPECT_FALSE(sheet.Cell("D3")->isText);  // the number of photos as a number
    EXPECT_EQ(sheet.Cell("D3")->text, "6");
    EXPECT_EQ(sheet.lastRow, 4);

    // Nothing opens it: the file stays and the message names it.
    form.SetOpener([](const QString&) { return false; });
    // With an opener that fails, the export still writes a new file under a different name and
    // reports its path in a message; an empty day gives the title and header rows only, so lastRow
    // is 2.
    form.ChooseDay({2025, 1, 16});  // an empty day: the header row only
    QString text;
    AnswerNextMessageBox(QMessageBox::Ok, &text);
    form.ExportToWorkbook();
    ASSERT_FALSE(form.LastExport().isEmpty());
    EXPECT_NE(form.LastExport(), opened);
    EXPECT_TRUE(text.contains(form.LastExport())) << text.toStdString();
    const XlsxSheet empty = ReadXlsxSheet(form.LastExport().toStdString());
    EXPECT_EQ(empty.Cell("B1")->text, "Данные на 16.01.2025");
    EXPECT_EQ(empty.lastRow, 2);
}

TEST(OrderForm, JournalItemOpensTheWindow) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1200, 900));
    auto* item = form->findChild<QAction*>("JournalItem");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(item->text(), QString::fromUtf8("Журнал действий"));
    bool seen = false;
    // The handler closes the journal through its own Button1 when the modal is the form's
    // OrderForm, and closes anything else directly, so trigger() returns either way.
    AnswerNextModal([&](QWidget* modal) {
        auto* journal = qobject_cast<OrderForm*>(modal);
        seen = journal == form->Journal();
        if (journal) journal->findChild<QPushButton*>("Button1")->click();
        else modal->close();
    });
    item->trigger();
    EXPECT_TRUE(seen);
}
