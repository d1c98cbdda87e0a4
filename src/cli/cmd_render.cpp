// render PHOTO -o OUT --format NAME --eye1 X,Y --eye2 X,Y --chin X,Y --top X,Y [--view WxH]:
// what the program does from opening a photo to entering processing.
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>

#include "cli/check_json.h"
#include "cli/commands.h"
#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/storage/program_dir.h"
#include "core/face/face_clicks.h"
#include "core/face/photo_check.h"
#include "core/workflow/photo_render.h"
#include "core/workflow/photo_session.h"

namespace lixora::cli {

namespace {

constexpr int kExitFrameOutside = 3;

void ClickAt(PhotoSession& session, const ParsedArgs& parsed, const char* option, const char* tooClose) {
    const auto [x, y] = parsed.GetPoint(option);
    const PreviewSize& view = session.OpenedPreviewSize();
    if (x < 0 || y < 0 || x >= view.width || y >= view.height)
        throw UsageError(std::string(option) + " " + std::to_string(x) + "," + std::to_string(y) +
                         ": the click lies outside the " + std::to_string(view.width) + "x" +
                         std::to_string(view.height) + " preview");
    if (session.MarkupClicked(x, y) == MarkupSession::Click::Ignored)
        throw UsageError(std::string(option) + " " + std::to_string(x) + "," + std::to_string(y) +
                         ": the markup ignores this click (" + tooClose + ")");
}

// The face found in the photo, clicked on the session's preview as the operator would;
// a photo the automatic markup cannot mark fails with the window's message. Returns the face.
std::optional<FaceMarkup> ClickAutomatically(PhotoSession& session, const std::string& photoPath) {
    const FaceClicksFound found = MarkFaceAutomatically(session);
    if (!found.clicks) throw Error(photoPath + ": " + found.problem);
    if (!found.notice.empty()) std::fprintf(stderr, "%s: %s\n", photoPath.c_str(), found.notice.c_str());
    return found.face;
}

int RunRender(const CommandContext& context, const ParsedArgs& parsed) {
    parsed.ExpectPositional(1, "photo PHOTO");
    const std::string& photoPath = parsed.positional[0];
    const std::string& output = parsed.OutputPath("-o");
    const std::string& formatName = parsed.Required("--format");
    const bool automatic = parsed.Has("--auto");
    for (const char* option : {"--eye1", "--eye2", "--chin", "--top"}) {
        if (automatic && parsed.Has(option)) throw UsageError(std::string(option) + " and --auto exclude each other");
        if (!automatic) parsed.Required(option);
    }
    const ProgramFolder folder(context.programDir);
    const std::string formatFile = folder.FormatFile(formatName);
    if (!std::filesystem::is_regular_file(formatFile))
        throw UsageError("--format " + formatName + ": no such format (" + formatFile + ")");
    const DocFormat format = LoadDocFormat(formatFile);

    // Opening, as the window opens a source photo: the preview fitted to the view (by
    // default a view so large that nothing is shrunk, so the preview is the photo).
    ViewArea view{std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};
    if (parsed.Has("--view")) std::tie(view.width, view.height) = parsed.GetSize("--view");
    PhotoSession session(folder);
    OpenPhotoForRender(session, formatName, format, photoPath, view);

    // The four clicks: the operator's, or where the automatic markup puts them.
    CheckFace face;
    if (automatic) {
        face.face = ClickAutomatically(session, photoPath);
    } else {
        ClickAt(session, parsed, "--eye1", "");
        ClickAt(session, parsed, "--eye2", "less than 5 pixels to the side of --eye1");
        ClickAt(session, parsed, "--chin", "less than 5 pixels above or below --eye2");
        ClickAt(session, parsed, "--top", "less than 53 pixels above or below --chin");
    }

    const RenderedCrop rendered = RenderMarkedCrop(session);
    if (rendered.check.Outside()) {
        std::fprintf(stderr, "%s\n", rendered.check.WarningText().c_str());
        return kExitFrameOutside;
    }
    const Frame& frame = rendered.frame;
    const TBitmap32& result = rendered.picture;
    WriteImage(result, output, 100);

    const PreviewSize& preview = session.OpenedPreviewSize();
    JsonLine json;
    json.AddFixed("angle", session.ManAng(), 2)
        .AddReal("k", frame.k)
        .Add("preview", std::vector<int>{preview.width, preview.height})
        .AddFloats("frame", {frame.rect.left, frame.rect.top, frame.rect.right, frame.rect.bottom})
        .Add("width", result.Width())
        .Add("height", result.Height());
    if (parsed.Has("--check")) {
        if (!automatic) face = FindFaceForCheck(photoPath);
        json.AddObject("check", CheckJson(CheckSessionPhoto(session, face)));
    }
    json.Print();
    return kExitOk;
}

}  // namespace

Command RenderCommand() {
    auto click = [](const char* name, const char* help) {
        return Option{.name = name, .argument = "X,Y", .help = help, .occurs = Occurs::Required};
    };
    return {.name = "render",
            .summary = "mark a portrait with four clicks and render the normalised document photo",
            .operands = "PHOTO",
            .options = {OutputOption(),
                        {.name = "--format",
                         .argument = "NAME",
                         .help = "document format, the file Docs/NAME.ini of the program folder",
                         .occurs = Occurs::Required},
                        click("--eye1", "first pupil, on the preview"),
                        click("--eye2", "second pupil, on the preview"),
                        click("--chin", "chin and face centre line, on the levelled preview"),
                        click("--top", "top of the head, on the levelled preview"),
                        {.name = "--view", .argument = "WxH", .help = "client area of the view the photo is fitted into"},
                        {.name = "--auto",
                         .help = "find the face and click where the automatic markup does, instead\n"
                                 "of the four clicks (no face found, a face found without certainty or a\n"
                                 "head turned away: exit 1; several faces: the largest is taken and\n"
                                 "standard error says so)",
                         .usage = "-"},
                        {.name = "--check", .help = "also measure the photo as lixora-cli check does: its object as \"check\""}},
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
