// check PHOTO --format NAME (--auto | --eye1 X,Y --eye2 X,Y --chin X,Y --top X,Y) [--view WxH]:
// the format's requirements measured on the photo, marked as render marks it.
#include <filesystem>
#include <optional>

#include "cli/check_json.h"
#include "cli/commands.h"
#include "cli/markup_args.h"
#include "core/error.h"
#include "core/face/face_clicks.h"
#include "core/face/photo_check.h"
#include "core/storage/program_dir.h"
#include "core/workflow/photo_render.h"
#include "core/workflow/photo_session.h"

namespace lixora::cli {

namespace {

// Opens the photo in a PhotoSession with the chosen format and view, then marks it from the clicks
// or --auto. It refreshes the frame, measures the photo and prints the check as JSON, always
// returning kExitOk.
int RunCheck(const CommandContext& context, const ParsedArgs& parsed) {
    parsed.ExpectPositional(1, "photo PHOTO");
    const std::string& photoPath = parsed.positional[0];
    const std::string& formatName = parsed.Required("--format");
    // The automatic flag decides both how the photo is marked and where the face used for the
    // check comes from.
    const bool automatic = AutomaticMarkupAsked(parsed);
    const ProgramFolder folder(context.programDir);
    const std::string formatFile = FormatFileOption(context.programDir, formatName);

    PhotoSession session(folder);
    OpenPhotoForRender(session, formatName, LoadDocFormat(formatFile), photoPath, ViewOption(parsed));
    // With --auto, the face returned by the marking is used as it is.
    CheckFace face = MarkFromCommandLine(session, parsed, photoPath, automatic).face;
    // With the four clicks, the face is replaced by the one FindFaceForCheck finds in the photo
    // file, as the description says.
    if (!automatic) face = FindFaceForCheck(photoPath);
    // The frame is updated after the marking and before the measurement, so CheckSessionPhoto
    // works on the frame of the marks just set.
    session.UpdateFrame();
    const PhotoCheck check =
        ReportingOutOfMemory("Не удалось проверить фото " + photoPath, [&] { return CheckSessionPhoto(session, face); });
    // The verdict is only printed; a failing photo still exits with kExitOk.
    CheckJson(check).Print();
    return kExitOk;
}

}  // namespace

Command CheckCommand() {
    // --format comes first, and the shared markup options are appended after it.
    std::vector<Option> options = {{.name = "--format",
                                    .argument = "NAME",
                                    .help = "document format, the file Docs/NAME.ini of the program folder",
                                    .occurs = Occurs::Required}};
    // MarkupOptions returns its list by value, so each entry is moved into the command's own list.
    for (Option& option : MarkupOptions()) options.push_back(std::move(option));
    return {.name = "check",
            .summary = "measures a marked portrait against the format's requirements",
            .operands = "PHOTO",
            .options = std::move(options),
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
