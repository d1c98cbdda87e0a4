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

PrintJob ParsePrintJob(const std::vector<std::string>& args) {
    const ParsedArgs parsed = ParseArgs(args, {{"--pdf", true}, {"--printer", true}, {"--copies", true}});
    parsed.ExpectPositional(1, "image IMAGE");
    if (parsed.Has("--pdf") && parsed.Has("--printer")) throw UsageError("--pdf and --printer exclude each other");
    PrintJob job;
    job.copies = parsed.GetInt("--copies", 1, 999, 1);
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

int RunPrint(const CommandContext&, const std::vector<std::string>& args) {
    const PrintJob job = ParsePrintJob(args);
    const std::string helper = ProgramFolder::CompanionFile(kPrintExecutable);
    std::vector<std::string> helperArgs = {helper, job.image, "--copies", std::to_string(job.copies)};
    if (!job.pdf.empty()) helperArgs.insert(helperArgs.end(), {"--pdf", job.pdf});
    if (!job.printer.empty()) helperArgs.insert(helperArgs.end(), {"--printer", job.printer});
    std::vector<char*> argv;
    for (std::string& a : helperArgs) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    ::execv(helper.c_str(), argv.data());
    // Only when the helper could not be started.
    if (errno == ENOENT) throw Error("lixora-cli was built without printing (" + helper + " is missing)");
    throw Error("Не удалось запустить " + helper + ": " + std::strerror(errno));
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
            "  --program-dir DIR  the program folder (default: as 'lixora-cli --help' says)\n"
            "  --help             this text\n"
            "\n"
            "Prints {\"page_mm\":[w,h],\"image_mm\":[w,h],\"offset_mm\":[x,y],\"copies\":N}: the\n"
            "printable area, the printed picture and its top-left corner on that area, in mm\n"
            "rounded to hundredths.\n",
            RunPrint};
}

}  // namespace lixora::cli
