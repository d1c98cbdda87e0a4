#pragma once
// The printing half of `lixora-cli print`, the only part of the tool that needs Qt. It
// lives in its own executable, lixora-cli-print, beside lixora-cli: the other commands
// then start without loading Qt's libraries at all, and `print` hands its checked
// arguments over by exec, so standard output, errors and the exit code stay the tool's.
#include <string>
#include <vector>

namespace lixora::cli {

// The file name of the printing executable, in the folder of lixora-cli.
constexpr const char* kPrintExecutable = "lixora-cli-print";

struct PrintJob {
    std::string image;
    std::string pdf;      // print into this PDF file, when not empty
    std::string printer;  // else this printer (empty: the default one)
    int copies = 1;
};

class ParsedArgs;

// The job as the arguments of `print`, parsed against its options, state it (usage errors
// as UsageError); the same rules in both executables.
PrintJob ParsePrintJob(const ParsedArgs& args);

// Prints the job (lixora-cli-print only) and writes the JSON line; the exit code.
int RunPrintJob(const PrintJob& job);

}  // namespace lixora::cli
