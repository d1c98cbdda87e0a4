/*
 * Keeps a single scale within kMinEditorZoom..LargestScale() after every change. SetPicture and
 * LimitShownPixels re-clamp the current scale without touching followsView_. The buttons and Set
 * clear followsView_, and Fit sets it.
 */
#include "core/editing/editor_zoom.h"

#include <algorithm>
#include <cmath>

namespace lixora {

void EditorZoom::SetPicture(int width, int height) {
    pictureWidth_ = std::max(0, width);
    pictureHeight_ = std::max(0, height);
    scale_ = Clamp(scale_);
}

void EditorZoom::LimitShownPixels(double pixels) {
    // A negative or NaN limit fails the test and becomes 0, which means no limit.
    shownPixelLimit_ = pixels > 0 ? pixels : 0;
    scale_ = Clamp(scale_);
}

double EditorZoom::LargestScale() const {
    double largest = kMaxEditorZoom;
    if (shownPixelLimit_ > 0 && pictureWidth_ > 0 && pictureHeight_ > 0)
        largest = std::min(largest, std::sqrt(shownPixelLimit_ / (double(pictureWidth_) * pictureHeight_)));
    return std::max(kMinEditorZoom, largest);
}

double EditorZoom::Clamp(double scale) const {
    if (!(scale >= kMinEditorZoom)) return kMinEditorZoom;  // NaN too
    return std::min(scale, LargestScale());
}

double EditorZoom::ZoomIn() { return Set(scale_ * kEditorZoomStep); }

double EditorZoom::ZoomOut() { return Set(scale_ / kEditorZoomStep); }

double EditorZoom::ActualSize() { return Set(1.0); }

double EditorZoom::Set(double scale) {
    followsView_ = false;
    scale_ = Clamp(scale);
    return scale_;
}

double EditorZoom::FitScale(double seenWidth, double seenHeight, int clientWidth, int clientHeight) {
    if (!(seenWidth > 0) || !(seenHeight > 0) || clientWidth <= 0 || clientHeight <= 0) return 1.0;
    // Example: 500 × 500 seen in a 1100 × 550 client gives min(2.2, 1.1) / 1.1 = 1.0.
    return std::min(clientWidth / seenWidth, clientHeight / seenHeight) / kEditorFitMargin;
}

double EditorZoom::Fit(double seenWidth, double seenHeight, int clientWidth, int clientHeight) {
    // followsView_ is set even when the fit scale had to be clamped.
    scale_ = Clamp(FitScale(seenWidth, seenHeight, clientWidth, clientHeight));
    followsView_ = true;
    return scale_;
}

}  // namespace lixora
