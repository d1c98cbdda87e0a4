#pragma once
// The face markup as a state machine over the preview: the clicks on the two pupils,
// the chin and the head top, the levelling after the second eye, the frame, and the
// handle moves of the correction stage. The window feeds it pointer moves and clicks
// and draws what it holds; lixora-cli feeds it the operator's clicks directly.
#include <optional>

#include "core/imaging/bitmap32.h"
#include "core/workflow/doc_format.h"
#include "core/workflow/markup_geometry.h"
#include "core/workflow/markup_painters.h"

namespace lixora {

enum class MarkupStage { FirstEye, SecondEye, Chin, HeadTop, Correction };

// The marker rectangles kept when processing is entered, to come back to.
struct SavedMarkup {
    FloatRect eye, chin, top;
};

// The magnifier of the markup page: the first marker starts as its rectangle.
constexpr int kMagnifierWidth = 291, kMagnifierHeight = 225;

class MarkupSession {
public:
    enum class Click { Ignored, Taken };

    // Starts the eye step on the unturned preview. `magnifierWidth` × `magnifierHeight`
    // give the first marker's initial rectangle (100, 100, w, h).
    void Start(const TBitmap32& sourcePreview, int magnifierWidth = kMagnifierWidth,
               int magnifierHeight = kMagnifierHeight);
    // Comes back to the correction stage with the saved markers on the levelled preview.
    void Restore(const TBitmap32& markedPreview, const SavedMarkup& saved, float manAng);
    // The same two on a preview known by its size alone: every marker, angle and frame as
    // on the picture, no pixel turned (Preview() stays empty).
    void StartOnSize(int width, int height, int magnifierWidth = kMagnifierWidth,
                     int magnifierHeight = kMagnifierHeight);
    void RestoreOnSize(int width, int height, const SavedMarkup& saved, float manAng);

    MarkupStage Stage() const { return stage_; }
    // The view's bitmap: the preview, levelled once both eyes are marked.
    const TBitmap32& Preview() const { return preview_; }
    TBitmap32& Preview() { return preview_; }
    // The preview's size, with or without pixels.
    int PreviewWidth() const { return width_; }
    int PreviewHeight() const { return height_; }

    // The active marker follows the pointer (in the stages where it does).
    void PointerMoved(int x, int y);
    // A click at (x, y); the pointer is there too. Clicks too close to the previous
    // one, and a second eye straight above the first, are ignored. The two eye clicks
    // may come in either order: the eye on the left of the picture levels as the first.
    Click Clicked(int x, int y);

    const FloatRect& EyeLayer() const { return eye_; }
    const FloatRect& ChinLayer() const { return chin_; }
    const FloatRect& TopLayer() const { return top_; }
    bool HasChinLayer() const { return stage_ != MarkupStage::FirstEye; }
    bool HasTopLayer() const { return stage_ == MarkupStage::HeadTop || stage_ == MarkupStage::Correction; }
    bool Levelled() const { return stage_ == MarkupStage::Chin || HasTopLayer(); }
    SavedMarkup Saved() const { return {eye_, chin_, top_}; }

    float EyeAngle() const { return eyeAngle_; }
    // The eye angle rounded to two decimals: what the render turns by.
    float ManAng() const { return manAng_; }

    // The frame for `format` from the current markers (correction stage).
    Frame FrameFor(const DocFormat& format) const { return UpdateFrame(eye_, chin_, top_, format); }

    // Moves a line by d pixels (vertically; the centre line horizontally).
    void MoveLine(HandleKind kind, float d);

private:
    TBitmap32 preview_;
    int width_ = 0, height_ = 0;
    MarkupStage stage_ = MarkupStage::FirstEye;
    FloatRect eye_, chin_, top_;
    int firstEyeX_ = 0, secondEyeY_ = 0, chinY_ = 0;
    float eyeAngle_ = 0, manAng_ = 0;
};

}  // namespace lixora
