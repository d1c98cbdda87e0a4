#pragma once
// How the markers, the frame and the magnifier's crosshair are drawn into a view's
// pixel buffer. Coordinates are view pixels; L, T are a layer's left and top.
#include "core/imaging/bitmap32.h"
#include "core/workflow/markup_geometry.h"

namespace lixora {

constexpr TColor32 kMarkerYellow = 0xFFFFFF00u;
constexpr TColor32 kCentreLineGreen = 0xFF007F00u;

// Eye cross: solid yellow lines through (L + 25, T + 25), 50 pixels long.
void PaintEyeCross(TBitmap32& buffer, const FloatRect& layer);
// The dashed white link from the first eye's reference point to the second's.
void PaintEyeLink(TBitmap32& buffer, const FloatRect& firstEye, const FloatRect& secondEye);
// The eye line across the picture (width `pictureWidth`) at T + 25.
void PaintEyeLine(TBitmap32& buffer, const FloatRect& layer, int pictureWidth);
// The chin or head-top line: red, white, red at T + 25, T + 26, T + 27.
void PaintChinLine(TBitmap32& buffer, const FloatRect& layer, int pictureWidth);
// The face centre line at L + 25 from the top to `viewHeight` − 1.
void PaintCentreLine(TBitmap32& buffer, const FloatRect& layer, int viewHeight);
// The frame outline in red from (round(L + 1), round(T + 1)) to (round(R − 1), round(B − 1)).
void PaintFrame(TBitmap32& buffer, const FloatRect& frame);
// The magnifier's crosshair through the middle of a buffer.
void PaintCrosshair(TBitmap32& buffer);

// The eight handles beside the view (view at vl, vt of size vw × vh, in the panel).
constexpr int kHandleSize = 24;
struct HandlePlacement {
    int leftX, rightX;  // left and right handle of a horizontal line
    int top;            // both at this top
};
// For a horizontal line whose layer top is `layerTop`.
HandlePlacement PlaceLineHandles(float layerTop, int vl, int vt, int vw);
// For the centre line: both handles at this left, one above and one below the view.
int PlaceCentreHandles(float chinLeft, int vl);

// Whether a dragged handle may go to `p` (the new top of the left/upper handle, or the new
// left of the upper centre handle), given where the other handles stand.
enum class HandleKind { Eye, HeadTop, Chin, Centre };
struct HandleState {
    int eyeTop, headTop, chinTop;  // tops of SD_eye20, Upper_02, Botor02
    int vl, vt, vw, vh;            // the view in the panel
};
bool HandleMoveAccepted(HandleKind kind, int p, const HandleState& s);

}  // namespace lixora
