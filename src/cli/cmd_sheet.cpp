// sheet PHOTO -o OUT: the print step's sheet with PHOTO as the print photo.
#include <algorithm>
#include <new>

#include "cli/commands.h"
#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/output/paper_catalogue.h"
#include "core/output/sheet_layout.h"
#include "core/storage/program_dir.h"
#include "core/tonal/calibration.h"

namespace lixora::cli {

namespace {

// "1, 2, 3, 4, 6 and 8": the choices of "Число фотографий".
std::string CountChoicesText(const char* lastJoin = " and ") {
    std::string text;
    for (size_t i = 0; i < kPhotoCountChoices.size(); ++i) {
        if (i > 0) text += i + 1 == kPhotoCountChoices.size() ? lastJoin : ", ";
        text += std::to_string(kPhotoCountChoices[i]);
    }
    return text;
}

int RunSheet(const CommandContext& context, const std::vector<std::string>& args) {
    const ParsedArgs parsed = ParseArgs(args, {{"-o", true},
                                               {"--paper", true},
                                               {"--landscape", false},
                                               {"--count", true},
                                               {"--cut-lines", false},
                                               {"--rotate", false}});
    parsed.ExpectPositional(1, "photo PHOTO");
    const std::string& photoPath = parsed.positional[0];
    const std::string& output = parsed.Required("-o");
    if (FormatFromExtension(output) == ImageFormat::Unknown)
        throw UsageError("-o " + output + ": the output type follows the extension: .jpg, .jpeg, .bmp, .tif, .tiff or .png");
    const int paperIndex = parsed.GetInt("--paper", 0, kLastPaperSection, 0);
    const int count = parsed.GetInt("--count", kPhotoCountChoices.front(), kPhotoCountChoices.back(), 6);
    if (std::find(kPhotoCountChoices.begin(), kPhotoCountChoices.end(), count) == kPhotoCountChoices.end())
        throw UsageError("--count " + std::to_string(count) + ": the choices are " + CountChoicesText());

    const ProgramFolder folder(context.programDir);
    LayoutOptions options;
    options.count = count;
    options.cutLines = parsed.Has("--cut-lines");
    options.rotate = parsed.Has("--rotate");
    options.calibration = LoadCalibration(folder);

    TBitmap32 photo;
    try {
        photo = ReadImage(photoPath);
    } catch (const std::bad_alloc&) {
        throw Error("Не удалось прочитать изображение " + photoPath + ": недостаточно памяти");
    }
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
    return {"sheet", "lay out copies of a photo on a print sheet as the print step does",
            std::string() +
            "Usage: lixora-cli sheet PHOTO -o OUT [--paper INDEX] [--landscape] [--count N]\n"
            "                        [--cut-lines] [--rotate]\n"
            "\n"
            "Builds the print step's sheet with PHOTO as the print photo: a white 300 dpi sheet of\n"
            "the paper of section INDEX of Paper.ini (round(mm x 0.0394 x 300) pixels per side;\n"
            "150 x 150 mm when the section or a size is missing), a margin of 5% of the sheet's\n"
            "width, and up to N copies row by row. When Confyg.ini turns the monitor calibration\n"
            "on, the copies get the print compensation (without its gamma step while the gamma\n"
            "slider stands at 100).\n"
            "OUT is written as the save command writes: 24 bits, 300 dpi, JPEG quality 100.\n"
            "\n"
            "Options:\n"
            "  -o OUT             output file: .jpg/.jpeg, .bmp, .tif/.tiff or .png\n"
            "  --paper INDEX      section of Paper.ini, 0.." + std::to_string(kLastPaperSection) + " (default 0)\n"
            "  --landscape        landscape sheet (default portrait)\n"
            "  --count N          photos per sheet: " + CountChoicesText(" or ") + " (default 6); fewer are\n"
            "                     placed when fewer fit\n"
            "  --cut-lines        dashed blue cut lines around each copy\n"
            "  --rotate           turn the photo a quarter clockwise first\n"
            "  --program-dir DIR  the program folder (default: as 'lixora-cli --help' says)\n"
            "  --help             this text\n"
            "\n"
            "Prints {\"width\":SW,\"height\":SH,\"columns\":C,\"rows\":R,\"gx\":GX,\"gy\":GY,\n"
            "\"capacity\":N,\"placed\":P}.\n",
            RunSheet};
}

}  // namespace lixora::cli
