#pragma once
// The commands of lixora-cli. A new command lives in its own cmd_<name>.cpp, which
// defines its Command; commands.cpp lists it.
#include <string>
#include <vector>

#include "cli/cli_common.h"

namespace lixora::cli {

struct Command {
    std::string name;
    std::string summary;  // one line for the tool's --help
    std::string help;     // the command's --help: usage and every option
    // Runs the command on its arguments (program folder options already taken out);
    // returns the exit code. Throws UsageError for exit 2, lixora::Error for exit 1.
    int (*run)(const CommandContext& context, const std::vector<std::string>& args);
};

Command ConvertCommand();
Command RenderCommand();
Command SheetCommand();
Command PrintCommand();
Command AdjustCommand();
Command LevelsCommand();
Command RetouchCommand();
Command CostumeCommand();
Command ImportCostumesCommand();
Command DetectCommand();
Command CalibrateCommand();
Command JournalCommand();

// Every command, in the order the tool's help lists them.
const std::vector<Command>& AllCommands();

}  // namespace lixora::cli
