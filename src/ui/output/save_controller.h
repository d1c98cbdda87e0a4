#pragma once
// Saving what the main view shows (the result on the processing step, the sheet on the
// print step) through the save dialog `SaveMC`, the quick-save items, and the journal
// record every save and print leaves. The writing rules live in the core (save_result.h,
// journal.h).
#include <QObject>
#include <string>

#include "core/imaging/bitmap32.h"

class QFileDialog;

namespace lixora {

class LayeredView;
class PhotoSession;
struct RecentLists;

// One journal record of the session's photo, format and number of photos; a failure is
// shown in a message box over `window` and changes nothing else.
void WriteJournalRecord(const PhotoSession& session, const std::string& action, QWidget* window);

class SaveController : public QObject {
    Q_OBJECT
public:
    // Saves what `view` shows of `session`; written results go on `lists`.
    SaveController(PhotoSession& session, LayeredView* view, RecentLists& lists, QWidget* window);

    // The save dialog, kept for the run so that it remembers its type and folder.
    QFileDialog* SaveMC = nullptr;

    // The main view at 1:1: its picture with the layers painted over it.
    TBitmap32 RenderMainView() const;
    // The save command. Returns true when a file was written.
    bool SaveMenClick();
    // "JPEG", "BMP", "TIFF" of "Быстрое сохранение фото": the dialog's type 1, 2 or 3 first.
    void QuickSave(int filterIndex);
    // The dialog's type: 1 JPEG, 2 BMP, 3 TIFF.
    int FilterIndex() const;
    void SetFilterIndex(int filterIndex);

    // One journal record of the current photo (WriteJournalRecord).
    void AddJournalRecord(const std::string& action);

private:
    PhotoSession& session_;
    LayeredView* view_;
    RecentLists& lists_;
    QWidget* window_;
    bool savedOnce_ = false;
};

}  // namespace lixora
