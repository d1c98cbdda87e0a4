// detect PHOTO: the automatic markup's four points on a photo.
#include <cmath>
#include <cstdio>

#include "cli/commands.h"
#include "core/error.h"
#include "core/face/face_clicks.h"
#include "core/face/face_confidence.h"
#include "core/face/face_finder.h"

namespace lixora::cli {

namespace {

// Formats `value` with exactly `decimals` digits after the point through printf's "%.*f", so
// Fixed(0.5, 1) gives "0.5" and Fixed(30, 0) gives "30". The 32-byte buffer lets snprintf cut off
// anything longer. The help text uses it so the thresholds it quotes come from the constants
// themselves.
std::string Fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Rounds each coordinate to the nearest whole pixel, with halves going away from zero
// (std::lround), so (12.5, 40.49) becomes [13, 40]. The result is the two-element array that
// JsonLine writes as [x,y].
std::vector<int> Rounded(const FacePoint& p) {
    return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
}

// Prints the whole finding as one JSON line before it judges the face, so a refused face still
// leaves its points on standard output next to the error.
int RunDetect(const CommandContext&, const ParsedArgs& parsed) {
    parsed.ExpectPositional(1, "photo PHOTO");
    const std::string& photo = parsed.positional[0];

    // An empty result means no face was found at all. That case throws before anything is printed,
    // so this is the only failure that leaves standard output empty.
    const std::optional<FaceMarkup> markup = ReportingOutOfMemory("Не удалось обработать изображение " + photo,
                                                                  [&] { return FindFaceInFile(photo); });
    if (!markup) throw Error("На фото " + photo + " не найдено лицо");

    JsonLine json;
    json.Add("eye1", Rounded(markup->eye1)).Add("eye2", Rounded(markup->eye2)).Add("chin", Rounded(markup->chin));
    // When the markup says the top lies outside the picture, "top" is still written, as null, so
    // the key set of the line never changes.
    if (markup->topInside)
        json.Add("top", Rounded(markup->top));
    else
        json.AddNull("top");
    json.Add("faces", markup->faces);
    std::vector<std::vector<int>> boxes;
    // Every box is rounded to whole pixels in left, top, right, bottom order and kept in the
    // markup's own order.
    for (const FaceBox& box : markup->boxes)
        boxes.push_back({static_cast<int>(std::lround(box.left)), static_cast<int>(std::lround(box.top)),
                         static_cast<int>(std::lround(box.right)), static_cast<int>(std::lround(box.bottom))});
    json.Add("boxes", boxes);
    // Confidence is written with 3 decimals and each pose angle with 1, as fixed text rather than
    // shortest form.
    json.AddFixed("confidence", markup->confidence, 3);
    json.AddObject("pose", JsonLine()
                               .AddFixed("yaw", markup->pose.yaw, 1)
                               .AddFixed("pitch", markup->pose.pitch, 1)
                               .AddFixed("roll", markup->pose.roll, 1));
    // Printed first: the refusal check below can still turn the run into an error, but the line is
    // already out.
    json.Print();
    // A face the automatic markup would not mark: what was found is printed all the same.
    if (const std::optional<std::string> refusal = MarkupRefusal(*markup)) throw Error(photo + ": " + *refusal);
    // Reached only when MarkupRefusal gives no reason, which is the plain success case.
    return kExitOk;
}

}  // namespace

// The description is assembled each time this is called, so the confidence and head-turn limits it
// quotes follow kSureFaceConfidence and kMaxHeadTurn.
Command DetectCommand() {
    return {.name = "detect",
            .summary = "finds the face and prints the four markup points",
            .operands = "PHOTO",
            .description =
                "Finds the face on PHOTO as the automatic markup does and prints the four points where\n"
                "the operator would click, in pixels of PHOTO as read (EXIF orientation applied):\n"
                "eye1 the pupil on the left of the picture, eye2 the other pupil, chin the lowest point\n"
                "of the chin on the face's centre line, top the top of the head, hair included.\n"
                "With several faces the largest one is taken; faces says how many were seen.\n"
                "When the head runs out of the photo at its top edge, top is null.\n"
                "A photo with no face found, a face found without certainty (confidence below\n"
                + Fixed(kSureFaceConfidence, 1) + "), a head turned more than " + Fixed(kMaxHeadTurn, 0) +
                " degrees from the camera, or a machine without\n"
                "the face model, is exit 1 with a line saying which (the points found are printed\n"
                "all the same).\n"
                "The model is " + std::string(kFaceModelPath) + " (package libdlib-data),\n"
                "or the file the environment variable LIXORA_FACE_MODEL names. A compact copy of it,\n"
                "read much faster, is kept in $XDG_CACHE_HOME/lixora (else ~/.cache/lixora) and made\n"
                "again whenever the model file changes.\n",
            .results = "Prints {\"eye1\":[x,y],\"eye2\":[x,y],\"chin\":[x,y],\"top\":[x,y],\"faces\":N,\n"
                       "\"boxes\":[[L,T,R,B],...],\"confidence\":C,\"pose\":{\"yaw\":Y,\"pitch\":P,\"roll\":R}}:\n"
                       "boxes of all clear faces, largest first; confidence 0..1; pose in degrees (yaw positive\n"
                       "when the face turns to the picture's left, pitch positive looking up, roll the eye line's tilt).\n",
            .run = RunDetect};
}

}  // namespace lixora::cli
