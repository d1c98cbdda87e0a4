// sheet PHOTO -o OUT: the print step's sheet with PHOTO as the print photo.
#include "cli/commands.h"
#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/output/paper_catalogue.h"
#include "core/output/sheet_layout.h"
#include "core/storage/program_dir.h"
#include "core/tonal/calibration.h"

namespace lixora::cli {

namespace {

int RunSheet(const CommandContext& context, const ParsedArgs& parsed) {
    parsed.ExpectPositional(1, "photo PHOTO");
    const std::string& photoPath = parsed.positional[0];
    const std::string& output = parsed.OutputPath("-o");
    const int paperIndex = parsed.Int("--paper");
    const int count = parsed.Int("--count");

    const ProgramFolder folder(context.programDir);
    LayoutOptions options;
    options.count = count;
    options.cutLines = parsed.Has("--cut-lines");
    options.rotate = parsed.Has("--rotate");
    options.calibration = LoadCalibration(folder);

    const TBitmap32 photo =
        ReportingOutOfMemory("Не удалось прочитать изображение " + photoPath, [&] { return ReadImage(photoPath); });
    const PrintSheet built = BuildPrintSheet(folder.PaperFile(), paperIndex, parsed.Has("--landscape"), photo, options);
    const TBitmap32& sheet = built.sheet;
    const SheetLayout& layout = built.layout;
    WriteImage(sheet, output, 100);
    JsonLine()
        .Add("width", sheet.Width())
        .Add("height", sheet.Height())
        .Add("columns", layout.columns)
        .Add("rows", layout.rows)
        .Add("gx", layout.gx)
        .Add("gy", layout.gy)
        .Add("capacity", layout.capacity)
        .Add("placed", layout.Placed())
        .Print();
    return kExitOk;
}

}  // namespace

Command SheetCommand() {
    return {.name = "sheet",
            .summary = "lay out copies of a photo on a print sheet as the print step does",
            .operands = "PHOTO",
            .options = {OutputOption(),
                        {.name = "--paper",
                         .argument = "INDEX",
                         .help = "section of Paper.ini, {range} (default {default})",
                         .range = IntRange{0, kLastPaperSection},
                         .defaultValue = 0},
                        {.name = "--landscape", .help = "landscape sheet (default portrait)"},
                        {.name = "--count",
                         .argument = "N",
                         .help = "photos per sheet: {choices} (default {default}); fewer are\n"
                                 "placed when fewer fit",
                         .range = IntRange{kPhotoCountChoices.front(), kPhotoCountChoices.back()},
                         .defaultValue = LayoutOptions{}.count,
                         .choices = {kPhotoCountChoices.begin(), kPhotoCountChoices.end()}},
                        {.name = "--cut-lines", .help = "dashed blue cut lines around each copy"},
                        {.name = "--rotate", .help = "turn the photo a quarter clockwise first"}},
            .description =
                "Builds the print step's sheet with PHOTO as the print photo: a white 300 dpi sheet of\n"
                "the paper of section INDEX of Paper.ini (round(mm x 0.0394 x 300) pixels per side;\n"
                "150 x 150 mm when the section or a size is missing), a margin of 5% of the sheet's\n"
                "width, and up to N copies row by row. When Confyg.ini turns the monitor calibration\n"
                "on, the copies get the print compensation (without its gamma step while the gamma\n"
                "slider stands at 100).\n"
                "OUT is written as the save command writes: 24 bits, 300 dpi, JPEG quality 100.\n",
            .results = "Prints {\"width\":SW,\"height\":SH,\"columns\":C,\"rows\":R,\"gx\":GX,\"gy\":GY,\n"
                       "\"capacity\":N,\"placed\":P}.\n",
            .run = RunSheet};
}

}  // namespace lixora::cli
