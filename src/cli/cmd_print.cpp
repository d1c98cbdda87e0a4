// print IMAGE: prints a 300 dpi picture at its true size, centred on the printable area,
// through the program's printing routine. The only command that starts Qt (offscreen).
#include <cmath>
#include <filesystem>
#include <new>
#include <optional>

#include "cli/commands.h"
#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/imaging/rounding.h"
#include "core/storage/atomic_file.h"

#ifdef LIXORA_WITH_PRINT
#include <QGuiApplication>
#include <QPrinter>
#include <QPrinterInfo>

#include "print/print_at_300dpi.h"
#endif

namespace lixora::cli {

namespace {

#ifdef LIXORA_WITH_PRINT
// Qt's own chatter (missing runtime folders and the like) is not the tool's output.
void QuietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

double Hundredths(double mm) { return static_cast<double>(RoundHalfEven(mm * 100)) / 100; }
#endif

int RunPrint(const CommandContext&, const std::vector<std::string>& args) {
    const ParsedArgs parsed = ParseArgs(args, {{"--pdf", true}, {"--printer", true}, {"--copies", true}});
    parsed.ExpectPositional(1, "image IMAGE");
    if (parsed.Has("--pdf") && parsed.Has("--printer")) throw UsageError("--pdf and --printer exclude each other");
    const int copies = parsed.GetInt("--copies", 1, 999, 1);
    if (parsed.Has("--pdf") && parsed.Required("--pdf").empty()) throw UsageError("--pdf needs a file name");
    const std::string& imagePath = parsed.positional[0];
#ifndef LIXORA_WITH_PRINT
    (void)copies;
    (void)imagePath;
    throw Error("lixora-cli was built without printing");
#else
    TBitmap32 image;
    try {
        image = ReadImage(imagePath);
    } catch (const std::bad_alloc&) {
        throw Error("Не удалось прочитать изображение " + imagePath + ": недостаточно памяти");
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
    if (parsed.Has("--pdf")) {
        const std::string& target = parsed.Required("--pdf");
        if (std::filesystem::path(target).filename().empty()) throw UsageError("--pdf " + target + ": not a file name");
        pdf.emplace(target);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setOutputFileName(QString::fromStdString(pdf->TempPath()));
    } else {
        const QString wanted = QString::fromStdString(parsed.Get("--printer", ""));
        const QPrinterInfo info = wanted.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(wanted);
        if (info.isNull())
            throw Error(wanted.isEmpty() ? "Принтер по умолчанию не найден (укажите --printer NAME или --pdf FILE)"
                                         : "Принтер не найден: " + wanted.toStdString());
        printer.setPrinterName(info.printerName());
    }
    printer.setCopyCount(copies);
    const PrintReport report = PrintAt300Dpi(image, printer);
    if (pdf) pdf->Commit();
    JsonLine()
        .AddReals("page_mm", {Hundredths(report.pageWidthMm), Hundredths(report.pageHeightMm)})
        .AddReals("image_mm", {Hundredths(report.imageWidthMm), Hundredths(report.imageHeightMm)})
        .AddReals("offset_mm", {Hundredths(report.offsetXMm), Hundredths(report.offsetYMm)})
        .Add("copies", copies)
        .Print();
    return kExitOk;
#endif
}

}  // namespace

Command PrintCommand() {
    return {"print", "print a picture at its true size at 300 dpi, to a printer or a PDF file",
            "Usage: lixora-cli print IMAGE [--pdf FILE | --printer NAME] [--copies N]\n"
            "\n"
            "Prints IMAGE through the program's print routine: 300 pixels per inch, so a 1182 x 1773\n"
            "sheet prints as 100.08 x 150.11 mm, centred on the printable area of the page (the\n"
            "whole page of a PDF file; an A4 portrait page). Qt runs on its offscreen platform.\n"
            "A PDF is written to a temporary file and renamed, so a failure leaves no file.\n"
            "\n"
            "Options:\n"
            "  --pdf FILE         print to a PDF file\n"
            "  --printer NAME     print to the named printer (default: the system's default printer)\n"
            "  --copies N         number of copies, 1..999 (default 1); a PDF holds one page per copy\n"
            "  --program-dir DIR  the program folder (default: the folder of the executable)\n"
            "  --help             this text\n"
            "\n"
            "Prints {\"page_mm\":[w,h],\"image_mm\":[w,h],\"offset_mm\":[x,y],\"copies\":N}: the\n"
            "printable area, the printed picture and its top-left corner on that area, in mm\n"
            "rounded to hundredths.\n",
            RunPrint};
}

}  // namespace lixora::cli
