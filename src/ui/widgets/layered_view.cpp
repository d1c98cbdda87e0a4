/*
 * Shows one picture, either its own copy or an external bitmap, at scale_ and offset_ over a
 * background colour, with paint-callback layers on top. Compose builds each frame in a fresh
 * buffer from a cached stretched picture, which is rebuilt only after the picture, scale or
 * resampler changes. paintEvent draws that buffer and emits painted. Mouse events go to optional
 * callbacks in widget pixels, and BitmapToView and ViewToBitmap convert between the two spaces.
 */
#include "ui/widgets/layered_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "core/imaging/pixel_ops.h"

namespace lixora {

QImage WrapBitmap(const TBitmap32& bitmap) {
    // The QImage points at the bitmap's memory instead of copying it, so the bitmap must outlive
    // the image; paintEvent keeps buffer alive until drawImage returns. Rows are Width·4 bytes
    // apart.
    if (bitmap.Empty()) return QImage();
    return QImage(reinterpret_cast<const uchar*>(bitmap.Bits()), bitmap.Width(), bitmap.Height(),
                  bitmap.Width() * 4, QImage::Format_ARGB32);
}

LayeredView::LayeredView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LayeredView::SetBitmap(const TBitmap32& bitmap) {
    bitmap_ = bitmap;
    // picture_ goes back to the view's own bitmap, dropping any external picture set by
    // ShowPicture.
    picture_ = &bitmap_;
    BitmapChanged();
}

void LayeredView::ShowPicture(const TBitmap32* picture) {
    // The external picture is held only by pointer, so its owner must keep it alive while it is
    // shown; null switches back to the own bitmap.
    picture_ = picture ? picture : &bitmap_;
    BitmapChanged();
}

void LayeredView::BitmapChanged() {
    scaledValid_ = false;
    update();
}

void LayeredView::SetScale(double scale) {
    // Zero or negative scales are ignored, so ViewToBitmap never divides by them.
    if (scale <= 0 || scale == scale_) return;
    scale_ = scale;
    scaledValid_ = false;
    update();
}

void LayeredView::SetOffset(QPointF offset) {
    // An offset only moves the picture, so the scaled cache stays valid.
    offset_ = offset;
    update();
}

void LayeredView::SetResampler(Resampler resampler) {
    resampler_ = resampler;
    scaledValid_ = false;
    update();
}

void LayeredView::SetBackground(TColor32 color) {
    background_ = color;
    update();
}

void LayeredView::SizeToBitmap() {
    // For example, 414×532 at scale 0.5 gives 207×266 after rounding.
    resize(static_cast<int>(std::lround(Bitmap().Width() * scale_)),
           static_cast<int>(std::lround(Bitmap().Height() * scale_)));
}

LayeredView::Layer& LayeredView::AddLayer(Layer layer) {
    layers_.push_back(std::make_unique<Layer>(std::move(layer)));
    update();
    return *layers_.back();
}

void LayeredView::ClearLayers() {
    layers_.clear();
    update();
}

void LayeredView::ClearMouseHandlers() {
    mouseDown_ = nullptr;
    mouseMove_ = nullptr;
    mouseUp_ = nullptr;
}

// The two conversions are inverses: with scale 0.5 and offset (8, 9), bitmap point (100, 200) maps
// to (58, 109) and back.
QPointF LayeredView::BitmapToView(QPointF p) const { return p * scale_ + offset_; }
QPointF LayeredView::ViewToBitmap(QPointF p) const { return (p - offset_) / scale_; }

RectF LayeredView::LayerViewRect(const Layer& layer) const {
    const QPointF tl = BitmapToView({layer.location.left, layer.location.top});
    const QPointF br = BitmapToView({layer.location.right, layer.location.bottom});
    return {static_cast<float>(tl.x()), static_cast<float>(tl.y()), static_cast<float>(br.x()),
            static_cast<float>(br.y())};
}

const TBitmap32& LayeredView::ScaledBitmap() const {
    const TBitmap32& picture = Bitmap();
    // At 1:1 the picture itself is used and nothing is cached.
    if (scale_ == 1.0) return picture;
    if (!scaledValid_) {
        // Each side is at least 1 pixel, so a very small scale still yields a non-empty stretch.
        const int w = std::max(1, static_cast<int>(std::lround(picture.Width() * scale_)));
        const int h = std::max(1, static_cast<int>(std::lround(picture.Height() * scale_)));
        scaled_ = picture.Empty() ? TBitmap32() : Stretch(picture, w, h, resampler_);
        scaledValid_ = true;
    }
    return scaled_;
}

TBitmap32 LayeredView::Compose() const {
    // The buffer matches the widget size (at least 1×1) and starts as background_; the picture
    // lands at the rounded offset, and layers get their rectangles in view coordinates.
    TBitmap32 buffer(std::max(1, width()), std::max(1, height()), background_);
    if (!Bitmap().Empty())
        DrawOpaque(buffer, static_cast<int>(std::lround(offset_.x())), static_cast<int>(std::lround(offset_.y())),
                   ScaledBitmap());
    PaintLayers(buffer, true);
    return buffer;
}

TBitmap32 LayeredView::RenderAtOneToOne() const {
    // Here layers get their location in bitmap coordinates and paint onto a bitmap of the
    // picture's own size.
    TBitmap32 picture = Bitmap();
    PaintLayers(picture, false);
    return picture;
}

void LayeredView::PaintLayers(TBitmap32& buffer, bool viewCoordinates) const {
    for (const auto& layer : layers_) {
        // Layers are painted in the order they were added, so later ones cover earlier ones.
        if (!layer->paint) continue;
        try {
            layer->paint(buffer, viewCoordinates ? LayerViewRect(*layer) : layer->location);
        } catch (...) {
            // What was painted stays; the rest of the picture is shown all the same.
        }
    }
}

void LayeredView::paintEvent(QPaintEvent*) {
    const TBitmap32 buffer = Compose();
    QPainter painter(this);
    painter.drawImage(0, 0, WrapBitmap(buffer));
    emit painted();
}

void LayeredView::mousePressEvent(QMouseEvent* event) {
    if (mouseDown_) mouseDown_(event->button(), event->position().toPoint().x(), event->position().toPoint().y());
}

void LayeredView::mouseMoveEvent(QMouseEvent* event) {
    // Moves always report Qt::NoButton, and mouse tracking delivers them even with no button held;
    // coordinates are widget pixels, so callers need ViewToBitmap for picture coordinates.
    if (mouseMove_) mouseMove_(Qt::NoButton, event->position().toPoint().x(), event->position().toPoint().y());
}

void LayeredView::mouseReleaseEvent(QMouseEvent* event) {
    if (mouseUp_) mouseUp_(event->button(), event->position().toPoint().x(), event->position().toPoint().y());
}

}  // namespace lixora
