// convert IN -o OUT: reads a picture and writes it as the save command writes results.
#include <new>

#include "cli/commands.h"
#include "core/codecs/image_io.h"
#include "core/error.h"

namespace lixora::cli {

namespace {

int RunConvert(const CommandContext&, const std::vector<std::string>& args) {
    const ParsedArgs parsed = ParseArgs(args, {{"-o", true}});
    parsed.ExpectPositional(1, "input file IN");
    const std::string& input = parsed.positional[0];
    const std::string& output = parsed.Required("-o");
    if (FormatFromExtension(output) == ImageFormat::Unknown)
        throw UsageError("-o " + output + ": the output type follows the extension: .jpg, .jpeg, .bmp, .tif, .tiff or .png");

    TBitmap32 image;
    try {
        image = ReadImage(input);
    } catch (const std::bad_alloc&) {
        throw Error("Не удалось прочитать изображение " + input + ": недостаточно памяти");
    }
    // As saved results: 24 bits, 300 dpi, JPEG quality 100 with the EXIF thumbnail,
    // through a temporary file and a rename.
    WriteImage(image, output, 100);
    JsonLine().Add("width", image.Width()).Add("height", image.Height()).Print();
    return kExitOk;
}

}  // namespace

Command ConvertCommand() {
    return {"convert", "convert a picture to JPEG, BMP, TIFF or PNG as the save command writes it",
            "Usage: lixora-cli convert IN -o OUT\n"
            "\n"
            "Reads IN (JPEG, PNG, TIFF, BMP or PSD, recognised by its content) and writes OUT as the\n"
            "save command writes a result: 24 bits per pixel (alpha is not kept), 300 dpi, JPEG\n"
            "quality 100 with an EXIF thumbnail. JPEG photos are turned upright by their EXIF\n"
            "orientation. OUT is written to a temporary file and renamed, so a failure leaves no file.\n"
            "\n"
            "Options:\n"
            "  -o OUT             output file; its extension chooses the type:\n"
            "                     .jpg/.jpeg (JPEG), .bmp (24-bit BMP), .tif/.tiff (TIFF), .png\n"
            "  --program-dir DIR  the program folder (default: as 'lixora-cli --help' says)\n"
            "  --help             this text\n"
            "\n"
            "Prints {\"width\":W,\"height\":H}.\n",
            RunConvert};
}

}  // namespace lixora::cli
