#pragma once
// RetouchEditor "Редактор фотографий": the retouch and background editor. The operator paints
// over a copy of the main view's picture with six brushes; "Применить" hands the result,
// with the format's corner laid over it again, to the photo session, and "Закрыть без
// сохранения" drops it. The brushes, the tip and the strokes are the core's
// RetouchSession: this window feeds it the pointer and the controls and shows what it holds.
#include <QDialog>
#include <QImage>
#include <array>
#include <vector>

#include "core/editing/editor_zoom.h"
#include "core/editing/retouch_session.h"
#include "ui/widgets/layered_view.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTimer;
class QToolButton;

namespace lixora {

class PhotoSession;
class Gauge;

// The editor's view: the photo at the view's scale (nearest neighbour) with the
// round brush outline over it. The view is as large as the scaled photo and sits in a
// scroll area; a paint covers only the rectangles asked for, so a dab or a move of the
// outline repaints no more than it changed.
class RetouchView : public LayeredView {
    Q_OBJECT
public:
    explicit RetouchView(QWidget* parent = nullptr);

    // The photo pixel the view shows at view pixel (x, y).
    IntPoint PhotoPoint(int x, int y) const;
    // The view pixels that show the photo pixels of `rect` (a pixel of margin around).
    QRect ViewRect(const IntRect& rect) const;
    // Repaints what shows `rect` of the photo, after its pixels changed.
    void PhotoChanged(const IntRect& rect);

    // The outline (TBrushLayer), in view pixels. Moving it or changing its radius
    // repaints the squares it leaves and enters.
    const TBrushOutline& Outline() const { return outline_; }
    bool OutlineShown() const { return outlineShown_; }
    void MoveOutline(int x, int y);
    void SetOutlineRadius(int radius);
    void HideOutline();

    // The view's pixels in `area` (view pixels): the photo, grey beyond it, the outline.
    QImage Render(const QRect& area) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Repaint(const std::vector<IntRect>& squares);

    TBrushOutline outline_;
    bool outlineShown_ = false;
};

class RetouchEditor : public QDialog {
    Q_OBJECT
public:
    // The window is made once and reused: brushes, gauges, colour, the pressed button
    // and the zoom stay from one opening to the next.
    explicit RetouchEditor(PhotoSession& session, QWidget* parent = nullptr);

    // The opening by "Замена фона на фото" (RetouchBrush::Paint) or " Ретушь фотографии"
    // (RetouchBrush::Blur): the shown picture becomes the edited copy, that brush's button
    // is pressed, the window runs modally. On "Применить" the edited photo, with the
    // format's corner laid again, becomes the session's WorkBitmap and shown picture, and
    // true is returned; any other close changes nothing.
    bool Edit(RetouchBrush opener);
    // Edit in two halves around the modal run: the opening, and the close with the
    // dialog's result (what Edit returns). For running the window without a modal loop.
    void Prepare(RetouchBrush opener);
    bool Conclude(int result);
    // "Применить" and "Закрыть без сохранения".
    void Apply();
    void CloseWithoutSaving();

    RetouchSession& Retouch() { return retouch_; }
    const RetouchSession& Retouch() const { return retouch_; }

    // The brush buttons: pressing one (the others are released) selects its brush, shows
    // its advice and rebuilds the tip shortly after.
    void SelectBrush(RetouchBrush brush);
    // The advice shown for the pressed brush: its bold title and its three lines.
    QString AdviceTitle() const;
    QString AdviceText() const;

    // "Цвет фона": the paint colour, set from the colour dialog or a swatch under
    // "Основные" (0..3).
    TColor32 Color() const { return color_; }
    void SetColor(TColor32 color);
    void ChooseSwatch(int swatch);

    // The tip is rebuilt kTipRebuildDelayMs after a brush button, a gauge release or the
    // opening; RebuildTip does it at once. The preview "Вид кисти" shows it (200 × 200).
    bool TipRebuildPending() const;
    void RebuildTip();
    QImage MaskPreview() const { return maskPreview_; }

    // The toolbar's zoom (EditorZoom): "Увеличить", "Уменьшить", "Масштаб 100%" (1:1) and
    // "Уместить" (the whole photo in the view with a margin). The photo point in the
    // middle of the visible area stays there, and the outline takes the new radius.
    double ViewScale() const;
    void ZoomIn();
    void ZoomOut();
    void ZoomToActualSize();
    void ZoomToFit();
    void SetViewScale(double scale);

    // Ctrl+Z, and Ctrl+Shift+Z or Ctrl+Y: the last stroke taken back, put back again.
    void UndoStroke();
    void RedoStroke();

signals:
    // "Видеоурок по теме": the video lesson on background replacement.
    void videoLessonRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    QWidget* BuildPanel();
    // The controls' values handed to the retouch session, and the advice of the pressed brush.
    void PassControlsToSession();
    void ShowPreview(const TBitmap32& preview);
    void OnOpening();
    void OnChooseColour();
    void OnBrushButton();
    void OnGaugeReleased();
    void ApplyZoom(double scale);
    void OnViewPress(Qt::MouseButton button, int x, int y);
    void OnViewMove(int x, int y);
    void OnViewRelease(Qt::MouseButton button);
    // The button of a brush, and the brush of a button (None for any other widget).
    QPushButton* BrushButton(RetouchBrush brush) const;
    RetouchBrush ButtonBrush(const QAbstractButton* button) const;

    PhotoSession& session_;
    RetouchSession retouch_;
    EditorZoom zoom_;
    TColor32 color_ = kDefaultPaintColor;
    QImage maskPreview_;
    bool leftHeld_ = false;

    QTabWidget* pages_ = nullptr;
    QWidget* backgroundPage_ = nullptr;  // "Фон и ретушь"
    QPushButton* colourButton_ = nullptr;
    std::array<QPushButton*, 4> swatchButtons_{};
    QPushButton* paintBrushButton_ = nullptr;
    QPushButton* undoBrushButton_ = nullptr;
    QPushButton* blurBrushButton_ = nullptr;
    QPushButton* sharpenBrushButton_ = nullptr;
    QPushButton* redEyeBrushButton_ = nullptr;
    QPushButton* contrastBrushButton_ = nullptr;
    QButtonGroup* brushButtons_ = nullptr;
    QLabel* adviceTitle_ = nullptr;
    QLabel* adviceText_ = nullptr;
    Gauge* sizeGauge_ = nullptr;      // "Размер кисти"
    Gauge* hardnessGauge_ = nullptr;  // "Мягкость"
    Gauge* pressureGauge_ = nullptr;  // "Нажим"
    QLabel* tipPreview_ = nullptr;    // "Вид кисти"
    QScrollArea* viewArea_ = nullptr;
    RetouchView* view_ = nullptr;
    QToolButton* zoomInButton_ = nullptr;
    QToolButton* zoomOutButton_ = nullptr;
    QToolButton* actualSizeButton_ = nullptr;
    QToolButton* fitButton_ = nullptr;
    QToolButton* videoLessonButton_ = nullptr;
    QPushButton* applyButton_ = nullptr;               // "Применить"
    QPushButton* closeWithoutSavingButton_ = nullptr;  // "Закрыть без сохранения"
    QTimer* tipRebuildTimer_ = nullptr;
};

}  // namespace lixora
