#pragma once
// The four clicks of the markup that place a found face on the markup's preview, so that
// the automatic markup goes through the same steps as the operator's clicks: the eyes on
// the unturned preview, the chin and the head top on the preview levelled by the eye
// angle those two eye clicks give.
#include <optional>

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
// outside the photo or the eyes are less than a pixel apart on the preview; a click the
// markup would ignore as too close to the previous one is the caller's to judge.
std::optional<MarkupClicks> ClicksForFace(const FaceMarkup& face, int photoWidth, int photoHeight, int previewWidth,
                                          int previewHeight);

}  // namespace lixora
