#include "core/output/sheet_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/error.h"
#include "core/imaging/drawing.h"
#include "core/imaging/pixel_ops.h"
#include "core/imaging/rounding.h"
#include "core/imaging/transform.h"
#include "core/tonal/adjustments.h"
#include "core/tonal/calibration.h"

namespace lixora {

SheetSize SheetPixelSize(PaperSize paper, bool landscape) {
    const int w = MillimetresToPixels(paper.width), h = MillimetresToPixels(paper.height);
    return landscape ? SheetSize{w, h} : SheetSize{h, w};
}

PaperSize SheetMillimetres(PaperSize paper, bool landscape) {
    return landscape ? paper : PaperSize{paper.height, paper.width};
}

void PrepareSheet(TBitmap32& sheet, PaperSize paper, bool landscape) {
    const SheetSize size = SheetPixelSize(paper, landscape);
    if (size.width <= 0 || size.height <= 0 || !IsAcceptableImageSize(size.width, size.height))
        throw Error("Недопустимые размеры бумаги: " + std::to_string(paper.width) + " x " +
                    std::to_string(paper.height) + " мм");
    sheet.SetSize(size.width, size.height, clWhite32);
}

double SheetViewScale(SheetSize sheet, int clientWidth, int clientHeight) {
    if (sheet.width <= 0 || sheet.height <= 0 || clientWidth <= 0 || clientHeight <= 0) return 1.0;
    double scale = std::min({1.0, static_cast<double>(clientWidth) / sheet.width,
                             static_cast<double>(clientHeight) / sheet.height});
    if (sheet.height >= sheet.width && sheet.height > clientHeight)
        scale = static_cast<double>(clientHeight) / sheet.height;
    else if (sheet.width > sheet.height && sheet.width > clientWidth)
        scale = static_cast<double>(clientWidth) / sheet.width;
    return scale;
}

void CompensateForPrinting(TBitmap32& image, const PrintCalibration& calibration) {
    if (!calibration.on) return;
    const double gamma = std::abs((calibration.gamma - 100) / 50.0);
    ConvertTo24(image);
    if (gamma != 1.0 && gamma != 0) GammaCorrect(image, gamma);
    ColourStep step;  // tone, then the colour shift, in one pass
    step.toneOn = step.shiftOn = true;
    step.brightness = 50 - calibration.brightness;
    step.contrast = 50 - calibration.contrast;
    step.red = 50 - calibration.red;
    step.green = 50 - calibration.green;
    step.blue = 50 - calibration.blue;
    ApplyColourStep(image, image, step, false);
}

SheetLayout ComputeSheetLayout(SheetSize sheet, int photoWidth, int photoHeight, int count) {
    SheetLayout layout;
    layout.photoWidth = photoWidth;
    layout.photoHeight = photoHeight;
    if (photoWidth <= 0 || photoHeight <= 0) throw Error("Нет фотографии для печати");
    const double m = 0.05 * sheet.width;
    layout.margin = m;
    const double usableWidth = sheet.width - 2 * m, usableHeight = sheet.height - 2 * m;
    layout.columns = std::max(0, static_cast<int>(TruncToInt64(usableWidth / photoWidth)));
    layout.rows = std::max(0, static_cast<int>(TruncToInt64(usableHeight / photoHeight)));
    layout.gx = RoundToInt(usableWidth - static_cast<double>(layout.columns) * photoWidth);
    layout.gx = RoundToInt(static_cast<double>(layout.gx) / (layout.columns + 1));
    layout.gy = RoundToInt(usableHeight - static_cast<double>(layout.rows) * photoHeight);
    layout.gy = RoundToInt(static_cast<double>(layout.gy) / (layout.rows + 1));
    layout.capacity = layout.columns * layout.rows;

    const int roundM = RoundToInt(m);
    for (int row = 0; row < layout.rows; ++row)
        for (int column = 0; column < layout.columns; ++column) {
            if (layout.Placed() >= count) return layout;
            layout.positions.push_back({roundM + column * photoWidth + (column + 1) * layout.gx,
                                        roundM + row * photoHeight + row * layout.gy});
        }
    return layout;
}

void DrawCutLines(TBitmap32& sheet, double margin, CopyPosition at, int width, int height) {
    static const std::vector<TColor32> kPattern = Dashes({{4, clBlue32}, {4, 0}});
    StipplePen pen(kPattern, 2);
    const int inset = RoundToInt(margin / 2);
    const int sw = sheet.Width(), sh = sheet.Height();
    DrawVertLineStippled(sheet, at.x - 1, inset, sh - inset, pen);
    DrawVertLineStippled(sheet, at.x + width + 1, inset, sh - inset, pen);
    DrawHorzLineStippled(sheet, inset, at.y - 1, sw - inset, pen);
    DrawHorzLineStippled(sheet, inset, at.y + height + 1, sw - inset, pen);
}

SheetLayout LayoutPhotos(TBitmap32& sheet, const TBitmap32& printPhoto, const LayoutOptions& options) {
    if (printPhoto.Empty())
        throw Error("Нет фотографии для печати: подготовьте фото и перейдите на шаг «Печать»");
    TBitmap32 copy = options.rotate ? Rotate90Clockwise(printPhoto) : printPhoto;
    const SheetLayout layout =
        ComputeSheetLayout({sheet.Width(), sheet.Height()}, copy.Width(), copy.Height(), options.count);
    CompensateForPrinting(copy, options.calibration);
    for (const CopyPosition& at : layout.positions) {
        DrawOpaque(sheet, at.x, at.y, copy);
        if (options.cutLines) DrawCutLines(sheet, layout.margin, at, copy.Width(), copy.Height());
    }
    return layout;
}

PrintSheet BuildPrintSheet(const std::string& paperFile, int paper, bool landscape, const TBitmap32& printPhoto,
                           const LayoutOptions& options) {
    PrintSheet result;
    PrepareSheet(result.sheet, ReadPaperSize(paperFile, paper), landscape);
    result.layout = LayoutPhotos(result.sheet, printPhoto, options);
    return result;
}

}  // namespace lixora
