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
    MyDate = new QDateEdit(QDate::currentDate(), this);
    MyDate->setObjectName("MyDate");
    MyDate->setCalendarPopup(true);
    MyDate->setDisplayFormat("dd.MM.yyyy");
    label->setBuddy(MyDate);
    top->addWidget(label);
    top->addWidget(MyDate);
    top->addStretch(1);
    layout->addLayout(top);

    // FormCreate: the columns' headers and widths.
    OTB = new QTableWidget(0, kJournalColumnCount, this);
    OTB->setObjectName("OTB");
    OTB->verticalHeader()->hide();  // no fixed column
    OTB->setEditTriggers(QAbstractItemView::NoEditTriggers);
    OTB->setSelectionBehavior(QAbstractItemView::SelectRows);
    OTB->horizontalHeader()->setStretchLastSection(false);
    layout->addWidget(OTB, 1);

    auto* buttons = new QHBoxLayout;
    Button5 = new QPushButton(Q("Экспорт в Excel"), this);
    Button5->setObjectName("Button5");
    Button7 = new QPushButton(Q("Очистить данные за день"), this);
    Button7->setObjectName("Button7");
    Button1 = new QPushButton(Q("Закрыть"), this);
    Button1->setObjectName("Button1");
    for (QPushButton* b : {Button5, Button7, Button1}) b->setAutoDefault(false);
    buttons->addWidget(Button5);
    buttons->addWidget(Button7);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    layout->addLayout(buttons);

    ShowTable(JournalTableOf({}));
    connect(MyDate, &QDateEdit::dateChanged, this, [this]() { Button1Click(); });
    connect(Button5, &QPushButton::clicked, this, &OrderForm::Button5Click);
    connect(Button7, &QPushButton::clicked, this, &OrderForm::Button7Click);
    connect(Button1, &QPushButton::clicked, this, [this]() {
        Button1Click();
        accept();
    });
}

JournalTime OrderForm::SelectedDay() const {
    const QDate d = MyDate->date();
    return JournalTime{d.year(), d.month(), d.day(), 0, 0, 0};
}

void OrderForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormActivate: every showing starts at today.
    const JournalTime now = JournalNow();
    const QSignalBlocker quiet(MyDate);
    MyDate->setDate(ToDate(now));
    Button1Click();
}

void OrderForm::ShowTable(const JournalTable& table) {
    table_ = table;
    OTB->clear();
    OTB->setRowCount(static_cast<int>(table_.RecordCount()));
    for (int c = 0; c < kJournalColumnCount; ++c) {
        OTB->setHorizontalHeaderItem(c, new QTableWidgetItem(Q(table_.rows[0][c])));
        OTB->setColumnWidth(c, kJournalColumns[c].width);
    }
    for (size_t r = 1; r < table_.rows.size(); ++r)
        for (int c = 0; c < kJournalColumnCount; ++c)
            OTB->setItem(static_cast<int>(r - 1), c, new QTableWidgetItem(Q(table_.rows[r][c])));
}

void OrderForm::Button1Click() { ShowTable(JournalTableOf(JournalDayEntries(folder_, SelectedDay()))); }

void OrderForm::Button7Click() { ShowTable(ClearJournalDay(folder_, SelectedDay())); }

void OrderForm::Button5Click() {
    const std::string day = JournalDayName(SelectedDay());
    QTemporaryFile reserved(exportFolder_ + "/" + Q("Журнал " + day) + " XXXXXX.xlsx");
    reserved.setAutoRemove(false);  // the spreadsheet program reads it after this window
    QString path;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            if (!reserved.open()) throw Error("Не удалось создать файл в папке " + S(exportFolder_));
            path = reserved.fileName();
            reserved.close();
            WriteJournalWorkbook(S(path), day, table_);
        } catch (const Error& e) {
            QApplication::restoreOverrideCursor();
            if (!path.isEmpty()) QFile::remove(path);
            QMessageBox::critical(this, windowTitle(), Q(e.what()));
            return;
        }
        QApplication::restoreOverrideCursor();
    }
    lastExport_ = path;
    if (!opener_ || !opener_(path))
        QMessageBox::information(this, windowTitle(),
                                 Q("Не найдена программа для работы с таблицами. Таблица сохранена в файле:\n") + path);
}

}  // namespace lixora
