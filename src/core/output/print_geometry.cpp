#include "core/output/print_geometry.h"

#include "core/error.h"
#include "core/imaging/rounding.h"

namespace lixora {

PrintPlacement PlaceAt300Dpi(int imageWidth, int imageHeight, int pageWidthPixels, int pageHeightPixels,
                             double dpiX, double dpiY) {
    if (!(dpiX > 0) || !(dpiY > 0)) throw Error("Принтер не сообщил своё разрешение");
    if (imageWidth <= 0 || imageHeight <= 0) throw Error("Нет изображения для печати");
    PrintPlacement p;
    p.pageWidth = pageWidthPixels / dpiX;
    p.pageHeight = pageHeightPixels / dpiY;
    p.imageWidth = imageWidth / static_cast<double>(kDpi);
    p.imageHeight = imageHeight / static_cast<double>(kDpi);
    p.left = (p.pageWidth - p.imageWidth) / 2;
    p.top = (p.pageHeight - p.imageHeight) / 2;
    const int left = static_cast<int>(TruncToInt64(p.left * dpiX));
    const int top = static_cast<int>(TruncToInt64(p.top * dpiY));
    p.device = {left, top, left + static_cast<int>(TruncToInt64(p.imageWidth * dpiX)),
                top + static_cast<int>(TruncToInt64(p.imageHeight * dpiY))};
    return p;
}

}  // namespace lixora
