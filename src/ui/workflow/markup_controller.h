#pragma once
// The markup step of the main window: the four markup pages with their instructions and
// the magnifier, the marker layers on the main view, the eight handles of the
// correction stage, and the crop frame. The rules live in MarkupSession and the markup
// painters; this class only turns pointer events into calls and shows the result.
#include <QObject>
#include <QPoint>
#include <QString>
#include <array>
#include <string>
#include <thread>

#include "core/face/face_clicks.h"
#include "core/workflow/markup_handles.h"

class QDialog;
class QLabel;
class QPushButton;
class QStackedWidget;
class QWidget;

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

    // The "Разметка" page with its four markup pages.
    QWidget* Page() const { return page_; }
    // The markup page shown: 0 the eyes, 1 the chin, 2 the head top, 3 the check.
    int ShownPage() const;
    // The instruction of markup page `page`.
    QString Instruction(int page) const;
    // The message of the automatic markup on the eye page, empty when none is shown.
    QString AutoMarkupMessage() const;
    // The objectName of handle `index` (in MarkupHandles' order) beside the view.
    static QString HandleName(int index);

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
    // "Разметить снова".
    void MarkAgain();
    // The view was moved in its panel: the shown handles follow it.
    void ViewMoved();

    // "Авто": the face is looked for off the window's thread, then its four points are
    // clicked as the operator would; a photo changed meanwhile drops the result.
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
    // A click on the view; whether the markup took it.
    bool Clicked(Qt::MouseButton button, int x, int y);
    void SetInstruction(const char* first, const char* second);
    void BuildFrame();
    void ShowFrameCheck(const FrameCheck& check);
    ViewPlace Place() const;
    void PlaceHandles();
    void ShowHandles(bool show);
    void AutoMarkupFound(int generation, const std::string& photo, const FaceClicksFound& found);
    void ShowAutoMarkupMessage(const std::string& message);

    PhotoSession& session_;
    CentrePanel* panel_;
    LayeredView* view_;
    QWidget* page_ = nullptr;
    QStackedWidget* markupPages_ = nullptr;
    LayeredView* magnifier_ = nullptr;
    QLabel* eyeExample_ = nullptr;
    std::array<QLabel*, 4> instructions_{};
    QDialog* rulesDialog_ = nullptr;  // "Проверка правильности разметки"
    QPushButton* autoMarkButton_ = nullptr;
    QLabel* autoMessage_ = nullptr;  // "no face" and the like, on the eye page
    // The handles beside the view, in MarkupHandles' order.
    std::array<QLabel*, kMarkupHandleCount> handleLabels_{};
    MarkupHandles handles_;

    bool dragging_ = false;
    bool autoOnEntry_ = false;
    bool autoRunning_ = false;
    bool automaticClicks_ = false;
    int autoGeneration_ = 0;
    std::thread autoThread_;
    QPoint pressPoint_;
};

}  // namespace lixora
