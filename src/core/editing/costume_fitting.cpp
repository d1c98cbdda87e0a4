/*
 * Composes a costume layer over a photo and holds the editing state of that layer. DrawLayerOver
 * resamples the layer picture separably: AxisTaps lists the source pixels and weights for each
 * visible target column and row. Rows are summed into an alpha-weighted line buffer, then columns
 * are summed from it and blended over the target. CostumeFitting holds the photo, the costume
 * picture, its rectangle, one optional undo snapshot and the current drag. A costume must be
 * chosen before tint, hit tests or flattening affect anything, and pointer calls run press, moves,
 * then release or cancel.
 */
#include "core/editing/costume_fitting.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/editing/costume_catalogue.h"
#include "core/editing/costume_colour.h"
#include "core/error.h"
#include "core/imaging/pixel_ops.h"

namespace lixora {

namespace {

// The source pixels behind target pixels first..last−1 of a stretch from sourceSize to
// targetSize along one axis, with their weights (summing to 1 per target pixel).
struct Taps {
    // first[i] and count[i] give the slice of index and weight that belongs to the i-th requested
    // target pixel.
    std::vector<int> first, count;  // per target pixel, into index/weight
    std::vector<int> index;
    std::vector<float> weight;
    // lowest starts at sourceSize and highest at −1, so a range with no taps leaves lowest above
    // highest.
    int lowest = 0, highest = -1;  // source pixels used
};

// Computes taps only for target pixels first..last−1, which lets DrawLayerOver skip the part of
// the layer off the target. Reducing 300 source pixels to 100 gives scale 3.
Taps AxisTaps(int sourceSize, int targetSize, int first, int last) {
    Taps taps;
    const int n = std::max(0, last - first);
    taps.first.resize(n);
    taps.count.resize(n);
    taps.lowest = sourceSize;
    const double scale = static_cast<double>(sourceSize) / targetSize;
    auto add = [&taps](int source, double w) {
        taps.index.push_back(source);
        taps.weight.push_back(static_cast<float>(w));
        taps.lowest = std::min(taps.lowest, source);
        taps.highest = std::max(taps.highest, source);
    };
    for (int i = 0; i < n; ++i) {
        const int t = first + i;
        taps.first[i] = static_cast<int>(taps.index.size());
        if (targetSize < sourceSize) {
            // Area averaging: target pixel t covers [t·s, (t+1)·s) of the source.
            const double from = t * scale, to = (t + 1) * scale;
            const int low = static_cast<int>(std::floor(from));
            const int high = std::min(sourceSize - 1, static_cast<int>(std::ceil(to)) - 1);
            for (int s = low; s <= high; ++s) {
                const double overlap = std::min<double>(to, s + 1) - std::max<double>(from, s);
                // The overlap test drops a pixel that only touches the end of the interval.
                if (overlap > 0) add(s, overlap / scale);
            }
        } else {
            // Linear between pixel centres; the edges repeat the outer pixels.
            const double pos = std::clamp((t + 0.5) * scale - 0.5, 0.0, static_cast<double>(sourceSize - 1));
            const int left = static_cast<int>(pos);
            const double frac = pos - left;
            add(left, 1.0 - frac);
            // The second tap is skipped at whole positions and at the last pixel, where the clamp
            // has already stopped pos.
            if (frac > 0 && left + 1 < sourceSize) add(left + 1, frac);
        }
        taps.count[i] = static_cast<int>(taps.index.size()) - taps.first[i];
    }
    return taps;
}

// Adds 0.5 and truncates after clamping, so 127.5 becomes 128 and any negative value becomes 0.
uint32_t ToByte(float v) { return static_cast<uint32_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); }

}  // namespace

void DrawLayerOver(TBitmap32& target, const TBitmap32& picture, const LayerRect& layer) {
    if (picture.Empty() || layer.width <= 0 || layer.height <= 0) return;
    const IntRect visible = VisiblePart(layer, target.Width(), target.Height());
    if (visible.Width() <= 0 || visible.Height() <= 0) return;
    // Target pixels in layer coordinates.
    const Taps cols = AxisTaps(picture.Width(), layer.width, visible.left - layer.x, visible.right - layer.x);
    const Taps rows = AxisTaps(picture.Height(), layer.height, visible.top - layer.y, visible.bottom - layer.y);
    // Only source columns c0..c0+span−1 are read, so the line buffer covers just what the visible
    // columns use.
    const int c0 = cols.lowest, span = cols.highest - cols.lowest + 1;
    // Per source column of the span: alpha and the three colours weighted by alpha.
    std::vector<float> line(static_cast<size_t>(span) * 4);
    for (int ty = 0; ty < visible.Height(); ++ty) {
        // The line is cleared for each target row before that row's source rows are summed into
        // it.
        std::fill(line.begin(), line.end(), 0.0f);
        for (int k = rows.first[ty], end = k + rows.count[ty]; k < end; ++k) {
            const float w = rows.weight[k];
            const TColor32* in = picture.Row(rows.index[k]) + c0;
            float* acc = line.data();
            for (int x = 0; x < span; ++x, acc += 4) {
                const TColor32 p = in[x];
                // Colours are multiplied by alpha before averaging, so a transparent neighbour
                // adds nothing at the costume's edge.
                const float a = w * static_cast<float>(AlphaOf(p));
                acc[0] += a;
                acc[1] += a * static_cast<float>(RedOf(p));
                acc[2] += a * static_cast<float>(GreenOf(p));
                acc[3] += a * static_cast<float>(BlueOf(p));
            }
        }
        TColor32* out = target.Row(visible.top + ty) + visible.left;
        for (int tx = 0; tx < visible.Width(); ++tx) {
            float a = 0, r = 0, g = 0, b = 0;
            for (int k = cols.first[tx], end = k + cols.count[tx]; k < end; ++k) {
                const float w = cols.weight[k];
                const float* p = line.data() + static_cast<size_t>(cols.index[k] - c0) * 4;
                a += w * p[0];
                r += w * p[1];
                g += w * p[2];
                b += w * p[3];
            }
            // A spot that is fully transparent leaves the target pixel untouched.
            if (a <= 0.0f) continue;
            const TColor32 under = out[tx];
            // keep = 255 − alpha. For example, alpha 200 with red 50 gives a premultiplied red of
            // 10000; over a red of 100 this yields (10000 + 55·100)/255 ≈ 60.8, which rounds to
            // 61.
            const float keep = std::max(0.0f, 255.0f - a);
            constexpr float kInv = 1.0f / 255.0f;
            const uint32_t red = ToByte((r + keep * static_cast<float>(RedOf(under))) * kInv);
            const uint32_t green = ToByte((g + keep * static_cast<float>(GreenOf(under))) * kInv);
            const uint32_t blue = ToByte((b + keep * static_cast<float>(BlueOf(under))) * kInv);
            // An opaque target pixel stays opaque. Otherwise alpha is a + keep·under/255.
            const uint32_t alpha = AlphaOf(under) == 255 ? 255 : ToByte(a + keep * AlphaOf(under) * kInv);
            out[tx] = Color32(red, green, blue, alpha);
        }
    }
}

