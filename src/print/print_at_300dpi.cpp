#include "print/print_at_300dpi.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "core/error.h"
#include "core/imaging/pixel_ops.h"

namespace lixora {

QString PrinterDescription(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat) return printer.outputFileName();
    return printer.printerName();
}

PrintReport PrintAt300Dpi(const TBitmap32& image, QPrinter& printer) {
    if (image.Empty()) throw Error("Нет изображения для печати");
    const std::string where = PrinterDescription(printer).toStdString();
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty())
        throw Error("Не указан файл PDF для печати");
    if (!printer.isValid()) throw Error("Принтер недоступен: " + where);

    // A 24-bit copy: the pixels' colour, alpha made opaque.
    TBitmap32 opaque = image;
    ConvertTo24(opaque);
    const QImage picture(reinterpret_cast<const uchar*>(opaque.Bits()), opaque.Width(), opaque.Height(),
                         opaque.Width() * static_cast<int>(sizeof(TColor32)), QImage::Format_RGB32);

    // A PDF file has no unprintable edge: its printable area is the whole page.
    if (printer.outputFormat() == QPrinter::PdfFormat) printer.setFullPage(true);
    // Where the printer cannot make copies itself (PDF files among them), the job holds
    // the page as many times as copies are asked for.
    const int pages = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());

    PrintReport report;
    report.placement = PlaceAt300Dpi(image.Width(), image.Height(), printer.width(), printer.height(),
                                     printer.logicalDpiX(), printer.logicalDpiY());
    QPainter painter;
    if (!painter.begin(&printer)) throw Error("Не удалось начать печать: " + where);
    const IntRect& r = report.placement.device;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    bool ok = true;
    for (int page = 0; page < pages && ok; ++page) {
        if (page > 0) ok = printer.newPage();
        painter.drawImage(QRect(r.left, r.top, r.Width(), r.Height()), picture);
    }
    const bool ended = painter.end() && ok;
    if (!ended || printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        throw Error("Ошибка печати: " + where);

    const PrintPlacement& p = report.placement;
    report.pageWidthMm = p.pageWidth * kMillimetresPerInch;
    report.pageHeightMm = p.pageHeight * kMillimetresPerInch;
    report.imageWidthMm = p.imageWidth * kMillimetresPerInch;
    report.imageHeightMm = p.imageHeight * kMillimetresPerInch;
    report.offsetXMm = p.left * kMillimetresPerInch;
    report.offsetYMm = p.top * kMillimetresPerInch;
    report.copies = printer.copyCount();
    return report;
}

}  // namespace lixora
