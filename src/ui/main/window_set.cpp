// The program's windows, created once at start in a fixed order and kept to the end.
#include <QDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "core/error.h"
#include "core/output/external_editor.h"
#include "core/output/save_result.h"
#include "ui/editing/costume_editor.h"
#include "ui/editing/costume_import_window.h"
#include "ui/editing/retouch_editor.h"
#include "ui/main/about_dialog.h"
#include "ui/main/main_window.h"
#include "ui/main/shooting_rules_dialog.h"
#include "ui/output/compare_window.h"
#include "ui/output/external_editor_dialog.h"
#include "ui/output/external_editor_hand_off.h"
#include "ui/output/full_view.h"
#include "ui/output/order_form.h"
#include "ui/output/print_controller.h"
#include "ui/output/recents_window.h"
#include "ui/output/save_controller.h"
#include "ui/processing/levels_dialog.h"
#include "ui/processing/processing_controller.h"
#include "ui/tonal/calibration_window.h"
#include "ui/widgets/centre_panel.h"
#include "ui/widgets/layered_view.h"
#include "ui/widgets/qt_text.h"
#include "ui/workflow/camera_remote_dialog.h"
#include "ui/workflow/format_catalogue_window.h"
#include "ui/workflow/format_page.h"
#include "ui/workflow/new_format_dialog.h"

namespace lixora {

void MainWindow::CreateWindows() {
    levelsDialog_ = new LevelsDialog(session_, this);
    levelsDialog_->OpenBeside(centrePanel_);
    connect(processing_, &ProcessingController::levelsRequested, levelsDialog_, &LevelsDialog::Execute);
    shootingRules_ = new ShootingRulesDialog(this);
    // The two automatic filters ("Авто контраст", "Авто уровни") need no window: the
    // adjustment pipeline runs them from the core.
    recents_ = new RecentsWindow(lists_, this);
    about_ = new AboutDialog(this);
    connect(about_, &AboutDialog::siteRequested, this, [this]() { OpenHelpTopic(HelpTopic::Site); });
    connect(about_, &AboutDialog::supportRequested, this, [this]() { OpenHelpTopic(HelpTopic::Support); });
    formatCatalogue_ = new FormatCatalogueWindow(folder_.DocsFolder(), this);
    formats_->SetCatalogueWindow(formatCatalogue_);
    costumeEditor_ = new CostumeEditor(session_, this);
    connect(processing_, &ProcessingController::costumeEditorRequested, costumeEditor_, &CostumeEditor::EditShownPhoto);
    connect(costumeEditor_, &CostumeEditor::videoLessonRequested, this, [this]() { OpenHelpTopic(HelpTopic::LessonCostume); });
    retouchEditor_ = new RetouchEditor(session_, this);
    connect(processing_, &ProcessingController::retouchRequested, retouchEditor_,
            [this](RetouchBrush brush) { retouchEditor_->Edit(brush); });
    connect(retouchEditor_, &RetouchEditor::videoLessonRequested, this, [this]() { OpenHelpTopic(HelpTopic::LessonBackground); });
    compare_ = new CompareWindow(session_, this);
    connect(processing_, &ProcessingController::compareRequested, compare_, &CompareWindow::CompareShownPhoto);
    fullView_ = new FullView(this);
    costumeImport_ = new CostumeImportWindow(folder_, this);
    calibration_ = new CalibrationWindow(session_, print_->Printer(), this);
    newFormatDialog_ = new NewFormatDialog(this);
    formatCatalogue_->SetNewNameDialog(newFormatDialog_);
    orderForm_ = new OrderForm(folder_, this);
    cameraRemote_ = new CameraRemoteDialog(this);
    connect(cameraRemote_, &CameraRemoteDialog::lessonRequested, this,
            [this]() { OpenHelpTopic(HelpTopic::LessonCamera); });
    externalEditor_ = new ExternalEditorDialog(this);
    handOff_ = new ExternalEditorHandOff(session_, externalEditor_, this);
}

void MainWindow::CalibrateMonitor() {
    if (!calibration_) return;
    calibration_->exec();
    // The window's switch and sliders are the session's calibration now; it applies from
    // the next photo read, the open one stays as it is.
    if (session_.MonitorCalibration().on) {
        ShowStatus(kCalibrationStatus, Q("Калибровка монитора включена"));
        QMessageBox::information(this, Q("Ликсора"), Q("Настройки калибровки вступят в силу после загрузки новой фотографии."));
    } else {
        ShowStatus(kCalibrationStatus, Q("Калибровка монитора отключена"));
    }
}

void MainWindow::ShowFullScreen() {
    if (!fullView_) return;
    fullView_->ShowPicture(session_.Shown());
    centrePanel_->View()->BitmapChanged();
}

// "Недавние файлы" (tab 0), "Готовые фотографии" and its tool-bar button (tab 1): the
// chosen file opens as the tab's kind of picture, on the step that suits it.
void MainWindow::ShowRecents(int tab) {
    if (!recents_ || recents_->ShowTab(tab) != QDialog::Accepted) return;
    const std::string path = recents_->ChosenPath();
    if (!AskSaveResult()) return;
    if (LoadPhoto(path, recents_->ChosenKind())) openDialogPreset_ = Q(path);
}

// "Передать во внешний редактор": the step's picture, as a saved result, beside the photo.
void MainWindow::HandToExternalEditor() { handOff_->HandOff(); }

// "Журнал действий": the action journal, modal.
void MainWindow::ShowJournal() { orderForm_->exec(); }

}  // namespace lixora
