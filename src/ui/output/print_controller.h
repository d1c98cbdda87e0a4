#pragma once
// The print step of the main window: the paper list with "Добавить" and "Изменить", the
// orientation, the number of photos, "Линии обрезки" and "Повернуть фото"; every click
// rebuilds the sheet in the main view (PrewosClick). Also the print command with its
// dialog `Printos` and the printer setup `PNSet`. The layout rules live in the core
// (sheet_layout.h), the printing in src/print.
#include <QObject>
#include <array>
#include <memory>

#include "core/output/sheet_layout.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QListWidget;
class QPrinter;
class QPrintDialog;
class QPushButton;
class QRadioButton;
class QWidget;

namespace lixora {

class CentrePanel;
class PhotoSession;
class PaperDialog;

class PrintController : public QObject {
    Q_OBJECT
public:
    // The print page of `session`; the sheet is shown in the view of `panel`.
    PrintController(PhotoSession& session, CentrePanel* panel, QObject* parent = nullptr);
    ~PrintController() override;

    // The "Печать" page.
    QWidget* Page() const { return page_; }
    QListWidget* BumList = nullptr;
    QPushButton* sBitBtn1 = nullptr;  // "Добавить"
    QPushButton* sBitBtn2 = nullptr;  // "Изменить"
    QRadioButton* Kna = nullptr;      // "Книжная"
    QRadioButton* Alba = nullptr;     // "Альбомная"
    std::array<QRadioButton*, 6> Fot{};  // "1", "2", "3", "4", "6", "8"
    QLabel* PlacedLabel = nullptr;    // the count laid out, when fewer than chosen fit
    QCheckBox* ObrLine = nullptr;     // "Линии обрезки"
    QCheckBox* Rotos = nullptr;       // "Повернуть фото"
    QPushButton* PrintButa = nullptr;
    QLabel* BumLab = nullptr;         // the chosen format's paper requirement
    PaperDialog* PapAdd = nullptr;

    // "Требования к бумаге: ..." for a format's paper type.
    void ShowPaperRequirement(int mat);

    // Loads Paper.ini into the paper list and selects the entry at `position`.
    void LoadPaperCatalogue(int position);
    int SelectedPaper() const;
    // The checked number of photos per sheet.
    int PhotoCount() const;
    LayoutOptions CurrentLayoutOptions() const;
    const SheetLayout& LastLayout() const { return layout_; }

    // Entering the print step (after the session took the print photo).
    void EnterPrintStep();
    // The sheet of the page's choices into the main view (PhotoSession::BuildSheet). A
    // refusal (no print photo, the calibration gamma at 100, unusable paper sizes) is
    // shown and gives false, the view as it was.
    bool PrewosClick();
    void sBitBtn1Click();  // "Добавить": a new paper
    void sBitBtn2Click();  // "Изменить": the selected paper
    // The print command: rebuild the sheet, the print dialog, PrintAt300Dpi, the journal.
    void PrintButaClick();
    // "Настройки печати".
    void MenuItem6Click();

    // The printer all print jobs of this run go to; its settings persist until the end.
    QPrinter* Printer() const { return printer_.get(); }

private:
    void BuildPage();
    void FitSheetView();
    void ShowCountChoices();
    // The page's choices into the session.
    void TakeChoices();

    PhotoSession& session_;
    CentrePanel* panel_;
    QWidget* page_ = nullptr;
    QButtonGroup* countGroup_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
    SheetLayout layout_;
};

}  // namespace lixora
