// calibrate IN -o OUT [--brig P] [--cont P] [--gamma P] [--red P] [--green P] [--blue P]:
// a photo read as the program reads it while the monitor calibration is on.
#include <new>

#include "cli/commands.h"
#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/tonal/calibration.h"
#include "core/workflow/photo_intake.h"

namespace lixora::cli {

namespace {

int RunCalibrate(const CommandContext&, const std::vector<std::string>& args) {
    const ParsedArgs parsed = ParseArgs(args, {{"-o", true},
                                               {"--brig", true},
                                               {"--cont", true},
                                               {"--gamma", true},
                                               {"--red", true},
                                               {"--green", true},
                                               {"--blue", true}});
    parsed.ExpectPositional(1, "input file IN");
    const std::string& input = parsed.positional[0];
    const std::string& output = parsed.Required("-o");
    if (FormatFromExtension(output) == ImageFormat::Unknown)
        throw UsageError("-o " + output + ": the output type follows the extension: .jpg, .jpeg, .bmp, .tif, .tiff or .png");

    constexpr int kMin = Calibration::kSliderMin, kMax = Calibration::kSliderMax, kMid = Calibration::kNeutral;
    Calibration calibration;
    calibration.on = true;
    calibration.brightness = parsed.GetInt("--brig", kMin, kMax, kMid);
    calibration.contrast = parsed.GetInt("--cont", kMin, kMax, kMid);
    calibration.gamma = parsed.GetInt("--gamma", Calibration::kGammaMin, kMax, kMid);
    calibration.red = parsed.GetInt("--red", kMin, kMax, kMid);
    calibration.green = parsed.GetInt("--green", kMin, kMax, kMid);
    calibration.blue = parsed.GetInt("--blue", kMin, kMax, kMid);

    TBitmap32 photo;
    try {
        photo = ReadPhotoForWork(input, calibration);
    } catch (const std::bad_alloc&) {
        throw Error("Не удалось прочитать изображение " + input + ": недостаточно памяти");
    }
    WriteImage(photo, output, 100);
    JsonLine().Add("width", photo.Width()).Add("height", photo.Height()).Print();
    return kExitOk;
}

}  // namespace

Command CalibrateCommand() {
    return {"calibrate", "a photo read with the monitor calibration switched on",
            "Usage: lixora-cli calibrate IN -o OUT [--brig P] [--cont P] [--gamma P]\n"
            "                            [--red P] [--green P] [--blue P]\n"
            "\n"
            "Reads IN as the program reads a photo while \"Калибровка монитора\" is switched on\n"
            "(turned upright by its EXIF orientation, then calibrated) with the six slider positions\n"
            "of the calibration window, and writes it as the save command writes a result (24 bits,\n"
            "300 dpi, JPEG quality 100). The correction: gamma P / 50 on red, green and blue, then\n"
            "brightness and contrast by P - 50, then the colour shift by P - 50.\n"
            "\n"
            "Options:\n"
            "  -o OUT             output file (.jpg/.jpeg, .bmp, .tif/.tiff, .png)\n"
            "  --brig P           \"Яркость\" 0..100 (default 50)\n"
            "  --cont P           \"Контраст\" 0..100 (default 50)\n"
            "  --gamma P          \"Гамма\" 1..100 (default 50: gamma 1; 100: gamma 2)\n"
            "  --red P            red shift 0..100 (default 50)\n"
            "  --green P          green shift 0..100 (default 50)\n"
            "  --blue P           blue shift 0..100 (default 50)\n"
            "  --program-dir DIR  the program folder (default: as 'lixora-cli --help' says)\n"
            "  --help             this text\n"
            "\n"
            "Prints {\"width\":W,\"height\":H}.\n",
            RunCalibrate};
}

}  // namespace lixora::cli
