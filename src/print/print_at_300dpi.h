#pragma once
// Printing a 300 dpi picture at its true size, centred on the printable area of the page:
// the one printing routine of the print command, the calibration test print and
// lixora-cli print. The placement arithmetic is the core's (PlaceAt300Dpi); this part
// paints onto a QPrinter.
#include <QString>

#include "core/imaging/bitmap32.h"
#include "core/output/print_geometry.h"

class QPrinter;

namespace lixora {

// What was printed, in millimetres: the printable area, the picture, and the picture's
// top-left corner relative to the printable area.
struct PrintReport {
    PrintPlacement placement;
    double pageWidthMm = 0, pageHeightMm = 0;
    double imageWidthMm = 0, imageHeightMm = 0;
    double offsetXMm = 0, offsetYMm = 0;
    int copies = 1;
};

// Prints `image` (as 24 bits: alpha is ignored) as one job on `printer`, whose number of
// copies the caller has set. No gamma, no smoothing: the picture is stretched to its
// device rectangle. Failures of the printer or the job give lixora::Error with a message
// that names the printer or file.
PrintReport PrintAt300Dpi(const TBitmap32& image, QPrinter& printer);

// The printer's name for messages: the PDF file for PDF output.
QString PrinterDescription(const QPrinter& printer);

}  // namespace lixora
