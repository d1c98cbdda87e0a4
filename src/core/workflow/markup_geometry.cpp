/*
 * Computes the markup geometry in preview pixels. It places the markers and finds the angle that
 * levels the eyes. It maps where the eye marker lands once the preview is turned, derives the crop
 * frame a format asks for from the eye, chin and head-top markers, and reports which frame sides
 * leave the view.
 */
#include "core/workflow/markup_geometry.h"

#include <cmath>
#include <cstdio>

#include "core/imaging/pixel_ops.h"
#include "core/imaging/transform.h"

namespace lixora {

// A click at (100, 80) gives the square from (75, 55) to (125, 105).
FloatRect MarkerAt(int x, int y) {
    return {static_cast<float>(x - kMarkerHalf), static_cast<float>(y - kMarkerHalf),
            static_cast<float>(x + kMarkerHalf), static_cast<float>(y + kMarkerHalf)};
}

std::optional<float> EyeAngleOf(const FloatRect& firstEye, const FloatRect& secondEye) {
    // Only the top-left corners are compared; for two markers from MarkerAt this is the same as
    // comparing their centres.
    const double dy = std::fabs(static_cast<double>(firstEye.top) - secondEye.top);
    const double dx = std::fabs(static_cast<double>(firstEye.left) - secondEye.left);
    if (dx == 0) return std::nullopt;
    const float arc = static_cast<float>(std::atan(dy / dx));
    // Example: dx 100 and dy 10 give atan 0.0997 rad, which is 5.71 degrees; the sign is negative
    // when the first eye is higher.
    float angle = static_cast<float>(arc * 57.295);
    if (firstEye.top < secondEye.top) angle = -angle;
    return angle;
}

float TwoDecimals(float angle) { return static_cast<float>(RoundHalfEven(angle * 100.0) / 100.0); }

std::string FormatAngle(float angle) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(TwoDecimals(angle)));
    return text;
}

PointF2 RotatePoint(double x, double y, float eyeAngle, int width, int height) {
    // 3.1415, not π: the markers must land where the program has always put them, and the
    // crop and its reference outputs are computed with this very constant. Do not "fix" it.
    const double r = eyeAngle * 3.1415 / 180;
    const double c = std::cos(r), s = std::sin(r);
    // Angle 0 gives c = 1 and s = 0, so on either branch the point comes back unchanged.
    if (r >= 0) return {x * c + (height - y) * s, y * c + x * s};
    return {x * c - y * s, y * c + (x - width) * s};
}

std::optional<Levelling> LevelEyes(TBitmap32& preview, const FloatRect& firstEye, const FloatRect& secondEye) {
    const int w = preview.Width(), h = preview.Height();
    const std::optional<Levelling> result = LevelEyesOnSize(w, h, firstEye, secondEye);
    if (!result) return std::nullopt;
    // Only the middle of the turned canvas, the preview's size, is kept: only it is turned.
    const CanvasSize canvas = RotatedCanvasSize(w, h, result->eyeAngle);
    const IntRect kept{result->ox, result->oy, result->ox + w, result->oy + h};
    preview = RotateRegion(preview, result->eyeAngle, kept, {0, 0, RoundToInt(canvas.width), RoundToInt(canvas.height)});
    return result;
}

std::optional<Levelling> LevelEyesOnSize(int w, int h, const FloatRect& firstEye, const FloatRect& secondEye) {
    const std::optional<float> angle = EyeAngleOf(firstEye, secondEye);
    if (!angle) return std::nullopt;
    Levelling result;
    result.eyeAngle = *angle;
    result.manAng = TwoDecimals(*angle);
    const CanvasSize canvas = RotatedCanvasSize(w, h, result.eyeAngle);
    // These offsets are subtracted below to move mapped points from the turned canvas into the
    // kept W × H preview.
    result.ox = CentreOffset(RoundToInt(canvas.width), w);
    result.oy = CentreOffset(RoundToInt(canvas.height), h);
    const PointF2 topLeft = RotatePoint(firstEye.left, firstEye.top, result.eyeAngle, w, h);
    const PointF2 bottomRight = RotatePoint(firstEye.right, firstEye.bottom, result.eyeAngle, w, h);
    result.eyeLine = {static_cast<float>(topLeft.x - result.ox), static_cast<float>(topLeft.y - result.oy),
                      static_cast<float>(bottomRight.x - result.ox), static_cast<float>(bottomRight.y - result.oy)};
    result.chinLine = result.eyeLine.Moved(0, 100);
    return result;
}

Frame UpdateFrame(const FloatRect& eyeLine, const FloatRect& chinLine, const FloatRect& topLine, const DocFormat& format) {
    Frame frame;
    // Example: eye top 200, chin top 300 and face 12 give k = 100 / 12 ≈ 8.33 pixels per
    // millimetre.
    frame.k = static_cast<double>(RoundHalfEven(std::fabs(static_cast<double>(eyeLine.top) - chinLine.top))) / format.face;
    // This is the head-top marker's centre, 25 pixels below its top. With top 5 the frame starts 5
    // × 8.33 ≈ 41.7 pixels above it and is height × k tall.
    const double headTop = static_cast<double>(topLine.top) + kMarkerHalf;
    const double top = headTop - format.top * frame.k;
    const double bottom = top + format.height * frame.k;
    // The frame is centred on the chin marker's centre; width 37 spreads it 154.2 pixels each way.
    const double centre = static_cast<double>(RoundHalfEven(static_cast<double>(chinLine.left) + kMarkerHalf));
    const double half = format.width / 2.0 * frame.k;
    frame.rect = {static_cast<float>(centre - half), static_cast<float>(top), static_cast<float>(centre + half),
                  static_cast<float>(bottom)};
    return frame;
}

FrameCheck CheckFrame(const FloatRect& frame, int clientWidth, int clientHeight) {
    FrameCheck check;
    // One pixel is left at each edge: with clientWidth 800, a right side at 799 is already
    // outside.
    check.left = frame.left < 1;
    check.top = frame.top < 1;
    check.right = frame.right > clientWidth - 2;
    check.bottom = frame.bottom > clientHeight - 2;
    return check;
}

std::string FrameCheck::WarningText() const {
    if (!Outside()) return std::string();
    // The sides are named in the order left, top, right, bottom, each followed by a space, so the
    // text ends with a space.
    std::string text = "За пределы фото выходит: ";
    if (left) text += "левая сторона ";
    if (top) text += "верхняя сторона ";
    if (right) text += "правая сторона ";
    if (bottom) text += "нижняя сторона ";
    return text;
}

}  // namespace lixora
