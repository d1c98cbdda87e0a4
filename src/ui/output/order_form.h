#pragma once
// OrderForm "Контроль заказов": one day of the action journal in a table, the day chosen
// under "Дата заказа"; the day's records can be deleted and the table exported as a
// workbook that opens in the user's spreadsheet program. The rows, the deleting and the
// workbook are the core's (journal_table.h, journal_workbook.h).
#include <QDialog>
#include <functional>

#include "core/output/journal_table.h"
#include "core/storage/program_dir.h"

class QDateEdit;
class QPushButton;
class QTableWidget;

namespace lixora {

class OrderForm : public QDialog {
    Q_OBJECT
public:
    explicit OrderForm(ProgramFolder folder, QWidget* parent = nullptr);

    // The day chosen under "Дата заказа"; choosing another day shows it at once.
    JournalTime SelectedDay() const;
    void ChooseDay(const JournalTime& day);
    // What the table shows.
    const JournalTable& Table() const { return table_; }

    // Shows the selected day's records by time (a change of date, "Закрыть").
    void ShowSelectedDay();
    // "Экспорт в Excel": the table as a workbook, opened in the spreadsheet program.
    void ExportToWorkbook();
    // "Очистить данные за день": asks, naming the day and the number of its records, and
    // on "Да" deletes them. Returns whether they were deleted.
    bool ClearSelectedDay();

    // Opens a written workbook; returns false when nothing could open it. By default the
    // desktop's program for spreadsheets.
    using Opener = std::function<bool(const QString& path)>;
    void SetOpener(Opener opener) { opener_ = std::move(opener); }
    // The folder the exported workbooks are written to (default: the system's temporary
    // folder). A workbook stays there for the spreadsheet program to read.
    void SetExportFolder(const QString& folder) { exportFolder_ = folder; }
    // The path of the last workbook written by "Экспорт в Excel".
    const QString& LastExport() const { return lastExport_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowTable(const JournalTable& table);

    QDateEdit* dateEdit_ = nullptr;
    QTableWidget* tableView_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    QPushButton* clearDayButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;

    ProgramFolder folder_;
    JournalTable table_;
    Opener opener_;
    QString exportFolder_;
    QString lastExport_;
};

// Opens `path` in the desktop's program for its type; false when there is none.
bool OpenInDesktopProgram(const QString& path);

}  // namespace lixora
