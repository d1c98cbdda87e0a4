// levels IN -o OUT [--auto] [--value L,G,H,LO,HO] [--red ...] [--green ...] [--blue ...]
//             [--histogram FILE [--histogram-channel C]]:
// what the levels dialog does to the shown picture IN.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cli/commands.h"
#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/tonal/levels_dialog_model.h"

namespace lixora::cli {

namespace {

// The channel options in the order of the channel list.
const char* const kChannelOptions[LevelsDialogModel::kChannels] = {"--value", "--red", "--green", "--blue"};
// JSON keys for the levels report, at the same index as kChannelOptions. Index c is also the
// channel number passed to SetChannelLevels and GetChannelLevels.
const char* const kChannelKeys[LevelsDialogModel::kChannels] = {"value", "red", "green", "blue"};

// "0.1 to 10", "0.1..10": the gamma's range, with `between` between its ends.
std::string GammaRangeText(const char* between) {
    // %g drops trailing zeros, so the range ends print in their shortest form. The 64-byte buffer
    // holds both numbers and the separator.
    char range[64];
    std::snprintf(range, sizeof range, "%g%s%g", LevelsDialogModel::kMinGamma, between, LevelsDialogModel::kMaxGamma);
    return range;
}

// Checks the text in two stages. First, only digits, '.', signs and exponent letters may appear,
// which keeps out forms strtod would accept, such as "inf", "nan", hex and leading spaces. Then
// strtod must use up the whole text, raise no range error, and give a finite value within the
// gamma limits. "1.0" passes; "1.0x" fails the character check; "1e400" fails on ERANGE; "20"
// fails the range.
double ParseGamma(const std::string& text, const std::string& option) {
    constexpr double kMinGamma = LevelsDialogModel::kMinGamma, kMaxGamma = LevelsDialogModel::kMaxGamma;
    const std::string message = option + ": gamma " + text + " is not a number from " + GammaRangeText(" to ");
    if (text.empty() || text.find_first_not_of("0123456789.+-eE") != std::string::npos) throw UsageError(message);
    char* end = nullptr;
    // errno is cleared first, because strtod sets it only on error and a stale value would read as
    // overflow.
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value) || value < kMinGamma ||
        value > kMaxGamma)
        throw UsageError(message);
    return value;
}

// "L,G,H,LO,HO": low input, gamma, high input, low output, high output.
ChannelLevels ParseChannelLevels(const std::string& text, const std::string& option) {
    // Splits on every comma and keeps empty fields, so "10,,245,0,255" still gives five parts. The
    // empty one is then left to the value parsers to refuse.
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // A wrong count is refused before any value is parsed, with an example of the expected form in
    // the message.
    if (parts.size() != 5)
        throw UsageError(option + " " + text +
                         ": five values are needed: low input, gamma, high input, low output, high output "
                         "(e.g. 10,1.0,245,0,255)");
    ChannelLevels levels;
    // Each of the four levels is checked on its own against 0..kMaxLevel, and the option name plus
    // the field's role goes into any error.
    levels.lowInput = ParseInt(parts[0], option + " low input", 0, LevelsDialogModel::kMaxLevel);
    levels.gamma = ParseGamma(parts[1], option);
    levels.highInput = ParseInt(parts[2], option + " high input", 0, LevelsDialogModel::kMaxLevel);
    levels.lowOutput = ParseInt(parts[3], option + " low output", 0, LevelsDialogModel::kMaxLevel);
    levels.highOutput = ParseInt(parts[4], option + " high output", 0, LevelsDialogModel::kMaxLevel);
    return levels;
}

