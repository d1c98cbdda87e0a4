// costume PHOTO -o OUT --costume FILE [--at X,Y] [--size W,H] [--tint T] [--grey]: the
// costume editor's fitting, from the choice of a costume to "Готово!".
#include "cli/commands.h"
#include "core/codecs/image_io.h"
#include "core/editing/costume_fitting.h"

namespace lixora::cli {

namespace {

// Reads the options, then in one out-of-memory-guarded step loads the photo and costume, and sets
// the layer and tint. It flattens the result, writes it, and prints the size together with the
// layer that was flattened.
int RunCostume(const CommandContext&, const ParsedArgs& parsed) {
    parsed.ExpectPositional(1, "photo file PHOTO");
    const std::string& input = parsed.positional[0];
    const std::string& output = parsed.OutputPath("-o");
    const std::string& costume = parsed.Required("--costume");
    const bool grey = parsed.Has("--grey");
    // --at and --size are read only when given. Otherwise the zero pairs are left unused.
    const bool moved = parsed.Has("--at"), resized = parsed.Has("--size");
    const auto at = moved ? parsed.GetPoint("--at") : std::pair<int, int>{};
    const auto size = resized ? parsed.GetPoint("--size") : std::pair<int, int>{};
    const bool tinted = parsed.Has("--tint");
    // --tint is read whether or not it was given. Only tinted decides whether the value is used.
    const int tint = parsed.Int("--tint");

    // The layer is declared outside the lambda so its final value is still available for the JSON
    // line after the call.
    LayerRect layer;
    const TBitmap32 result = ReportingOutOfMemory("Не удалось наложить костюм " + costume, [&] {
        // The second argument is !grey, so --grey turns off colour for the costume.
        CostumeFitting fitting(ReadImage(input), !grey);
        fitting.ChooseCostumeFile(costume);
        // The layer starts from the placement ChooseCostumeFile made, so only the coordinates
        // given on the command line change. For example, --at 10,20 without --size keeps the
        // placed width and height.
        layer = fitting.Layer();
        if (moved) layer.x = at.first, layer.y = at.second;
        if (resized) layer.width = size.first, layer.height = size.second;
        // The layer is set before the tint, so SetTint acts on the moved and resized layer.
        fitting.SetLayer(layer);
        // The hue controls are hidden for a black-and-white format: --tint changes nothing there.
        if (tinted) fitting.SetTint(tint);
        // The layer is read back from the fitting, not taken from the requested values, so the
        // printed layer is the one Flatten uses.
        layer = fitting.Layer();
        // Flatten's return value is the result of the whole lambda, and that is what gets written.
        return fitting.Flatten();
    });
    WriteImage(result, output, 100);
    // The layer is printed as the four numbers x, y, width and height.
    JsonLine()
        .Add("width", result.Width())
        .Add("height", result.Height())
        .Add("layer", std::vector<int>{layer.x, layer.y, layer.width, layer.height})
        .Print();
    return kExitOk;
}

}  // namespace

// The --at, --size and --tint ranges come from kMaxLayerOffset, kMinLayerSide, kMaxLayerSide,
// kMinTint and kMaxTint. --at allows negative offsets, down to -kMaxLayerOffset.
Command CostumeCommand() {
    return {.name = "costume",
            .summary = "lay a costume over a photo as the costume editor does",
            .operands = "PHOTO",
            .options = {OutputOption(),
                        {.name = "--costume",
                         .argument = "FILE",
                         .help = "the costume picture (a .jpg of the costume catalogue)",
                         .occurs = Occurs::Required},
                        {.name = "--at",
                         .argument = "X,Y",
                         .help = "the layer's top-left corner in photo pixels (default: centred;\n{range})",
                         .range = IntRange{-kMaxLayerOffset, kMaxLayerOffset}},
                        {.name = "--size",
                         .argument = "W,H",
                         .help = "the layer's size in photo pixels (default: as placed; {range})",
                         .range = IntRange{kMinLayerSide, kMaxLayerSide}},
                        {.name = "--tint",
                         .argument = "T",
                         .help = "hue slider position {range}, the turn in degrees, starting again\n"
                                 "from the costume as loaded (default: not moved); ignored with\n"
                                 "--grey, where the hue controls are hidden",
                         .range = IntRange{kMinTint, kMaxTint}},
                        {.name = "--grey", .help = "a black-and-white document format: the costume turns grey"}},
            .description =
                "Lays the costume picture FILE, with its opacity mask FILE.jpeg beside it (the mask's\n"
                "red channel is the costume's opacity; a mask of another size is stretched over the\n"
                "picture), over PHOTO as \"Выбрать костюм\" does: 1.2 times the photo's width, keeping\n"
                "its proportions, centred, saturation +1 %, grey with --grey. Then, as the operator\n"
                "would, moves the layer's top-left corner to X,Y and resizes it to W x H photo pixels,\n"
                "turns its hue with the slider \"Tintas\" at T, and flattens it to the photo's size as\n"
                "\"Готово!\" does. OUT is written as the save command writes a result.\n",
            .results = "A costume without its mask file is refused (exit 1).\n"
                       "Prints {\"width\":W,\"height\":H,\"layer\":[x,y,w,h]} with the layer as flattened.\n",
            .run = RunCostume};
}

}  // namespace lixora::cli
