#include "ui/output/print_controller.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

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
    BuildPage();
    PapAdd = new PaperDialog(page_);
    TakeChoices();
    connect(countGroup_, &QButtonGroup::idToggled, this, [this]() { TakeChoices(); });
}

PrintController::~PrintController() = default;

void PrintController::BuildPage() {
    page_ = new QWidget();
    page_->setObjectName("PrintPage");
    auto* layout = new QVBoxLayout(page_);

    BumList = new QListWidget(page_);
    BumList->setObjectName("BumList");
    for (const char* name : {"Лист 9 x 12 см", "Лист 10 x 15 см", "Лист A4 (210x297 мм)"}) BumList->addItem(Q(name));
    BumList->setMaximumHeight(110);
    connect(BumList, &QListWidget::currentRowChanged, this, [this]() { PrewosClick(); });
    layout->addWidget(BumList);

    auto* paperButtons = new QHBoxLayout();
    sBitBtn1 = new QPushButton(Q("Добавить"), page_);
    sBitBtn1->setObjectName("sBitBtn1");
    sBitBtn2 = new QPushButton(Q("Изменить"), page_);
    sBitBtn2->setObjectName("sBitBtn2");
    connect(sBitBtn1, &QPushButton::clicked, this, &PrintController::sBitBtn1Click);
    connect(sBitBtn2, &QPushButton::clicked, this, &PrintController::sBitBtn2Click);
    paperButtons->addWidget(sBitBtn1);
    paperButtons->addWidget(sBitBtn2);
    layout->addLayout(paperButtons);

    auto* orientation = new QGroupBox(Q("Ориентация"), page_);
    orientation->setObjectName("OrientationGroup");
    auto* orientationRow = new QHBoxLayout(orientation);
    Kna = new QRadioButton(Q("Книжная"), orientation);
    Kna->setObjectName("Kna");
    Kna->setChecked(true);
    Alba = new QRadioButton(Q("Альбомная"), orientation);
    Alba->setObjectName("Alba");
    for (QRadioButton* b : {Kna, Alba}) {
        orientationRow->addWidget(b);
        connect(b, &QRadioButton::clicked, this, [this]() { PrewosClick(); });
    }
    layout->addWidget(orientation);

    auto* count = new QGroupBox(Q("Число фотографий"), page_);
    count->setObjectName("CountGroup");
    auto* countGrid = new QGridLayout(count);
    countGroup_ = new QButtonGroup(this);
    for (size_t i = 0; i < kPhotoCountChoices.size(); ++i) {
        const QString text = QString::number(kPhotoCountChoices[i]);
        Fot[i] = new QRadioButton(text, count);
        Fot[i]->setObjectName("Fot" + text);
        countGroup_->addButton(Fot[i], static_cast<int>(i));
        countGrid->addWidget(Fot[i], static_cast<int>(i / 3), static_cast<int>(i % 3));
        connect(Fot[i], &QRadioButton::clicked, this, [this]() { PrewosClick(); });
    }
    Fot[4]->setChecked(true);  // "6"
    PlacedLabel = new QLabel(count);
    PlacedLabel->setObjectName("PlacedLabel");
    PlacedLabel->hide();
    countGrid->addWidget(PlacedLabel, 2, 0, 1, 3);
    layout->addWidget(count);

    ObrLine = new QCheckBox(Q("Линии обрезки"), page_);
    ObrLine->setObjectName("ObrLine");
    Rotos = new QCheckBox(Q("Повернуть фото"), page_);
    Rotos->setObjectName("Rotos");
    for (QCheckBox* b : {ObrLine, Rotos}) {
        layout->addWidget(b);
        connect(b, &QCheckBox::clicked, this, [this]() { PrewosClick(); });
    }

    BumLab = new QLabel(page_);
    BumLab->setObjectName("BumLab");
    BumLab->setWordWrap(true);
    layout->addWidget(BumLab);

    PrintButa = new QPushButton(Q(" Печать фотографий"), page_);
    PrintButa->setObjectName("PrintButa");
    PrintButa->setToolTip(Q("Печать фото"));
    PrintButa->setMinimumHeight(36);
    connect(PrintButa, &QPushButton::clicked, this, &PrintController::PrintButaClick);
    layout->addWidget(PrintButa);
    layout->addStretch(1);
}

void PrintController::ShowPaperRequirement(int mat) { BumLab->setText(Q(PaperRequirementLabel(mat))); }

