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
#include "ui/workflow/camera_remote.h"
#include "ui/workflow/format_catalogue_window.h"
#include "ui/workflow/format_page.h"
#include "ui/workflow/new_format_dialog.h"

namespace lixora {

void TForm1::CreateWindows() {
    LevelsMod = new TLevelsMod(session_, this);
    connect(processing_, &ProcessingController::levelsRequested, LevelsMod, &TLevelsMod::Execute);
    Form2 = new TForm2(this);
    // The two automatic filters ("Авто контраст", "Авто уровни") need no window: the
    // adjustment pipeline runs them from the core.
    Recents = new TRecents(lists_, this);
    Abouto = new TAbouto(this);
    connect(Abouto, &TAbouto::siteRequested, this, [this]() { OpenWebPage("site"); });
    connect(Abouto, &TAbouto::supportRequested, this, [this]() { OpenWebPage("support"); });
    Formos = new TFormos(folder_.DocsFolder(), this);
    formats_->SetCatalogueWindow(Formos);
    Kostums = new TKostums(session_, this);
    connect(processing_, &ProcessingController::costumeEditorRequested, Kostums, &TKostums::EditShownPhoto);
    connect(Kostums, &TKostums::videoLessonRequested, this, [this]() { OpenWebPage("course-costume"); });
    SmEdita = new TSmEdita(session_, this);
    connect(processing_, &ProcessingController::retouchRequested, SmEdita,
            [this](RetouchBrush brush) { SmEdita->Edit(brush); });
    connect(SmEdita, &TSmEdita::videoLessonRequested, this, [this]() { OpenWebPage("course-background"); });
    Compa = new TCompa(session_, this);
    connect(processing_, &ProcessingController::compareRequested, Compa, &TCompa::sSpeedButton23Click);
    Full = new TFull(this);
    ImportNew = new TImportNew(folder_, this);
    Calibra = new TCalibra(session_, print_->Printer(), this);
    Form3 = new TForm3(this);
    Formos->SetNewNameDialog(Form3);
    OrderForm = new TOrderForm(folder_, this);
    PultDu = new TPultDu(this);
    Exta = new TExta(this);
}

void TForm1::N28Click() {
    if (!Calibra) return;
    Calibra->exec();
    // The window's switch and sliders are the session's calibration now; it applies from
    // the next photo read, the open one stays as it is.
    if (session_.MonitorCalibration().on) {
        ShowStatus(3, Q("Калибровка монитора включена"));
        QMessageBox::information(this, Q("Ликсора"), Q("Настройки калибровки вступят в силу после загрузки новой фотографии."));
    } else {
        ShowStatus(3, Q("Калибровка монитора отключена"));
    }
}

void TForm1::N23Click() {
    if (!Full) return;
    Full->ShowPicture(session_.Shown());
    BigPan->View()->BitmapChanged();
}

// "Недавние файлы" (tab 0), "Готовые фотографии" and its tool-bar button (tab 1): the
// chosen file opens as the tab's kind of picture, on the step that suits it.
void TForm1::ShowRecents(int tab) {
    if (!Recents || Recents->ShowTab(tab) != QDialog::Accepted) return;
    const std::string path = Recents->ChosenPath();
    if (!AskSaveResult()) return;
    if (LoadPhoto(path, Recents->ChosenKind())) openDialogPreset_ = Q(path);
}

// "Передать во внешний редактор": the shown picture, as a saved result, beside the photo.
void TForm1::N18Click() {
    const std::string photo = session_.PhotoPath();
    if (photo.empty() || !QFileInfo(Q(photo)).isFile()) {
        QMessageBox::information(this, Q("Ликсора"), Q("Пожалуйста, откройте вначале фотографию."));
        return;
    }
    const std::string file = HandOffPath(photo);
    try {
        WriteSavedResult(saver_->RenderMainView(), file, 1);
    } catch (const Error& e) {
        QMessageBox::warning(this, Q("Ликсора"), Q(e.what()));
        return;
    } catch (const std::bad_alloc&) {
        QMessageBox::warning(this, Q("Ликсора"), Q("Недостаточно памяти, чтобы записать " + file));
        return;
    }
    if (Exta) Exta->StartEditor(file);
}

// "Журнал действий": the action journal, modal.
void TForm1::N13Click() { OrderForm->exec(); }

}  // namespace lixora
