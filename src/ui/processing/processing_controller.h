#pragma once
// The processing page "Обработка" of the main window: the collapsible edit panel with the
// six sliders, the sharpening and correction lists and the preset buttons, the undo-all
// command, and the buttons of the editors. The processing state itself (what the shown
// result adds to WorkBitmap) belongs to the session; this class shows it in the controls,
// hands each change to the session, and shows the state again whenever the session resets
// it (an editor's result taken, undo-all).
#include <QObject>
#include <QString>
#include <array>
#include <string>

#include "core/editing/retouch_session.h"
#include "core/tonal/adjustment_pipeline.h"

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class QWidget;

namespace lixora {

class PhotoSession;
class Gauge;
class SavePresetDialog;
class LoadPresetDialog;

class ProcessingController : public QObject {
    Q_OBJECT
public:
    static constexpr int kExpandedHeight = 463;
    static constexpr int kCollapsedHeight = 50;
    static constexpr int kCancelledHeight = 51;
    // A slider being dragged recomputes the picture at most once per frame.
    static constexpr int kDragFrameMs = 16;

    // The processing page of `session`; its results become the session's shown picture.
    explicit ProcessingController(PhotoSession& session, QObject* parent = nullptr);

    // The "Обработка" page.
    QWidget* Page() const { return page_; }

    // The eight controls as one value, and back (setting them runs no handler and
    // recomputes nothing).
    AdjustmentSettings Settings() const;
    void SetSettings(const AdjustmentSettings& settings);

    // Recomputes the shown result from WorkBitmap with the current controls, which become
    // the session's processing settings.
    void ApplyAdjustments();
    // How many times the result was recomputed (for the window tests).
    int RunCount() const { return runs_; }

    // The edit panel: open or closed, and the caption of its title bar.
    bool EditPanelOpen() const;
    int EditPanelHeight() const;
    QString EditPanelCaption() const;
    // The title bar and "Основные параметры": open the panel when closed, else close it.
    void ToggleEditPanel();
    // "ОК": closes the panel; the shown result already reflects the controls.
    void ConfirmPanel();
    // "Отмена": the controls as they were when the panel was opened, recomputed; the panel
    // closes. What the session took in since (an editor's result) stays.
    void CancelPanel();
    // " Отменить": every edit undone, the untouched crop shown with neutral controls.
    void UndoAllEdits();
    // The preset dialogs: save the controls under a name, load a preset.
    void SavePreset();
    void LoadPreset();
    // Loads the preset of that name into the controls and recomputes once.
    void LoadPresetFile(const std::string& name);

signals:
    // The view shows a new result.
    void adjusted();
    // A preset was saved under `name`.
    void presetSaved(const QString& name);
    // " Настройка уровней": the levels dialog is wanted over the shown result.
    void levelsRequested();
    // "Сравнение фото": a snapshot for the comparison window, and the window.
    void compareRequested();
    // The retouch editor is asked for, with that brush pressed.
    void retouchRequested(lixora::RetouchBrush brush);
    // " Замена одежды": the costume editor is wanted on the shown picture.
    void costumeEditorRequested();
    // "Сохранить для электронной подачи…": the shown result is wanted as a web photo.
    void webExportRequested();

private:
    void BuildPage();
    QWidget* BuildPanelContents();
    void SetPanel(int height, const char* caption);
    void OnSliderMoved();
    void OnSliderReleased();
    void OnDragFrame();
    void OnListChanged();
    void OnProcessingReset();
    void ShowSliderValues();
    std::array<Gauge*, 6> Sliders() const;

    PhotoSession& session_;
    QWidget* page_ = nullptr;
    QFrame* editPanel_ = nullptr;
    QPushButton* panelTitleButton_ = nullptr;
    QWidget* panelContents_ = nullptr;
    Gauge* brightnessSlider_ = nullptr;
    Gauge* contrastSlider_ = nullptr;
    Gauge* saturationSlider_ = nullptr;
    Gauge* redSlider_ = nullptr;
    Gauge* greenSlider_ = nullptr;
    Gauge* blueSlider_ = nullptr;
    // position − 50 of each slider, beside its name, in the order of Sliders()
    std::array<QLabel*, 6> sliderValueLabels_{};
    QComboBox* sharpnessList_ = nullptr;
    QComboBox* correctionList_ = nullptr;
    QPushButton* savePresetButton_ = nullptr;
    QPushButton* loadPresetButton_ = nullptr;
    QPushButton* panelOkButton_ = nullptr;
    QPushButton* panelCancelButton_ = nullptr;
    QPushButton* mainSettingsButton_ = nullptr;
    QPushButton* undoAllButton_ = nullptr;
    QPushButton* retouchButton_ = nullptr;
    QPushButton* backgroundButton_ = nullptr;
    QPushButton* costumeButton_ = nullptr;
    QPushButton* levelsButton_ = nullptr;
    QPushButton* compareButton_ = nullptr;
    QPushButton* webExportButton_ = nullptr;
    SavePresetDialog* savePresetDialog_ = nullptr;
    LoadPresetDialog* loadPresetDialog_ = nullptr;
    QTimer* dragFrameTimer_ = nullptr;
    // The controls as they were when the panel was last opened ("Отмена" returns to them).
    AdjustmentSettings panelOpenedWith_;
    int runs_ = 0;
};

}  // namespace lixora
