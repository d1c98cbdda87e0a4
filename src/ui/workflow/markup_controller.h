#pragma once
// The markup step of the main window: the four markup pages with their instructions and
// the magnifier, the marker layers on the main view, the eight handles of the
// correction stage, and the crop frame. The rules live in MarkupSession and the markup
// painters; this class only turns pointer events into calls and shows the result.
#include <QObject>
#include <QPoint>
#include <array>

#include "core/workflow/markup_session.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QWidget;
class QDialog;

namespace lixora {

class LayeredView;
class TForm1;

class MarkupController : public QObject {
    Q_OBJECT
public:
    explicit MarkupController(TForm1* form);

    // The "Разметка" page: the markup pages `MesTab`.
    QWidget* Page() const { return page_; }
    QStackedWidget* MesTab = nullptr;
    LayeredView* MaxView = nullptr;
    QLabel* EyeImage = nullptr;
    QLabel* Instruction[4] = {};
    QDialog* NormCrop = nullptr;  // "Проверка правильности разметки"
    std::array<QLabel*, 8> Handles{};  // SD_eye20, SD_eye10, Upper_02, Upper_001, Botor02, Botor01, Centa02, Centa01

    bool OnCorrectionPage() const;
    const MarkupSession& Session() const { return session_; }
    MarkupSession& Session() { return session_; }
    // The frame as last built: what the render cuts.
    const FloatRect& CropRect() const { return cropRect_; }

    // A photo was opened: the magnifier takes a copy of it, first markup page.
    void SetupMagnifier(const TBitmap32& preview);
    // Starts the eye step on the view's bitmap.
    void StartEyeStep();
    // Comes back to the correction stage with the saved markers on the levelled preview.
    void RestoreMarkers(const SavedMarkup& saved, float manAng);
    // No layers, no handlers, no handles.
    void RemoveMarkup();
    // "Разметить снова".
    void MarkAgain();
    // The view was moved in its panel: the shown handles follow it.
    void ViewMoved();

    // The handles' drag, called by the handle widgets.
    void HandlePressed(int index, Qt::MouseButton button, QPoint at);
    void HandleMoved(int index, QPoint at);
    void HandleReleased();

private:
    void BuildPage();
    void InstallLayers();
    void PointerMoved(int x, int y);
    void Clicked(Qt::MouseButton button, int x, int y);
    void SetInstruction(const char* first, const char* second);
    void BuildFrame();
    void UpdateFrame();
    void PlaceHandles();
    void ShowHandles(bool show);

    TForm1* form_;
    MarkupSession session_;
    QWidget* page_ = nullptr;
    FloatRect cropRect_;
    bool dragging_ = false;
    QPoint pressPoint_;
};

}  // namespace lixora
