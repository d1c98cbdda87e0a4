#pragma once
// The retouch and background editor without its window: the photo being edited, the six
// brushes with the strengths the brush buttons set, the gauges, the tip and its preview,
// painting by press, moves and release in photo pixels, and the undo/redo of strokes.
// The editor window feeds it pointer events and control changes and shows what it holds;
// lixora-cli retouch makes the same calls in the same order.
#include <array>

#include "core/editing/brush_auxiliaries.h"
#include "core/editing/gt_brush.h"
#include "core/editing/stroke_history.h"

namespace lixora {

// The toggle buttons of the brush group; None while no button is pressed.
enum class RetouchBrush { None, Paint, Undo, Blur, Sharpen, RedEye, Contrast };

// A gauge: its range and the position it starts at.
struct GaugeRange {
    int min, max, initial;
    int Clamp(int value) const { return value < min ? min : (value > max ? max : value); }
};
inline constexpr GaugeRange kBrushSizeGauge{5, 180, 50};     // "Размер кисти": tip size S in photo pixels
inline constexpr GaugeRange kBrushHardnessGauge{0, 100, 50};  // "Мягкость": hardness h of the tip
inline constexpr GaugeRange kBrushPressureGauge{1, 255, 255};  // "Нажим": pressure of each dab

// The position a gauge takes from the pointer at x on a gauge `width` pixels wide:
// round(x ÷ width × maximum), halves to even, kept inside the gauge's range.
int GaugePositionAt(int x, int width, const GaugeRange& gauge);

// The paint colour at opening and the four swatches under "Основные" (opaque).
inline constexpr TColor32 kDefaultPaintColor = 0xFFFFFFFFu;
inline constexpr std::array<TColor32, 4> kBackgroundSwatches = {0xFFFFFFFFu, 0xFFC5F4FEu, 0xFFF0E1FFu, 0xFFDBDBDBu};

// The strengths the brush buttons set; the editor has no control for them.
inline constexpr int kEditorBlurAmount = 100;
inline constexpr int kEditorSharpenAmount = 100;
inline constexpr int kEditorContrastAmount = 100;
inline constexpr int kRedEyeSaturationAmount = -240;

// The tip preview "Вид кисти": the tip mask centred on a white square of this side.
inline constexpr int kTipPreviewSide = 200;
// The tip is rebuilt this long after a brush button, a gauge release or the opening.
inline constexpr int kTipRebuildDelayMs = 50;

class RetouchSession {
public:
    RetouchSession();

    // Opening: `photo` (the main view's picture) becomes the edited copy and what the undo
    // brush paints back. The stroke history starts empty; brush, gauges and colour stay.
    void Open(const TBitmap32& photo);
    // The same with another picture for the undo brush to paint back.
    void Open(const TBitmap32& photo, const TBitmap32& original);

    // The edited copy: what the view shows and what the main window takes on "Применить".
    const TBitmap32& Photo() const { return photo_; }
    const TBitmap32& Original() const { return original_; }

    // ---- Controls (each setter runs UpdateSettings, as every control handler does) ----
    void SelectBrush(RetouchBrush brush);
    RetouchBrush SelectedBrush() const { return selected_; }
    // "Цвет фона" (a swatch press sets it too); stored opaque.
    void SetColor(TColor32 color);
    TColor32 Color() const { return color_; }
    // The gauges, kept inside their ranges. Size and hardness take effect on the tip at
    // the next RebuildTip; the size's spacing and the pressure at once.
    void SetSize(int size);
    void SetHardness(int hardness);
    void SetPressure(int pressure);
    int Size() const { return size_; }
    int Hardness() const { return hardness_; }
    int Pressure() const { return pressure_; }

    // Hands the strengths and the colour or pattern to the brushes and makes the pressed
    // button's brush the current one. The undo brush copies the original only the first
    // time it is needed after an opening.
    void UpdateSettings();
    // The current brush, or null while no button is pressed (the view only moves the outline).
    TGTBrush* CurrentBrush() const { return current_; }

    // What the tip-rebuild timer does 50 ms after a brush button, a gauge release or the
    // opening: the tip mask from size and hardness, the preview, then UpdateSettings.
    void RebuildTip();
    const TBitmap32& TipMask() const { return tipMask_; }
    const TBitmap32& TipPreview() const { return tipPreview_; }
    // The outline's radius in view pixels at view scale `scale`: Round(size/2 × scale).
    int OutlineRadius(double scale) const;
    // The distance between dabs along a drag: a quarter of the tip size.
    double Spacing() const { return size_ / 4.0; }

    // ---- Painting, in photo pixels (left button only) ----
    // Starts a stroke with the current brush: pressure, tip and a snapshot of the photo,
    // then one dab at the point. Returns the rectangle to repaint (empty if nothing was
    // painted: no brush pressed or no photo). A stroke still open is finished first.
    IntRect Press(IntPoint point);
    // A pointer move with the button held: when the point lies at least the spacing from
    // the last stamped point, dabs along the way (StrokeTo). Returns the rectangle to repaint.
    IntRect Move(IntPoint point);
    // Ends the stroke; it enters the undo history.
    void Release();
    bool Painting() const { return stroke_ != nullptr; }
    IntPoint LastPoint() const { return last_; }
    // Dabs stamped since Open.
    int DabCount() const { return dabs_; }

    // ---- Stroke history (Ctrl+Z, Ctrl+Shift+Z / Ctrl+Y) ----
    bool CanUndo() const { return history_.CanUndo() || Painting(); }
    bool CanRedo() const { return !Painting() && history_.CanRedo(); }
    // Takes back the last stroke (finishing an open one first); the rectangle to repaint.
    IntRect Undo();
    IntRect Redo();
    const StrokeHistory& History() const { return history_; }

    // The six brushes, for the window's needs and for tests.
    TPaintBrush& PaintBrush() { return paint_; }
    TPatternBrush& UndoBrush() { return undo_; }
    TBlurBrush& BlurBrush() { return blur_; }
    TSharpenBrush& SharpenBrush() { return sharpen_; }
    TSaturationBrush& RedEyeBrush() { return redEye_; }
    TContrastBrush& ContrastBrush() { return contrast_; }

private:
    TBitmap32 photo_;
    TBitmap32 original_;
    TBitmap32 tipMask_;
    TBitmap32 tipPreview_;

    TPaintBrush paint_;
    TPatternBrush undo_;
    TBlurBrush blur_;
    TSharpenBrush sharpen_;
    TSaturationBrush redEye_;
    TContrastBrush contrast_;

    RetouchBrush selected_ = RetouchBrush::None;
    TGTBrush* current_ = nullptr;
    bool undoPatternCurrent_ = false;  // the undo brush holds this opening's original
    TColor32 color_ = kDefaultPaintColor;
    int size_ = kBrushSizeGauge.initial;
    int hardness_ = kBrushHardnessGauge.initial;
    int pressure_ = kBrushPressureGauge.initial;

    TGTBrush* stroke_ = nullptr;  // the brush of the open stroke
    DabTally strokeTally_;
    IntPoint last_;
    int dabs_ = 0;
    StrokeHistory history_;
};

}  // namespace lixora
