/*
 * Builds and drives the print step's control page: the paper list, orientation, photo count,
 * options and further photos placed on the sheet. Each control change goes through RebuildSheet.
 * It copies every control into the session's SheetChoice by TakeChoices, asks the session to lay
 * out the sheet and keeps the result in layout_ for the count buttons and the view. The paper list
 * mirrors the paper file in the program folder, which AddPaper and EditPaper write before the list
 * changes. PrintSheet rebuilds once more, prints the session's shown picture at 300 dpi and
 * records the main photo and each added one in the journal.
 */
#include "ui/output/print_controller.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/output/journal.h"
#include "core/output/paper_catalogue.h"
#include "core/workflow/doc_format.h"
#include "core/workflow/photo_session.h"
#include "print/print_at_300dpi.h"
#include "ui/output/paper_dialog.h"
#include "ui/output/save_controller.h"
#include "ui/widgets/centre_panel.h"
#include "ui/widgets/layered_view.h"
#include "ui/widgets/qt_text.h"

namespace lixora {

PrintController::PrintController(PhotoSession& session, CentrePanel* panel, QObject* parent)
    : QObject(parent), session_(session), panel_(panel), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    printer_->setDocName(Q("Ликсора"));
    // The page must exist first: the paper dialog below is parented to page_.
    BuildPage();
    paperDialog_ = new PaperDialog(page_);
    // The session gets the initial choice before any layout is built.
    TakeChoices();
    // idToggled fires for the button turned off and for the one turned on, so the session's count
    // follows each change. The buttons' clicked signals do the rebuilding.
    connect(countGroup_, &QButtonGroup::idToggled, this, [this]() { TakeChoices(); });
}

PrintController::~PrintController() = default;

