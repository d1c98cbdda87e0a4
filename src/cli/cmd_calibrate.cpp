// calibrate IN -o OUT [--brig P] [--cont P] [--gamma P] [--red P] [--green P] [--blue P]:
// a photo read as the program reads it while the monitor calibration is on.
#include "cli/commands.h"
#include "core/codecs/image_io.h"
#include "core/tonal/calibration.h"
#include "core/workflow/photo_intake.h"

namespace lixora::cli {

namespace {

// Builds a Calibration that is switched on, from the six option values, then reads IN through
// ReadPhotoForWork with it. It writes the result at quality 100 and prints its size.
int RunCalibrate(const CommandContext&, const ParsedArgs& parsed) {
    parsed.ExpectPositional(1, "input file IN");
    const std::string& input = parsed.positional[0];
    const std::string& output = parsed.OutputPath("-o");

    Calibration calibration;
    // on is set unconditionally, so the calibration is requested even when every slider is left at
    // its default.
    calibration.on = true;
    // These Int calls pass no fallback, unlike the ones in adjust. The values come from the
    // options as parsed.
    calibration.brightness = parsed.Int("--brig");
    calibration.contrast = parsed.Int("--cont");
    calibration.gamma = parsed.Int("--gamma");
    calibration.red = parsed.Int("--red");
    calibration.green = parsed.Int("--green");
    calibration.blue = parsed.Int("--blue");

    // Orientation and calibration both happen inside ReadPhotoForWork, within the out-of-memory
    // wrapper, so a failure names the input file.
    const TBitmap32 photo = ReportingOutOfMemory("Не удалось прочитать изображение " + input,
                                                 [&] { return ReadPhotoForWork(input, calibration); });
    WriteImage(photo, output, 100);
    JsonLine().Add("width", photo.Width()).Add("height", photo.Height()).Print();
    return kExitOk;
}

// The lower bound defaults to kSliderMin. Only --gamma passes a different minimum, kGammaMin.
// Every slider shares kSliderMax and the neutral default.
Option Slider(const char* name, const char* help, int min = Calibration::kSliderMin) {
    return {.name = name,
            .argument = "P",
            .help = help,
            .range = IntRange{min, Calibration::kSliderMax},
            .defaultValue = Calibration::kNeutral};
}

}  // namespace

Command CalibrateCommand() {
    // The neutral value as text is built once and inserted three times into the description.
    const std::string neutral = std::to_string(Calibration::kNeutral);
    return {.name = "calibrate",
            .summary = "a photo read with the monitor calibration switched on",
            .operands = "IN",
            .options = {OutputOption(),
                        Slider("--brig", "\"Яркость\" {range} (default {default})"),
                        Slider("--cont", "\"Контраст\" {range} (default {default})"),
                        Slider("--gamma", "\"Гамма\" {range} (default {default}: gamma 1; {max}: gamma 2)",
                               Calibration::kGammaMin),
                        Slider("--red", "red shift {range} (default {default})"),
                        Slider("--green", "green shift {range} (default {default})"),
                        Slider("--blue", "blue shift {range} (default {default})")},
            .description =
                "Reads IN as the program reads a photo while \"Калибровка монитора\" is switched on\n"
                "(turned upright by its EXIF orientation, then calibrated) with the six slider positions\n"
                "of the calibration window, and writes it as the save command writes a result (24 bits,\n"
                "300 dpi, JPEG quality 100). The correction: gamma P / " + neutral + " on red, green and blue, then\n"
                "brightness and contrast by P - " + neutral + ", then the colour shift by P - " + neutral + ".\n",
            .results = "Prints {\"width\":W,\"height\":H}.\n",
            .run = RunCalibrate};
}

}  // namespace lixora::cli