void PrintController::LoadPaperCatalogue(int position) {
    const QSignalBlocker quiet(BumList);
    BumList->clear();
    for (const std::string& name : LoadPaperNames(session_.Folder().PaperFile())) BumList->addItem(Q(name));
    BumList->setCurrentRow(position >= 0 && position < BumList->count() ? position : -1);
}

int PrintController::SelectedPaper() const { return BumList->currentRow(); }

int PrintController::PhotoCount() const {
    const int checked = countGroup_->checkedId();
    return checked >= 0 ? kPhotoCountChoices[checked] : 6;
}

LayoutOptions PrintController::CurrentLayoutOptions() const {
    LayoutOptions options;
    options.count = PhotoCount();
    options.cutLines = ObrLine->isChecked();
    options.rotate = Rotos->isChecked();
    options.calibration = session_.MonitorCalibration();
    return options;
}

void PrintController::TakeChoices() {
    SheetChoice choice;
    choice.paper = SelectedPaper();
    choice.landscape = Alba->isChecked();
    choice.count = PhotoCount();
    choice.cutLines = ObrLine->isChecked();
    choice.rotate = Rotos->isChecked();
    session_.SetSheet(choice);
}

void PrintController::EnterPrintStep() {
    LayeredView* view = panel_->View();
    view->ClearLayers();
    view->ClearMouseHandlers();
    view->setCursor(Qt::ArrowCursor);
    PrewosClick();
}

bool PrintController::PrewosClick() {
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
    ShowCountChoices();
    panel_->View()->SetResampler(Resampler::Draft);
    FitSheetView();
    return true;
}

void PrintController::ShowCountChoices() {
    for (size_t i = 0; i < kPhotoCountChoices.size(); ++i)
        Fot[i]->setVisible(PhotoCountChoiceVisible(kPhotoCountChoices[i], layout_.capacity));
    // The choice stays for larger paper; when fewer fit, the count laid out is said.
    const bool fewer = layout_.Placed() != PhotoCount();
    PlacedLabel->setText(Q("На листе помещается: ") + QString::number(layout_.Placed()));
    PlacedLabel->setVisible(fewer);
}

void PrintController::FitSheetView() { panel_->FitSheet(); }

void PrintController::sBitBtn1Click() {
    PapAdd->BumName->setText(Q("Новый формат"));
    if (PapAdd->exec() != QDialog::Accepted) return;
    const PaperEntry entry = PapAdd->Entry();
    try {
        WritePaper(session_.Folder().PaperFile(), BumList->count(), entry);
    } catch (const Error& e) {
        QMessageBox::warning(page_->window(), Q("Ликсора"), Q(e.what()));
        return;
    }
    // The new entry is not selected.
    const int selected = BumList->currentRow();
    const QSignalBlocker quiet(BumList);
    BumList->addItem(Q(entry.name));
    BumList->setCurrentRow(selected);
}

void PrintController::sBitBtn2Click() {
    const int position = BumList->currentRow();
    if (position < 0) {
        QMessageBox::information(page_->window(), Q("Ликсора"), Q("Выберите формат бумаги в списке"));
        return;
    }
    PapAdd->SetEntry(ReadPaperForEditing(session_.Folder().PaperFile(), position));
    if (PapAdd->exec() != QDialog::Accepted) return;
    const PaperEntry entry = PapAdd->Entry();
    try {
        WritePaper(session_.Folder().PaperFile(), position, entry);
    } catch (const Error& e) {
        QMessageBox::warning(page_->window(), Q("Ликсора"), Q(e.what()));
        return;
    }
    BumList->item(position)->setText(Q(entry.name));
}

void PrintController::PrintButaClick() {
    // The sheet as the layout controls say now; nothing to print without a print photo.
    if (!PrewosClick()) return;
    QPrintDialog dialog(printer_.get(), page_->window());
    dialog.setObjectName("Printos");
    dialog.setWindowTitle(Q("Печать"));
    // Printing to a PDF file stays available: the one way to print without a printer.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (dialog.exec() == QDialog::Accepted) {
        try {
            PrintAt300Dpi(session_.Shown(), *printer_);
        } catch (const Error& e) {
            QMessageBox::warning(page_->window(), Q("Ликсора"), Q(e.what()));
            return;
        }
    }
    WriteJournalRecord(session_, kJournalActionPrint, page_->window());
}

void PrintController::MenuItem6Click() {
    QPageSetupDialog dialog(printer_.get(), page_->window());
    dialog.setObjectName("PNSet");
    dialog.exec();
}

}  // namespace lixora
