// check PHOTO --format NAME (--auto | --eye1 X,Y --eye2 X,Y --chin X,Y --top X,Y) [--view WxH]:
// the format's requirements measured on the photo, marked as render marks it.
#include <filesystem>
#include <limits>
#include <optional>

#include "cli/check_json.h"
#include "cli/commands.h"
#include "core/error.h"
#include "core/face/face_clicks.h"
#include "core/face/photo_check.h"
#include "core/storage/program_dir.h"
#include "core/workflow/photo_session.h"

namespace lixora::cli {

namespace {

void ClickAt(PhotoSession& session, const ParsedArgs& parsed, const char* option) {
    const auto [x, y] = parsed.GetPoint(option);
    const PreviewSize& view = session.OpenedPreviewSize();
    if (x < 0 || y < 0 || x >= view.width || y >= view.height)
        throw UsageError(std::string(option) + " " + std::to_string(x) + "," + std::to_string(y) +
                         ": the click lies outside the " + std::to_string(view.width) + "x" +
                         std::to_string(view.height) + " preview");
    if (session.MarkupClicked(x, y) == MarkupSession::Click::Ignored)
        throw UsageError(std::string(option) + " " + std::to_string(x) + "," + std::to_string(y) +
                         ": the markup ignores this click (too close to the previous one)");
}

int RunCheck(const CommandContext& context, const ParsedArgs& parsed) {
    parsed.ExpectPositional(1, "photo PHOTO");
    const std::string& photoPath = parsed.positional[0];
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

    ViewArea view{std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};
    if (parsed.Has("--view")) std::tie(view.width, view.height) = parsed.GetSize("--view");
    PhotoSession session(folder);
    session.SetFormat(formatName, LoadDocFormat(formatFile));
    session.OpenPhoto(photoPath, kSourcePhoto, view, PhotoSession::PreviewPixels::SizeOnly);
    session.EnterMarkup(kMagnifierWidth, kMagnifierHeight);

    CheckFace face;
    if (automatic) {
        const PreviewSize& preview = session.OpenedPreviewSize();
        const FaceClicksFound found = FindFaceClicks(photoPath, preview.width, preview.height);
        if (!found.clicks) throw Error(photoPath + ": " + found.problem);
        const std::optional<std::string> problem = GiveFaceClicks(*found.clicks, [&session](ClickPoint p) {
            return session.MarkupClicked(p.x, p.y) != MarkupSession::Click::Ignored;
        });
        if (problem) throw Error(photoPath + ": " + *problem);
        face.face = found.face;
    } else {
        for (const char* option : {"--eye1", "--eye2", "--chin", "--top"}) ClickAt(session, parsed, option);
        face = FindFaceForCheck(photoPath);
    }
    session.UpdateFrame();
    const PhotoCheck check =
        ReportingOutOfMemory("Не удалось проверить фото " + photoPath, [&] { return CheckSessionPhoto(session, face); });
    CheckJson(check).Print();
    return kExitOk;
}

}  // namespace

Command CheckCommand() {
    auto click = [](const char* name, const char* help) {
        return Option{.name = name, .argument = "X,Y", .help = help, .occurs = Occurs::Required};
    };
    return {.name = "check",
            .summary = "measures a marked portrait against the format's requirements",
            .operands = "PHOTO",
            .options = {{.name = "--format",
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
                                 "of the four clicks (no face found: exit 1)",
                         .usage = "-"}},
            .description =
                "Marks PHOTO as render does (the four clicks, or --auto) and measures it against the\n"
                "requirements of the format Docs/NAME.ini as the panel \"Проверка фото\" does: one face,\n"
                "the frame inside the photo, enough pixels for 300 dpi, a frontal head, open eyes, a\n"
                "closed mouth, sharpness, the face's exposure, even light and a light plain background.\n"
                "With the four clicks the face items are read from the face the finder sees, when it\n"
                "sees one. Headwear and dark glasses are left to the operator's eye.\n",
            .results = "Prints {\"verdict\":\"pass\"|\"fail\",\"checks\":[{\"id\":ID,\"pass\":true|false|null,\n"
                       "\"borderline\":B,\"value\":V,\"unit\":U,\"min\":LO,\"max\":HI,\"text\":T},...]}: pass null\n"
                       "for an item not measured, text the panel's line. Exit 0 whatever the verdict.\n",
            .otherUsage = {"PHOTO --format NAME --auto [--view WxH]"},
            .run = RunCheck};
}

}  // namespace lixora::cli
