// lixora-cli: the batch tool over the core. `lixora-cli COMMAND ARGS...`.
// Exit codes: 0 success (one JSON line on standard output), 1 failure, 2 usage error;
// commands may define more (each says so in its help). Every failure is one line on
// standard error.
#include <malloc.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "core/storage/program_dir.h"
#include "core/storage/user_program_folder.h"

using namespace lixora;
using namespace lixora::cli;

namespace {

// Takes --program-dir DIR (or --program-dir=DIR) out of the arguments, wherever it stands.
// Empty when not given.
std::string TakeProgramDir(std::vector<std::string>& args) {
    std::string dir;
    bool given = false;
    for (size_t i = 0; i < args.size();) {
        std::string value;
        size_t take = 0;
        if (args[i] == "--program-dir") {
            if (i + 1 >= args.size()) throw UsageError("option --program-dir needs a value");
            value = args[i + 1];
            take = 2;
        } else if (args[i].rfind("--program-dir=", 0) == 0) {
            value = args[i].substr(std::string("--program-dir=").size());
            take = 1;
        } else if (args[i] == "--") {
            break;
        } else {
            ++i;
            continue;
        }
        if (given) throw UsageError("option --program-dir given twice");
        given = true;
        dir = value;
        args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i + take));
    }
    if (!given) return "";
    std::error_code ec;
    if (dir.empty() || !std::filesystem::is_directory(dir, ec))
        throw UsageError("--program-dir " + dir + ": no such folder");
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    ProgramFolder::SetOverride(dir);
    return dir;
}

int Run(std::vector<std::string> args) {
    return RunReportingFailures([&args](std::string& commandName) {
        std::string programDir = TakeProgramDir(args);
        if (args.empty()) throw UsageError("no command given (see lixora-cli --help)");
        if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
            std::fputs(ToolHelp().c_str(), stdout);
            return kExitOk;
        }
        if (args[0] == "--version") {
            std::fputs("lixora-cli " LIXORA_VERSION "\n", stdout);
            return kExitOk;
        }
        const Command* command = nullptr;
        for (const Command& c : AllCommands())
            if (c.name == args[0]) command = &c;
        if (!command) throw UsageError("unknown command \"" + args[0] + "\" (see lixora-cli --help)");
        commandName = command->name;
        args.erase(args.begin());
        for (const std::string& a : args) {
            if (a == "--") break;
            if (a == "--help" || a == "-h") {
                std::fputs(command->Help().c_str(), stdout);
                return kExitOk;
            }
        }
        // The same program folder as the window's: beside the executable in the build
        // tree, the user's own when installed (made ready here on first use).
        if (programDir.empty()) {
            programDir = PrepareProgramFolder().Dir();
            ProgramFolder::SetOverride(programDir);
        }
        return command->run({command->name, programDir}, ParseArgs(args, command->options));
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);  // a closed output pipe is a write error, not a signal
    // One command, then the process ends: memory freed is kept for the next picture rather
    // than handed back to the kernel, which would fault it in and zero it again (a third of
    // a render's time went to that). Blocks up to 32 MB come from the heap; the heap grows
    // in 64 MB steps of address space and is never trimmed. The peak stays the same.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_TOP_PAD, 64 << 20);
    return Run(std::vector<std::string>(argv + 1, argv + argc));
}
