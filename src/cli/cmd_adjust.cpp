// adjust IN -o OUT [--preset NAME] [--brig P] ... [--best I]: the adjustment pipeline of
// the processing step with IN as the working image.
#include "cli/commands.h"
#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/storage/program_dir.h"
#include "core/tonal/adjustment_pipeline.h"
#include "core/tonal/presets.h"

namespace lixora::cli {

namespace {

// The accepted range of the six colour sliders (--brig, --cont, --sat, --red, --green, --blue).
// Slider below gives it to each of them as its option range.
constexpr IntRange kSlider{AdjustmentSettings::kSliderMin, AdjustmentSettings::kSliderMax};
// The default of every slider. The description text below gives each operation the argument P -
// kNeutral, so a slider left at kNeutral passes 0.
constexpr int kNeutral = AdjustmentSettings::kNeutral;

// Builds AdjustmentSettings in three layers: the type's defaults, then the preset file when
// --preset is given, then each option given on the command line. It then reads IN, applies the
// settings, writes OUT at quality 100 and prints the result's size. Any error leaves as an
// exception, so kExitOk is returned only after the output is written.
int RunAdjust(const CommandContext& context, const ParsedArgs& parsed) {
    // The operand check comes first, so positional[0] is read only after it.
    parsed.ExpectPositional(1, "input file IN");
    const std::string& input = parsed.positional[0];
    const std::string& output = parsed.OutputPath("-o");

    AdjustmentSettings settings;
    // Without --preset the settings keep their default-constructed values.
    if (parsed.Has("--preset")) {
        const std::string name = parsed.Get("--preset", "");
        try {
            // The name is checked before any file is looked up.
            CheckPresetName(name);
        } catch (const Error& e) {
            // An Error from the name check is rethrown as a UsageError prefixed with the option's
            // name, so it is reported as a wrong argument rather than a processing failure.
            throw UsageError("--preset: " + std::string(e.what()));
        }
        // As the program loads a preset: a missing file or key gives the neutral value.
        settings = LoadPresetFile(ProgramFolder(context.programDir), name);
    }
    // Options given explicitly override the preset.
    settings.brig = parsed.Int("--brig", settings.brig);
    // Each Int call gets the current value as its fallback, so an option that is absent keeps the
    // preset's value (or the default). For example, a preset with brig 60 and no --brig on the
    // command line leaves brig at 60.
    settings.cont = parsed.Int("--cont", settings.cont);
    settings.sat = parsed.Int("--sat", settings.sat);
    settings.red = parsed.Int("--red", settings.red);
    settings.green = parsed.Int("--green", settings.green);
    settings.blue = parsed.Int("--blue", settings.blue);
    // --sharp is a level index from 0 to kSharpLevels - 1, not a slider position, as its option
    // entry below sets.
    settings.sharp = parsed.Int("--sharp", settings.sharp);
    // --best selects the automatic correction. Per the description, it also decides whether
    // brightness, contrast, saturation and the colour shift are applied at all.
    settings.best = parsed.Int("--best", settings.best);

    // Reading and adjusting both run inside the out-of-memory wrapper, so an allocation failure in
    // either gets a message that names the input file.
    const TBitmap32 result = ReportingOutOfMemory("Не удалось обработать изображение " + input,
                                                  [&] { return ApplyAdjustments(ReadImage(input), settings); });
    // Quality 100 matches how the save command writes results, as the description states.
    WriteImage(result, output, 100);
    // The printed size is the adjusted image's size, not the input's.
    JsonLine().Add("width", result.Width()).Add("height", result.Height()).Print();
    return kExitOk;
}

// Makes the option entry for one slider: argument P, the shared range kSlider and the neutral
// default.
Option Slider(const char* name, const char* help) {
    return {.name = name, .argument = "P", .help = help, .range = kSlider, .defaultValue = kNeutral};
}

}  // namespace

// The description is assembled at run time from RangeText, kSlider and kNeutral, so the help text
// follows the constants if they change.
Command AdjustCommand() {
    return {.name = "adjust",
            .summary = "brightness, contrast, saturation, colour shift, sharpening and auto corrections",
            .operands = "IN",
            .options = {OutputOption(),
                        {.name = "--preset",
                         .argument = "NAME",
                         .help = "first load Docs/Presets/NAME.ini (missing file or keys: neutral);\n"
                                 "options given explicitly override it"},
                        Slider("--brig", "brightness \"Яркость\" (default {default})"),
                        Slider("--cont", "contrast \"Контраст\" (default {default})"),
                        Slider("--sat", "saturation \"Насыщенность\" (default {default})"),
                        Slider("--red", "red shift (default {default})"),
                        Slider("--green", "green shift (default {default})"),
                        Slider("--blue", "blue shift (default {default})"),
                        {.name = "--sharp",
                         .argument = "I",
                         .help = "\"Резкость\": 0 none, 1 small (7), 2 medium (10), 3 high (15) (default {default})",
                         .range = IntRange{0, AdjustmentSettings::kSharpLevels - 1},
                         .defaultValue = 0},
                        {.name = "--best",
                         .argument = "I",
                         .help = "\"Улучшение\": 0 none, 1 \"Авто контраст\", 2 \"Авто уровни\" (default {default})",
                         .range = IntRange{0, AdjustmentSettings::kBestModes - 1},
                         .defaultValue = 0}},
            .description =
                "Runs the adjustment pipeline of the processing step with IN as the working image and\n"
                "writes the result as the save command writes it (24 bits, 300 dpi, JPEG quality 100).\n"
                "Slider positions P are " + RangeText(kSlider.min, kSlider.max) + " with " + std::to_string(kNeutral) +
                " neutral; the argument of each operation is P - " + std::to_string(kNeutral) + ".\n"
                "The steps: brightness, contrast and saturation (only with --best 0), the colour shift\n"
                "(not with --best 2), sharpening, then the automatic correction.\n",
            .results = "Prints {\"width\":W,\"height\":H}.\n",
            .run = RunAdjust};
}

}  // namespace lixora::cli
