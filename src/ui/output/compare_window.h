#pragma once
// CompareWindow "Сравнение фото": snapshots of the photo being processed, side by side. Every
// press of "Сравнение фото" on the processing step adds the shown picture as it is now;
// "Выбрать фото" brings the selected snapshot back as the shown picture and as the base
// of further processing. The snapshots live for the run (SnapshotStrip bounds them).
#include <QDialog>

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
    // "Выбрать фото" the selected snapshot becomes the session's picture.
    void sSpeedButton23Click();
    // "Очистить окно сравнения": empties the strip without showing the window.
    void N26Click();

    const SnapshotStrip& Strip() const { return strip_; }

    ThumbnailStrip* PhotoVid = nullptr;
    QLabel* Label1 = nullptr;         // how many snapshots, how much room is left
    QPushButton* sButton2 = nullptr;  // "Выбрать фото"
    QPushButton* sButton3 = nullptr;  // "Закрыть"
    QPushButton* sButton1 = nullptr;  // "Удалить выделенное"
    QPushButton* sButton4 = nullptr;  // "Очистить список"

    void sButton1Click();       // "Удалить выделенное"
    void sButton4Click();       // "Очистить список"
    void PhotoVidViewChange();  // "Выбрать фото" only with a selection

private:
    // The snapshot to bring back: the current one when selected, else the first selected.
    int ChosenRow() const;
    void ShowCount();

    PhotoSession& session_;
    SnapshotStrip strip_;
};

}  // namespace lixora
