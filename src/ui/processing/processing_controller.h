#pragma once
// The processing page "Обработка" of the main window: the collapsible edit panel with the
// six sliders, the sharpening and correction lists and the preset buttons, the undo-all
// command, and the buttons of the editors. The pipeline itself is the core's
// ApplyAdjustments; this class gathers the eight controls and shows its result.
#include <QObject>
#include <array>
#include <string>

#include "core/editing/retouch_session.h"
#include "core/tonal/adjustment_pipeline.h"

class QComboBox;
class QFrame;
class QPushButton;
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

    // The processing page of `session`; its results become the session's shown picture.
    explicit ProcessingController(PhotoSession& session, QObject* parent = nullptr);

    // The "Обработка" page.
    QWidget* Page() const { return page_; }

    QFrame* EditPanel = nullptr;
    QPushButton* EditButa = nullptr;  // the panel's title bar
    Gauge* MyBrig = nullptr;
    Gauge* MyCont = nullptr;
    Gauge* MySat = nullptr;
    Gauge* MyRed = nullptr;
    Gauge* MyGreen = nullptr;
    Gauge* MyBlue = nullptr;
    QComboBox* SharpBox = nullptr;
    QComboBox* BestRes = nullptr;
    QPushButton* sSpeedButton11 = nullptr;  // save preset
    QPushButton* sSpeedButton7 = nullptr;   // load preset
    QPushButton* sSpeedButton15 = nullptr;  // "ОК"
    QPushButton* sSpeedButton12 = nullptr;  // "Отмена"
    QPushButton* sSpeedButton21 = nullptr;  // "Основные параметры"
    QPushButton* sSpeedButton22 = nullptr;  // " Отменить" (undo all)
    QPushButton* sSpeedButton13 = nullptr;  // " Ретушь фотографии": the editor with the blur brush
    QPushButton* sSpeedButton8 = nullptr;   // "Замена фона на фото": the editor with the paint brush
    QPushButton* sSpeedButton20 = nullptr;  // " Замена одежды": costumeEditorRequested
    QPushButton* sSpeedButton19 = nullptr;  // " Настройка уровней" (levelsRequested)
    QPushButton* sSpeedButton23 = nullptr;  // "Сравнение фото" (compareRequested)
    SavePresetDialog* SavePres = nullptr;
    LoadPresetDialog* LoadSetos = nullptr;

    // The eight controls as one value, and back (setting them runs no handler).
    AdjustmentSettings Settings() const;
    void SetSettings(const AdjustmentSettings& settings);

    // Recomputes the shown result from WorkBitmap with the current controls.
    void ApplyAdjustments();
    // How many times the result was recomputed (for the window tests).
    int RunCount() const { return runs_; }

    // Handlers, as the controls call them.
    void gHAMouseUp();           // a slider released: recompute
    void SharpBoxChange();       // "Резкость" or "Улучшение" changed: recompute
    void EditButaClick();        // the panel's title bar: open or close the panel
    void sSpeedButton15Click();  // "ОК": close the panel
    void sSpeedButton12Click();  // "Отмена": neutral controls, recompute, close the panel
    void sSpeedButton22Click();  // " Отменить": undo all editing
    void sSpeedButton11Click();  // save the controls as a preset
    void sSpeedButton7Click();   // load a preset
    // " Ретушь фотографии" and "Замена фона на фото" (the button pressed is `sender`).
    void sSpeedButton13Click(QObject* sender);
    // Loads the preset of that name into the controls and recomputes once.
    void LoadPresetFile(const std::string& name);

signals:
    // The view shows a new result.
    void adjusted();
    // " Настройка уровней": the levels dialog is wanted over the shown result.
    void levelsRequested();
    // "Сравнение фото": a snapshot for the comparison window, and the window.
    void compareRequested();
    // The retouch editor is asked for, with that brush pressed.
    void retouchRequested(lixora::RetouchBrush brush);
    // " Замена одежды": the costume editor is wanted on the shown picture.
    void costumeEditorRequested();

private:
    void BuildPage();
    QWidget* BuildPanelContents();
    void SetPanel(int height, const char* caption);

    PhotoSession& session_;
    QWidget* page_ = nullptr;
    QWidget* contents_ = nullptr;
    int runs_ = 0;
};

}  // namespace lixora