void PrintController::BuildPage() {
    // Created without a parent; the widget it is placed in takes it over.
    page_ = new QWidget();
    page_->setObjectName("PrintPage");
    auto* layout = new QVBoxLayout(page_);

    paperList_ = new QListWidget(page_);
    paperList_->setObjectName("BumList");
    // Starting entries only; LoadPaperCatalogue replaces them with the names read from the paper
    // file.
    for (const char* name : {"Лист 9 x 12 см", "Лист 10 x 15 см", "Лист A4 (210x297 мм)"}) paperList_->addItem(Q(name));
    paperList_->setMaximumHeight(110);
    // Each change of the selected paper rebuilds the sheet, except changes made under a signal
    // blocker.
    connect(paperList_, &QListWidget::currentRowChanged, this, [this]() { RebuildSheet(); });
    layout->addWidget(paperList_);

    auto* paperButtons = new QHBoxLayout();
    addPaperButton_ = new QPushButton(Q("Добавить"), page_);
    addPaperButton_->setObjectName("sBitBtn1");
    editPaperButton_ = new QPushButton(Q("Изменить"), page_);
    editPaperButton_->setObjectName("sBitBtn2");
    connect(addPaperButton_, &QPushButton::clicked, this, &PrintController::AddPaper);
    connect(editPaperButton_, &QPushButton::clicked, this, &PrintController::EditPaper);
    paperButtons->addWidget(addPaperButton_);
    paperButtons->addWidget(editPaperButton_);
    layout->addLayout(paperButtons);

    auto* orientation = new QGroupBox(Q("Ориентация"), page_);
    orientation->setObjectName("OrientationGroup");
    auto* orientationRow = new QHBoxLayout(orientation);
    portraitButton_ = new QRadioButton(Q("Книжная"), orientation);
    portraitButton_->setObjectName("Kna");
    portraitButton_->setChecked(true);
    landscapeButton_ = new QRadioButton(Q("Альбомная"), orientation);
    landscapeButton_->setObjectName("Alba");
    for (QRadioButton* b : {portraitButton_, landscapeButton_}) {
        orientationRow->addWidget(b);
        connect(b, &QRadioButton::clicked, this, [this]() { RebuildSheet(); });
    }
    layout->addWidget(orientation);

    auto* count = new QGroupBox(Q("Число фотографий"), page_);
    count->setObjectName("CountGroup");
    auto* countGrid = new QGridLayout(count);
    // The button ids are indexes into kPhotoCountChoices. The fill button gets id
    // kPhotoCountChoices.size(), which PhotoCount checks for before using an id as an index.
    countGroup_ = new QButtonGroup(this);
    for (size_t i = 0; i < kPhotoCountChoices.size(); ++i) {
        const QString text = QString::number(kPhotoCountChoices[i]);
        countButtons_[i] = new QRadioButton(text, count);
        countButtons_[i]->setObjectName("Fot" + text);
        countGroup_->addButton(countButtons_[i], static_cast<int>(i));
        // Three per row: index 4 goes to row 1, column 1.
        countGrid->addWidget(countButtons_[i], static_cast<int>(i / 3), static_cast<int>(i % 3));
        connect(countButtons_[i], &QRadioButton::clicked, this, [this]() { RebuildSheet(); });
    }
    countButtons_[4]->setChecked(true);  // "6"
    fillButton_ = new QRadioButton(Q("Заполнить"), count);
    fillButton_->setObjectName("FillSheet");
    countGroup_->addButton(fillButton_, static_cast<int>(kPhotoCountChoices.size()));
    countGrid->addWidget(fillButton_, 2, 0, 1, 3);
    connect(fillButton_, &QRadioButton::clicked, this, [this]() { RebuildSheet(); });
    placedLabel_ = new QLabel(count);
    placedLabel_->setObjectName("PlacedLabel");
    placedLabel_->hide();
    countGrid->addWidget(placedLabel_, 3, 0, 1, 3);
    layout->addWidget(count);

    cutLinesBox_ = new QCheckBox(Q("Линии обрезки"), page_);
    cutLinesBox_->setObjectName("ObrLine");
    turnPhotoBox_ = new QCheckBox(Q("Повернуть фото"), page_);
    turnPhotoBox_->setObjectName("Rotos");
    rulerBox_ = new QCheckBox(Q("Линейка"), page_);
    rulerBox_->setObjectName("RulerBox");
    for (QCheckBox* b : {cutLinesBox_, turnPhotoBox_, rulerBox_}) {
        layout->addWidget(b);
        connect(b, &QCheckBox::clicked, this, [this]() { RebuildSheet(); });
    }

    // Further ready photos on the same sheet.
    sheetPhotoList_ = new QListWidget(page_);
    sheetPhotoList_->setObjectName("SheetPhotoList");
    sheetPhotoList_->setMaximumHeight(80);
    sheetPhotoList_->hide();
    auto* sheetPhotoButtons = new QHBoxLayout();
    addToSheetButton_ = new QPushButton(Q("Добавить на лист…"), page_);
    addToSheetButton_->setObjectName("AddToSheetButton");
    removeFromSheetButton_ = new QPushButton(Q("Убрать с листа"), page_);
    removeFromSheetButton_->setObjectName("RemoveFromSheetButton");
    removeFromSheetButton_->hide();
    connect(addToSheetButton_, &QPushButton::clicked, this, &PrintController::ChoosePhotoToAdd);
    connect(removeFromSheetButton_, &QPushButton::clicked, this,
            [this]() { RemovePhotoFromSheet(sheetPhotoList_->currentRow()); });
    sheetPhotoButtons->addWidget(addToSheetButton_);
    sheetPhotoButtons->addWidget(removeFromSheetButton_);
    layout->addLayout(sheetPhotoButtons);
    layout->addWidget(sheetPhotoList_);

    paperRequirement_ = new QLabel(page_);
    paperRequirement_->setObjectName("BumLab");
    paperRequirement_->setWordWrap(true);
    layout->addWidget(paperRequirement_);

    printButton_ = new QPushButton(Q(" Печать фотографий"), page_);
    printButton_->setObjectName("PrintButa");
    printButton_->setToolTip(Q("Печать фото"));
    printButton_->setMinimumHeight(36);
    connect(printButton_, &QPushButton::clicked, this, &PrintController::PrintSheet);
    layout->addWidget(printButton_);
    webExportButton_ = new QPushButton(Q("Сохранить для электронной подачи…"), page_);
    webExportButton_->setObjectName("webExportButton");
    webExportButton_->setToolTip(Q("Фотография без листа, файлом для электронной подачи"));
    connect(webExportButton_, &QPushButton::clicked, this, &PrintController::webExportRequested);
    layout->addWidget(webExportButton_);
    layout->addStretch(1);
}

void PrintController::ShowPaperRequirement(int mat) { paperRequirement_->setText(Q(PaperRequirementLabel(mat))); }

