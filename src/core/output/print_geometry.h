#pragma once
// Where a 300 dpi picture lands on a printer page: at its true size (pixels ÷ 300
// inches), centred on the printable area, converted to device pixels by multiplying with
// the device's pixels per inch and truncating.
#include "core/imaging/bitmap32.h"
#include "core/imaging/units.h"

namespace lixora {

struct PrintPlacement {
    // In inches, relative to the printable area.
    double pageWidth = 0, pageHeight = 0;    // the printable area
    double imageWidth = 0, imageHeight = 0;  // the picture at 300 dpi
    double left = 0, top = 0;                // centred; negative when the picture is larger
    // The same in device pixels (truncated): where the picture is stretched to.
    IntRect device;
};

// `pageWidthPixels` × `pageHeightPixels`: the printable area in device pixels; `dpiX`,
// `dpiY`: the device's pixels per inch (lixora::Error when not positive).
PrintPlacement PlaceAt300Dpi(int imageWidth, int imageHeight, int pageWidthPixels, int pageHeightPixels,
                             double dpiX, double dpiY);

}  // namespace lixora
