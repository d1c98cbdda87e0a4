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
#include "core/workflow/photo_session.h"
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

void WriteJournalRecord(const PhotoSession& session, const std::string& action, QWidget* window) {
    try {
        AddJournalRecord(session.Folder(), session.JournalRecordFor(action), JournalNow());
    } catch (const Error& e) {
        QMessageBox::warning(window, Q("Ликсора"), Q(e.what()));
    }
}

SaveController::SaveController(PhotoSession& session, LayeredView* view, RecentLists& lists, QWidget* window)
    : QObject(window), session_(session), view_(view), lists_(lists), window_(window) {
    SaveMC = new QFileDialog(window, Q("Сохранить"));
    SaveMC->setObjectName("SaveMC");
    SaveMC->setAcceptMode(QFileDialog::AcceptSave);
    SaveMC->setFileMode(QFileDialog::AnyFile);
    SaveMC->setOption(QFileDialog::DontUseNativeDialog, true);
    SaveMC->setNameFilters(QtFilters(kSaveFilter));
}

int SaveController::FilterIndex() const {
    const int index = SaveMC->nameFilters().indexOf(SaveMC->selectedNameFilter());
    return index < 0 ? 1 : index + 1;
}

void SaveController::SetFilterIndex(int filterIndex) {
    const QStringList filters = SaveMC->nameFilters();
    if (filterIndex >= 1 && filterIndex <= filters.size()) SaveMC->selectNameFilter(filters[filterIndex - 1]);
}

TBitmap32 SaveController::RenderMainView() const { return view_->RenderAtOneToOne(); }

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
            QMessageBox::warning(window_, Q("Ликсора"), Q(e.what()));
            return false;
        }
        PathList& list =
            ResultListForStep(session_.Flow().ActivePage()) == ResultList::Maket ? lists_.maket : lists_.ready;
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

void SaveController::AddJournalRecord(const std::string& action) { WriteJournalRecord(session_, action, window_); }

}  // namespace lixora
