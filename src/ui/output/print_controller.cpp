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
#include "core/imaging/rounding.h"
#include "core/output/journal.h"
#include "core/output/paper_catalogue.h"
#include "print/print_at_300dpi.h"
#include "ui/main/main_window.h"
#include "ui/output/paper_dialog.h"
#include "ui/output/save_controller.h"
#include "ui/widgets/layered_view.h"
#include "ui/widgets/qt_text.h"
#include "ui/workflow/markup_controller.h"

namespace lixora {

PrintController::PrintController(TForm1* form)
    : QObject(form), form_(form), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    printer_->setDocName(Q("Ликсора"));
    BuildPage();
    PapAdd = new TPapAdd(form);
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
    layout->addWidget(count);

    ObrLine = new QCheckBox(Q("Линии обрезки"), page_);
    ObrLine->setObjectName("ObrLine");
    Rotos = new QCheckBox(Q("Повернуть фото"), page_);
    Rotos->setObjectName("Rotos");
    for (QCheckBox* b : {ObrLine, Rotos}) {
        layout->addWidget(b);
        connect(b, &QCheckBox::clicked, this, [this]() { PrewosClick(); });
    }

    form_->BumLab = new QLabel(page_);
    form_->BumLab->setObjectName("BumLab");
    form_->BumLab->setWordWrap(true);
    layout->addWidget(form_->BumLab);

    PrintButa = new QPushButton(Q(" Печать фотографий"), page_);
    PrintButa->setObjectName("PrintButa");
    PrintButa->setToolTip(Q("Печать фото"));
    PrintButa->setMinimumHeight(36);
    connect(PrintButa, &QPushButton::clicked, this, &PrintController::PrintButaClick);
    layout->addWidget(PrintButa);
    layout->addStretch(1);
}

void PrintController::ConnectCommands() {
    if (auto* item = form_->findChild<QAction*>("MenPrint")) {
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, &PrintController::PrintButaClick);
    }
    if (auto* item = form_->findChild<QAction*>("MenuItem6")) {
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, &PrintController::MenuItem6Click);
    }
    if (auto* button = form_->findChild<QToolButton*>("SbtPrint")) {
        button->setEnabled(true);
        connect(button, &QToolButton::clicked, this, &PrintController::PrintButaClick);
    }
}

void PrintController::LoadPaperCatalogue(int position) {
    const QSignalBlocker quiet(BumList);
    BumList->clear();
    for (const std::string& name : LoadPaperNames(form_->Folder().PaperFile())) BumList->addItem(Q(name));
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
    const ProgramSettings& settings = form_->Settings();
    options.calibration = CalibrationFromStored(settings.calibration, settings.calibrationValues);
    return options;
}

void PrintController::EnterPrintStep() {
    form_->Markup->RemoveMarkup();
    form_->ImgView->ClearLayers();
    form_->ImgView->ClearMouseHandlers();
    form_->ImgView->setCursor(Qt::ArrowCursor);
    PrewosClick();
}

bool PrintController::PrewosClick() {
    // Built aside and shown only when complete: a refusal leaves the view as it was.
    TBitmap32 sheet;
    try {
        PrepareSheet(sheet, ReadPaperSize(form_->Folder().PaperFile(), SelectedPaper()), Alba->isChecked());
        layout_ = LayoutPhotos(sheet, form_->PrintPhoto, CurrentLayoutOptions());
    } catch (const Error& e) {
        QMessageBox::warning(form_, Q("Ликсора"), Q(e.what()));
        return false;
    } catch (const std::bad_alloc&) {
        QMessageBox::warning(form_, Q("Ликсора"), Q("Недостаточно памяти для листа печати"));
        return false;
    }
    ShowCountChoices();
    form_->ImgView->SetResampler(Resampler::Draft);
    form_->ImgView->SetBitmap(sheet);
    FitSheetView();
    return true;
}

void PrintController::ShowCountChoices() {
    for (size_t i = 0; i < kPhotoCountChoices.size(); ++i)
        Fot[i]->setVisible(PhotoCountChoiceVisible(kPhotoCountChoices[i], layout_.capacity));
}

void PrintController::FitSheetView() {
    LayeredView* view = form_->ImgView;
    QWidget* panel = form_->BigPan;
    const QSize client = panel->contentsRect().size();
    const double scale =
        SheetViewScale({view->Bitmap().Width(), view->Bitmap().Height()}, client.width(), client.height());
    view->SetOffset({0, 0});
    view->SetScale(scale);
    view->SizeToBitmap();
    form_->CentreView();
    view->show();
}

void PrintController::sBitBtn1Click() {
    PapAdd->BumName->setText(Q("Новый формат"));
    if (PapAdd->exec() != QDialog::Accepted) return;
    const PaperEntry entry = PapAdd->Entry();
    try {
        WritePaper(form_->Folder().PaperFile(), BumList->count(), entry);
    } catch (const Error& e) {
        QMessageBox::warning(form_, Q("Ликсора"), Q(e.what()));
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
        QMessageBox::information(form_, Q("Ликсора"), Q("Выберите формат бумаги в списке"));
        return;
    }
    PapAdd->SetEntry(ReadPaperForEditing(form_->Folder().PaperFile(), position));
    if (PapAdd->exec() != QDialog::Accepted) return;
    const PaperEntry entry = PapAdd->Entry();
    try {
        WritePaper(form_->Folder().PaperFile(), position, entry);
    } catch (const Error& e) {
        QMessageBox::warning(form_, Q("Ликсора"), Q(e.what()));
        return;
    }
    BumList->item(position)->setText(Q(entry.name));
}

void PrintController::PrintButaClick() {
    // The sheet as the layout controls say now; nothing to print without a print photo.
    if (!PrewosClick()) return;
    QPrintDialog dialog(printer_.get(), form_);
    dialog.setObjectName("Printos");
    dialog.setWindowTitle(Q("Печать"));
    // Printing to a PDF file stays available: the one way to print without a printer.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (dialog.exec() == QDialog::Accepted) {
        try {
            PrintAt300Dpi(form_->ImgView->Bitmap(), *printer_);
        } catch (const Error& e) {
            QMessageBox::warning(form_, Q("Ликсора"), Q(e.what()));
            return;
        }
    }
    form_->Saver->AddJournalRecord(kJournalActionPrint);
}

void PrintController::MenuItem6Click() {
    QPageSetupDialog dialog(printer_.get(), form_);
    dialog.setObjectName("PNSet");
    dialog.exec();
}

}  // namespace lixora