void PrintController::LoadPaperCatalogue(int position) {
    // With signals blocked, neither the clearing nor the new selection rebuilds the sheet here.
    const QSignalBlocker quiet(paperList_);
    paperList_->clear();
    for (const std::string& name : LoadPaperNames(session_.Folder().PaperFile())) paperList_->addItem(Q(name));
    // A position outside the loaded list selects no paper (-1).
    paperList_->setCurrentRow(position >= 0 && position < paperList_->count() ? position : -1);
}

int PrintController::SelectedPaper() const { return paperList_->currentRow(); }

QStringList PrintController::PaperNames() const {
    QStringList names;
    for (int i = 0; i < paperList_->count(); ++i) names << paperList_->item(i)->text();
    return names;
}

void PrintController::ChoosePaper(int position) { paperList_->setCurrentRow(position); }

QString PrintController::PaperRequirementText() const { return paperRequirement_->text(); }

void PrintController::ChoosePhotoCount(int count) {
    // The fill mode and each offered count rebuild at once. A count matching neither changes
    // nothing.
    if (count == kFillSheet) {
        fillButton_->setChecked(true);
        RebuildSheet();
    }
    for (size_t i = 0; i < kPhotoCountChoices.size(); ++i)
        if (kPhotoCountChoices[i] == count) {
            countButtons_[i]->setChecked(true);
            RebuildSheet();
        }
}

bool PrintController::PhotoCountOffered(int count) const {
    for (size_t i = 0; i < kPhotoCountChoices.size(); ++i)
        if (kPhotoCountChoices[i] == count) return !countButtons_[i]->isHidden();
    return false;
}

QString PrintController::PlacedCountText() const { return placedLabel_->isHidden() ? QString() : placedLabel_->text(); }

void PrintController::SetLandscape(bool landscape) {
    (landscape ? landscapeButton_ : portraitButton_)->setChecked(true);
    RebuildSheet();
}

void PrintController::SetCutLines(bool on) {
    cutLinesBox_->setChecked(on);
    RebuildSheet();
}

void PrintController::SetPhotoTurned(bool on) {
    turnPhotoBox_->setChecked(on);
    RebuildSheet();
}

void PrintController::SetRuler(bool on) {
    rulerBox_->setChecked(on);
    RebuildSheet();
}

void PrintController::ChoosePhotoToAdd() {
    const QString path = QFileDialog::getOpenFileName(page_->window(), Q("Добавить на лист"), QString(),
                                                      Q("Изображения (*.jpg *.jpeg *.png *.bmp *.tif *.tiff *.psd)"));
    if (path.isEmpty()) return;
    bool ok = false;
    // One to a hundred copies, 1 by default; cancelling adds nothing.
    const int copies = QInputDialog::getInt(page_->window(), Q("Добавить на лист"), Q("Число копий:"), 1, 1, 100, 1, &ok);
    if (ok) AddPhotoToSheet(path, copies);
}

bool PrintController::AddPhotoToSheet(const QString& path, int copies) {
    SheetPhoto photo;
    photo.path = path.toStdString();
    photo.copies = copies;
    try {
        // The photo is decoded once here and shared by every later layout that includes it.
        photo.photo = std::make_shared<const TBitmap32>(ReadImage(photo.path));
    } catch (const Error& e) {
        QMessageBox::warning(page_->window(), Q("Ликсора"), Q(e.what()));
        return false;
    } catch (const std::bad_alloc&) {
        QMessageBox::warning(page_->window(), Q("Ликсора"), Q("Недостаточно памяти: ") + path);
        return false;
    }
    sheetPhotos_.push_back(std::move(photo));
    // The photo is pushed first because RebuildSheet reads sheetPhotos_ through TakeChoices.
    if (!RebuildSheet()) {
        // The message said what did not fit; the sheet stays as it was.
        sheetPhotos_.pop_back();
        // The session's choice still held the refused photo; taking the choices again removes it
        // there too.
        TakeChoices();
        return false;
    }
    ShowSheetPhotos();
    return true;
}

void PrintController::RemovePhotoFromSheet(int position) {
    // Any row outside the list, including -1 for no selection, is ignored.
    if (position < 0 || position >= static_cast<int>(sheetPhotos_.size())) return;
    sheetPhotos_.erase(sheetPhotos_.begin() + position);
    ShowSheetPhotos();
    RebuildSheet();
}

