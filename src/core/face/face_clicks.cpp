#include "core/face/face_clicks.h"

#include <cmath>

#include "core/codecs/image_io.h"
#include "core/face/face_confidence.h"
#include "core/imaging/rounding.h"
#include "core/imaging/transform.h"
#include "core/workflow/markup_geometry.h"

namespace lixora {

std::optional<MarkupClicks> ClicksForFace(const FaceMarkup& face, int photoWidth, int photoHeight, int previewWidth,
                                          int previewHeight) {
    if (!face.topInside || photoWidth <= 0 || photoHeight <= 0 || previewWidth <= 0 || previewHeight <= 0)
        return std::nullopt;
    const double sx = static_cast<double>(previewWidth) / photoWidth, sy = static_cast<double>(previewHeight) / photoHeight;
    // Pixel centres scale about the pixels' edges.
    auto onPreview = [&](const FacePoint& p) {
        return PointF2{(p.x + 0.5) * sx - 0.5, (p.y + 0.5) * sy - 0.5};
    };
    auto clamp = [](double v, int size) { return std::min(std::max(RoundToInt(v), 0), size - 1); };
    MarkupClicks clicks;
    const PointF2 e1 = onPreview(face.eye1), e2 = onPreview(face.eye2);
    clicks.eye1 = {clamp(e1.x, previewWidth), clamp(e1.y, previewHeight)};
    clicks.eye2 = {clamp(e2.x, previewWidth), clamp(e2.y, previewHeight)};
    const std::optional<float> angle =
        EyeAngleOf(MarkerAt(clicks.eye1.x, clicks.eye1.y), MarkerAt(clicks.eye2.x, clicks.eye2.y));
    if (!angle) return std::nullopt;
    clicks.eyeAngle = *angle;
    // Where the levelling puts a point of the unturned preview (the centre part of the
    // turned canvas stays in view).
    const CanvasSize canvas = RotatedCanvasSize(previewWidth, previewHeight, *angle);
    const int ox = CentreOffset(RoundToInt(canvas.width), previewWidth);
    const int oy = CentreOffset(RoundToInt(canvas.height), previewHeight);
    auto levelled = [&](const FacePoint& p) {
        const PointF2 q = onPreview(p);
        const PointF2 t = RotatePoint(q.x, q.y, *angle, previewWidth, previewHeight);
        return ClickPoint{clamp(t.x - ox, previewWidth), clamp(t.y - oy, previewHeight)};
    };
    clicks.chin = levelled(face.chin);
    clicks.top = levelled(face.top);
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
        found.problem = kHeadTopHiddenMessage;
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
