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

class TForm1;

class SaveController : public QObject {
    Q_OBJECT
public:
    explicit SaveController(TForm1* form);

    // The save dialog, kept for the run so that it remembers its type and folder.
    QFileDialog* SaveMC = nullptr;

    // The menu items and tool-bar button of saving, found on the main window.
    void ConnectCommands();

    // The main view at 1:1: its bitmap with the layers painted over it.
    TBitmap32 RenderMainView() const;
    // The save command. Returns true when a file was written.
    bool SaveMenClick();
    // "JPEG", "BMP", "TIFF" of "Быстрое сохранение фото": the dialog's type 1, 2 or 3 first.
    void QuickSave(int filterIndex);
    // The dialog's type: 1 JPEG, 2 BMP, 3 TIFF.
    int FilterIndex() const;
    void SetFilterIndex(int filterIndex);

    // One journal record of the current photo, format and number of photos; a failure is
    // shown and changes nothing else.
    void AddJournalRecord(const std::string& action);

private:
    TForm1* form_;
};

}  // namespace lixora
