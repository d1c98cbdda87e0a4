#include "ui/output/save_controller.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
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
    if (picture.Empty()) {
        // Said before the dialog: there is nothing to name a file for.
        QMessageBox::information(window_, Q("Ликсора"), Q("Нет фотографии для сохранения."));
        return false;
    }
    bool written = false;
    // The photo's own name in the folder last saved to (the photo's folder the first time).
    if (!savedOnce_ && !session_.PhotoPath().empty())
        SaveMC->setDirectory(QFileInfo(Q(session_.PhotoPath())).absolutePath());
    SaveMC->selectFile(Q(SuggestedSaveName(session_.PhotoPath(), session_.Flow().ActivePage(), FilterIndex())));
    if (SaveMC->exec() == QDialog::Accepted && !SaveMC->selectedFiles().isEmpty() &&
        !SaveMC->selectedFiles().first().isEmpty()) {
        // A typed extension of a saved type decides the type, and the filter follows it.
        const std::string typed = S(SaveMC->selectedFiles().first());
        const int filterIndex = SaveFilterForPath(typed, FilterIndex());
        SetFilterIndex(filterIndex);
        const std::string path = SavePathWithExtension(typed, filterIndex);
        try {
            WriteSavedResult(picture, path, filterIndex);
        } catch (const Error& e) {
            QMessageBox::warning(window_, Q("Ликсора"), Q(e.what()));
            return false;
        }
        PathList& list =
            ResultListForStep(session_.Flow().ActivePage()) == ResultList::Maket ? lists_.maket : lists_.ready;
        AddToRecentList(path, list.entries);
        SaveMC->setDirectory(QFileInfo(Q(path)).absolutePath());
        savedOnce_ = true;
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
