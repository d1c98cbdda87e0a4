// print IMAGE: prints a 300 dpi picture at its true size, centred on the printable area,
// through the program's printing routine. The only command that needs Qt: it checks its
// arguments and hands the job to lixora-cli-print (see print_job.h).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/print_job.h"
#include "core/error.h"
#include "core/storage/program_dir.h"

namespace lixora::cli {

namespace {

// Upper end of the --copies range given in the option table below.
constexpr int kMostCopies = 999;

}  // namespace

// Turns the parsed arguments into a PrintJob. --pdf and --printer exclude each other. A PDF name
// must be non-empty and must end in a file name, so "out/" is refused because its filename() is
// empty. An absent --printer leaves the printer empty.
PrintJob ParsePrintJob(const ParsedArgs& parsed) {
    parsed.ExpectPositional(1, "image IMAGE");
    if (parsed.Has("--pdf") && parsed.Has("--printer")) throw UsageError("--pdf and --printer exclude each other");
    PrintJob job;
    job.copies = parsed.Int("--copies");
    if (parsed.Has("--pdf")) {
        job.pdf = parsed.Required("--pdf");
        if (job.pdf.empty()) throw UsageError("--pdf needs a file name");
        if (std::filesystem::path(job.pdf).filename().empty()) throw UsageError("--pdf " + job.pdf + ": not a file name");
    }
    job.printer = parsed.Get("--printer", "");
    job.image = parsed.positional[0];
    return job;
}

namespace {

// Hands the job to the companion print executable by replacing this process with execv. The
// arguments are collected as strings and then exposed as a null-terminated char* array. execv
// returns only on failure, so every line after it is the failure path.
int RunPrint(const CommandContext&, const ParsedArgs& args) {
    const PrintJob job = ParsePrintJob(args);
    const std::string helper = ProgramFolder::CompanionFile(kPrintExecutable);
    std::vector<std::string> helperArgs = {helper, job.image, "--copies", std::to_string(job.copies)};
    if (!job.pdf.empty()) helperArgs.insert(helperArgs.end(), {"--pdf", job.pdf});
    if (!job.printer.empty()) helperArgs.insert(helperArgs.end(), {"--printer", job.printer});
    std::vector<char*> argv;
    // The pointers point into helperArgs' own buffers, so helperArgs must live, unchanged, until
    // execv.
    for (std::string& a : helperArgs) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Standard output is flushed before execv, because the new program image replaces this process
    // and unflushed buffered output would be lost.
    std::fflush(stdout);
    ::execv(helper.c_str(), argv.data());
    // Only when the helper could not be started.
    if (errno == ENOENT) throw Error("lixora-cli was built without printing (" + helper + " is missing)");
    // Any other reason the helper could not start is reported with the system's error text for
    // errno.
    throw Error("Не удалось запустить " + helper + ": " + std::strerror(errno));
}

}  // namespace

Command PrintCommand() {
    return {.name = "print",
            .summary = "print a picture at its true size at 300 dpi, to a printer or a PDF file",
            .operands = "IMAGE",
            .options = {{.name = "--pdf",
                         .argument = "FILE",
                         .help = "print to a PDF file",
                         .usage = "[--pdf FILE | --printer NAME]"},
                        {.name = "--printer",
                         .argument = "NAME",
                         .help = "print to the named printer (default: the system's default printer)",
                         .usage = "-"},
                        {.name = "--copies",
                         .argument = "N",
                         .help = "number of copies, {range} (default {default}); a PDF holds one page per copy",
                         .range = IntRange{1, kMostCopies},
                         .defaultValue = 1}},
            .description =
                "Prints IMAGE through the program's print routine: 300 pixels per inch, so a 1182 x 1773\n"
                "sheet prints as 100.08 x 150.11 mm, centred on the printable area of the page (the\n"
                "whole page of a PDF file; an A4 portrait page). Qt runs on its offscreen platform.\n"
                "A PDF is written to a temporary file and renamed, so a failure leaves no file.\n",
            .results = "Prints {\"page_mm\":[w,h],\"image_mm\":[w,h],\"offset_mm\":[x,y],\"copies\":N}: the\n"
                       "printable area, the printed picture and its top-left corner on that area, in mm\n"
                       "rounded to hundredths.\n",
            .run = RunPrint};
}

}  // namespace lixora::cli
