#pragma once
// The levels dialog "Уровни" of the processing page: input levels, gamma and output
// levels per channel over the shown result, with the histogram, the two gradient bars
// with their draggable markers, the read-only fields with their up-downs, and automatic
// levels. The rules live in the core's LevelsDialogModel; this window forwards the mouse
// and the controls to it, shows its bitmaps and values, and puts each applied result on
// the main view through the session; levels confirmed with "OK" become a step of the
// session's processing state, applied with the sliders until undo-all or a new crop.
#include <QDialog>
#include <QPoint>
#include <functional>

#include "core/imaging/bitmap32.h"
#include "core/tonal/levels_dialog_model.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace lixora {

class PhotoSession;

// A picture shown stretched to the widget, nearest pixel, with the mouse handed on in
// picture-widget pixels: the histogram and the two level bars.
class LevelsPictureView : public QWidget {
    Q_OBJECT
public:
    using PressHandler = std::function<void(int x)>;
    using ReleaseHandler = std::function<void()>;
    explicit LevelsPictureView(QWidget* parent = nullptr);
    // `picture` must outlive the widget or be replaced first; it is read on every paint.
    void ShowPicture(const TBitmap32* picture);
    void SetMouse(PressHandler down, PressHandler move, ReleaseHandler up);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const TBitmap32* picture_ = nullptr;
    PressHandler down_, move_;
    ReleaseHandler up_;
    bool held_ = false;
};

// An up-down beside a read-only field: two arrow buttons stepping a position within
// Min..Max on the press and while held. The operator's steps report `changed`, the
// mouse button let go over an arrow `released`; SetPosition (the dialog writing its
// controls) reports nothing.
class StepArrows : public QWidget {
    Q_OBJECT
public:
    StepArrows(int min, int max, int position, QWidget* parent = nullptr);
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    void SetPosition(int position);
    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

signals:
    void changed(int position);
    void released();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Step(int delta);
    int min_, max_, position_;
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
};

class LevelsDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHistogramPanelWidth = 330;
    static constexpr int kHistogramPanelHeight = 190;

    explicit LevelsDialog(PhotoSession& session, QWidget* parent = nullptr);

    // Opens the dialog modally over the session's shown picture.
    int Execute();

    // The rules and bitmaps behind the controls (open while the dialog is shown).
    const LevelsDialogModel& Model() const { return model_; }

    // Opens beside `view` (the main view), not over the photo it changes, until the
    // operator moves the dialog somewhere else: that place is kept in Confyg.ini.
    void OpenBeside(QWidget* view) { besideView_ = view; }

    // "Авто уровни", "Сброс уровней", "Сбросить канал" and the channel list (0 value,
    // 1..3 red, green, blue), as their controls do it.
    void AutoLevels();
    void ResetAllChannels();
    void ResetChannel();
    void SelectChannel(int channel);

    // "OK": the last applied levels become a step of the session's processing state,
    // kept with the sliders from now on; the view keeps the last applied result.
    void accept() override;
    // "Отмена" (and closing the window): the view shows again what it showed when the
    // dialog opened, the processing sliders' result included.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Place();
    void RememberPlace();
    void StartLevels();
    void WriteControls(const LevelsControls& controls, int flags);
    void ShowResult(const TBitmap32& result);
    // Runs a model operation; a failure is shown to the operator instead of escaping
    // the event loop.
    void Run(const std::function<void()>& operation);
    void Finish();

    PhotoSession& session_;
    LevelsDialogModel model_;
    QWidget* besideView_ = nullptr;
    QPoint placedAt_;  // where the dialog put itself when shown

    QComboBox* channelList_ = nullptr;
    QPushButton* resetChannelButton_ = nullptr;  // "Сбросить канал"
    QFrame* histogramPanel_ = nullptr;
    LevelsPictureView* histogramView_ = nullptr;
    LevelsPictureView* inputBarView_ = nullptr;
    QLineEdit* lowInputField_ = nullptr;
    StepArrows* lowInputArrows_ = nullptr;
    QLineEdit* gammaField_ = nullptr;
    StepArrows* gammaArrows_ = nullptr;
    QLineEdit* highInputField_ = nullptr;
    StepArrows* highInputArrows_ = nullptr;
    LevelsPictureView* outputBarView_ = nullptr;
    QLineEdit* lowOutputField_ = nullptr;
    StepArrows* lowOutputArrows_ = nullptr;
    QLineEdit* highOutputField_ = nullptr;
    StepArrows* highOutputArrows_ = nullptr;
    QPushButton* okButton_ = nullptr;          // "OK"
    QPushButton* cancelButton_ = nullptr;      // "Отмена"
    QPushButton* resetAllButton_ = nullptr;    // "Сброс уровней"
    QPushButton* autoLevelsButton_ = nullptr;  // "Авто уровни"
    QCheckBox* previewCheck_ = nullptr;        // "Просмотр": the preview is always on
    TBitmap32 opened_;  // the shown picture as the dialog found it
    bool applied_ = false;
};

}  // namespace lixora
