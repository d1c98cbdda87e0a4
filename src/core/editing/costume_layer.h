#pragma once
// The costume layer over the photo: its rectangle in photo pixels, where a costume is
// first placed, and moving and resizing it with the pointer and the eight grips of its
// frame. Pointer positions are photo pixels (the view converts from its zoom), so all
// of this is tested without a window.
#include <cstdint>

#include "core/imaging/bitmap32.h"

namespace lixora {

// Position and size of the layer in photo pixels. The layer may reach beyond the photo;
// what lies outside is cropped.
struct LayerRect {
    int x = 0, y = 0;
    int width = 0, height = 0;
    bool operator==(const LayerRect&) const = default;
};

// Limits of the layer, for the pointer and for lixora-cli alike.
constexpr int kMinLayerSide = 1;
constexpr int kMaxLayerSide = 100000;
constexpr int kMaxLayerOffset = 100000;  // |x|, |y|

// The width a costume is given against the photo's width.
constexpr double kCostumeWidthFactor = 1.2;

// Where a w1 × h1 costume is placed on a w0 × h0 photo: ratio = w1 / h1 (single
// precision), W = Round(1.2 · w0), H = Round(W / ratio), x = Round((w0 − W) / 2),
// y = Round((h0 − H) / 2), rounding halves to even. A costume twice the photo's width
// thus overhangs each side by a tenth of the photo's width.
LayerRect PlaceCostume(int photoWidth, int photoHeight, int costumeWidth, int costumeHeight);

// The part of the layer that lies on a width × height photo (empty when none does).
IntRect VisiblePart(const LayerRect& layer, int photoWidth, int photoHeight);

// What the pointer is over: a grip of the frame, the layer's body or nothing.
enum class LayerGrip { None, Body, TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };

// The grip or body at (px, py). Grips are squares of side 2·gripRadius centred on the
// corners and the middles of the sides; they win over the body.
LayerGrip HitTestLayer(const LayerRect& layer, double px, double py, double gripRadius);

// Keeps a rectangle inside the limits above: sides at least kMinLayerSide and at most
// kMaxLayerSide, offsets within ±kMaxLayerOffset.
LayerRect ClampLayer(LayerRect layer);

// One drag of the pointer with the button held: the body moves the layer, a corner grip
// moves its two sides, a side grip that side. The opposite sides stay where they are; a
// side cannot pass the opposite one (the layer keeps at least kMinLayerSide).
class LayerDrag {
public:
    LayerDrag() = default;
    LayerDrag(const LayerRect& start, LayerGrip grip, double px, double py)
        : start_(start), grip_(grip), px_(px), py_(py) {}

    bool Active() const { return grip_ != LayerGrip::None; }
    LayerGrip Grip() const { return grip_; }
    const LayerRect& Start() const { return start_; }
    // The layer with the pointer now at (px, py).
    LayerRect At(double px, double py) const;

private:
    LayerRect start_;
    LayerGrip grip_ = LayerGrip::None;
    double px_ = 0, py_ = 0;
};

}  // namespace lixora
