#include "core/workflow/photo_render.h"

#include <optional>

namespace lixora {

void OpenPhotoForRender(PhotoSession& session, const std::string& formatName, const DocFormat& format,
                        const std::string& photoPath, ViewArea view) {
    // Only the crop is written, so the preview is opened by its size: the clicks, the angle
    // and the frame are the window's, and the photo is decoded once, for the crop.
    session.SetFormat(formatName, format);
    session.OpenPhoto(photoPath, kSourcePhoto, view, PhotoSession::PreviewPixels::SizeOnly);
    session.EnterMarkup(kMagnifierWidth, kMagnifierHeight);
}

FaceClicksFound MarkFaceAutomatically(PhotoSession& session) {
    const PreviewSize& preview = session.OpenedPreviewSize();
    FaceClicksFound found = FindFaceClicks(session.PhotoPath(), preview.width, preview.height);
    if (!found.clicks) return found;
    const std::optional<std::string> problem = GiveFaceClicks(*found.clicks, [&session](ClickPoint p) {
        return session.MarkupClicked(p.x, p.y) != MarkupSession::Click::Ignored;
    });
    if (problem) {
        found.clicks.reset();
        found.problem = *problem;
    }
    return found;
}

RenderedCrop RenderMarkedCrop(PhotoSession& session) {
    RenderedCrop rendered;
    rendered.frame = session.Markup().FrameFor(session.Format());
    rendered.check = session.UpdateFrame();
    if (rendered.check.Outside()) return rendered;
    // Entering "Обработка": the crop from the file at full resolution, as the program does.
    session.EnterProcessing();
    session.RenderCrop();
    rendered.picture = session.WorkBitmap();
    return rendered;
}

}  // namespace lixora
