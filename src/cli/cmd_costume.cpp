// costume PHOTO -o OUT --costume FILE [--at X,Y] [--size W,H] [--tint T] [--grey]: the
// costume editor's fitting, from the choice of a costume to "Готово!".
#include <new>

#include "cli/commands.h"
#include "core/codecs/image_io.h"
#include "core/editing/costume_fitting.h"
#include "core/error.h"

namespace lixora::cli {

namespace {

std::pair<int, int> GetPair(const ParsedArgs& parsed, const std::string& name, int min, int max) {
    const auto [a, b] = parsed.GetPoint(name);
    for (const int v : {a, b})
        if (v < min || v > max)
            throw UsageError(name + ": " + std::to_string(v) + " is out of range " + std::to_string(min) + ".." +
                             std::to_string(max));
    return {a, b};
}

int RunCostume(const CommandContext&, const std::vector<std::string>& args) {
    const ParsedArgs parsed = ParseArgs(args, {{"-o", true},
                                               {"--costume", true},
                                               {"--at", true},
                                               {"--size", true},
                                               {"--tint", true},
                                               {"--grey", false}});
    parsed.ExpectPositional(1, "photo file PHOTO");
    const std::string& input = parsed.positional[0];
    const std::string& output = parsed.Required("-o");
    if (FormatFromExtension(output) == ImageFormat::Unknown)
        throw UsageError("-o " + output + ": the output type follows the extension: .jpg, .jpeg, .bmp, .tif, .tiff or .png");
    const std::string& costume = parsed.Required("--costume");
    const bool grey = parsed.Has("--grey");
    const bool moved = parsed.Has("--at"), resized = parsed.Has("--size");
    const auto at = moved ? GetPair(parsed, "--at", -kMaxLayerOffset, kMaxLayerOffset) : std::pair<int, int>{};
    const auto size = resized ? GetPair(parsed, "--size", kMinLayerSide, kMaxLayerSide) : std::pair<int, int>{};
    const bool tinted = parsed.Has("--tint");
    const int tint = parsed.GetInt("--tint", kMinTint, kMaxTint, kDefaultTint);

    TBitmap32 result;
    LayerRect layer;
    try {
        CostumeFitting fitting(ReadImage(input), !grey);
        fitting.ChooseCostumeFile(costume);
        layer = fitting.Layer();
        if (moved) layer.x = at.first, layer.y = at.second;
        if (resized) layer.width = size.first, layer.height = size.second;
        fitting.SetLayer(layer);
        // The hue controls are hidden for a black-and-white format: --tint changes nothing there.
        if (tinted) fitting.SetTint(tint);
        layer = fitting.Layer();
        result = fitting.Flatten();
    } catch (const std::bad_alloc&) {
        throw Error("Не удалось наложить костюм " + costume + ": недостаточно памяти");
    }
    WriteImage(result, output, 100);
    JsonLine()
        .Add("width", result.Width())
        .Add("height", result.Height())
        .Add("layer", std::vector<int>{layer.x, layer.y, layer.width, layer.height})
        .Print();
    return kExitOk;
}

}  // namespace

Command CostumeCommand() {
    return {"costume", "lay a costume over a photo as the costume editor does",
            "Usage: lixora-cli costume PHOTO -o OUT --costume FILE [--at X,Y] [--size W,H]\n"
            "                          [--tint T] [--grey]\n"
            "\n"
            "Lays the costume picture FILE, with its opacity mask FILE.jpeg beside it (the mask's\n"
            "red channel is the costume's opacity; a mask of another size is stretched over the\n"
            "picture), over PHOTO as \"Выбрать костюм\" does: 1.2 times the photo's width, keeping\n"
            "its proportions, centred, saturation +1 %, grey with --grey. Then, as the operator\n"
            "would, moves the layer's top-left corner to X,Y and resizes it to W x H photo pixels,\n"
            "turns its hue with the slider \"Tintas\" at T, and flattens it to the photo's size as\n"
            "\"Готово!\" does. OUT is written as the save command writes a result.\n"
            "\n"
            "Options:\n"
            "  -o OUT             output file (.jpg/.jpeg, .bmp, .tif/.tiff, .png)\n"
            "  --costume FILE     the costume picture (a .jpg of the costume catalogue)\n"
            "  --at X,Y           the layer's top-left corner in photo pixels (default: centred;\n"
            "                     -100000..100000)\n"
            "  --size W,H         the layer's size in photo pixels (default: as placed; 1..100000)\n"
            "  --tint T           hue slider position 1..200, the turn in degrees, starting again\n"
            "                     from the costume as loaded (default: not moved); ignored with\n"
            "                     --grey, where the hue controls are hidden\n"
            "  --grey             a black-and-white document format: the costume turns grey\n"
            "  --program-dir DIR  the program folder (default: as 'lixora-cli --help' says)\n"
            "  --help             this text\n"
            "\n"
            "A costume without its mask file is refused (exit 1).\n"
            "Prints {\"width\":W,\"height\":H,\"layer\":[x,y,w,h]} with the layer as flattened.\n",
            RunCostume};
}

}  // namespace lixora::cli
