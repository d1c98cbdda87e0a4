#pragma once
// The road from opening a source photo to the rendered crop, as lixora-cli render and the
// batch both take it: the photo opened by its preview's size alone (only the crop is
// made), the four clicks of the markup (the operator's or the automatic markup's), the
// frame of the format, and the crop from the file at full resolution.
#include <string>

#include "core/face/face_clicks.h"
#include "core/imaging/bitmap32.h"
#include "core/workflow/photo_session.h"

namespace lixora {

// Opens `photoPath` in `session` as a source photo fitted into `view`, for the format
// `formatName` with its values `format`, and starts the markup, ready for the four clicks.
void OpenPhotoForRender(PhotoSession& session, const std::string& formatName, const DocFormat& format,
                        const std::string& photoPath, ViewArea view);

// The automatic markup on the opened photo: the face found and clicked where the operator
// would click. Returns what the finder found; when the markup cannot be made, `clicks` is
// empty and `problem` says why in the window's words (the session's markup may then be
// partly clicked).
FaceClicksFound MarkFaceAutomatically(PhotoSession& session);

// The crop of the marked photo.
struct RenderedCrop {
    Frame frame;             // the format's frame on the levelled preview
    FrameCheck check;        // which sides of it leave the photo
    TBitmap32 picture;       // the crop; empty when the frame leaves the photo
};
// Builds the frame and, when it lies inside the photo, enters processing and renders the
// crop with the format's colour and corner settings (and the monitor calibration).
RenderedCrop RenderMarkedCrop(PhotoSession& session);

}  // namespace lixora
