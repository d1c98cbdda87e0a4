#pragma once
// Saving the step's picture (the result on the processing step, the sheet on the print
// step) through the save dialog, the quick-save items and the close question, with the
// journal record every written save and every print leaves. What is written is composed
// by the session (PhotoSession::PictureToSave); the writing rules live in the core
// (save_result.h, journal.h).
#include <QObject>
#include <QStringList>
#include <string>

#include "core/imaging/bitmap32.h"
#include "core/output/save_result.h"

class QFileDialog;
class QWidget;

namespace lixora {

class PhotoSession;
struct RecentLists;

// One journal record of the session's photo, format and number of photos; a failure is
// shown in a message box over `window` and changes nothing else.
void WriteJournalRecord(const PhotoSession& session, const std::string& action, QWidget* window);

class SaveController : public QObject {
    Q_OBJECT
public:
    // Saves what `session` shows; written results go on `lists`.
    SaveController(PhotoSession& session, RecentLists& lists, QWidget* window);

    // The save command ("Сохранить файл", its tool-bar button, "Сохранить" on the print
    // step): the step's picture through the save dialog. A file written goes on the list
    // of its kind and into the journal; a save that wrote nothing leaves no trace.
    // Returns true when a file was written.
    bool Save();
    // "JPEG", "BMP", "TIFF" of "Быстрое сохранение фото": the dialog's type 1, 2 or 3 first.
    void QuickSave(int filterIndex);
    // "Сохранить подготовленную фотографию?", asked before the prepared photo could be
    // lost (closing the window, opening another photo) on the processing and print steps,
    // unless it was saved as it stands. "Да" saves the prepared photo itself (on the print
    // step the photo, not the sheet). Returns whether to go on: false for "Отмена".
    bool AskSaveResult();

    // A batch result the operator corrects: while `photo` is the session's photo, saving a
    // result offers `result` (as JPEG) and replaces it without asking again.
    void OfferResultPath(const std::string& photo, const std::string& result);

    // The dialog's type: 1 JPEG, 2 BMP, 3 TIFF.
    int FilterIndex() const;
    void SetFilterIndex(int filterIndex);
    // The dialog's types as it lists them.
    QStringList FileTypes() const;

signals:
    // A file was written at `path`.
    void resultSaved(const QString& path);

private:
    // `picture` through the dialog into a file of the kind `list` takes.
    bool SavePicture(const TBitmap32& picture, ResultList list);
    // The path the operator chose, confirmed where it would replace a file; empty when
    // the dialog was cancelled.
    std::string ChoosePath(ResultList list);
    bool ConfirmReplacing(const std::string& path);

    PhotoSession& session_;
    RecentLists& lists_;
    QWidget* window_;
    // Kept for the run, so that it remembers its type and folder.
    QFileDialog* saveDialog_ = nullptr;
    bool savedOnce_ = false;
    std::string offeredPhoto_, offeredResult_;
};

}  // namespace lixora
