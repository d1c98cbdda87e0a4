/*
 * Saves the session's picture through one save dialog that is reused between saves, then journals
 * the save. Save takes the picture for the active step and its result list. SavePicture refuses an
 * empty picture and lets ChoosePath run the dialog. Once the file is written, the path joins the
 * ready or layout recent list, the dialog keeps its folder, the session is told, the journal is
 * written and resultSaved is emitted. ChoosePath settles the type from the typed extension and
 * asks about replacing through ConfirmReplacing, returning to the dialog on No. AskSaveResult is
 * the question asked before leaving the processing or print step.
 */
#include "ui/output/save_controller.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <filesystem>

#include "core/error.h"
#include "core/output/journal.h"
#include "core/storage/path_list.h"
#include "core/workflow/photo_session.h"
#include "ui/widgets/file_dialog_columns.h"
#include "ui/widgets/qt_text.h"

namespace lixora {

namespace {

// "Caption|*.ext|..." as Qt's "Caption (*.ext)" list.
QStringList QtFilters(const std::string& filter) {
    const QStringList parts = Q(filter).split('|');
    QStringList filters;
    // Parts are taken in pairs, and an odd trailing part is dropped. For example,
    // "JPEG|*.jpg|PNG|*.png" gives "JPEG (*.jpg)" and "PNG (*.png)".
    for (int i = 0; i + 1 < parts.size(); i += 2) filters << parts[i] + " (" + parts[i + 1] + ")";
    return filters;
}

}  // namespace

void WriteJournalRecord(const PhotoSession& session, const std::string& action, QWidget* window) {
    try {
        session.WriteJournalRecord(action);
    } catch (const Error& e) {
        QMessageBox::warning(window, Q("Ликсора"), Q(e.what()));
    }
}

SaveController::SaveController(PhotoSession& session, RecentLists& lists, QWidget* window)
    : QObject(window), session_(session), lists_(lists), window_(window) {
    saveDialog_ = new QFileDialog(window, Q("Сохранить"));
    saveDialog_->setObjectName("SaveMC");
    saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
    saveDialog_->setFileMode(QFileDialog::AnyFile);
    saveDialog_->setOption(QFileDialog::DontUseNativeDialog, true);
    // Replacing is asked here, once the type's extension is on the name.
    saveDialog_->setOption(QFileDialog::DontConfirmOverwrite, true);
    saveDialog_->setNameFilters(QtFilters(kSaveFilter));
    WidenFileDialogColumns(saveDialog_);
}

int SaveController::FilterIndex() const {
    // Filter indexes are 1-based: the second filter gives 2, and no matching filter counts as 1.
    const int index = saveDialog_->nameFilters().indexOf(saveDialog_->selectedNameFilter());
    return index < 0 ? 1 : index + 1;
}

void SaveController::SetFilterIndex(int filterIndex) {
    const QStringList filters = saveDialog_->nameFilters();
    // Indexes outside 1..count leave the selected filter as it is.
    if (filterIndex >= 1 && filterIndex <= filters.size()) saveDialog_->selectNameFilter(filters[filterIndex - 1]);
}

QStringList SaveController::FileTypes() const { return saveDialog_->nameFilters(); }

bool SaveController::Save() {
    const int page = session_.Flow().ActivePage();
    // Which picture is saved, and which recent list it joins, both depend on the step shown.
    return SavePicture(session_.PictureToSave(), ResultListForStep(page));
}

void SaveController::QuickSave(int filterIndex) {
    SetFilterIndex(filterIndex);
    // The result of Save is not passed on. Cancelling or failing just leaves things as they were.
    Save();
}

void SaveController::OfferResultPath(const std::string& photo, const std::string& result) {
    offeredPhoto_ = photo;
    offeredResult_ = result;
}

bool SaveController::ConfirmReplacing(const std::string& path) {
    // The batch result the operator opened the photo to correct.
    if (!offeredResult_.empty() && session_.PhotoPath() == offeredPhoto_ && IsSameFile(path, offeredResult_)) return true;
    // The opened photo itself: the camera original would be gone.
    if (IsSameFile(path, session_.PhotoPath()))
        return QMessageBox::question(window_, Q("Ликсора"), Q("Это исходный снимок. Заменить его обработанным?"),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    std::error_code ec;
    // A path that does not exist needs no question. This includes one whose existence could not be
    // checked, since exists then gives false with ec set.
    if (!std::filesystem::exists(path, ec)) return true;
    const QString name = QFileInfo(Q(path)).fileName();
    return QMessageBox::question(window_, Q("Ликсора"), Q("Файл «") + name + Q("» уже существует. Заменить его?"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

std::string SaveController::ChoosePath(ResultList list) {
    // The first time in the photo's folder, later in the folder last saved to.
    if (!savedOnce_ && !session_.PhotoPath().empty())
        saveDialog_->setDirectory(QFileInfo(Q(session_.PhotoPath())).absolutePath());
    // A batch result offered for this very photo goes back under its own folder and name, as the
    // first file type.
    if (list == ResultList::Ready && !offeredResult_.empty() && session_.PhotoPath() == offeredPhoto_) {
        SetFilterIndex(1);
        saveDialog_->setDirectory(QFileInfo(Q(offeredResult_)).absolutePath());
        saveDialog_->selectFile(QFileInfo(Q(offeredResult_)).fileName());
    } else {
        // The suggested name follows the selected filter, so it carries that type's extension.
        saveDialog_->selectFile(Q(SuggestedSaveName(session_.PhotoPath(), list, FilterIndex())));
    }
    for (;;) {
        // Cancel or an empty name gives an empty path, which SavePicture takes as nothing saved.
        if (saveDialog_->exec() != QDialog::Accepted || saveDialog_->selectedFiles().isEmpty() ||
            saveDialog_->selectedFiles().first().isEmpty())
            return {};
        // A typed extension of a saved type decides the type, and the filter follows it.
        const std::string typed = S(saveDialog_->selectedFiles().first());
        const int filterIndex = SaveFilterForPath(typed, FilterIndex());
        SetFilterIndex(filterIndex);
        // The extension is settled before ConfirmReplacing, so the question is about the name that
        // will actually be written.
        const std::string path = SavePathWithExtension(typed, filterIndex);
        if (ConfirmReplacing(path)) return path;
        // "Нет": back to the dialog with the name, as a dialog's own question does.
        saveDialog_->selectFile(Q(path));
    }
}

bool SaveController::SavePicture(const TBitmap32& picture, ResultList list) {
    if (picture.Empty()) {
        // Said before the dialog: there is nothing to name a file for.
        QMessageBox::information(window_, Q("Ликсора"), Q("Нет фотографии для сохранения."));
        return false;
    }
    const std::string path = ChoosePath(list);
    if (path.empty()) return false;  // nothing written: nothing to list or journal
    try {
        // FilterIndex is the type ChoosePath just settled from the name.
        WriteSavedResult(picture, path, FilterIndex());
    } catch (const Error& e) {
        QMessageBox::warning(window_, Q("Ликсора"), Q(e.what()));
        return false;
    }
    AddToRecentList(path, (list == ResultList::Maket ? lists_.maket : lists_.ready).entries);
    // Together with savedOnce_, this keeps later dialogs in this folder instead of moving them
    // back to the photo's folder.
    saveDialog_->setDirectory(QFileInfo(Q(path)).absolutePath());
    savedOnce_ = true;
    // Only after this call does PreparedPhotoSaved let AskSaveResult skip its question, when the
    // session counts this save.
    session_.ResultSaved(picture, list == ResultList::Maket);
    WriteJournalRecord(session_, kJournalActionSave, window_);
    emit resultSaved(Q(path));
    return true;
}

bool SaveController::AskSaveResult() {
    const int page = session_.Flow().ActivePage();
    // Only the processing and print steps have a prepared photo to lose, so leaving any other step
    // is allowed straight away.
    if (page != kProcessingPage && page != kPrintPage) return true;
    if (session_.PreparedPhotoSaved()) return true;  // saved as it stands: nothing to lose
    const TBitmap32& prepared = session_.PreparedPhoto();
    if (prepared.Empty()) return true;
    QMessageBox box(QMessageBox::Question, Q("Ликсора"), Q("Сохранить подготовленную фотографию?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, window_);
    const QString photo = QFileInfo(Q(session_.PhotoPath())).fileName();
    QString what = Q("Будет сохранена обработанная фотография");
    if (!photo.isEmpty()) what += Q(" снимка «") + photo + Q("»");
    // For example, a 1200 × 1800 photo adds " (1200 × 1800)".
    what += QString(" (%1 × %2)").arg(prepared.Width()).arg(prepared.Height());
    if (page == kPrintPage) what += Q(", без листа печати");
    box.setInformativeText(what + ".");
    box.setEscapeButton(QMessageBox::Cancel);
    const int answer = box.exec();
    // Cancel, which Escape also gives, stops the leaving. No leaves without saving.
    if (answer == QMessageBox::Cancel) return false;
    if (answer == QMessageBox::Yes) {
        // The prepared photo itself, as a ready photo; a copy, since saving may change the session.
        const TBitmap32 photoToSave = prepared;
        // Leaving goes on whatever SavePicture returns, even if the dialog was cancelled or
        // writing failed.
        SavePicture(photoToSave, ResultList::Ready);
    }
    return true;
}

}  // namespace lixora
