// lixora-cli-print IMAGE [--pdf FILE | --printer NAME] [--copies N]: the printing half of
// `lixora-cli print` (see print_job.h), which starts it with the arguments it checked.
// Messages and exit codes are lixora-cli's.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/print_job.h"

using namespace lixora;
using namespace lixora::cli;

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    return RunReportingFailures([&](std::string& command) {
        command = "print";
        return RunPrintJob(ParsePrintJob(ParseArgs(std::vector<std::string>(argv + 1, argv + argc), PrintCommand().options)));
    });
}
