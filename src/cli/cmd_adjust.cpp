// adjust IN -o OUT [--preset NAME] [--brig P] ... [--best I]: the adjustment pipeline of
// the processing step with IN as the working image.
#include <new>

#include "cli/commands.h"
#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/storage/program_dir.h"
#include "core/tonal/adjustment_pipeline.h"
#include "core/tonal/presets.h"

namespace lixora::cli {

namespace {

int RunAdjust(const CommandContext& context, const std::vector<std::string>& args) {
    const ParsedArgs parsed = ParseArgs(args, {{"-o", true},
                                               {"--preset", true},
                                               {"--brig", true},
                                               {"--cont", true},
                                               {"--sat", true},
                                               {"--red", true},
                                               {"--green", true},
                                               {"--blue", true},
                                               {"--sharp", true},
                                               {"--best", true}});
    parsed.ExpectPositional(1, "input file IN");
    const std::string& input = parsed.positional[0];
    const std::string& output = parsed.Required("-o");
    if (FormatFromExtension(output) == ImageFormat::Unknown)
        throw UsageError("-o " + output + ": the output type follows the extension: .jpg, .jpeg, .bmp, .tif, .tiff or .png");

    AdjustmentSettings settings;
    if (parsed.Has("--preset")) {
        const std::string name = parsed.Get("--preset", "");
        try {
            CheckPresetName(name);
        } catch (const Error& e) {
            throw UsageError("--preset: " + std::string(e.what()));
        }
        // As the program loads a preset: a missing file or key gives the neutral value.
        settings = LoadPresetFile(ProgramFolder(context.programDir), name);
    }
    constexpr int kMin = AdjustmentSettings::kSliderMin, kMax = AdjustmentSettings::kSliderMax;
    settings.brig = parsed.GetInt("--brig", kMin, kMax, settings.brig);
    settings.cont = parsed.GetInt("--cont", kMin, kMax, settings.cont);
    settings.sat = parsed.GetInt("--sat", kMin, kMax, settings.sat);
    settings.red = parsed.GetInt("--red", kMin, kMax, settings.red);
    settings.green = parsed.GetInt("--green", kMin, kMax, settings.green);
    settings.blue = parsed.GetInt("--blue", kMin, kMax, settings.blue);
    settings.sharp = parsed.GetInt("--sharp", 0, AdjustmentSettings::kSharpLevels - 1, settings.sharp);
    settings.best = parsed.GetInt("--best", 0, AdjustmentSettings::kBestModes - 1, settings.best);

    TBitmap32 result;
    try {
        const TBitmap32 work = ReadImage(input);
        result = ApplyAdjustments(work, settings);
    } catch (const std::bad_alloc&) {
        throw Error("Не удалось обработать изображение " + input + ": недостаточно памяти");
    }
    WriteImage(result, output, 100);
    JsonLine().Add("width", result.Width()).Add("height", result.Height()).Print();
    return kExitOk;
}

}  // namespace

Command AdjustCommand() {
    return {"adjust", "brightness, contrast, saturation, colour shift, sharpening and auto corrections",
            "Usage: lixora-cli adjust IN -o OUT [--preset NAME] [--brig P] [--cont P] [--sat P]\n"
            "                         [--red P] [--green P] [--blue P] [--sharp I] [--best I]\n"
            "\n"
            "Runs the adjustment pipeline of the processing step with IN as the working image and\n"
            "writes the result as the save command writes it (24 bits, 300 dpi, JPEG quality 100).\n"
            "Slider positions P are 0..100 with 50 neutral; the argument of each operation is P - 50.\n"
            "The steps: brightness, contrast and saturation (only with --best 0), the colour shift\n"
            "(not with --best 2), sharpening, then the automatic correction.\n"
            "\n"
            "Options:\n"
            "  -o OUT             output file (.jpg/.jpeg, .bmp, .tif/.tiff, .png)\n"
            "  --preset NAME      first load Docs/Presets/NAME.ini (missing file or keys: neutral);\n"
            "                     options given explicitly override it\n"
            "  --brig P           brightness \"Яркость\" (default 50)\n"
            "  --cont P           contrast \"Контраст\" (default 50)\n"
            "  --sat P            saturation \"Насыщенность\" (default 50)\n"
            "  --red P            red shift (default 50)\n"
            "  --green P          green shift (default 50)\n"
            "  --blue P           blue shift (default 50)\n"
            "  --sharp I          \"Резкость\": 0 none, 1 small (7), 2 medium (10), 3 high (15) (default 0)\n"
            "  --best I           \"Улучшение\": 0 none, 1 \"Авто контраст\", 2 \"Авто уровни\" (default 0)\n"
            "  --program-dir DIR  the program folder (default: as 'lixora-cli --help' says)\n"
            "  --help             this text\n"
            "\n"
            "Prints {\"width\":W,\"height\":H}.\n",
            RunAdjust};
}

}  // namespace lixora::cli
