// The printing itself: Qt on its offscreen platform and the program's printing routine.
#include "cli/print_job.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>
#include <filesystem>
#include <new>
#include <optional>

#include "cli/cli_common.h"
#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/imaging/rounding.h"
#include "core/storage/atomic_file.h"
#include "print/print_at_300dpi.h"

namespace lixora::cli {

namespace {

// Qt's own chatter (missing runtime folders and the like) is not the tool's output.
void QuietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

double Hundredths(double mm) { return static_cast<double>(RoundHalfEven(mm * 100)) / 100; }

}  // namespace

int RunPrintJob(const PrintJob& job) {
    TBitmap32 image;
    try {
        image = ReadImage(job.image);
    } catch (const std::bad_alloc&) {
        throw Error("Не удалось прочитать изображение " + job.image + ": недостаточно памяти");
    }

    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietMessages);
    static int argc = 1;
    static char name[] = "lixora-cli";
    static char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromUtf8("Ликсора"));
    // The PDF is printed into the atomic file's temporary file and renamed over FILE once
    // the job ended; a failed job leaves neither a temporary file nor a changed FILE.
    std::optional<AtomicFile> pdf;
    if (!job.pdf.empty()) {
        pdf.emplace(job.pdf);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setOutputFileName(QString::fromStdString(pdf->TempPath()));
    } else {
        const QString wanted = QString::fromStdString(job.printer);
        const QPrinterInfo info = wanted.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(wanted);
        if (info.isNull())
            throw Error(wanted.isEmpty() ? "Принтер по умолчанию не найден (укажите --printer NAME или --pdf FILE)"
                                         : "Принтер не найден: " + wanted.toStdString());
        printer.setPrinterName(info.printerName());
    }
    printer.setCopyCount(job.copies);
    const PrintReport report = PrintAt300Dpi(image, printer);
    if (pdf) pdf->Commit();
    JsonLine()
        .AddReals("page_mm", {Hundredths(report.pageWidthMm), Hundredths(report.pageHeightMm)})
        .AddReals("image_mm", {Hundredths(report.imageWidthMm), Hundredths(report.imageHeightMm)})
        .AddReals("offset_mm", {Hundredths(report.offsetXMm), Hundredths(report.offsetYMm)})
        .Add("copies", job.copies)
        .Print();
    return kExitOk;
}

}  // namespace lixora::cli