QStringList PrintController::SheetPhotoFiles() const {
    QStringList files;
    for (const SheetPhoto& photo : sheetPhotos_) files << Q(photo.path);
    return files;
}

void PrintController::ShowSheetPhotos() {
    sheetPhotoList_->clear();
    for (const SheetPhoto& photo : sheetPhotos_)
        sheetPhotoList_->addItem(QFileInfo(Q(photo.path)).fileName() + Q(" × ") + QString::number(photo.copies));
    sheetPhotoList_->setVisible(!sheetPhotos_.empty());
    removeFromSheetButton_->setVisible(!sheetPhotos_.empty());
    // Keeps a current row while photos remain, so "Убрать с листа" always has one to act on.
    if (!sheetPhotos_.empty() && sheetPhotoList_->currentRow() < 0) sheetPhotoList_->setCurrentRow(0);
}

int PrintController::PhotoCount() const {
    if (fillButton_->isChecked()) return kFillSheet;
    const int checked = countGroup_->checkedId();
    // With no button checked (-1), the count defaults to 6.
    return checked >= 0 ? kPhotoCountChoices[checked] : 6;
}

LayoutOptions PrintController::CurrentLayoutOptions() const {
    LayoutOptions options;
    options.count = PhotoCount();
    options.cutLines = cutLinesBox_->isChecked();
    options.rotate = turnPhotoBox_->isChecked();
    options.ruler = rulerBox_->isChecked();
    options.others = sheetPhotos_;
    // The monitor calibration is the one option here that comes from the session, not from the
    // page's controls.
    options.calibration = session_.MonitorCalibration();
    return options;
}

void PrintController::TakeChoices() {
    SheetChoice choice;
    choice.paper = SelectedPaper();
    choice.landscape = landscapeButton_->isChecked();
    choice.count = PhotoCount();
    choice.cutLines = cutLinesBox_->isChecked();
    choice.rotate = turnPhotoBox_->isChecked();
    choice.ruler = rulerBox_->isChecked();
    choice.others = sheetPhotos_;
    session_.SetSheet(choice);
}

void PrintController::EnterPrintStep() {
    LayeredView* view = panel_->View();
    // Drops what the previous step drew on the shared view and its mouse handling, so the sheet is
    // shown alone.
    view->ClearLayers();
    view->ClearMouseHandlers();
    view->setCursor(Qt::ArrowCursor);
    RebuildSheet();
}

bool PrintController::RebuildSheet() {
    // The layout is built from the session's choice, so the controls are copied into it first.
    TakeChoices();
    // Built aside and shown only when complete: a refusal leaves the view as it was.
    QWidget* window = page_->window();
    try {
        layout_ = session_.BuildSheet();
    } catch (const Error& e) {
        QMessageBox::warning(window, Q("Ликсора"), Q(e.what()));
        return false;
    } catch (const std::bad_alloc&) {
        QMessageBox::warning(window, Q("Ликсора"), Q("Недостаточно памяти для листа печати"));
        return false;
    }
    if (PhotoCount() == kFillSheet) {
        // The journal records the number of copies the sheet took.
        SheetChoice placed = session_.Sheet();
        // In fill mode the stored count becomes the number of positions laid out, e.g. 8 when
        // eight copies fit, while PhotoCount still reports kFillSheet from the button.
        placed.count = static_cast<int>(layout_.positions.size());
        session_.SetSheet(placed);
    }
    ShowCountChoices();
    // Draft resampling is used for showing the sheet on screen.
    panel_->View()->SetResampler(Resampler::Draft);
    FitSheetView();
    return true;
}

void PrintController::ShowCountChoices() {
    for (size_t i = 0; i < kPhotoCountChoices.size(); ++i)
        countButtons_[i]->setVisible(PhotoCountChoiceVisible(kPhotoCountChoices[i], layout_.capacity));
    // The choice stays for larger paper; when fewer fit, the count laid out is said.
    const bool fewer = PhotoCount() != kFillSheet && static_cast<int>(layout_.positions.size()) != PhotoCount();
    placedLabel_->setText(Q("На листе помещается: ") + QString::number(layout_.Placed()));
    placedLabel_->setVisible(fewer);
}

void PrintController::FitSheetView() { panel_->FitSheet(); }

