#pragma once
// The print step of the main window: the paper list with "Добавить" and "Изменить", the
// orientation, the number of photos (or "Заполнить"), "Линии обрезки", "Повернуть фото",
// "Линейка" and the further photos of "Добавить на лист…"; every click
// rebuilds the sheet in the main view (RebuildSheet). Also the print command with its
// dialog and the printer setup. The layout rules live in the core
// (sheet_layout.h), the printing in src/print.
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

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

    // "Требования к бумаге: ..." for a format's paper type, and the text shown.
    void ShowPaperRequirement(int mat);
    QString PaperRequirementText() const;

    // Loads Paper.ini into the paper list and selects the entry at `position`.
    void LoadPaperCatalogue(int position);
    // The paper list's captions, and the selected entry (−1 for none).
    QStringList PaperNames() const;
    int SelectedPaper() const;
    // Selects the paper at `position`: the sheet is rebuilt.
    void ChoosePaper(int position);
    // "Добавить": a new paper through "Формат бумаги", appended to Paper.ini and the list
    // (not selected).
    void AddPaper();
    // "Изменить": the selected paper through "Формат бумаги", written back to its section.
    void EditPaper();

    // The checked number of photos per sheet, and checking another (1, 2, 3, 4, 6 or 8, or
    // kFillSheet for "Заполнить": as many as fit).
    int PhotoCount() const;
    void ChoosePhotoCount(int count);
    // Whether the choice `count` is offered: "1" always, the others while they fit.
    bool PhotoCountOffered(int count) const;
    // "На листе помещается: N" when fewer copies fit than are chosen; empty otherwise.
    QString PlacedCountText() const;
    // "Альбомная" or "Книжная", "Линии обрезки", "Повернуть фото": each rebuilds the sheet.
    void SetLandscape(bool landscape);
    void SetCutLines(bool on);
    void SetPhotoTurned(bool on);
    // "Линейка": a 50 mm scale in the sheet's bottom margin.
    void SetRuler(bool on);

    // "Добавить на лист…": a further ready photo (any format) with its number of copies,
    // packed with the print photo's copies at its own size. A file that cannot be read,
    // or copies that do not fit, are said in a message and leave the sheet as it was
    // (false).
    bool AddPhotoToSheet(const QString& path, int copies);
    // "Убрать с листа": the further photo at `position` taken off the sheet.
    void RemovePhotoFromSheet(int position);
    // The further photos' files, in the order added.
    QStringList SheetPhotoFiles() const;

    LayoutOptions CurrentLayoutOptions() const;
    const SheetLayout& LastLayout() const { return layout_; }

    // Entering the print step (after the session took the print photo).
    void EnterPrintStep();
    // The sheet of the page's choices into the main view (PhotoSession::BuildSheet). A
    // refusal (no print photo, the calibration gamma at 100, unusable paper sizes) is
    // shown and gives false, the view as it was.
    bool RebuildSheet();
    // The print command: rebuild the sheet, the print dialog, PrintAt300Dpi, the journal
    // (a record for the print photo and one for each further photo, with its copies).
    // Printed to a PDF file, the page is the sheet's paper, so the file holds the sheet at
    // its true size (a 10 × 15 cm sheet on a 10 × 15 cm page).
    void PrintSheet();
    // "Настройки печати".
    void PrinterSetup();

    // The printer all print jobs of this run go to; its settings persist until the end.
    QPrinter* Printer() const { return printer_.get(); }

signals:
    // "Сохранить для электронной подачи…": the print photo is wanted as a web photo.
    void webExportRequested();

private:
    void BuildPage();
    void FitSheetView();
    void ShowCountChoices();
    // The page's choices into the session.
    void TakeChoices();
    // The file chooser and the number of copies for "Добавить на лист…".
    void ChoosePhotoToAdd();
    void ShowSheetPhotos();

    PhotoSession& session_;
    CentrePanel* panel_;
    QWidget* page_ = nullptr;
    QListWidget* paperList_ = nullptr;
    QPushButton* addPaperButton_ = nullptr;
    QPushButton* editPaperButton_ = nullptr;
    QRadioButton* portraitButton_ = nullptr;
    QRadioButton* landscapeButton_ = nullptr;
    std::array<QRadioButton*, 6> countButtons_{};  // "1", "2", "3", "4", "6", "8"
    QRadioButton* fillButton_ = nullptr;          // "Заполнить"
    QButtonGroup* countGroup_ = nullptr;
    QLabel* placedLabel_ = nullptr;  // the count laid out, when fewer than chosen fit
    QCheckBox* cutLinesBox_ = nullptr;
    QCheckBox* turnPhotoBox_ = nullptr;
    QCheckBox* rulerBox_ = nullptr;
    QPushButton* addToSheetButton_ = nullptr;
    QPushButton* removeFromSheetButton_ = nullptr;
    QListWidget* sheetPhotoList_ = nullptr;  // the further photos, "name × copies"
    std::vector<SheetPhoto> sheetPhotos_;
    QPushButton* printButton_ = nullptr;
    QPushButton* webExportButton_ = nullptr;
    QLabel* paperRequirement_ = nullptr;  // the chosen format's paper requirement
    PaperDialog* paperDialog_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
    SheetLayout layout_;
};

}  // namespace lixora