// Parses and validates every option before the image is read. --histogram-channel without
// --histogram is refused. Its value is read in every case but used only when a histogram is asked
// for.
int RunLevels(const CommandContext&, const ParsedArgs& parsed) {
    parsed.ExpectPositional(1, "input file IN");
    const std::string& input = parsed.positional[0];
    const std::string& output = parsed.OutputPath("-o");
    const bool histogram = parsed.Has("--histogram");
    const std::string histogramFile = histogram ? parsed.OutputPath("--histogram") : std::string();
    if (parsed.Has("--histogram-channel") && !histogram)
        throw UsageError("--histogram-channel needs --histogram FILE");
    const int histogramChannel = parsed.Int("--histogram-channel");

    // `given` marks the channels named on the command line. Channels not given keep whatever the
    // dialog holds after opening and --auto.
    bool given[LevelsDialogModel::kChannels] = {};
    ChannelLevels values[LevelsDialogModel::kChannels];
    for (int c = 0; c < LevelsDialogModel::kChannels; ++c) {
        if (!parsed.Has(kChannelOptions[c])) continue;
        given[c] = true;
        values[c] = ParseChannelLevels(parsed.Get(kChannelOptions[c], ""), kChannelOptions[c]);
    }

    // The dialog lives outside the lambda because HistogramPicture and GetChannelLevels are called
    // on it after Apply returns.
    LevelsDialogModel dialog;
    const TBitmap32 result = ReportingOutOfMemory("Не удалось обработать изображение " + input, [&] {
        // The order matters. Auto levels run first, so a channel given explicitly replaces what
        // --auto set for it; Apply runs last, on the final settings.
        dialog.Open(ReadImage(input));
        if (parsed.Has("--auto")) dialog.AutoLevels();
        for (int c = 0; c < LevelsDialogModel::kChannels; ++c)
            if (given[c]) dialog.SetChannelLevels(c, values[c]);
        TBitmap32 applied = dialog.Apply();
        // The histogram channel is selected after Apply, only for the picture HistogramPicture
        // draws below.
        if (histogram) dialog.SelectChannel(histogramChannel);
        return applied;
    });
    // The result is written at quality 100 before the histogram picture, which is drawn from the
    // dialog's state after the run.
    WriteImage(result, output, 100);
    if (histogram) WriteImage(dialog.HistogramPicture(), histogramFile, 100);

    // Reports the levels the dialog actually holds for all four channels. These include values set
    // by --auto and untouched defaults, not only the ones given. The three integer levels are
    // widened so all five share one real-number array.
    JsonLine levels;
    for (int c = 0; c < LevelsDialogModel::kChannels; ++c) {
        const ChannelLevels v = dialog.GetChannelLevels(c);
        levels.AddReals(kChannelKeys[c], {static_cast<double>(v.lowInput), v.gamma, static_cast<double>(v.highInput),
                                          static_cast<double>(v.lowOutput), static_cast<double>(v.highOutput)});
    }
    JsonLine().Add("width", result.Width()).Add("height", result.Height()).AddObject("levels", levels).Print();
    return kExitOk;
}

}  // namespace

Command LevelsCommand() {
    // Built separately because its help text is assembled from the level and gamma limits at run
    // time.
    const Option value = {
        .name = "--value",
        .argument = "L,G,H,LO,HO",
        .help = "the value channel \"Яркость\": low input, gamma, high input,\n"
                "low output, high output (levels " + RangeText(0, LevelsDialogModel::kMaxLevel) + ", gamma " +
                GammaRangeText("..") + "),\n"
                "over whatever --auto set; e.g. 10,1.0,245,0,255"};
    return {.name = "levels",
            .summary = "levels per channel: input and output levels, gamma, automatic levels",
            .operands = "IN",
            .options = {OutputOption(),
                        {.name = "--auto",
                         .help = "first \"Авто уровни\" from IN's histogram: the value channel reset,\n"
                                 "red, green and blue input levels set from their counts"},
                        value,
                        {.name = "--red", .argument = "L,G,H,LO,HO", .help = "the red channel \"Красный\""},
                        {.name = "--green", .argument = "L,G,H,LO,HO", .help = "the green channel \"Зелёный\""},
                        {.name = "--blue", .argument = "L,G,H,LO,HO", .help = "the blue channel \"Синий\""},
                        {.name = "--histogram",
                         .argument = "FILE",
                         .help = "also write the 256 x 256 histogram picture of IN as the dialog\n"
                                 "shows it",
                         .usage = "[--histogram FILE [--histogram-channel C]]"},
                        {.name = "--histogram-channel",
                         .argument = "C",
                         .help = "its channel: 0 value, 1 red, 2 green, 3 blue (default {default})",
                         .range = IntRange{0, LevelsDialogModel::kChannels - 1},
                         .defaultValue = 0,
                         .usage = "-"}},
            .description =
                "Does what the levels dialog \"Уровни\" does to the shown picture IN and writes the result\n"
                "as the save command writes it (24 bits, 300 dpi, JPEG quality 100). Each colour channel\n"
                "passes through its own curve, then through the value curve.\n",
            .results = "Prints {\"width\":W,\"height\":H,\"levels\":{\"value\":[L,G,H,LO,HO],\"red\":[...],\n"
                       "\"green\":[...],\"blue\":[...]}} with the values applied.\n",
            .run = RunLevels};
}

}  // namespace lixora::cli
