#include "core/workflow/markup_painters.h"

#include "core/imaging/drawing.h"
#include "core/imaging/rounding.h"

namespace lixora {

namespace {
int R(double v) { return RoundToInt(v); }
constexpr TColor32 kClear = 0x00000000u;
}  // namespace

void PaintEyeCross(TBitmap32& buffer, const FloatRect& layer) {
    const int l = R(layer.left), t = R(layer.top);
    DrawLine(buffer, l, t + 25, l + 50, t + 25, kMarkerYellow);
    DrawLine(buffer, l + 25, t, l + 25, t + 50, kMarkerYellow);
}

void PaintEyeLink(TBitmap32& buffer, const FloatRect& firstEye, const FloatRect& secondEye) {
    StipplePen pen(Dashes({{4, clWhite32}, {4, kClear}}));
    DrawLineStippled(buffer, R(firstEye.left) + 25, R(firstEye.top) + 25, R(secondEye.left) + 25,
                     R(secondEye.top) + 25, pen);
}

void PaintEyeLine(TBitmap32& buffer, const FloatRect& layer, int pictureWidth) {
    StipplePen pen(Dashes({{4, kMarkerYellow}, {4, kClear}}));
    DrawHorzLineStippled(buffer, 0, R(layer.top) + 25, pictureWidth - 1, pen);
}

void PaintChinLine(TBitmap32& buffer, const FloatRect& layer, int pictureWidth) {
    const int y = R(layer.top) + 25;
    StipplePen red(Dashes({{4, clRed32}, {4, kClear}}));
    StipplePen white(Dashes({{4, clWhite32}, {4, kClear}}));
    DrawHorzLineStippled(buffer, 0, y, pictureWidth - 1, red);
    red.Restart();
    DrawHorzLineStippled(buffer, 0, y + 2, pictureWidth - 1, red);
    DrawHorzLineStippled(buffer, 0, y + 1, pictureWidth - 1, white);
}

void PaintCentreLine(TBitmap32& buffer, const FloatRect& layer, int viewHeight) {
    StipplePen pen({clWhite32, kCentreLineGreen, kClear, kCentreLineGreen});
    DrawVertLineStippled(buffer, R(layer.left) + 25, 0, viewHeight - 1, pen);
}

void PaintFrame(TBitmap32& buffer, const FloatRect& frame) {
    FrameRect(buffer, R(frame.left + 1.0), R(frame.top + 1.0), R(frame.right - 1.0), R(frame.bottom - 1.0), clRed32);
}

void PaintCrosshair(TBitmap32& buffer) {
    const auto pattern = Dashes({{3, kMarkerYellow}, {1, clWhite32}, {4, kClear}});
    StipplePen horizontal(pattern), vertical(pattern);
    DrawHorzLineStippled(buffer, 0, buffer.Height() / 2, buffer.Width() - 1, horizontal);
    DrawVertLineStippled(buffer, buffer.Width() / 2, 0, buffer.Height() - 1, vertical);
}

HandlePlacement PlaceLineHandles(float layerTop, int vl, int vt, int vw) {
    return {vl - kHandleSize, vl + vw, R(layerTop) + vt + 13};
}

int PlaceCentreHandles(float chinLeft, int vl) { return R(chinLeft) + vl + 13; }

bool HandleMoveAccepted(HandleKind kind, int p, const HandleState& s) {
    switch (kind) {
        case HandleKind::Eye:
            return p > s.headTop + kHandleSize && p < s.chinTop - kHandleSize;
        case HandleKind::HeadTop:
            return p > s.vt - kHandleSize / 2 && p < s.eyeTop - kHandleSize;
        case HandleKind::Chin:
            return p < s.vt + s.vh - kHandleSize && p > s.eyeTop + kHandleSize;
        case HandleKind::Centre:
            return p > s.vl && p < s.vl + s.vw;
    }
    return false;
}

}  // namespace lixora
