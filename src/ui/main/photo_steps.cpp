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
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "core/error.h"
#include "ui/main/main_window.h"
#include "ui/widgets/centre_panel.h"
#include "ui/widgets/file_dialog_columns.h"
#include "ui/widgets/layered_view.h"
#include "ui/widgets/qt_text.h"
#include "ui/processing/processing_controller.h"
#include "ui/workflow/markup_controller.h"
#include "ui/workflow/photo_check_panel.h"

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
    stepTabs_->setTabVisible(page, true);
    stepTabs_->setCurrentIndex(page);
    syncingPages_ = false;
}

bool MainWindow::LoadPhoto(const std::string& path, int kind) {
    const QSize client = centrePanel_->ClientSize();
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
    centrePanel_->HideWarning();
    centrePanel_->View()->SetResampler(kind == kSavedSheet ? Resampler::Draft : Resampler::Nearest);
    stepButton_->setEnabled(true);
    SelectPage(page);
    ShowStatus(kPhotoStatus, Q(path));
    if (kind == kSourcePhoto)
        centrePanel_->ShowUnscaled();
    else
        centrePanel_->FitToPanel();
    UpdateStepTabs();
    if (kind == kSourcePhoto) SelectPage(kFormatPage);
    markup_->SetupMagnifier();
    checkPanel_->Clear();
#if defined(__GLIBC__)
    // The last photo's pictures are freed by now; hand their pages back to the system, so
    // that a day of photos in one window does not keep the peaks of every photo's work.
    malloc_trim(0);
#endif
    return true;
}

void MainWindow::ChooseAndOpenPhoto() {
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
    stepButton_->setEnabled(flow.ButtonEnabled());
    stepItems_[kProcessingPage]->setEnabled(open);
    stepTabs_->setTabVisible(kProcessingPage, open);
}

void MainWindow::EnterProcessingStep() {
    QApplication::processEvents();
    centrePanel_->View()->setCursor(Qt::ArrowCursor);
    // The progress bar shows only while a crop is made.
    progressBar_->setMaximum(7);
    progressBar_->setValue(0);
    auto stage = [this](int n) {
        progressBar_->show();
        progressBar_->setValue(n);
        QApplication::processEvents();
    };
    try {
        const PhotoSession::ProcessingStart start = session_.StartProcessing(stage);
        // Back from printing: the markers once more, so the frame and its check are current.
        if (start.markupRestored) markup_->ShowRestoredMarkup();
        markup_->RemoveMarkup();
        if (start.applyControls) processing_->ApplyAdjustments();
        centrePanel_->FitToPanel();
        progressBar_->hide();
    } catch (const std::exception& e) {
        // The photo vanished or cannot be read, or its format's corner picture is missing:
        // back to the markup, untouched.
        progressBar_->hide();
        const std::string reason = dynamic_cast<const Error*>(&e) ? e.what() : "недостаточно памяти";
        QMessageBox::warning(this, Q("Ликсора"),
                             Q("Не удалось подготовить фото: " + reason + "\nРазметка сохранена."));
        SelectPage(kMarkupPage);
        markup_->EnterMarkupStep();
        UpdateStepTabs();
        stepItems_[kMarkupPage]->setChecked(true);
    }
}

}  // namespace lixora