void PrintController::AddPaper() {
    paperDialog_->SetName(Q("Новый формат"));
    if (paperDialog_->exec() != QDialog::Accepted) return;
    const PaperEntry entry = paperDialog_->Entry();
    try {
        // Written at index count(), that is, after the last existing entry, matching the list item
        // added below.
        WritePaper(session_.Folder().PaperFile(), paperList_->count(), entry);
    } catch (const Error& e) {
        QMessageBox::warning(page_->window(), Q("Ликсора"), Q(e.what()));
        return;
    }
    // The new entry is not selected.
    const int selected = paperList_->currentRow();
    // Blocked so that adding the item and restoring the previous row do not rebuild the sheet.
    const QSignalBlocker quiet(paperList_);
    paperList_->addItem(Q(entry.name));
    paperList_->setCurrentRow(selected);
}

void PrintController::EditPaper() {
    const int position = paperList_->currentRow();
    if (position < 0) {
        QMessageBox::information(page_->window(), Q("Ликсора"), Q("Выберите формат бумаги в списке"));
        return;
    }
    // The dialog is filled from the paper file, not from the list text, so the sizes shown are
    // those stored for that row.
    paperDialog_->SetEntry(ReadPaperForEditing(session_.Folder().PaperFile(), position));
    if (paperDialog_->exec() != QDialog::Accepted) return;
    const PaperEntry entry = paperDialog_->Entry();
    try {
        WritePaper(session_.Folder().PaperFile(), position, entry);
    } catch (const Error& e) {
        QMessageBox::warning(page_->window(), Q("Ликсора"), Q(e.what()));
        return;
    }
    // The list text changes only after the file holds the new entry.
    paperList_->item(position)->setText(Q(entry.name));
}

void PrintController::PrintSheet() {
    // The sheet as the layout controls say now; nothing to print without a print photo.
    if (!RebuildSheet()) return;
    QPrintDialog dialog(printer_.get(), page_->window());
    dialog.setObjectName("Printos");
    dialog.setWindowTitle(Q("Печать"));
    // Printing to a PDF file stays available: the one way to print without a printer.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (dialog.exec() == QDialog::Accepted) {
        // A PDF file gets a page of the sheet's paper; the printer's own page comes back after.
        const QPageLayout printerPage = printer_->pageLayout();
        const bool toFile = printer_->outputFormat() == QPrinter::PdfFormat;
        if (toFile) {
            const SheetChoice& sheet = session_.Sheet();
            const PaperSize paper =
                SheetMillimetres(ReadPaperSize(session_.Folder().PaperFile(), sheet.paper), sheet.landscape);
            const QPageSize size(QSizeF(paper.width, paper.height), QPageSize::Millimeter, QString(),
                                 QPageSize::ExactMatch);
            // Portrait with the already oriented size and no margins, so the page is exactly the
            // sheet.
            printer_->setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF()));
        }
        try {
            PrintAt300Dpi(session_.Shown(), *printer_);
        } catch (const Error& e) {
            if (toFile) printer_->setPageLayout(printerPage);
            QMessageBox::warning(page_->window(), Q("Ликсора"), Q(e.what()));
            return;
        }
        if (toFile) printer_->setPageLayout(printerPage);
    }
    // Records the session's photo; in fill mode its count is the placed number set by
    // RebuildSheet.
    WriteJournalRecord(session_, kJournalActionPrint, page_->window());
    // Each further photo on the sheet is recorded with its own file and copies.
    for (const SheetPhoto& photo : sheetPhotos_) {
        JournalRecord record;
        record.file = photo.path;
        // Further photos carry no document format; their number is their copies.
        record.format.clear();
        record.number = photo.copies;
        record.action = kJournalActionPrint;
        try {
            AddJournalRecord(session_.Folder(), record, JournalNow());
        } catch (const Error& e) {
            QMessageBox::warning(page_->window(), Q("Ликсора"), Q(e.what()));
            // The first failed record stops the loop, and the photos after it go unrecorded.
            return;
        }
    }
}

void PrintController::PrinterSetup() {
    // The dialog edits the same printer object, so its settings are used by the next print.
    QPageSetupDialog dialog(printer_.get(), page_->window());
    dialog.setObjectName("PNSet");
    dialog.exec();
}

}  // namespace lixora