CostumeFitting::CostumeFitting(const TBitmap32& photo, bool colourFormat) : photo_(photo), colourFormat_(colourFormat) {
    // The stored photo is converted by ConvertTo24 before any costume is drawn over it.
    ConvertTo24(photo_);
}

// LoadCostume throws before ChooseCostume runs, so a failed load leaves the layer, drag and
// snapshot as they were.
void CostumeFitting::ChooseCostumeFile(const std::string& picturePath) { ChooseCostume(LoadCostume(picturePath)); }

void CostumeFitting::ChooseCostume(TBitmap32 costume) {
    if (costume.Empty()) throw Error("Пустое изображение костюма");
    // The previous costume goes; the new one is shown without hue change.
    drag_ = LayerDrag();
    layer_ = PlaceCostume(photo_.Width(), photo_.Height(), costume.Width(), costume.Height());
    layerPicture_ = std::move(costume);
    // Each Process call below stores the layer as it stands before its step. For a black-and-white
    // format, the snapshot therefore ends up as the saturated colour picture.
    undoSnapshot_.reset();
    frameShown_ = true;
    Process([](TBitmap32& picture) { AdjustSaturation(picture, kCostumeSaturation); });
    if (!colourFormat_) Process([](TBitmap32& picture) { ConvertToGray(picture); });
}

template <class Operation>
void CostumeFitting::Process(Operation operation) {
    // Only one snapshot exists; each operation overwrites the previous one.
    undoSnapshot_ = layerPicture_;
    operation(layerPicture_);
}

void CostumeFitting::SetLayer(const LayerRect& layer) {
    drag_ = LayerDrag();
    layer_ = ClampLayer(layer);
}

LayerGrip CostumeFitting::HitTest(double px, double py, double gripRadius) const {
    return HasCostume() ? HitTestLayer(layer_, px, py, gripRadius) : LayerGrip::None;
}

bool CostumeFitting::PointerPressed(double px, double py, double gripRadius) {
    const LayerGrip grip = HitTest(px, py, gripRadius);
    // A press off the layer clears any drag, so the moves that follow return false.
    drag_ = grip == LayerGrip::None ? LayerDrag() : LayerDrag(layer_, grip, px, py);
    return drag_.Active();
}

bool CostumeFitting::PointerMoved(double px, double py) {
    if (!drag_.Active()) return false;
    layer_ = drag_.At(px, py);
    return true;
}

void CostumeFitting::PointerReleased() { drag_ = LayerDrag(); }

void CostumeFitting::CancelDrag() {
    // Restores the rectangle captured at the press; with no active drag, the layer stays where it
    // is.
    if (drag_.Active()) layer_ = drag_.Start();
    drag_ = LayerDrag();
}

void CostumeFitting::SetTint(int position) {
    // The range is checked before the format, so an out-of-range position throws even for a
    // black-and-white format or with no costume.
    if (position < kMinTint || position > kMaxTint)
        throw Error("Оттенок " + std::to_string(position) + " вне пределов " + std::to_string(kMinTint) + ".." +
                    std::to_string(kMaxTint));
    if (!colourFormat_ || !HasCostume()) return;
    // Undo, then the turn with its own snapshot: after the undo the layer equals the
    // snapshot, so the turn is written from the snapshot straight into the layer.
    if (!undoSnapshot_) undoSnapshot_ = layerPicture_;
    AdjustTint(*undoSnapshot_, layerPicture_, position);
}

void CostumeFitting::FlattenInto(TBitmap32& target) const {
    // The target starts again from the photo on every call, so repeated redraws during a drag
    // never keep earlier layer positions.
    target = photo_;
    if (HasCostume()) DrawLayerOver(target, layerPicture_, layer_);
}

TBitmap32 CostumeFitting::Flatten() const {
    TBitmap32 result;
    FlattenInto(result);
    return result;
}

}  // namespace lixora
