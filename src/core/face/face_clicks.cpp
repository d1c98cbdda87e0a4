#include "core/face/face_clicks.h"

#include <algorithm>
#include <cmath>

#include "core/codecs/image_io.h"
#include "core/face/face_confidence.h"
#include "core/imaging/rounding.h"
#include "core/imaging/transform.h"
#include "core/workflow/markup_geometry.h"

namespace lixora {

namespace {

// How far the eye line may be off the face's own after the levelling.
constexpr double kLevellingTolerance = 0.5;  // degrees

// The levelling a face's eyes ask for, in degrees as the markup counts them (positive
// turns clockwise): the line from the first eye to the second made horizontal. Beyond
// ±90 degrees the face stands on its head after any levelling the markup can do.
double LevellingOf(const FacePoint& eye1, const FacePoint& eye2) {
    return -std::atan2(eye2.y - eye1.y, eye2.x - eye1.x) * 180 / M_PI;
}

// A face lying on its side has its eyes almost one above the other: the markup takes a
// second eye click only 5 pixels or more to the side of the first, and the levelling
// goes by the line through the two clicks. The second click is therefore put on the
// eye line as far from the first eye as the preview allows, where those 5 pixels tilt
// the line least. Nothing when the levelling would be more than the tolerance off.
std::optional<ClickPoint> SecondEyeClickOnTheLine(ClickPoint first, double levelling, int width, int height,
                                                  double length) {
    const double limited = std::clamp(levelling, -90.0, 90.0) * M_PI / 180;
    const double dx = std::cos(limited), dy = -std::sin(limited);  // to the right along the eye line
    double room = length;
    if (dx > 1e-9) room = std::min(room, (width - 1 - first.x) / dx);
    if (dy > 1e-9) room = std::min(room, (height - 1 - first.y) / dy);
    if (dy < -1e-9) room = std::min(room, -first.y / dy);
    ClickPoint second{first.x + RoundToInt(room * dx), first.y + RoundToInt(room * dy)};
    second.x = std::max(second.x, first.x + kSecondEyeMinDistance);
    if (second.x >= width) return std::nullopt;
    const std::optional<float> angle = EyeAngleOf(MarkerAt(first.x, first.y), MarkerAt(second.x, second.y));
    if (!angle || std::fabs(*angle - levelling) > kLevellingTolerance) return std::nullopt;
    return second;
}

// A photo point on the preview: pixel centres scale about the pixels' edges.
PointF2 OnPreview(const FacePoint& p, double sx, double sy) { return {(p.x + 0.5) * sx - 0.5, (p.y + 0.5) * sy - 0.5}; }

int ClampedClick(double v, int size) { return std::min(std::max(RoundToInt(v), 0), size - 1); }

// Where the levelling by `eyeAngle` puts a photo point on the preview (the centre part of
// the turned canvas stays in view).
ClickPoint LevelledClick(const FacePoint& p, float eyeAngle, double sx, double sy, int width, int height) {
    const CanvasSize canvas = RotatedCanvasSize(width, height, eyeAngle);
    const int ox = CentreOffset(RoundToInt(canvas.width), width);
    const int oy = CentreOffset(RoundToInt(canvas.height), height);
    const PointF2 q = OnPreview(p, sx, sy);
    const PointF2 t = RotatePoint(q.x, q.y, eyeAngle, width, height);
    return {ClampedClick(t.x - ox, width), ClampedClick(t.y - oy, height)};
}

}  // namespace

std::optional<MarkupClicks> ClicksForFace(const FaceMarkup& face, int photoWidth, int photoHeight, int previewWidth,
                                          int previewHeight) {
    if (!face.topInside || photoWidth <= 0 || photoHeight <= 0 || previewWidth <= 0 || previewHeight <= 0)
        return std::nullopt;
    const double sx = static_cast<double>(previewWidth) / photoWidth, sy = static_cast<double>(previewHeight) / photoHeight;
    MarkupClicks clicks;
    const PointF2 e1 = OnPreview(face.eye1, sx, sy), e2 = OnPreview(face.eye2, sx, sy);
    clicks.eye1 = {ClampedClick(e1.x, previewWidth), ClampedClick(e1.y, previewHeight)};
    clicks.eye2 = {ClampedClick(e2.x, previewWidth), ClampedClick(e2.y, previewHeight)};
    const double levelling = LevellingOf({e1.x, e1.y}, {e2.x, e2.y});
    // A photo lying on its side, searched and found turned a quarter: the second eye
    // click goes further along the eye line (shorter when it would come too close to the
    // chin click's height, which the markup would then refuse).
    const bool onItsSide = std::fabs(levelling) > 45;
    if (onItsSide) {
        // The markup puts the eye line where the levelling takes the first eye marker's
        // corner, which a quarter turn carries half a marker away from the eye: the first
        // click goes where that corner comes out at the eye's own corner.
        const double r = levelling * 3.1415 / 180, c = std::cos(r), s = std::sin(r);
        clicks.eye1 = {ClampedClick(e1.x + kMarkerHalf * (1 - c - s), previewWidth),
                       ClampedClick(e1.y + kMarkerHalf * (1 + s - c), previewHeight)};
    }
    double length = std::hypot(previewWidth, previewHeight);
    for (int attempt = 0;; ++attempt) {
        if (onItsSide) {
            const std::optional<ClickPoint> second =
                SecondEyeClickOnTheLine(clicks.eye1, levelling, previewWidth, previewHeight, length);
            if (!second) return std::nullopt;
            clicks.eye2 = *second;
        }
        const std::optional<float> angle =
            EyeAngleOf(MarkerAt(clicks.eye1.x, clicks.eye1.y), MarkerAt(clicks.eye2.x, clicks.eye2.y));
        if (!angle) return std::nullopt;
        clicks.eyeAngle = *angle;
        const ClickPoint chin = LevelledClick(face.chin, clicks.eyeAngle, sx, sy, previewWidth, previewHeight);
        if (!onItsSide || ChinClickTaken(chin.y, clicks.eye2.y) || attempt == 3) break;
        length = 0.8 * std::hypot(clicks.eye2.x - clicks.eye1.x, clicks.eye2.y - clicks.eye1.y);
    }
    clicks.chin = LevelledClick(face.chin, clicks.eyeAngle, sx, sy, previewWidth, previewHeight);
    clicks.top = LevelledClick(face.top, clicks.eyeAngle, sx, sy, previewWidth, previewHeight);
    return clicks;
}

std::optional<std::string> MarkupRefusal(const FaceMarkup& face) {
    if (face.confidence < kSureFaceConfidence) return std::string(kUnsureFaceMessage);
    if (HeadTurnFromCamera(face.pose) > kMaxHeadTurn) return std::string(kTurnedFaceMessage);
    return std::nullopt;
}

std::string MarkupNotice(const FaceMarkup& face) {
    if (face.faces < 2) return {};
    return "На фото " + std::to_string(face.faces) + " лиц: размечено самое крупное.";
}

FaceClicksFound FaceClicksFor(const std::optional<FaceMarkup>& face, int photoWidth, int photoHeight,
                              int previewWidth, int previewHeight) {
    FaceClicksFound found;
    found.face = face;
    if (!face) {
        found.problem = kNoFaceMessage;
        return found;
    }
    if (std::optional<std::string> refusal = MarkupRefusal(*face)) {
        found.problem = std::move(*refusal);
        return found;
    }
    found.clicks = ClicksForFace(*face, photoWidth, photoHeight, previewWidth, previewHeight);
    if (!found.clicks)
        found.problem = face->topInside && std::fabs(LevellingOf(face->eye1, face->eye2)) > 45 ? kPhotoOnItsSideMessage
                                                                                                : kHeadTopHiddenMessage;
    else
        found.notice = MarkupNotice(*face);
    return found;
}

FaceClicksFound FindFaceClicks(const std::string& photoPath, int previewWidth, int previewHeight) {
    const std::optional<FaceMarkup> face = FindFaceInFile(photoPath);
    if (!face) return FaceClicksFor(face, 0, 0, previewWidth, previewHeight);
    const ImageInfo photo = ReadImageInfo(photoPath);
    return FaceClicksFor(face, photo.width, photo.height, previewWidth, previewHeight);
}

std::optional<std::string> GiveFaceClicks(const MarkupClicks& clicks, const std::function<bool(ClickPoint)>& click) {
    for (const ClickPoint& p : {clicks.eye1, clicks.eye2, clicks.chin, clicks.top})
        if (!click(p)) return std::string(kFaceTooSmallMessage);
    return std::nullopt;
}

}  // namespace lixora
