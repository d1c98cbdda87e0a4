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

std::vector<std::vector<QString>> Rows(const QTableWidget* table) {
    std::vector<std::vector<QString>> rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        std::vector<QString> row;
        for (int c = 0; c < table->columnCount(); ++c) row.push_back(table->item(r, c) ? table->item(r, c)->text() : QString());
        rows.push_back(row);
    }
    return rows;
}

QDate Today() {
    const JournalTime now = JournalNow();
    return QDate(now.year, now.month, now.day);
}

// Today: a save before ten o'clock and a print in the same second; another day: one record.
struct JournalDays {
    TempProgramFolder dir;
    ProgramFolder folder{dir.Str()};
    JournalTime today = JournalNow();
    JournalTime other{2025, 1, 15, 16, 0, 1};
    JournalDays() {
        JournalTime early = today;
        early.hour = 9, early.minute = 5, early.second = 7;
        AddJournalRecord(folder, {dir.Str() + "/Петров.jpg", "Паспорт РФ", 6, kJournalActionSave}, early);
        AddJournalRecord(folder, {dir.Str() + "/Петров.jpg", "Паспорт РФ", 4, kJournalActionPrint}, early);
        AddJournalRecord(folder, {"/x/Сидоров.jpg", "Виза США", 2, kJournalActionPrint}, other);
    }
};

const std::vector<QString> kSave = {"9:05:07", "Петров.jpg", "Паспорт РФ", "6", "Сохранение"};
const std::vector<QString> kPrint = {"9:05:07", "Петров.jpg", "Паспорт РФ", "4", "Печать"};

}  // namespace

TEST(OrderForm, ShowsTodayOnEveryShowingAndAnotherDayAtOnce) {
    JournalDays days;
    OrderForm form(days.folder);
    form.MyDate->setDate(QDate(2020, 1, 1));
    form.show();
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Контроль заказов"));
    EXPECT_EQ(form.MyDate->date(), Today());
    const char* headers[] = {"Время", "Имя файла", "Формат документа", "Число фото", "Действие"};
    const int widths[] = {80, 150, 180, 120, 100};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(form.OTB->horizontalHeaderItem(c)->text(), QString::fromUtf8(headers[c]));
        EXPECT_EQ(form.OTB->columnWidth(c), widths[c]);
    }
    EXPECT_EQ(Rows(form.OTB), (std::vector<std::vector<QString>>{kSave, kPrint}));

    form.MyDate->setDate(QDate(2025, 1, 15));  // shown at once
    EXPECT_EQ(Rows(form.OTB), (std::vector<std::vector<QString>>{
                                  {"16:00:01", "Сидоров.jpg", "Виза США", "2", "Печать"}}));
    form.MyDate->setDate(QDate(2025, 1, 16));
    EXPECT_EQ(form.OTB->rowCount(), 0);
    EXPECT_EQ(form.OTB->columnCount(), 5);

    // Closed on another day, shown again: today.
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    form.show();
    EXPECT_EQ(form.MyDate->date(), Today());
    EXPECT_EQ(form.OTB->rowCount(), 2);
}

TEST(OrderForm, ClearingTheDayBlanksTheRowsWithoutAQuestion) {
    JournalDays days;
    OrderForm form(days.folder);
    form.show();
    QTest::mouseClick(form.Button7, Qt::LeftButton);  // a question would block here
    EXPECT_EQ(Rows(form.OTB), (std::vector<std::vector<QString>>(2, std::vector<QString>(5))));
    const std::string dayFolder = days.folder.JournalDayFolder(JournalDayName(days.today));
    EXPECT_TRUE(std::filesystem::is_directory(dayFolder));
    EXPECT_TRUE(ReadJournalDay(dayFolder).empty());
    form.Button1Click();
    EXPECT_EQ(form.OTB->rowCount(), 0);
    // The other day keeps its record.
    EXPECT_EQ(ReadJournalDay(days.folder.JournalDayFolder("15.01.2025")).size(), 1u);
}

TEST(OrderForm, ExportWritesTheWorkbookAndOpensIt) {
    JournalDays days;
    OrderForm form(days.folder);
    form.SetExportFolder(QString::fromStdString(days.dir.Str()));
    QString opened;
    form.SetOpener([&](const QString& path) {
        opened = path;
        return true;
    });
    form.show();
    QTest::mouseClick(form.Button5, Qt::LeftButton);
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_EQ(opened, form.LastExport());
    EXPECT_TRUE(opened.endsWith(".xlsx"));
    const XlsxSheet sheet = ReadXlsxSheet(opened.toStdString());
    EXPECT_EQ(sheet.Cell("B1")->text, "Данные на " + JournalDayName(days.today));
    EXPECT_EQ(sheet.Cell("A2")->text, "Время");
    EXPECT_EQ(sheet.Cell("E4")->text, "Печать");
    EXPECT_EQ(sheet.lastRow, 4);

    // Nothing opens it: the file stays and the message names it.
    form.SetOpener([](const QString&) { return false; });
    form.MyDate->setDate(QDate(2025, 1, 16));  // an empty day: the header row only
    QString text;
    AnswerNextMessageBox(QMessageBox::Ok, &text);
    QTest::mouseClick(form.Button5, Qt::LeftButton);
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
    AnswerNextModal([&](QWidget* modal) {
        auto* journal = qobject_cast<OrderForm*>(modal);
        seen = journal == form->Journal();
        if (journal) journal->Button1->click();
        else modal->close();
    });
    item->trigger();
    EXPECT_TRUE(seen);
}
