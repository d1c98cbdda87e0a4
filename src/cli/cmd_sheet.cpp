// sheet PHOTO[:N]... -o OUT: the print step's sheet with PHOTO as the print photo, and
// further photos packed with it.
#include <cctype>
#include <memory>

#include "cli/commands.h"
#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/output/paper_catalogue.h"
#include "core/output/sheet_layout.h"
#include "core/storage/program_dir.h"
#include "core/tonal/calibration.h"

namespace lixora::cli {

namespace {

// "PHOTO:N" as the file and N; a name without ":N" (digits only) is one copy.
std::pair<std::string, int> PhotoAndCopies(const std::string& operand, bool& counted) {
    // rfind takes the last ':', so "a:b.jpg:3" is ("a:b.jpg", 3). A colon at the start or end, or
    // any non-digit after it, makes the whole operand the file name with one copy, as with
    // "x:y.jpg".
    const size_t colon = operand.rfind(':');
    if (colon == std::string::npos || colon + 1 == operand.size() || colon == 0) return {operand, 1};
    for (size_t i = colon + 1; i < operand.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(operand[i]))) return {operand, 1};
    // Set only when a count was actually given, even ":1". The flag is shared across all operands,
    // so a count on any one of them switches the run to packing.
    counted = true;
    // The count must lie from 1 to 10000, and the operand itself names the value in the error.
    return {operand.substr(0, colon), ParseInt(operand.substr(colon + 1), operand, 1, 10000)};
}

// Wraps ReadImage so that running out of memory while reading names the file.
TBitmap32 ReadPhoto(const std::string& path) {
    return ReportingOutOfMemory("Не удалось прочитать изображение " + path, [&] { return ReadImage(path); });
}

// Parses every PHOTO[:N], builds the layout options, and reads the first photo as the print photo
// and the rest as packed others. It then builds the sheet, writes OUT, and prints either the grid
// figures or each packed copy's rectangle.
int RunSheet(const CommandContext& context, const ParsedArgs& parsed) {
    // With no operands this produces the usage error; with any number of operands the call is
    // skipped.
    if (parsed.positional.empty()) parsed.ExpectPositional(1, "photo PHOTO");
    bool counted = false;
    std::vector<std::pair<std::string, int>> photos;
    for (const std::string& operand : parsed.positional) photos.push_back(PhotoAndCopies(operand, counted));
    // Packing is chosen for two or more photos or any ":N": "a.jpg:1" alone still packs, while
    // "a.jpg" alone uses the grid.
    const bool several = photos.size() > 1 || counted;
    const std::string& output = parsed.OutputPath("-o");
    const int paperIndex = parsed.Int("--paper");

    const ProgramFolder folder(context.programDir);
    LayoutOptions options;
    if (several)
        options.count = photos.front().second;
    else
        options.count = parsed.Get("--count", "") == "max" ? kFillSheet : parsed.Int("--count");
    options.cutLines = parsed.Has("--cut-lines");
    options.rotate = parsed.Has("--rotate");
    options.ruler = parsed.Has("--ruler");
    options.calibration = LoadCalibration(folder);

    // The first photo goes to BuildPrintSheet on its own. Each further one carries its name, a
    // shared read-only bitmap and its copy count.
    const TBitmap32 photo = ReadPhoto(photos.front().first);
    for (size_t i = 1; i < photos.size(); ++i)
        options.others.push_back(
            {photos[i].first, std::make_shared<const TBitmap32>(ReadPhoto(photos[i].first)), photos[i].second});
    const PrintSheet built = BuildPrintSheet(folder.PaperFile(), paperIndex, parsed.Has("--landscape"), photo, options);
    const TBitmap32& sheet = built.sheet;
    const SheetLayout& layout = built.layout;
    WriteImage(sheet, output, 100);
    JsonLine result;
    result.Add("width", sheet.Width()).Add("height", sheet.Height());
    if (several) {
        std::vector<JsonLine> copies;
        // Each copy gives its photo index (0 for the first operand) and its rectangle as x, y,
        // width, height.
        for (const PackedCopy& c : layout.packed)
            copies.push_back(JsonLine().Add("photo", c.photo).Add("rect", std::vector<int>{c.x, c.y, c.width, c.height}));
        result.AddObjects("copies", copies).Add("gy", layout.gy);
    } else {
        result.Add("columns", layout.columns)
            .Add("rows", layout.rows)
            .Add("gx", layout.gx)
            .Add("gy", layout.gy)
            .Add("capacity", layout.capacity);
    }
    // placed is reported in both forms and can be fewer than asked when fewer fit.
    result.Add("placed", layout.Placed()).Print();
    return kExitOk;
}

}  // namespace

Command SheetCommand() {
    return {.name = "sheet",
            .summary = "lay out copies of a photo on a print sheet as the print step does",
            .operands = "PHOTO[:N] [PHOTO[:N]...]",
            .options = {OutputOption(),
                        {.name = "--paper",
                         .argument = "INDEX",
                         .help = "section of Paper.ini, {range} (default {default})",
                         .range = IntRange{0, kLastPaperSection},
                         .defaultValue = 0},
                        {.name = "--landscape", .help = "landscape sheet (default portrait)"},
                        {.name = "--count",
                         .argument = "N|max",
                         .help = "photos per sheet: {choices} (default {default}), or max for as\n"
                                 "many as fit; fewer are placed when fewer fit. Not with several photos",
                         .range = IntRange{kPhotoCountChoices.front(), kPhotoCountChoices.back()},
                         .defaultValue = LayoutOptions{}.count,
                         .choices = {kPhotoCountChoices.begin(), kPhotoCountChoices.end()}},
                        {.name = "--cut-lines", .help = "dashed blue cut lines around each copy"},
                        {.name = "--rotate", .help = "turn the photo a quarter clockwise first"},
                        {.name = "--ruler", .help = "a 50 mm scale with millimetre ticks and \"50 мм\" in the\nbottom margin"}},
            .description =
                "Builds the print step's sheet with PHOTO as the print photo: a white 300 dpi sheet of\n"
                "the paper of section INDEX of Paper.ini (round(mm x 0.0394 x 300) pixels per side;\n"
                "150 x 150 mm when the section or a size is missing), a margin of 5% of the sheet's\n"
                "width, and up to N copies row by row (max: as many as the grid holds). When\n"
                "Confyg.ini turns the monitor calibration on, the copies get the print compensation\n"
                "(without its gamma step while the gamma slider stands at 100).\n"
                "Several photos, or a photo given as PHOTO:N, are packed instead: N copies of each\n"
                "(default 1) at their own pixel sizes, in rows left to right, the first photo's first;\n"
                "the width left in a row and the height left under the rows are shared out as gaps as\n"
                "in the grid. Copies that do not fit are a failure naming each photo and nothing is\n"
                "written. --ruler adds a 50 mm scale with millimetre ticks in the bottom margin.\n"
                "OUT is written as the save command writes: 24 bits, 300 dpi, JPEG quality 100.\n",
            .results = "Prints {\"width\":SW,\"height\":SH,\"columns\":C,\"rows\":R,\"gx\":GX,\"gy\":GY,\n"
                       "\"capacity\":N,\"placed\":P}; with several photos\n"
                       "{\"width\":SW,\"height\":SH,\"copies\":[{\"photo\":i,\"rect\":[x,y,w,h]},...],\"gy\":GY,\n"
                       "\"placed\":P}, photos counted from 0 in the order given.\n",
            .run = RunSheet};
}

}  // namespace lixora::cli
