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

// The editor's view `Imaga`: the photo at the view's scale (nearest neighbour) with the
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

    RetouchSession& Retouch() { return retouch_; }
    const RetouchSession& Retouch() const { return retouch_; }
    double ViewScale() const;

    // Controls, named as the program names them (objectName alike).
    QTabWidget* Tabas = nullptr;
    QWidget* sTabSheet1 = nullptr;  // "Фон и ретушь"
    QPushButton* Coloras = nullptr;  // "Цвет фона"
    std::array<QPushButton*, 4> Shapes{};  // Shape1..Shape4 under "Основные"
    QPushButton* Brush01 = nullptr;   // paint
    QPushButton* Undos = nullptr;     // undo
    QPushButton* Brush03 = nullptr;   // blur
    QPushButton* Brush04 = nullptr;   // sharpen
    QPushButton* SatBrush = nullptr;  // red eye
    QPushButton* Brush07 = nullptr;   // contrast
    QButtonGroup* BrushGroup = nullptr;
    QLabel* WhatThis = nullptr;
    QLabel* Plana = nullptr;
    Gauge* gSize = nullptr;      // "Размер кисти"
    Gauge* gHardness = nullptr;  // "Мягкость"
    Gauge* gOpacity = nullptr;   // "Нажим"
    QLabel* ImgMask = nullptr;     // "Вид кисти"
    QScrollArea* ImagaArea = nullptr;
    RetouchView* Imaga = nullptr;
    QToolButton* sSpeedButton8 = nullptr;  // "Увеличить"
    QToolButton* sSpeedButton1 = nullptr;  // "Уменьшить"
    QToolButton* sSpeedButton2 = nullptr;  // "Масштаб 100%": the photo fitted with a margin
    QToolButton* sSpeedButton3 = nullptr;  // "Уместить": scale 1
    QToolButton* sSpeedButton4 = nullptr;  // "Видеоурок по теме"
    QPushButton* NextBut = nullptr;        // "Применить"
    QPushButton* sBitBtn1 = nullptr;       // "Закрыть без сохранения"
    QTimer* tmrUpdate = nullptr;           // the tip rebuild, 50 ms after it is started

    // The button of a brush, and the brush of a button (None for any other widget).
    QPushButton* BrushButton(RetouchBrush brush) const;
    RetouchBrush ButtonBrush(const QAbstractButton* button) const;

    // "Цвет фона" and its change (ColorasChange).
    TColor32 Color() const { return color_; }
    void SetColor(TColor32 color);
    // The tip preview as ImgMask shows it (200 × 200).
    QImage MaskPreview() const { return maskPreview_; }

    // Handlers, as the controls call them.
    void UpdateSettings();
    void Shape1MouseDown(int swatch);  // 0..3
    void ColorasClick();               // the colour dialog
    void BrushClick();                 // Brush01Click, UndosClick, Brush03Click
    void gOpacityMouseUp();            // a gauge released
    void tmrUpdateTimer();
    void FormActivate();
    void sSpeedButton8Click();  // zoom in
    void sSpeedButton1Click();  // zoom out
    void sSpeedButton2Click();  // fit with a margin
    void sSpeedButton3Click();  // 1:1
    // Ctrl+Z, and Ctrl+Shift+Z or Ctrl+Y: the last stroke taken back, put back again.
    void UndoStroke();
    void RedoStroke();

    // The view at `scale`, limited to 0.1..10; the photo point at the middle of the
    // visible area stays there, and the outline takes the new radius.
    void SetViewScale(double scale);

signals:
    // "Видеоурок по теме": the video lesson on background replacement.
    void videoLessonRequested();

private:
    void BuildWindow();
    QWidget* BuildPanel();
    void ShowPreview(const TBitmap32& preview);
    void ImagaMouseDown(Qt::MouseButton button, int x, int y);
    void ImagaMouseMove(int x, int y);
    void ImagaMouseUp(Qt::MouseButton button);
    // The edited photo with the format's corner laid over it again (when it has one).
    TBitmap32 EditedWithCorner();

    PhotoSession& session_;
    RetouchSession retouch_;
    TColor32 color_ = kDefaultPaintColor;
    QImage maskPreview_;
    bool leftHeld_ = false;
};

}  // namespace lixora
