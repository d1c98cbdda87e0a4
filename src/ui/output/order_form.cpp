/*
 * Shows one day of the action journal in a table and acts on that day. Every change of the date,
 * each showing and "Закрыть" reread the day through ShowSelectedDay. ShowTable keeps the table in
 * table_ and rebuilds the view from it; row 0 holds the column titles. Export writes table_ (what
 * is shown, not a fresh read) to a reserved file and hands its path to the opener. Clearing asks
 * first and shows the table ClearJournalDay returns.
 */
#include "ui/output/order_form.h"

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryFile>
#include <QUrl>
#include <QVBoxLayout>

#include "core/error.h"
#include "core/output/journal_workbook.h"
#include "ui/widgets/qt_text.h"

namespace lixora {

namespace {

// Only the date part is used; any time of day in the record is dropped.
QDate ToDate(const JournalTime& t) { return QDate(t.year, t.month, t.day); }

}  // namespace

bool OpenInDesktopProgram(const QString& path) {
    // The desktop opener starts even when no program takes the type: ask it first.
    const QString query = QStandardPaths::findExecutable("xdg-mime");
    if (!query.isEmpty()) {
        QProcess process;
        process.start(query, {"query", "default", QMimeDatabase().mimeTypeForFile(path).name()});
        if (process.waitForFinished(5000) && process.exitCode() == 0 &&
            process.readAllStandardOutput().trimmed().isEmpty())
            return false;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

OrderForm::OrderForm(ProgramFolder folder, QWidget* parent)
    : QDialog(parent), folder_(std::move(folder)), opener_(OpenInDesktopProgram), exportFolder_(QDir::tempPath()) {
    setObjectName("OrderForm");
    setWindowTitle(Q("Контроль заказов"));
    resize(700, 460);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* label = new QLabel(Q("Дата заказа"), this);
    dateEdit_ = new QDateEdit(QDate::currentDate(), this);
    dateEdit_->setObjectName("MyDate");
    dateEdit_->setCalendarPopup(true);
    dateEdit_->setDisplayFormat("dd.MM.yyyy");
    label->setBuddy(dateEdit_);
    top->addWidget(label);
    top->addWidget(dateEdit_);
    top->addStretch(1);
    layout->addLayout(top);

    // The columns' headers and widths.
    tableView_ = new QTableWidget(0, kJournalColumnCount, this);
    tableView_->setObjectName("OTB");
    tableView_->verticalHeader()->hide();  // no fixed column
    tableView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView_->horizontalHeader()->setStretchLastSection(false);
    layout->addWidget(tableView_, 1);

    auto* buttons = new QHBoxLayout;
    exportButton_ = new QPushButton(Q("Экспорт в Excel"), this);
    exportButton_->setObjectName("Button5");
    clearDayButton_ = new QPushButton(Q("Очистить данные за день"), this);
    clearDayButton_->setObjectName("Button7");
    closeButton_ = new QPushButton(Q("Закрыть"), this);
    closeButton_->setObjectName("Button1");
    for (QPushButton* b : {exportButton_, clearDayButton_, closeButton_}) b->setAutoDefault(false);
    buttons->addWidget(exportButton_);
    buttons->addWidget(clearDayButton_);
    buttons->addStretch(1);
    buttons->addWidget(closeButton_);
    layout->addLayout(buttons);

    // Sets the column titles and widths before any day is read, from a table built from no
    // entries.
    ShowTable(JournalTableOf({}));
    connect(dateEdit_, &QDateEdit::dateChanged, this, [this]() { ShowSelectedDay(); });
    connect(exportButton_, &QPushButton::clicked, this, &OrderForm::ExportToWorkbook);
    connect(clearDayButton_, &QPushButton::clicked, this, &OrderForm::ClearSelectedDay);
    // The day is reread before closing, so the table matches the journal at closing time.
    connect(closeButton_, &QPushButton::clicked, this, [this]() {
        ShowSelectedDay();
        accept();
    });
}

void OrderForm::ChooseDay(const JournalTime& day) { dateEdit_->setDate(ToDate(day)); }

JournalTime OrderForm::SelectedDay() const {
    const QDate d = dateEdit_->date();
    return JournalTime{d.year(), d.month(), d.day(), 0, 0, 0};
}

void OrderForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Every showing starts at today.
    const JournalTime now = JournalNow();
    // Blocks dateChanged so that setDate does not reread the day; the call below does it once.
    const QSignalBlocker quiet(dateEdit_);
    dateEdit_->setDate(ToDate(now));
    ShowSelectedDay();
}

void OrderForm::ShowTable(const JournalTable& table) {
    table_ = table;
    // clear() removes the header items too, so the titles are set again from row 0 on each call.
    tableView_->clear();
    // Data rows come from rows[1] onward, so row r of the table lands in view row r - 1.
    tableView_->setRowCount(static_cast<int>(table_.RecordCount()));
    for (int c = 0; c < kJournalColumnCount; ++c) {
        tableView_->setHorizontalHeaderItem(c, new QTableWidgetItem(Q(table_.rows[0][c])));
        tableView_->setColumnWidth(c, kJournalColumns[c].width);
    }
    for (size_t r = 1; r < table_.rows.size(); ++r)
        for (int c = 0; c < kJournalColumnCount; ++c)
            tableView_->setItem(static_cast<int>(r - 1), c, new QTableWidgetItem(Q(table_.rows[r][c])));
}

void OrderForm::ShowSelectedDay() { ShowTable(JournalTableOf(JournalDayEntries(folder_, SelectedDay()))); }

bool OrderForm::ClearSelectedDay() {
    const JournalTime day = SelectedDay();
    // Counted from the journal, not from the table shown, so the question names the records
    // actually deleted.
    const size_t records = JournalDayEntries(folder_, day).size();
    if (records == 0) {
        // Refreshes the view in case it showed records that are already gone.
        ShowSelectedDay();  // nothing to delete
        return false;
    }
    const std::string question = "Удалить записи журнала за " + JournalDayName(day) + "?\nЗаписей: " +
                                 std::to_string(records) + ". Удалённые записи восстановить нельзя.";
    if (QMessageBox::question(this, windowTitle(), Q(question), QMessageBox::Yes | QMessageBox::No, QMessageBox::No) !=
        QMessageBox::Yes)
        return false;
    // ClearJournalDay returns the table to show after the deletion.
    ShowTable(ClearJournalDay(folder_, day));
    return true;
}

void OrderForm::ExportToWorkbook() {
    const std::string day = JournalDayName(SelectedDay());
    // QTemporaryFile replaces XXXXXX with a unique suffix, so repeated exports of one day get
    // distinct .xlsx names.
    QTemporaryFile reserved(exportFolder_ + "/" + Q("Журнал " + day) + " XXXXXX.xlsx");
    reserved.setAutoRemove(false);  // the spreadsheet program reads it after this window
    QString path;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            // open() creates the file and reserves the name. It is closed again before
            // WriteJournalWorkbook writes to it by path.
            if (!reserved.open()) throw Error("Не удалось создать файл в папке " + S(exportFolder_));
            path = reserved.fileName();
            reserved.close();
            WriteJournalWorkbook(S(path), day, table_);
        } catch (const Error& e) {
            QApplication::restoreOverrideCursor();
            // A failure after the name was taken removes the partly written file.
            if (!path.isEmpty()) QFile::remove(path);
            QMessageBox::critical(this, windowTitle(), Q(e.what()));
            return;
        }
        QApplication::restoreOverrideCursor();
    }
    lastExport_ = path;
    // Without an opener, or when it finds no program, the path is shown so the file can be found
    // by hand.
    if (!opener_ || !opener_(path))
        QMessageBox::information(this, windowTitle(),
                                 Q("Не найдена программа для работы с таблицами. Таблица сохранена в файле:\n") + path);
}

}  // namespace lixora
