/*
 * Turns the markup options into clicks on an open PhotoSession. MarkupOptions declares the four
 * clicks, --view and --auto. AutomaticMarkupAsked decides between --auto and the clicks, and
 * ViewOption gives the view the preview is fitted into. MarkFromCommandLine then either runs the
 * automatic markup or feeds the clicks to the session in the fixed order eye1, eye2, chin, top.
 * Each click is checked against the preview's bounds before the session sees it.
 */
#include "cli/markup_args.h"

#include <limits>
#include <tuple>

#include "core/error.h"
#include "core/workflow/photo_render.h"

namespace lixora::cli {

namespace {

// The order in which AutomaticMarkupAsked checks the clicks, so a missing click is reported for
// the first absent one in this order.
constexpr const char* kClicks[] = {"--eye1", "--eye2", "--chin", "--top"};

// Checks the bounds itself first, so a point off the preview fails with the preview's size in the
// message. A click the markup ignores fails with `tooClose` appended to explain why.
void ClickAt(PhotoSession& session, const ParsedArgs& parsed, const char* option, const char* tooClose) {
    const auto [x, y] = parsed.GetPoint(option);
    const PreviewSize& view = session.OpenedPreviewSize();
    // Valid coordinates run from 0 to width-1 and 0 to height-1: on a 600x800 preview, 600,10 is
    // rejected and 599,10 is passed on.
    if (x < 0 || y < 0 || x >= view.width || y >= view.height)
        throw UsageError(std::string(option) + " " + std::to_string(x) + "," + std::to_string(y) +
                         ": the click lies outside the " + std::to_string(view.width) + "x" +
                         std::to_string(view.height) + " preview");
    if (session.MarkupClicked(x, y) == MarkupSession::Click::Ignored)
        throw UsageError(std::string(option) + " " + std::to_string(x) + "," + std::to_string(y) +
                         ": the markup ignores this click (" + tooClose + ")");
}

}  // namespace

std::vector<Option> MarkupOptions() {
    auto click = [](const char* name, const char* help) {
        return Option{.name = name, .argument = "X,Y", .help = help, .occurs = Occurs::Required};
    };
    return {click("--eye1", "first pupil, on the preview"),
            click("--eye2", "second pupil, on the preview"),
            click("--chin", "chin and face centre line, on the levelled preview"),
            click("--top", "top of the head, on the levelled preview"),
            {.name = "--view", .argument = "WxH", .help = "client area of the view the photo is fitted into"},
            {.name = "--auto",
             .help = "find the face and click where the automatic markup does, instead\n"
                     "of the four clicks (no face found, a face found without certainty or a\n"
                     "head turned away: exit 1; several faces: the largest is taken and\n"
                     "standard error says so)",
             .usage = "-"}};
}

// With --auto, any of the four clicks is a usage error. Without it, Required throws for the first
// click missing in kClicks order, so --auto and a full set of clicks are the only accepted forms.
bool AutomaticMarkupAsked(const ParsedArgs& parsed) {
    const bool automatic = parsed.Has("--auto");
    for (const char* option : kClicks) {
        if (automatic && parsed.Has(option)) throw UsageError(std::string(option) + " and --auto exclude each other");
        if (!automatic) parsed.Required(option);
    }
    return automatic;
}

ViewArea ViewOption(const ParsedArgs& parsed) {
    // Both sides start at the largest int, so without --view no photo is large enough to be
    // shrunk.
    ViewArea view{std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};
    if (parsed.Has("--view")) std::tie(view.width, view.height) = parsed.GetSize("--view");
    return view;
}

CommandLineMarkup MarkFromCommandLine(PhotoSession& session, const ParsedArgs& parsed, const std::string& photoPath,
                                      bool automatic) {
    CommandLineMarkup marked;
    // The automatic path returns early with the face found and any notice. A photo it cannot mark
    // raises Error (exit 1), not a usage error.
    if (automatic) {
        const FaceClicksFound found = MarkFaceAutomatically(session);
        if (!found.clicks) throw Error(photoPath + ": " + found.problem);
        marked.face.face = found.face;
        marked.notice = found.notice;
        return marked;
    }
    // The order matters: the session takes the clicks one after another, and each later reason
    // text names the click before it. The first click has no such reason.
    ClickAt(session, parsed, "--eye1", "");
    ClickAt(session, parsed, "--eye2", "less than 5 pixels to the side of --eye1");
    ClickAt(session, parsed, "--chin", "less than 5 pixels above or below --eye2");
    ClickAt(session, parsed, "--top", "less than 53 pixels above or below --chin");
    // On the manual path the face stays default-constructed and the notice stays empty.
    return marked;
}

}  // namespace lixora::cli
