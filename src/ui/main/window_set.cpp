// The program's windows, created once at start in a fixed order and kept to the end.
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/editing/costume_editor.h"
#include "ui/editing/costume_import_window.h"
#include "ui/main/about_dialog.h"
#include "ui/main/main_window.h"
#include "ui/main/shooting_rules_dialog.h"
#include "ui/processing/processing_controller.h"
#include "ui/widgets/qt_text.h"
#include "ui/workflow/camera_remote.h"
#include "ui/workflow/format_catalogue_window.h"
#include "ui/workflow/format_page.h"
#include "ui/workflow/new_format_dialog.h"

namespace lixora {

namespace {
// A window whose content arrives with its own step; it exists from the start so that
// the order of creation and the lifetime of every window stay as the program expects.
QDialog* LaterWindow(QWidget* owner, const char* objectName, const char* caption) {
    auto* dialog = new QDialog(owner);
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(Q(caption));
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(Q(caption), dialog));
    return dialog;
}
}  // namespace

void TForm1::CreateWindows() {
    LaterWindows.push_back(LaterWindow(this, "LevelsMod", "Уровни"));
    Form2 = new TForm2(this);
    LaterWindows.push_back(LaterWindow(this, "ImaBest", "Автоматическая коррекция"));
    LaterWindows.push_back(LaterWindow(this, "Recents", "Недавние файлы"));
    Abouto = new TAbouto(this);
    connect(Abouto, &TAbouto::siteRequested, this, [this]() { OpenWebPage("site"); });
    connect(Abouto, &TAbouto::supportRequested, this, [this]() { OpenWebPage("support"); });
    Formos = new TFormos(folder_.DocsFolder(), this);
    formats_->SetCatalogueWindow(Formos);
    Kostums = new TKostums(session_, this);
    connect(processing_, &ProcessingController::costumeEditorRequested, Kostums, &TKostums::EditShownPhoto);
    connect(Kostums, &TKostums::videoLessonRequested, this, [this]() { OpenWebPage("course-costume"); });
    LaterWindows.push_back(LaterWindow(this, "SmEdita", "Редактор фотографий"));
    LaterWindows.push_back(LaterWindow(this, "Compa", "Сравнение фото"));
    LaterWindows.push_back(LaterWindow(this, "Full", "Полноэкранный просмотр"));
    ImportNew = new TImportNew(folder_, this);
    LaterWindows.push_back(LaterWindow(this, "Calibra", "Калибровка монитора"));
    Form3 = new TForm3(this);
    Formos->SetNewNameDialog(Form3);
    LaterWindows.push_back(LaterWindow(this, "OrderForm", "Контроль заказов"));
    LaterWindows.push_back(new TPultDu(this));
    LaterWindows.push_back(LaterWindow(this, "Exta", "Внешний редактор"));
}

}  // namespace lixora
