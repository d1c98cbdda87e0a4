// Opening a photo, the markup step and the crop render of the main window.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/imaging/rounding.h"
#include "core/workflow/crop_render.h"
#include "core/workflow/markup_geometry.h"
#include "core/workflow/photo_intake.h"
#include "ui/main/main_window.h"
#include "ui/widgets/layered_view.h"
#include "ui/widgets/qt_text.h"
#include "ui/workflow/markup_controller.h"
#include "ui/processing/processing_controller.h"

namespace lixora {

namespace {
constexpr int kPanelBorder = 30;
const char* const kOpenFilter =
    "Common Graphic Files (*.jpg *.jpeg *.png *.tif *.tiff *.bmp *.psd);;"
    "All Files (*.*);;"
    "JPEG Bitmap (*.jpg *.jpeg);;"
    "Portable Network Graphics (*.png);;"
    "TIFF Bitmap (*.tif *.tiff);;"
    "Windows Bitmap (*.bmp);;"
    "Photoshop PSD (*.psd)";
}  // namespace

QSize TForm1::ViewClientSize() const {
    return QSize(std::max(1, BigPan->width() - 2 * kPanelBorder), std::max(1, BigPan->height() - 2 * kPanelBorder));
}

void TForm1::CentreView() {
    ImgView->move(CentreOffset(BigPan->width(), ImgView->width()), CentreOffset(BigPan->height(), ImgView->height()));
}

void TForm1::ShowViewUnscaled() {
    ImgView->SetScale(1.0);
    ImgView->SetOffset({0, 0});
    ImgView->SizeToBitmap();
    CentreView();
    ImgView->show();
}

void TForm1::FitViewToPanel() {
    const TBitmap32& b = ImgView->Bitmap();
    if (b.Empty()) return;
    const QSize client = ViewClientSize();
    double scale = 1.0;
    if (client.height() < b.Height())
        scale = static_cast<double>(client.height()) / b.Height();
    else if (client.width() < b.Width())
        scale = static_cast<double>(client.width()) / b.Width();
    ImgView->SetOffset({0, 0});
    ImgView->SetScale(scale);
    ImgView->SizeToBitmap();
    CentreView();
    ImgView->show();
}

bool TForm1::LoadPhoto(const std::string& path, int kind) {
    // Read first: a file that cannot be read changes nothing.
    TBitmap32 photo;
    try {
        if (kind == kSourcePhoto) {
            // Only the preview is needed now; the render reads the full photo again.
            const QSize client = ViewClientSize();
            photo = ReadSourcePreview(path, folder_, client.width(), client.height());
        } else {
            photo = ReadPhotoForWork(path, folder_);
        }
    } catch (const Error& e) {
        QMessageBox::warning(this, Q("Ликсора"), Q(e.what()));
        return false;
    } catch (const std::bad_alloc&) {
        QMessageBox::warning(this, Q("Ликсора"), Q("Недостаточно памяти, чтобы открыть " + path));
        return false;
    }
    Markup->RemoveMarkup();
    MesCrop->hide();
    ImgView->SetResampler(kind == kSavedSheet ? Resampler::Draft : Resampler::Nearest);
    NextBut->setEnabled(true);

    const int page = flow_.PhotoLoaded(kind);
    syncingPages_ = true;
    PhotoTab->setTabVisible(page, true);
    PhotoTab->setCurrentIndex(page);
    syncingPages_ = false;
    ShowStatus(0, Q(path));

    if (kind == kSourcePhoto) {
        ImgView->SetBitmap(photo);
        ShowViewUnscaled();
    } else {
        ImgView->SetBitmap(photo);
        FitViewToPanel();
    }
    UpdateStepTabs();
    if (kind == kSourcePhoto) {
        syncingPages_ = true;
        PhotoTab->setCurrentIndex(kFormatPage);
        syncingPages_ = false;
    }
    Markup->SetupMagnifier(ImgView->Bitmap());
    WorkBitmap = ImgView->Bitmap();
    SourcePreview = ImgView->Bitmap();
    NextBut->setText(Q(flow_.ButtonCaption()));
    return true;
}

void TForm1::N6Click() {
    const QString name = QFileDialog::getOpenFileName(this, Q("Открыть фото"), QString(), Q(kOpenFilter));
    if (name.isEmpty()) return;
    OpenPhotoFile(S(name));
}

bool TForm1::OpenPhotoFile(const std::string& path) {
    if (!LoadPhoto(path, kSourcePhoto)) return false;
    AddToRecentList(path, RecentPhotos.entries);
    return true;
}

void TForm1::OpenPhotoCommand() { N6Click(); }

void TForm1::StartMarkupStep(StepFlow::MarkupEntry entry) {
    if (entry == StepFlow::MarkupEntry::RestoreSaved) {
        // Back from processing or printing: the levelled preview with the saved markers.
        ImgView->SetBitmap(MarkedPreview);
        ShowViewUnscaled();
        Markup->RemoveMarkup();
        Markup->RestoreMarkers(savedMarkup_, manAng_);
        return;
    }
    Markup->RemoveMarkup();
    ImgView->SetScale(1.0);
    Markup->StartEyeStep();
}

void TForm1::MarkupCompleted() {
    // Only the flag: the frame check has just opened or closed "Обработка".
    flow_.MarkupCompleted();
}

void TForm1::FrameChecked(bool inside, const std::string& warning) {
    flow_.FrameChecked(inside);
    MesCrop->setText(Q(warning));
    MesCrop->setVisible(!inside);
    MesCrop->raise();
    NextBut->setEnabled(flow_.ButtonEnabled());
    StepItems[kProcessingPage]->setEnabled(inside);
    PhotoTab->setTabVisible(kProcessingPage, inside);
}

void TForm1::SetStepButtonEnabled(bool enabled) {
    // A frame outside the photo keeps the step closed.
    NextBut->setEnabled(enabled && flow_.ButtonEnabled());
}

void TForm1::HideProcessingTab() {
    // Until the new frame is checked: a refresh of the step tabs meanwhile must not open
    // the step button again on the old frame.
    flow_.FrameChecked(false);
    PhotoTab->setTabVisible(kProcessingPage, false);
    StepItems[kProcessingPage]->setEnabled(false);
}

void TForm1::EnterProcessingStep(StepFlow::ProcessingEntry entry) {
    QApplication::processEvents();
    if (flow_.IntakeKind() == kReadyPhoto) {
        // A ready photo has no markup to crop by: processing starts again from the photo
        // as it was opened.
        ImgView->setCursor(Qt::ArrowCursor);
        Markup->RemoveMarkup();
        ImgView->SetBitmap(SourcePreview);
        WorkBitmap = SourcePreview;
        FitViewToPanel();
        return;
    }
    if (entry == StepFlow::ProcessingEntry::RestoreMarkup) {
        // Back from printing: the markers again, so the frame is current.
        ImgView->SetBitmap(MarkedPreview);
        ShowViewUnscaled();
        Markup->RestoreMarkers(savedMarkup_, manAng_);
    } else {
        savedMarkup_ = Markup->Session().Saved();
    }
    const FloatRect cropRect = Markup->CropRect();
    ImgView->setCursor(Qt::ArrowCursor);
    Markup->RemoveMarkup();

    Waita->setMaximum(7);
    Waita->setValue(0);
    Waita->show();
    auto stage = [this](int n) {
        Waita->setValue(n);
        QApplication::processEvents();
    };
    MarkedPreview = ImgView->Bitmap();
    stage(1);
    try {
        CropInput input;
        input.manAng = manAng_;
        input.cropRect = cropRect;
        input.previewWidth = MarkedPreview.Width();
        input.format = ShownFormat();
        TBitmap32 mask;
        if (input.format.corner >= 1) {
            try {
                mask = ReadImage(folder_.CornerMask(input.format.corner));
                input.cornerMask = &mask;
            } catch (const Error& e) {
                QMessageBox::warning(this, Q("Ликсора"), Q(std::string(e.what()) + "\nФото будет без уголка."));
            }
        }
        TBitmap32 result = RenderPhotoCrop(CurrentPhotoPath(), folder_, input, stage);
        ImgView->SetBitmap(result);
        WorkBitmap = result;
        CropBackup = result;
        FitViewToPanel();
        stage(7);
        Waita->hide();
        Processing->Enter();
    } catch (const std::exception& e) {
        // The photo vanished or cannot be read any more: back to the markup, untouched.
        Waita->hide();
        const std::string reason = dynamic_cast<const Error*>(&e) ? e.what() : "недостаточно памяти";
        QMessageBox::warning(this, Q("Ликсора"),
                             Q("Не удалось подготовить фото: " + reason + "\nРазметка сохранена."));
        syncingPages_ = true;
        PhotoTab->setCurrentIndex(kMarkupPage);
        syncingPages_ = false;
        flow_.EnterMarkup(true);
        StartMarkupStep(StepFlow::MarkupEntry::RestoreSaved);
        UpdateStepTabs();
        StepItems[kMarkupPage]->setChecked(true);
    }
}

}  // namespace lixora
