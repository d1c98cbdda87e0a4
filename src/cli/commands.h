#pragma once
// The commands of lixora-cli. A new command lives in its own cmd_<name>.cpp, which
// defines its Command; commands.cpp lists it.
#include <string>
#include <vector>

#include "cli/cli_common.h"

namespace lixora::cli {

struct Command {
    std::string name;
    std::string summary;   // one line for the tool's --help
    std::string operands;  // what the usage line shows before the options: "IN", "PHOTO"
    // Every option but the common ones, in the order the help lists them.
    std::vector<Option> options;
    std::string description;  // the help between the usage and the options
    std::string results;      // the help after the options: what it prints, its exit codes
    // Further forms of the usage line, after "lixora-cli NAME ".
    std::vector<std::string> otherUsage;
    // Runs the command on its arguments, parsed against `options` (program folder options
    // already taken out); returns the exit code. Throws UsageError for exit 2,
    // lixora::Error for exit 1.
    int (*run)(const CommandContext& context, const ParsedArgs& args) = nullptr;

    // The command's --help: usage, description, every option, results.
    std::string Help() const;
};

Command ConvertCommand();
Command ExportCommand();
Command RenderCommand();
Command SheetCommand();
Command PrintCommand();
Command AdjustCommand();
Command LevelsCommand();
Command RetouchCommand();
Command CostumeCommand();
Command ImportCostumesCommand();
Command DetectCommand();
Command CheckCommand();
Command CalibrateCommand();
Command JournalCommand();

// Every command, in the order the tool's help lists them.
const std::vector<Command>& AllCommands();

// The tool's own --help: its usage, the commands, the common options.
std::string ToolHelp();

}  // namespace lixora::cli
