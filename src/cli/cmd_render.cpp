// render PHOTO -o OUT --format NAME --eye1 X,Y --eye2 X,Y --chin X,Y --top X,Y [--view WxH]:
// what the program does from opening a photo to entering processing.
#include <cstdio>
#include <filesystem>
#include <optional>

#include "cli/check_json.h"
#include "cli/commands.h"
#include "cli/markup_args.h"
#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/storage/program_dir.h"
#include "core/face/face_clicks.h"
#include "core/face/photo_check.h"
#include "core/workflow/photo_render.h"
#include "core/workflow/photo_session.h"

namespace lixora::cli {

namespace {

// Exit code for a frame that leaves the photo, kept apart from success and from usage and general
// errors.
constexpr int kExitFrameOutside = 3;

// Runs the steps in the order the program does: load the format, open the photo into a session,
// place the four clicks, then render the crop. The image is written only after the frame is found
// to lie inside the photo. `face` is a reference into `marked`, so the --check branch updates the
// markup's own face.
int RunRender(const CommandContext& context, const ParsedArgs& parsed) {
    parsed.ExpectPositional(1, "photo PHOTO");
    const std::string& photoPath = parsed.positional[0];
    const std::string& output = parsed.OutputPath("-o");
    const std::string& formatName = parsed.Required("--format");
    const bool automatic = AutomaticMarkupAsked(parsed);
    const ProgramFolder folder(context.programDir);
    const std::string formatFile = FormatFileOption(context.programDir, formatName);
    const DocFormat format = LoadDocFormat(formatFile);

    // Opening, as the window opens a source photo: the preview fitted to the view (by
    // default a view so large that nothing is shrunk, so the preview is the photo).
    PhotoSession session(folder);
    // The view size from --view decides how far the preview is shrunk. The clicks below are placed
    // against that preview.
    OpenPhotoForRender(session, formatName, format, photoPath, ViewOption(parsed));

    // The four clicks: the operator's, or where the automatic markup puts them.
    CommandLineMarkup marked = MarkFromCommandLine(session, parsed, photoPath, automatic);
    // Notices go to standard error with the photo's path in front, keeping standard output for the
    // JSON line alone.
    if (!marked.notice.empty()) std::fprintf(stderr, "%s: %s\n", photoPath.c_str(), marked.notice.c_str());
    CheckFace& face = marked.face;

    const RenderedCrop rendered = RenderMarkedCrop(session);
    // Returns before WriteImage, so a frame outside the photo writes no output file.
    if (rendered.check.Outside()) {
        std::fprintf(stderr, "%s\n", rendered.check.WarningText().c_str());
        return kExitFrameOutside;
    }
    const Frame& frame = rendered.frame;
    const TBitmap32& result = rendered.picture;
    WriteImage(result, output, 100);

    const PreviewSize& preview = session.OpenedPreviewSize();
    JsonLine json;
    // The angle is written with 2 decimals, while k and the frame are written as real numbers. The
    // preview size reported is the one the photo was opened at.
    json.AddFixed("angle", session.ManAng(), 2)
        .AddReal("k", frame.k)
        .Add("preview", std::vector<int>{preview.width, preview.height})
        .AddFloats("frame", {frame.rect.left, frame.rect.top, frame.rect.right, frame.rect.bottom})
        .Add("width", result.Width())
        .Add("height", result.Height());
    if (parsed.Has("--check")) {
        // Automatic markup already found the face; otherwise it is found from the photo only now,
        // since manual clicks carry no face.
        if (!automatic) face = FindFaceForCheck(photoPath);
        json.AddObject("check", CheckJson(CheckSessionPhoto(session, face)));
    }
    json.Print();
    return kExitOk;
}

}  // namespace

Command RenderCommand() {
    std::vector<Option> options = {OutputOption(),
                                   {.name = "--format",
                                    .argument = "NAME",
                                    .help = "document format, the file Docs/NAME.ini of the program folder",
                                    .occurs = Occurs::Required}};
    // The markup options are moved in between the format option and --check, so they appear in
    // that order in the help.
    for (Option& option : MarkupOptions()) options.push_back(std::move(option));
    options.push_back({.name = "--check", .help = "also measure the photo as lixora-cli check does: its object as \"check\""});
    return {.name = "render",
            .summary = "mark a portrait with four clicks and render the normalised document photo",
            .operands = "PHOTO",
            .options = std::move(options),
            .description =
                "Opens PHOTO as a source photo, fits it into a view whose client area is WxH (default: the\n"
                "photo's own size, so nothing is shrunk), clicks the two pupils on the unlevelled preview\n"
                "(--eye1 the eye on the left of the picture), then the chin and the head top on the\n"
                "levelled preview, builds the frame of the format Docs/NAME.ini and renders the crop at\n"
                "300 dpi with the format's colour and corner settings (and the monitor calibration when\n"
                "Confyg.ini turns it on).\n",
            .results = "Prints {\"angle\":A,\"k\":K,\"preview\":[w,h],\"frame\":[L,T,R,B],\"width\":W,\"height\":H}.\n"
                       "A click the markup would ignore is a usage error (exit 2). A frame that leaves the photo\n"
                       "writes nothing, prints the warning on standard error and exits with 3.\n",
            .otherUsage = {"PHOTO -o OUT --format NAME --auto [--view WxH] [--check]"},
            .run = RunRender};
}

}  // namespace lixora::cli
