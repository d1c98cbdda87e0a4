/*
 * Handles the costume layer's geometry in photo pixels. PlaceCostume gives the first rectangle,
 * HitTestLayer maps a pointer position to a grip, and LayerDrag::At maps the pointer's offset from
 * the drag start to a new rectangle. The rectangles that PlaceCostume, ClampLayer and At return
 * keep their sides within kMinLayerSide..kMaxLayerSide and their offsets within ±kMaxLayerOffset.
 * Sums are taken in int64_t, so edges near those limits do not overflow int.
 */
#include "core/editing/costume_layer.h"

#include <algorithm>
#include <cmath>

#include "core/imaging/rounding.h"

namespace lixora {

namespace {

int ClampInt(int64_t v, int64_t low, int64_t high) { return static_cast<int>(std::clamp(v, low, high)); }

// A pointer offset in whole photo pixels; absurd values are held far beyond the limits.
int64_t Offset(double from, double to) {
    const double d = to - from;
    // A NaN or infinite pointer coordinate gives no movement. The ±1e9 clamp keeps the rounded
    // value well inside int64_t, yet far past the layer limits that At applies afterwards.
    if (!std::isfinite(d)) return 0;
    return RoundHalfEven(std::clamp(d, -1e9, 1e9));
}

}  // namespace

LayerRect PlaceCostume(int photoWidth, int photoHeight, int costumeWidth, int costumeHeight) {
    // Example: a 1000 × 800 photo and a 2000 × 1000 costume give ratio 2, W 1200, H 600, x −100
    // and y 100. A zero-height costume gives an infinite ratio, and H is then clamped up to one
    // pixel.
    const float ratio = static_cast<float>(costumeWidth) / static_cast<float>(costumeHeight);
    LayerRect layer;
    // A side that would round to nothing (a hairline costume) keeps one pixel, and the
    // centring uses that pixel.
    layer.width = std::clamp(RoundToInt(kCostumeWidthFactor * photoWidth), kMinLayerSide, kMaxLayerSide);
    layer.height = std::clamp(RoundToInt(layer.width / static_cast<double>(ratio)), kMinLayerSide, kMaxLayerSide);
    // x is negative when the layer is wider than the photo, which is the usual case for W = 1.2 ·
    // w0.
    layer.x = RoundToInt((photoWidth - layer.width) / 2.0);
    layer.y = RoundToInt((photoHeight - layer.height) / 2.0);
    // On photos large enough, the centred offset can pass ±kMaxLayerOffset, and ClampLayer pins it
    // there.
    return ClampLayer(layer);
}

IntRect VisiblePart(const LayerRect& layer, int photoWidth, int photoHeight) {
    IntRect r;
    r.left = ClampInt(layer.x, 0, photoWidth);
    r.top = ClampInt(layer.y, 0, photoHeight);
    // right is never below left, so a layer wholly off one side gives zero width. For example, x
    // 1200 on a 1000-wide photo gives left 1000 and right 1000.
    r.right = ClampInt(int64_t{layer.x} + layer.width, r.left, photoWidth);
    r.bottom = ClampInt(int64_t{layer.y} + layer.height, r.top, photoHeight);
    return r;
}

LayerGrip HitTestLayer(const LayerRect& layer, double px, double py, double gripRadius) {
    const double left = layer.x, top = layer.y;
    const double right = left + layer.width, bottom = top + layer.height;
    const double midX = (left + right) / 2, midY = (top + bottom) / 2;
    auto near = [gripRadius](double a, double b) { return std::fabs(a - b) <= gripRadius; };
    struct Spot {
        double x, y;
        LayerGrip grip;
    };
    // Spots are tried in this order, so where a small layer makes grips overlap, a corner wins
    // over a side middle. The grips also reach gripRadius beyond the frame.
    const Spot spots[] = {
        {left, top, LayerGrip::TopLeft},         {right, top, LayerGrip::TopRight},
        {right, bottom, LayerGrip::BottomRight}, {left, bottom, LayerGrip::BottomLeft},
        {midX, top, LayerGrip::Top},             {right, midY, LayerGrip::Right},
        {midX, bottom, LayerGrip::Bottom},       {left, midY, LayerGrip::Left},
    };
    for (const Spot& s : spots)
        if (near(px, s.x) && near(py, s.y)) return s.grip;
    // The body is half-open: a pointer exactly on the right or bottom edge, outside every grip,
    // hits nothing.
    if (px >= left && px < right && py >= top && py < bottom) return LayerGrip::Body;
    return LayerGrip::None;
}

LayerRect ClampLayer(LayerRect layer) {
    // Each field is clamped on its own, so the aspect ratio is not kept.
    layer.width = std::clamp(layer.width, kMinLayerSide, kMaxLayerSide);
    layer.height = std::clamp(layer.height, kMinLayerSide, kMaxLayerSide);
    layer.x = std::clamp(layer.x, -kMaxLayerOffset, kMaxLayerOffset);
    layer.y = std::clamp(layer.y, -kMaxLayerOffset, kMaxLayerOffset);
    return layer;
}

LayerRect LayerDrag::At(double px, double py) const {
    if (grip_ == LayerGrip::None) return start_;
    // Offsets are taken from the drag's starting point, not from the previous call, so calling
    // again with the same position gives the same rectangle.
    const int64_t dx = Offset(px_, px), dy = Offset(py_, py);
    int64_t left = start_.x, top = start_.y;
    int64_t right = left + start_.width, bottom = top + start_.height;
    const bool moveLeft = grip_ == LayerGrip::TopLeft || grip_ == LayerGrip::Left || grip_ == LayerGrip::BottomLeft;
    const bool moveRight = grip_ == LayerGrip::TopRight || grip_ == LayerGrip::Right || grip_ == LayerGrip::BottomRight;
    const bool moveTop = grip_ == LayerGrip::TopLeft || grip_ == LayerGrip::Top || grip_ == LayerGrip::TopRight;
    const bool moveBottom = grip_ == LayerGrip::BottomLeft || grip_ == LayerGrip::Bottom || grip_ == LayerGrip::BottomRight;
    if (grip_ == LayerGrip::Body) {
        // The size is unchanged. If the offset clamp below pins x or y, the width and height,
        // taken from right − left, still stay as they were.
        left += dx, right += dx, top += dy, bottom += dy;
    } else {
        // Example: start x 10, width 20 (right 30), with the Left grip dragged by +50, gives left
        // = min(60, 29) = 29 and a width of 1.
        if (moveLeft) left = std::min(left + dx, right - kMinLayerSide);
        if (moveRight) right = std::max(right + dx, left + kMinLayerSide);
        if (moveTop) top = std::min(top + dy, bottom - kMinLayerSide);
        if (moveBottom) bottom = std::max(bottom + dy, top + kMinLayerSide);
    }
    LayerRect r;
    r.x = ClampInt(left, -kMaxLayerOffset, kMaxLayerOffset);
    r.y = ClampInt(top, -kMaxLayerOffset, kMaxLayerOffset);
    // Capping the width keeps x, so when a drag exceeds kMaxLayerSide it is the right edge that
    // stops short; the same holds for the bottom edge.
    r.width = ClampInt(right - left, kMinLayerSide, kMaxLayerSide);
    r.height = ClampInt(bottom - top, kMinLayerSide, kMaxLayerSide);
    return r;
}

}  // namespace lixora
