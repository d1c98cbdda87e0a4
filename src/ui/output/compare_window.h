#pragma once
// CompareWindow "Сравнение фото": snapshots of the photo being processed, side by side. Every
// press of "Сравнение фото" on the processing step adds the shown picture as it is now;
// "Выбрать фото" brings the selected snapshot back as the shown picture and as the base
// of further processing. The snapshots live for the run and are all of the photo open
// now: the first snapshot of another photo starts a new strip (SnapshotStrip).
#include <QDialog>
#include <vector>

#include "core/output/snapshot_strip.h"

class QLabel;
class QPushButton;

namespace lixora {

class PhotoSession;
class ThumbnailStrip;

class CompareWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kThumbWidth = 300;
    static constexpr int kThumbHeight = 360;

    explicit CompareWindow(PhotoSession& session, QWidget* parent = nullptr);

    // "Сравнение фото": a snapshot of the shown picture, then the window, modally. On
    // "Выбрать фото" the chosen snapshot becomes the session's picture and the base of
    // processing (PhotoSession::AcceptEditedPhoto).
    void CompareShownPhoto();
    // "Очистить окно сравнения": empties the strip without showing the window.
    void ClearSnapshots();

    const SnapshotStrip& Strip() const { return strip_; }
    // Selects the snapshots at `rows` (in the window), `current` among them the one that
    // "Выбрать фото" brings back.
    void SelectSnapshots(const std::vector<int>& rows, int current);

private:
    void RemoveSelected();     // "Удалить выделенное"
    void UpdateButtons();      // "Выбрать фото" and "Удалить выделенное" only with a selection
    // The snapshot to bring back: the current one when selected, else the first selected.
    int ChosenRow() const;
    void ShowCount();
    void ShowNewSnapshot();

    PhotoSession& session_;
    SnapshotStrip strip_;
    ThumbnailStrip* snapshots_ = nullptr;
    QLabel* countLabel_ = nullptr;  // how many snapshots, how much room is left
    QPushButton* chooseButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QPushButton* removeButton_ = nullptr;
    QPushButton* clearButton_ = nullptr;
};

}  // namespace lixora
