#include "core/editing/retouch_session.h"

#include <cmath>

#include "core/imaging/pixel_ops.h"
#include "core/imaging/rounding.h"

namespace lixora {

int GaugePositionAt(int x, int width, const GaugeRange& gauge) {
    if (width <= 0) return gauge.Clamp(0);
    // round(x · max ÷ width) in whole numbers, halves to the even neighbour.
    const long long numerator = static_cast<long long>(x) * gauge.max;
    long long quotient = numerator / width;
    long long remainder = numerator % width;
    if (remainder < 0) {
        remainder += width;
        --quotient;
    }
    const long long twice = 2 * remainder;
    if (twice > width || (twice == width && quotient % 2 != 0)) ++quotient;
    if (quotient < gauge.min) return gauge.min;
    if (quotient > gauge.max) return gauge.max;
    return static_cast<int>(quotient);
}

RetouchSession::RetouchSession() : tipPreview_(kTipPreviewSide, kTipPreviewSide, clWhite32) { UpdateSettings(); }

void RetouchSession::Open(const TBitmap32& photo) { Open(photo, photo); }

void RetouchSession::Open(const TBitmap32& photo, const TBitmap32& original) {
    stroke_ = nullptr;
    photo_ = photo;
    original_ = original;
    history_.Clear();
    undoPatternCurrent_ = false;
    dabs_ = 0;
    last_ = {};
    UpdateSettings();
}

void RetouchSession::SelectBrush(RetouchBrush brush) {
    selected_ = brush;
    UpdateSettings();
}

void RetouchSession::SetColor(TColor32 color) {
    color_ = color | 0xFF000000u;
    UpdateSettings();
}

void RetouchSession::SetSize(int size) {
    size_ = kBrushSizeGauge.Clamp(size);
    UpdateSettings();
}

void RetouchSession::SetHardness(int hardness) {
    hardness_ = kBrushHardnessGauge.Clamp(hardness);
    UpdateSettings();
}

void RetouchSession::SetPressure(int pressure) {
    pressure_ = kBrushPressureGauge.Clamp(pressure);
    UpdateSettings();
}

void RetouchSession::UpdateSettings() {
    blur_.SetAmount(kEditorBlurAmount);
    sharpen_.SetAmount(kEditorSharpenAmount);
    contrast_.SetAmount(kEditorContrastAmount);
    switch (selected_) {
        case RetouchBrush::Paint:
            paint_.SetColor(color_);
            current_ = &paint_;
            break;
        case RetouchBrush::Undo:
            // The original stays the same for the whole opening: one copy is enough,
            // however often the controls call this.
            if (!undoPatternCurrent_) {
                undo_.SetPattern(original_);
                undoPatternCurrent_ = true;
            }
            current_ = &undo_;
            break;
        case RetouchBrush::Blur: current_ = &blur_; break;
        case RetouchBrush::Sharpen: current_ = &sharpen_; break;
        case RetouchBrush::Contrast: current_ = &contrast_; break;
        case RetouchBrush::RedEye:
            redEye_.SetAmount(kRedEyeSaturationAmount);
            current_ = &redEye_;
            break;
        case RetouchBrush::None: current_ = nullptr; break;
    }
}

void RetouchSession::RebuildTip() {
    tipMask_ = BuildTipMask(size_, hardness_);
    tipPreview_.SetSize(kTipPreviewSide, kTipPreviewSide, clWhite32);
    const int at = (kTipPreviewSide - tipMask_.Width()) / 2;
    DrawOpaque(tipPreview_, at, at, tipMask_);
    UpdateSettings();
}

int RetouchSession::OutlineRadius(double scale) const { return RoundToInt(size_ / 2.0 * scale); }

IntRect RetouchSession::Press(IntPoint point) {
    if (Painting()) Release();
    if (!current_ || photo_.Empty()) return {};
    TGTBrush& brush = *current_;
    brush.SetPressure(static_cast<uint8_t>(pressure_));
    brush.SetTipMask(tipMask_);
    brush.SetSource(photo_);
    brush.SetCombine(&TGTBrush::BlendCombine, this);
    stroke_ = &brush;
    last_ = point;
    strokeTally_ = {};
    brush.Dab(photo_, point.x, point.y);
    ++strokeTally_.dabs;
    ++dabs_;
    const IntRect area = brush.DabArea(photo_, point.x, point.y);
    strokeTally_.Add(area);
    return area;
}

IntRect RetouchSession::Move(IntPoint point) {
    if (!Painting()) return {};
    const double dx = static_cast<double>(point.x) - last_.x, dy = static_cast<double>(point.y) - last_.y;
    if (std::sqrt(dx * dx + dy * dy) < Spacing()) return {};
    DabTally move;
    last_ = StrokeTo(*stroke_, photo_, last_, point, Spacing(), &move);
    dabs_ += move.dabs;
    strokeTally_.dabs += move.dabs;
    strokeTally_.Add(move.changed);
    return move.changed;
}

void RetouchSession::Release() {
    if (!Painting()) return;
    history_.Record(stroke_->Source(), strokeTally_.changed);
    stroke_ = nullptr;
}

IntRect RetouchSession::Undo() {
    Release();
    return history_.Undo(photo_);
}

IntRect RetouchSession::Redo() {
    if (Painting()) return {};
    return history_.Redo(photo_);
}

}  // namespace lixora
