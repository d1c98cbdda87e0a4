#pragma once
// The markup as render and check take it from the command line: the four clicks
// (--eye1, --eye2, --chin, --top) on the preview of a view of --view, or --auto.
#include <string>
#include <vector>

#include "cli/cli_common.h"
#include "core/face/photo_check.h"
#include "core/workflow/photo_session.h"

namespace lixora::cli {

// The options: the four clicks, --view and --auto.
std::vector<Option> MarkupOptions();

// Whether --auto was given; a usage error when it comes with a click, or when a click is
// missing without it.
bool AutomaticMarkupAsked(const ParsedArgs& parsed);

// --view, or a view so large that nothing is shrunk (the preview is the photo).
ViewArea ViewOption(const ParsedArgs& parsed);

// Marks the photo opened in `session` (in markup, ready for clicks): the four clicks of
// the command line, or with `automatic` where the automatic markup clicks. A click the
// markup ignores is a usage error; a photo the automatic markup cannot mark fails with
// its message. The face the automatic markup found comes back, with the message for
// several faces in `notice`.
struct CommandLineMarkup {
    CheckFace face;
    std::string notice;
};
CommandLineMarkup MarkFromCommandLine(PhotoSession& session, const ParsedArgs& parsed, const std::string& photoPath,
                                      bool automatic);

}  // namespace lixora::cli
