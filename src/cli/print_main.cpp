// lixora-cli-print IMAGE [--pdf FILE | --printer NAME] [--copies N]: the printing half of
// `lixora-cli print` (see print_job.h), which starts it with the arguments it checked.
// Messages and exit codes are lixora-cli's.
#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "cli/cli_common.h"
#include "cli/print_job.h"
#include "core/error.h"

using namespace lixora;
using namespace lixora::cli;

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    auto fail = [](const std::string& message) { std::fprintf(stderr, "lixora-cli: %s\n", message.c_str()); };
    try {
        return RunPrintJob(ParsePrintJob(std::vector<std::string>(argv + 1, argv + argc)));
    } catch (const UsageError& e) {
        fail(std::string("print: ") + e.what());
        return kExitUsage;
    } catch (const Error& e) {
        fail(e.what());
        return kExitFailure;
    } catch (const std::bad_alloc&) {
        fail("print: недостаточно памяти");
        return kExitFailure;
    } catch (const std::exception& e) {
        fail(std::string("print: ") + e.what());
        return kExitFailure;
    }
}
