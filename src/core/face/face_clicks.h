#pragma once
// The four clicks of the markup that place a found face on the markup's preview, so that
// the automatic markup goes through the same steps as the operator's clicks: the eyes on
// the unturned preview, the chin and the head top on the preview levelled by the eye
// angle those two eye clicks give.
#include <functional>
#include <optional>
#include <string>

#include "core/face/face_finder.h"

namespace lixora {

struct ClickPoint {
    int x = 0, y = 0;
};

struct MarkupClicks {
    ClickPoint eye1, eye2;  // on the unturned preview
    ClickPoint chin, top;   // on the levelled preview
    float eyeAngle = 0;     // the levelling angle the two eye clicks give
};

// The clicks for `face` (in pixels of a photoWidth × photoHeight photo) on a preview of
// previewWidth × previewHeight showing that photo whole. Nothing when the head top lies
// outside the photo, the eyes are less than a pixel apart on the preview, or the face
// lies on its side or upside down further than the levelling can turn it; a click the
// markup would ignore as too close to the previous one is the caller's to judge.
std::optional<MarkupClicks> ClicksForFace(const FaceMarkup& face, int photoWidth, int photoHeight, int previewWidth,
                                          int previewHeight);

// Automatic markup, alike for the window and lixora-cli: the face found in the photo at
// `photoPath` turned into the four clicks on a previewWidth × previewHeight preview of the
// whole photo, or the message for the operator saying why there are none (no face, a face
// the finder is not sure of, a head turned away, or the head top off the photo). A photo
// that cannot be read throws as reading does.
struct FaceClicksFound {
    std::optional<MarkupClicks> clicks;
    std::string problem;              // set when there are no clicks
    std::string notice;               // with clicks: what the operator should know (several faces)
    std::optional<FaceMarkup> face;   // what the finder found, clicks or not
};
FaceClicksFound FindFaceClicks(const std::string& photoPath, int previewWidth, int previewHeight);
// The same for a face already found in a photoWidth × photoHeight photo.
FaceClicksFound FaceClicksFor(const std::optional<FaceMarkup>& face, int photoWidth, int photoHeight,
                              int previewWidth, int previewHeight);

// Why the automatic markup does not mark `face` although the finder found it: the
// finder is not sure it is a face, or the head is turned more than kMaxHeadTurn degrees
// away from the camera. Nothing when it may be marked.
std::optional<std::string> MarkupRefusal(const FaceMarkup& face);
// What the operator is told about a face that is marked: several faces on the photo.
std::string MarkupNotice(const FaceMarkup& face);

// How far the head may be turned from the camera, in degrees, the turn to the side and
// the nod taken together.
inline constexpr double kMaxHeadTurn = 30.0;

// Gives the four clicks in the operator's order (eye, eye, chin, head top) to `click`,
// which answers whether the markup took the click, and stops at the first one it did
// not. Nothing when all four were taken, else the message for the operator (the face
// too small for the markup's distances).
std::optional<std::string> GiveFaceClicks(const MarkupClicks& clicks, const std::function<bool(ClickPoint)>& click);

// The messages of the automatic markup.
inline constexpr const char* kNoFaceMessage = "На фото не найдено лицо. Разметьте фото вручную.";
inline constexpr const char* kHeadTopHiddenMessage = "Верх головы не виден на фото. Разметьте фото вручную.";
inline constexpr const char* kUnsureFaceMessage = "Лицо не найдено уверенно: отметьте точки вручную.";
inline constexpr const char* kTurnedFaceMessage = "Лицо повёрнуто: нужен снимок анфас.";
// A face lying on its side or upside down that the levelling cannot stand upright.
inline constexpr const char* kPhotoOnItsSideMessage =
    "Фото лежит на боку или вверх ногами. Поверните фото и разметьте его снова.";
inline constexpr const char* kFaceTooSmallMessage =
    "Лицо на фото слишком мало для автоматической разметки. Разметьте фото вручную.";

}  // namespace lixora
