// convert IN -o OUT: reads a picture and writes it as the save command writes results.
#include "cli/commands.h"
#include "core/codecs/image_io.h"

namespace lixora::cli {

namespace {

int RunConvert(const CommandContext&, const ParsedArgs& parsed) {
    parsed.ExpectPositional(1, "input file IN");
    const std::string& input = parsed.positional[0];
    const std::string& output = parsed.OutputPath("-o");

    const TBitmap32 image = ReportingOutOfMemory("Не удалось прочитать изображение " + input, [&] { return ReadImage(input); });
    // As saved results: 24 bits, 300 dpi, JPEG quality 100 with the EXIF thumbnail,
    // through a temporary file and a rename.
    WriteImage(image, output, 100);
    JsonLine().Add("width", image.Width()).Add("height", image.Height()).Print();
    return kExitOk;
}

}  // namespace

Command ConvertCommand() {
    return {.name = "convert",
            .summary = "convert a picture to JPEG, BMP, TIFF or PNG as the save command writes it",
            .operands = "IN",
            .options = {{.name = "-o",
                         .argument = "OUT",
                         .help = "output file; its extension chooses the type:\n"
                                 ".jpg/.jpeg (JPEG), .bmp (24-bit BMP), .tif/.tiff (TIFF), .png",
                         .occurs = Occurs::Required}},
            .description =
                "Reads IN (JPEG, PNG, TIFF, BMP or PSD, recognised by its content) and writes OUT as the\n"
                "save command writes a result: 24 bits per pixel (alpha is not kept), 300 dpi, JPEG\n"
                "quality 100 with an EXIF thumbnail. JPEG photos are turned upright by their EXIF\n"
                "orientation. OUT is written to a temporary file and renamed, so a failure leaves no file.\n",
            .results = "Prints {\"width\":W,\"height\":H}.\n",
            .run = RunConvert};
}

}  // namespace lixora::cli
