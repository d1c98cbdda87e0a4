#pragma once
// The markup step of the main window: the four markup pages with their instructions and
// the magnifier, the marker layers on the main view, the eight handles of the
// correction stage, and the crop frame. The rules live in MarkupSession and the markup
// painters; this class only turns pointer events into calls and shows the result.
#include <QObject>
#include <QPoint>
#include <array>
#include <thread>

#include "core/workflow/markup_handles.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QWidget;
class QDialog;

namespace lixora {

class CentrePanel;
class LayeredView;
class PhotoSession;

class MarkupController : public QObject {
    Q_OBJECT
public:
    // The markup of `session` on the view of `panel`; the handles live on the panel.
    MarkupController(PhotoSession& session, CentrePanel* panel, QObject* parent = nullptr);
    ~MarkupController() override;

    // The "Разметка" page: the markup pages `MesTab`.
    QWidget* Page() const { return page_; }
    QStackedWidget* MesTab = nullptr;
    LayeredView* MaxView = nullptr;
    QLabel* EyeImage = nullptr;
    QLabel* Instruction[4] = {};
    QDialog* NormCrop = nullptr;  // "Проверка правильности разметки"
    std::array<QLabel*, kMarkupHandleCount> Handles{};  // SD_eye20, SD_eye10, Upper_02, Upper_001, Botor02, Botor01, Centa02, Centa01

    // A photo was opened: the magnifier takes a copy of it, first markup page.
    void SetupMagnifier();
    // Entering "Разметка": the markup restored or started on the view (see
    // PhotoSession::EnterMarkup).
    void EnterMarkupStep();
    // Entering "Обработка" after the session restored the markup: markers, frame, handles.
    void ShowRestoredMarkup();
    // "Формат": the markup pages back at the eye step.
    void ResetPages();
    // No layers, no handlers, no handles.
    void RemoveMarkup();
    // "Разметить снова" (sSpeedButton17).
    void MarkAgain();
    // The view was moved in its panel: the shown handles follow it.
    void ViewMoved();

    // "Авто": the face is looked for off the window's thread, then its four points are
    // clicked as the operator would; a photo changed meanwhile drops the result.
    QPushButton* AutoButton = nullptr;
    QLabel* AutoMessage = nullptr;  // "no face" and the like, on the eye page
    void AutoMarkup();
    // Runs AutoMarkup by itself whenever the eye step starts afresh.
    void SetAutoMarkupOnEntry(bool on) { autoOnEntry_ = on; }
    // Whether a search is running (the window tests wait for it).
    bool AutoMarkupRunning() const { return autoRunning_; }

    // The handles' drag, called by the handle widgets.
    void HandlePressed(int index, Qt::MouseButton button, QPoint at);
    void HandleMoved(int index, QPoint at);
    void HandleReleased();

signals:
    // The frame was built, moved or dropped: the step button and "Обработка" follow
    // the session's step flow.
    void frameChanged();

private:
    void BuildPage();
    void InstallLayers();
    void StartEyeStep();
    void PointerMoved(int x, int y);
    void Clicked(Qt::MouseButton button, int x, int y);
    void SetInstruction(const char* first, const char* second);
    void BuildFrame();
    void ShowFrameCheck(const FrameCheck& check);
    ViewPlace Place() const;
    void PlaceHandles();
    void ShowHandles(bool show);

    PhotoSession& session_;
    CentrePanel* panel_;
    LayeredView* view_;
    QWidget* page_ = nullptr;
    MarkupHandles handles_;
    void AutoMarkupFound(int generation, const std::string& photo, bool found, const std::string& problem,
                         int clicks[8]);
    bool dragging_ = false;
    bool autoOnEntry_ = false;
    bool autoRunning_ = false;
    bool automaticClicks_ = false;
    int autoGeneration_ = 0;
    std::thread autoThread_;
    QPoint pressPoint_;
};

}  // namespace lixora
