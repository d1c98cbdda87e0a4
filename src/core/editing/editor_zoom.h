#pragma once
// The zoom of the two editors' views (the retouch editor and the costume editor), one
// behaviour for both toolbars:
//   "Увеличить"     the scale × 1.2
//   "Уменьшить"     the scale ÷ 1.2
//   "Масштаб 100%"  one picture pixel on one view pixel (scale 1)
//   "Уместить"      the whole of what must be seen inside the view, with a margin:
//                   the smaller of client width ÷ seen width and client height ÷ seen
//                   height, ÷ 1.1
// and every scale is held within kMinEditorZoom..kMaxEditorZoom. After "Уместить" the zoom
// follows the view's size (a resized window fits again) until another zoom is chosen.
//
// A view that stretches the whole picture for each scale may also name the most picture
// pixels it can hold at once (LimitShownPixels); the largest scale then shrinks so the
// stretched picture stays within that many pixels.
namespace lixora {

inline constexpr double kEditorZoomStep = 1.2;
inline constexpr double kEditorFitMargin = 1.1;
inline constexpr double kMinEditorZoom = 0.1;
inline constexpr double kMaxEditorZoom = 10.0;

class EditorZoom {
public:
    double Scale() const { return scale_; }
    bool FollowsView() const { return followsView_; }

    // The picture the scale applies to (its size in pixels), for the pixel limit.
    void SetPicture(int width, int height);
    // The most picture pixels the view can show stretched at once; 0 for no such limit.
    void LimitShownPixels(double pixels);
    // The largest scale for the picture as it stands: kMaxEditorZoom, or less under the
    // pixel limit (never below kMinEditorZoom).
    double LargestScale() const;

    // The four toolbar buttons. Each returns the new scale.
    double ZoomIn();
    double ZoomOut();
    double ActualSize();
    // `seenWidth` × `seenHeight` picture pixels (the picture, or the picture with room
    // around it) into a client area of `clientWidth` × `clientHeight`; sizes that are not
    // positive leave the scale at 1.
    double Fit(double seenWidth, double seenHeight, int clientWidth, int clientHeight);
    // Any other scale (held within the limits); the zoom no longer follows the view.
    double Set(double scale);

    // The scale Fit gives, without changing anything.
    static double FitScale(double seenWidth, double seenHeight, int clientWidth, int clientHeight);

private:
    double Clamp(double scale) const;

    double scale_ = 1.0;
    bool followsView_ = false;
    int pictureWidth_ = 0, pictureHeight_ = 0;
    double shownPixelLimit_ = 0;
};

}  // namespace lixora
