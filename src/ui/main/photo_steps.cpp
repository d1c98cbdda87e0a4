// Opening a photo, the markup step and the crop render of the main window.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <new>

#include "core/error.h"
#include "ui/main/main_window.h"
#include "ui/widgets/centre_panel.h"
#include "ui/widgets/file_dialog_columns.h"
#include "ui/widgets/layered_view.h"
#include "ui/widgets/qt_text.h"
#include "ui/processing/processing_controller.h"
#include "ui/workflow/markup_controller.h"

namespace lixora {

namespace {
const char* const kOpenFilter =
    "Common Graphic Files (*.jpg *.jpeg *.png *.tif *.tiff *.bmp *.psd);;"
    "All Files (*.*);;"
    "JPEG Bitmap (*.jpg *.jpeg);;"
    "Portable Network Graphics (*.png);;"
    "TIFF Bitmap (*.tif *.tiff);;"
    "Windows Bitmap (*.bmp);;"
    "Photoshop PSD (*.psd)";
}  // namespace

void MainWindow::SelectPage(int page) {
    syncingPages_ = true;
    PhotoTab->setTabVisible(page, true);
    PhotoTab->setCurrentIndex(page);
    syncingPages_ = false;
}

bool MainWindow::LoadPhoto(const std::string& path, int kind) {
    const QSize client = BigPan->ClientSize();
    int page = kFormatPage;
    try {
        // Only the preview of a source photo is read now; the crop reads the photo again.
        page = session_.OpenPhoto(path, kind, {client.width(), client.height()});
    } catch (const Error& e) {
        QMessageBox::warning(this, Q("Ликсора"), Q(e.what()));
        return false;
    } catch (const std::bad_alloc&) {
        QMessageBox::warning(this, Q("Ликсора"), Q("Недостаточно памяти, чтобы открыть " + path));
        return false;
    }
    markup_->RemoveMarkup();
    BigPan->HideWarning();
    BigPan->View()->SetResampler(kind == kSavedSheet ? Resampler::Draft : Resampler::Nearest);
    NextBut->setEnabled(true);
    SelectPage(page);
    ShowStatus(0, Q(path));
    if (kind == kSourcePhoto)
        BigPan->ShowUnscaled();
    else
        BigPan->FitToPanel();
    UpdateStepTabs();
    if (kind == kSourcePhoto) SelectPage(kFormatPage);
    markup_->SetupMagnifier();
    return true;
}

void MainWindow::N6Click() {
    const QString name = ChooseFileToOpen(this, Q("Открыть фото"), openDialogPreset_, Q(kOpenFilter));
    if (name.isEmpty()) return;
    OpenPhotoFile(S(name));
}

bool MainWindow::OpenPhotoFile(const std::string& path) {
    if (!AskSaveResult()) return false;  // the prepared photo would be lost without a word
    if (!LoadPhoto(path, kSourcePhoto)) return false;
    AddToRecentList(path, lists_.photos.entries);
    return true;
}

void MainWindow::ShowFrameState() {
    // Inside the photo the frame opens "Обработка"; outside it keeps the step closed.
    const StepFlow& flow = session_.Flow();
    const bool open = flow.TabVisible(kProcessingPage);
    NextBut->setEnabled(flow.ButtonEnabled());
    StepItems[kProcessingPage]->setEnabled(open);
    PhotoTab->setTabVisible(kProcessingPage, open);
}

void MainWindow::EnterProcessingStep() {
    QApplication::processEvents();
    LayeredView* view = BigPan->View();
    const StepFlow::ProcessingEntry entry = session_.EnterProcessing();
    if (session_.IntakeKind() == kReadyPhoto) {
        // A ready photo has no markup to crop by: processing starts again from the photo
        // as it was opened.
        view->setCursor(Qt::ArrowCursor);
        markup_->RemoveMarkup();
        session_.RestartReadyPhoto();
        BigPan->FitToPanel();
        return;
    }
    const bool backFromPrinting = entry == StepFlow::ProcessingEntry::RestoreMarkup;
    if (backFromPrinting && session_.CropIsCurrent()) {
        // Back from printing with the photo, markup and format unchanged: the crop keeps
        // what the editors did to it, and shows what the controls say.
        view->setCursor(Qt::ArrowCursor);
        markup_->RemoveMarkup();
        processing_->ApplyAdjustments();
        BigPan->FitToPanel();
        return;
    }
    // Back from printing: the markers again, so the frame is current.
    if (backFromPrinting) markup_->ShowRestoredMarkup();
    view->setCursor(Qt::ArrowCursor);
    markup_->RemoveMarkup();
    RenderCropStep(backFromPrinting);
}

void MainWindow::RenderCropStep(bool applyControls) {
    Waita->setMaximum(7);
    Waita->setValue(0);
    Waita->show();
    auto stage = [this](int n) {
        Waita->setValue(n);
        QApplication::processEvents();
    };
    try {
        session_.RenderCrop(stage);
        if (applyControls) processing_->ApplyAdjustments();
        BigPan->FitToPanel();
        stage(7);
        Waita->hide();
    } catch (const std::exception& e) {
        // The photo vanished or cannot be read, or its format's corner picture is missing:
        // back to the markup, untouched.
        Waita->hide();
        const std::string reason = dynamic_cast<const Error*>(&e) ? e.what() : "недостаточно памяти";
        QMessageBox::warning(this, Q("Ликсора"),
                             Q("Не удалось подготовить фото: " + reason + "\nРазметка сохранена."));
        SelectPage(kMarkupPage);
        markup_->EnterMarkupStep();
        UpdateStepTabs();
        StepItems[kMarkupPage]->setChecked(true);
    }
}

}  // namespace lixora
