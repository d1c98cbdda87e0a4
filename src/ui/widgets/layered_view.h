#pragma once
// The layered bitmap view that serves the main view, the magnifier and the editors:
// a bitmap shown at a scale and offset, with positioned layers painted over it into the
// same pixel buffer (so markers and frames are drawn pixel-exactly by core code), and
// mouse handlers that can be set and unset as the steps require.
#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "core/imaging/bitmap32.h"
#include "core/imaging/resample.h"

namespace lixora {

struct RectF {
    float left = 0, top = 0, right = 0, bottom = 0;
};

class LayeredView : public QWidget {
    Q_OBJECT
public:
    // A layer: a rectangle in bitmap coordinates and a painter that draws into the view's
    // buffer, given the rectangle in view coordinates.
    struct Layer {
        RectF location;
        std::function<void(TBitmap32& buffer, const RectF& viewRect)> paint;
        int tag = 0;
    };
    using MouseHandler = std::function<void(Qt::MouseButton button, int x, int y)>;

    explicit LayeredView(QWidget* parent = nullptr);

    // The picture shown: the view's own copy (SetBitmap), or a picture it shows without
    // owning it (ShowPicture), such as the session's shown picture.
    const TBitmap32& Bitmap() const { return *picture_; }
    void SetBitmap(const TBitmap32& bitmap);
    // Shows `picture`, which must outlive the view or be replaced first; the view reads
    // it on every paint. Call BitmapChanged after it changes.
    void ShowPicture(const TBitmap32* picture);
    // Call after the picture's pixels or size changed.
    void BitmapChanged();

    double Scale() const { return scale_; }
    void SetScale(double scale);
    QPointF Offset() const { return offset_; }
    void SetOffset(QPointF offset);
    // How the bitmap is stretched when scaled.
    void SetResampler(Resampler resampler);
    // Background outside the bitmap.
    void SetBackground(TColor32 color);

    // Sizes the widget to the scaled bitmap.
    void SizeToBitmap();

    // Layers, painted in order over the bitmap.
    Layer& AddLayer(Layer layer);
    std::vector<std::unique_ptr<Layer>>& Layers() { return layers_; }
    int LayerCount() const { return static_cast<int>(layers_.size()); }
    void ClearLayers();
    void LayersChanged() { update(); }

    // Bitmap ↔ view coordinates.
    QPointF BitmapToView(QPointF p) const;
    QPointF ViewToBitmap(QPointF p) const;
    RectF LayerViewRect(const Layer& layer) const;

    void SetMouseDown(MouseHandler handler) { mouseDown_ = std::move(handler); }
    void SetMouseMove(MouseHandler handler) { mouseMove_ = std::move(handler); }
    void SetMouseUp(MouseHandler handler) { mouseUp_ = std::move(handler); }
    void ClearMouseHandlers();

    // The composed picture as last painted (bitmap and layers), for tests and snapshots.
    TBitmap32 Compose() const;
    // The picture at 1:1 with the layers painted over it at their bitmap rectangles: what
    // saving writes. A layer that fails to paint leaves what it painted.
    TBitmap32 RenderAtOneToOne() const;

signals:
    void painted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const TBitmap32& ScaledBitmap() const;
    void PaintLayers(TBitmap32& buffer, bool viewCoordinates) const;

    TBitmap32 bitmap_;
    const TBitmap32* picture_ = &bitmap_;
    double scale_ = 1.0;
    QPointF offset_{0, 0};
    Resampler resampler_ = Resampler::Draft;
    TColor32 background_ = 0xFF808080u;
    std::vector<std::unique_ptr<Layer>> layers_;
    MouseHandler mouseDown_, mouseMove_, mouseUp_;
    mutable TBitmap32 scaled_;
    mutable bool scaledValid_ = false;
};

// A QImage over a TBitmap32's pixels, without copying (valid while the bitmap lives and
// keeps its size).
QImage WrapBitmap(const TBitmap32& bitmap);

}  // namespace lixora
