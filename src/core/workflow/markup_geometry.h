#pragma once
// The geometry of the face markup and of the crop frame: marker rectangles, the eye
// angle, the levelling of the preview, the frame a format demands and whether it leaves
// the photo. Everything here is in preview (view) pixels.
#include <optional>
#include <string>

#include <cstdlib>

#include "core/imaging/bitmap32.h"
#include "core/imaging/rounding.h"
#include "core/workflow/doc_format.h"

namespace lixora {

// A layer rectangle in 32-bit floats, as the markers and the frame keep it.
struct FloatRect {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const FloatRect&) const = default;
    FloatRect Moved(float dx, float dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
};

// Markers follow the pointer as the 50-pixel square centred on it; their reference
// point is (left + 25, top + 25).
constexpr int kMarkerHalf = 25;
FloatRect MarkerAt(int x, int y);

// Clicks too close to the previous one are ignored.
constexpr int kSecondEyeMinDistance = 5;  // horizontally from the first eye
constexpr int kChinMinDistance = 5;       // vertically from the second eye click
constexpr int kTopMinDistance = 53;       // vertically from the chin click
inline bool SecondEyeClickTaken(int x, int firstEyeX) { return std::abs(x - firstEyeX) >= kSecondEyeMinDistance; }
inline bool ChinClickTaken(int y, int secondEyeY) { return std::abs(y - secondEyeY) >= kChinMinDistance; }
inline bool TopClickTaken(int y, int chinY) { return std::abs(y - chinY) >= kTopMinDistance; }

// The levelling angle in degrees from the two eye markers: arctan(dy / dx) × 57.295,
// negative when the first eye lies higher. Nothing when the markers stand one above the
// other (dx = 0), where no angle exists.
std::optional<float> EyeAngleOf(const FloatRect& firstEye, const FloatRect& secondEye);

// The angle rounded to two decimals (to 0.01 degree), as the render turns by it.
float TwoDecimals(float angle);
std::string FormatAngle(float angle);  // "5.71"

struct PointF2 {
    double x = 0, y = 0;
};
// Maps a point of the unturned W × H picture into the canvas turned by `eyeAngle`.
PointF2 RotatePoint(double x, double y, float eyeAngle, int width, int height);

// Result of levelling the eyes on a W × H preview.
struct Levelling {
    float eyeAngle = 0;   // as computed
    float manAng = 0;     // as read back, two decimals
    int ox = 0, oy = 0;   // where the W × H centre part starts on the turned canvas
    FloatRect eyeLine;    // the eye marker after turning
    FloatRect chinLine;   // the chin marker: the eye line 100 pixels down
};
// The offset of the centre W × H part of a canvas of canvasW × canvasH.
inline int CentreOffset(int canvasSize, int size) {
    return RoundToInt((canvasSize - size) / 2.0);
}
// Turns the preview in place and maps the eye marker. Nothing when no angle exists.
std::optional<Levelling> LevelEyes(TBitmap32& preview, const FloatRect& firstEye, const FloatRect& secondEye);
// The same numbers for a W × H preview whose pixels are not turned.
std::optional<Levelling> LevelEyesOnSize(int w, int h, const FloatRect& firstEye, const FloatRect& secondEye);

// The crop frame from the three markers and the format (preview pixels per millimetre k
// from the eye-to-chin distance rounded to whole pixels).
struct Frame {
    double k = 0;
    FloatRect rect;
};
Frame UpdateFrame(const FloatRect& eyeLine, const FloatRect& chinLine, const FloatRect& topLine, const DocFormat& format);

// Which sides of the frame leave a view of clientWidth × clientHeight.
struct FrameCheck {
    bool left = false, top = false, right = false, bottom = false;
    bool Outside() const { return left || top || right || bottom; }
    // "За пределы фото выходит: " and the sides, or empty when inside.
    std::string WarningText() const;
};
FrameCheck CheckFrame(const FloatRect& frame, int clientWidth, int clientHeight);

}  // namespace lixora
