#include "ui/output/save_controller.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QTabWidget>
#include <QToolButton>

#include "core/error.h"
#include "core/output/journal.h"
#include "core/output/save_result.h"
#include "core/storage/path_list.h"
#include "ui/main/main_window.h"
#include "ui/output/print_controller.h"
#include "ui/widgets/layered_view.h"
#include "ui/widgets/qt_text.h"

namespace lixora {

namespace {

// "Caption|*.ext|..." as Qt's "Caption (*.ext)" list.
QStringList QtFilters(const std::string& filter) {
    const QStringList parts = Q(filter).split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) filters << parts[i] + " (" + parts[i + 1] + ")";
    return filters;
}

}  // namespace

SaveController::SaveController(TForm1* form) : QObject(form), form_(form) {
    SaveMC = new QFileDialog(form, Q("Сохранить"));
    SaveMC->setObjectName("SaveMC");
    SaveMC->setAcceptMode(QFileDialog::AcceptSave);
    SaveMC->setFileMode(QFileDialog::AnyFile);
    SaveMC->setOption(QFileDialog::DontUseNativeDialog, true);
    SaveMC->setNameFilters(QtFilters(kSaveFilter));
}

void SaveController::ConnectCommands() {
    if (auto* item = form_->findChild<QAction*>("SaveMen")) {
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, [this]() { SaveMenClick(); });
    }
    if (auto* button = form_->findChild<QToolButton*>("sSpeedButton6")) {
        button->setEnabled(true);
        connect(button, &QToolButton::clicked, this, [this]() { SaveMenClick(); });
    }
    const std::pair<const char*, int> quick[] = {{"JPEG1", 1}, {"BMP1", 2}, {"IFF1", 3}};
    for (auto [name, index] : quick)
        if (auto* item = form_->findChild<QAction*>(name)) {
            item->setEnabled(true);
            connect(item, &QAction::triggered, this, [this, index = index]() { QuickSave(index); });
        }
}

int SaveController::FilterIndex() const {
    const int index = SaveMC->nameFilters().indexOf(SaveMC->selectedNameFilter());
    return index < 0 ? 1 : index + 1;
}

void SaveController::SetFilterIndex(int filterIndex) {
    const QStringList filters = SaveMC->nameFilters();
    if (filterIndex >= 1 && filterIndex <= filters.size()) SaveMC->selectNameFilter(filters[filterIndex - 1]);
}

TBitmap32 SaveController::RenderMainView() const {
    LayeredView* view = form_->ImgView;
    TBitmap32 picture = view->Bitmap();
    for (const auto& layer : view->Layers()) {
        if (!layer->paint) continue;
        try {
            layer->paint(picture, RectF{layer->location.left, layer->location.top, layer->location.right,
                                        layer->location.bottom});
        } catch (...) {
            // What was painted stays; the rest of the picture is saved all the same.
        }
    }
    return picture;
}

bool SaveController::SaveMenClick() {
    const TBitmap32 picture = RenderMainView();
    bool written = false;
    if (SaveMC->exec() == QDialog::Accepted && !SaveMC->selectedFiles().isEmpty() &&
        !SaveMC->selectedFiles().first().isEmpty()) {
        const int filterIndex = FilterIndex();
        const std::string path = SavePathWithExtension(S(SaveMC->selectedFiles().first()), filterIndex);
        try {
            WriteSavedResult(picture, path, filterIndex);
        } catch (const Error& e) {
            QMessageBox::warning(form_, Q("Ликсора"), Q(e.what()));
            return false;
        }
        PathList& list = ResultListForStep(form_->PhotoTab->currentIndex()) == ResultList::Maket ? form_->RecentMaket
                                                                                                   : form_->RecentReady;
        AddToRecentList(path, list.entries);
        written = true;
    }
    // Every use of the command is counted, a cancelled one too.
    AddJournalRecord(kJournalActionSave);
    return written;
}

void SaveController::QuickSave(int filterIndex) {
    SetFilterIndex(filterIndex);
    SaveMenClick();
}

void SaveController::AddJournalRecord(const std::string& action) {
    JournalRecord record;
    record.file = form_->CurrentPhotoPath();
    record.format = S(form_->TypeDoc->currentText());
    record.number = form_->Print->PhotoCount();
    record.action = action;
    try {
        ::lixora::AddJournalRecord(form_->Folder(), record, JournalNow());
    } catch (const Error& e) {
        QMessageBox::warning(form_, Q("Ликсора"), Q(e.what()));
    }
}

}  // namespace lixora
