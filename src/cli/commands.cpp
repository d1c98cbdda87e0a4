/*
 * Holds the list of commands and builds the help texts. AllCommands makes the list once and keeps
 * it for the whole process. ToolHelp walks it for the command table, while Command::Help joins the
 * usage, description, options and results, and adds any common option that has a command help.
 */
#include "cli/commands.h"

#include <algorithm>

namespace lixora::cli {

const std::vector<Command>& AllCommands() {
    // The static is built on the first call, so each factory runs once. This order is the help
    // order, and main's lookup keeps the last command whose name matches.
    static const std::vector<Command> commands = {
        ConvertCommand(),
        ExportCommand(),
        RenderCommand(),
        SheetCommand(),
        PrintCommand(),
        AdjustCommand(),
        LevelsCommand(),
        RetouchCommand(),
        CostumeCommand(),
        ImportCostumesCommand(),
        DetectCommand(),
        CheckCommand(),
        CalibrateCommand(),
        JournalCommand(),
    };
    return commands;
}

namespace {
std::string Written(const std::string& name, const std::string& argument) {
    // "--paper" with "INDEX" gives "--paper INDEX"; a flag with no argument keeps just its name.
    return argument.empty() ? name : name + " " + argument;
}
}  // namespace

std::string Command::Help() const {
    std::string text = UsageLines(name, operands, options);
    // The seven spaces line up each further form under the text after "Usage: ".
    for (const std::string& form : otherUsage) text += "       lixora-cli " + name + " " + form + "\n";
    std::vector<HelpLine> lines;
    for (const Option& option : options) lines.push_back({Written(option.name, option.argument), OptionHelp(option)});
    // Only common options with a non-empty commandHelp appear in a command's help.
    for (const CommonOption& option : CommonOptions())
        if (!option.commandHelp.empty()) lines.push_back({Written(option.name, option.argument), option.commandHelp});
    return text + "\n" + description + "\nOptions:\n" + OptionLines(lines) + "\n" + results;
}

std::string ToolHelp() {
    std::string text =
        "Usage: lixora-cli [--program-dir DIR] COMMAND ARGS...\n"
        "       lixora-cli COMMAND --help\n"
        "       lixora-cli --version\n"
        "\n"
        "Commands:\n";
    for (const Command& c : AllCommands()) {
        std::string name = "  " + c.name;
        // Pads the name column to 18 characters, or one space past a longer name. For example, "
        // sheet" (7 characters) gets 11 spaces, so the summary starts in column 19.
        name.resize(std::max<size_t>(name.size() + 1, 18), ' ');
        text += name + c.summary + "\n";
    }
    std::vector<HelpLine> lines;
    for (const CommonOption& option : CommonOptions())
        lines.push_back({Written(option.name, option.argument), option.toolHelp});
    return text + "\nCommon options:\n" + OptionLines(lines) +
           "\n"
           "Exit codes: 0 done (one JSON line on standard output), 1 failure, 2 usage error.\n";
}

}  // namespace lixora::cli
