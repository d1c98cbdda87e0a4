// retouch IN -o OUT --brush KIND --size S --hardness H --pressure P [--color RRGGBB]
// [--original FILE] --stroke X,Y[:X,Y...] [--stroke ...]: paints on IN as the retouch
// editor does, through the same session the editor window drives.
#include "cli/commands.h"
#include "core/codecs/image_io.h"
#include "core/editing/retouch_session.h"
#include "core/error.h"

namespace lixora::cli {

namespace {

// "X,Y:X,Y:..." as points in photo pixels.
std::vector<IntPoint> ParseStroke(const std::string& text) {
    // Splits the text at each ':' and every piece at its first ','. For example, "10,20:30,40"
    // gives (10,20) then (30,40). An empty text or a trailing ':' leaves a piece without a comma
    // and throws, so every returned stroke has at least one point, which RunRetouch's
    // stroke.front() relies on.
    std::vector<IntPoint> points;
    size_t from = 0;
    while (true) {
        const size_t to = text.find(':', from);
        // With no ':' left, the length npos takes the rest of the text; otherwise to - from is the
        // length of the current piece.
        const std::string point = text.substr(from, to == std::string::npos ? std::string::npos : to - from);
        const size_t comma = point.find(',');
        if (comma == std::string::npos)
            throw UsageError("--stroke: \"" + point + "\" should be a point X,Y (points separated by ':')");
        // Each coordinate is bounded by ±kLargestCoordinate only, not by the photo's size, so
        // negative or outside points pass this check.
        points.push_back({ParseInt(point.substr(0, comma), "--stroke", -kLargestCoordinate, kLargestCoordinate),
                          ParseInt(point.substr(comma + 1), "--stroke", -kLargestCoordinate, kLargestCoordinate)});
        // Tested after the push, so the last piece, which has no ':' after it, is still parsed.
        if (to == std::string::npos) break;
        from = to + 1;
    }
    return points;
}

// Only these exact lowercase names match. "Paint" or "red-eye" is a usage error that lists the six
// accepted names.
RetouchBrush ParseBrush(const std::string& kind) {
    if (kind == "paint") return RetouchBrush::Paint;
    if (kind == "undo") return RetouchBrush::Undo;
    if (kind == "blur") return RetouchBrush::Blur;
    if (kind == "sharpen") return RetouchBrush::Sharpen;
    if (kind == "redeye") return RetouchBrush::RedEye;
    if (kind == "contrast") return RetouchBrush::Contrast;
    throw UsageError("--brush: \"" + kind + "\" is not one of paint, undo, blur, sharpen, redeye, contrast");
}

// "RRGGBB" (a leading '#' is allowed) as an opaque colour.
TColor32 ParseColor(const std::string& text) {
    std::string hex = text;
    // Only one leading '#' is dropped, so "##FFFFFF" then fails the length check.
    if (!hex.empty() && hex[0] == '#') hex.erase(0, 1);
    // Exactly six hex digits in either case are required. For example, "#1a2B3c" passes and "FFF"
    // fails.
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw UsageError("--color: \"" + text + "\" is not a colour RRGGBB in hexadecimal digits");
    // The six digits fill the low 24 bits as 0xRRGGBB and the top byte is set for opacity:
    // "FF8000" gives 0xFFFF8000. stoul is reached only after the digits were checked.
    return 0xFF000000u | static_cast<TColor32>(std::stoul(hex, nullptr, 16));
}

// Reads and checks every option and parses all strokes before any image is read, so a bad argument
// is a usage error before any file is opened. It then opens the session, sets the controls,
// replays the strokes, writes OUT and prints the JSON line.
int RunRetouch(const CommandContext&, const ParsedArgs& parsed) {
    parsed.ExpectPositional(1, "input file IN");
    const std::string& input = parsed.positional[0];
    const std::string& output = parsed.OutputPath("-o");
    const RetouchBrush brush = ParseBrush(parsed.Required("--brush"));
    const int size = parsed.RequiredInt("--size");
    const int hardness = parsed.RequiredInt("--hardness");
    const int pressure = parsed.RequiredInt("--pressure");
    const TColor32 color = parsed.Has("--color") ? ParseColor(parsed.Get("--color", "")) : kDefaultPaintColor;
    const std::vector<std::string> strokeTexts = parsed.All("--stroke");
    // --stroke is declared Repeatable rather than Required, so the requirement of at least one
    // stroke is checked here.
    if (strokeTexts.empty()) throw UsageError("missing option --stroke");
    std::vector<std::vector<IntPoint>> strokes;
    for (const std::string& text : strokeTexts) strokes.push_back(ParseStroke(text));

    // Declared outside the lambda so that Photo() and DabCount() can still be read after
    // ReportingOutOfMemory returns.
    RetouchSession session;
    // Out-of-memory failures during reading, opening and painting are reported with the input file
    // named. Writing OUT happens outside this wrapper.
    ReportingOutOfMemory("Не удалось обработать изображение " + input, [&] {
        const TBitmap32 photo = ReadImage(input);
        // The undo brush paints back the photo as the editor opened it, or the picture given.
        if (brush == RetouchBrush::Undo && parsed.Has("--original"))
            session.Open(photo, ReadImage(parsed.Get("--original", "")));
        else
            session.Open(photo);
        // As the operator sets the controls; the tip is rebuilt as the editor's timer does.
        session.SelectBrush(brush);
        session.SetColor(color);
        session.SetSize(size);
        session.SetHardness(hardness);
        session.SetPressure(pressure);
        // Called after every setter and before the first Press, so even the first dab is stamped
        // with a tip built from the final size, hardness and pressure.
        session.RebuildTip();
        // Strokes replay in command-line order. Each is one Press on its first point, one Move per
        // further point, then Release; a one-point stroke is just a press and a release.
        for (const std::vector<IntPoint>& stroke : strokes) {
            session.Press(stroke.front());
            for (size_t i = 1; i < stroke.size(); ++i) session.Move(stroke[i]);
            session.Release();
        }
    });
    // Written at quality 100, then the reported size is read back from the session's photo.
    WriteImage(session.Photo(), output, 100);
    // dabs is the session's count after all strokes, not the number of points given.
    JsonLine()
        .Add("width", session.Photo().Width())
        .Add("height", session.Photo().Height())
        .Add("dabs", session.DabCount())
        .Print();
    return kExitOk;
}

}  // namespace

Command RetouchCommand() {
    // Builds a required integer option whose range copies the min and max of the given GaugeRange,
    // so --size, --hardness and --pressure take their bounds from those gauge constants.
    auto gauge = [](const char* name, const char* argument, const char* help, const GaugeRange& range) {
        return Option{.name = name,
                      .argument = argument,
                      .help = help,
                      .range = IntRange{range.min, range.max},
                      .occurs = Occurs::Required};
    };
    // --brush has no range here; its names are checked only when the command runs, by ParseBrush.
    // --color and --original carry no occurs, unlike the required options around them.
    return {.name = "retouch",
            .summary = "paint on a photo with the brushes of the retouch and background editor",
            .operands = "IN",
            .options = {OutputOption(),
                        {.name = "--brush",
                         .argument = "KIND",
                         .help = "the pressed brush button: paint, undo, blur, sharpen, redeye or\n"
                                 "contrast (blur, sharpen and contrast at strength 100, red eye\n"
                                 "at saturation -240)",
                         .occurs = Occurs::Required},
                        gauge("--size", "S", "\"Размер кисти\", the tip size in photo pixels, {range}", kBrushSizeGauge),
                        gauge("--hardness", "H",
                              "\"Мягкость\", the tip's hardness, {range} (100 a hard disc as wide\n"
                              "as the tip, 0 a soft disc half as wide)",
                              kBrushHardnessGauge),
                        gauge("--pressure", "P", "\"Нажим\", {range}", kBrushPressureGauge),
                        {.name = "--color", .argument = "RRGGBB", .help = "the paint colour \"Цвет фона\" (default FFFFFF)"},
                        {.name = "--original",
                         .argument = "FILE",
                         .help = "the picture the undo brush paints back (default IN itself, the\n"
                                 "photo as the editor opened it); other brushes do not read it"},
                        {.name = "--stroke",
                         .argument = "X,Y[:X,Y...]",
                         .help = "one stroke; repeat the option for more",
                         .occurs = Occurs::Repeatable,
                         .usage = "--stroke X,Y[:X,Y...] [--stroke ...]"}},
            .description =
                "Paints on IN as the retouch editor does and writes the result as the save command\n"
                "writes it (24 bits, 300 dpi, JPEG quality 100). Each --stroke is one press, moves and\n"
                "release of the left button in photo pixels: the first point is the press (one dab\n"
                "there), every further point a pointer move, which dabs along the way once it lies a\n"
                "quarter of the brush size or more from the last dab. Strokes run in the order given,\n"
                "each from its own snapshot of the photo.\n",
            .results = "Prints {\"width\":W,\"height\":H,\"dabs\":N}, N the number of dabs stamped.\n",
            .run = RunRetouch};
}

}  // namespace lixora::cli
