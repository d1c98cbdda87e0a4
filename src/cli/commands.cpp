#include "cli/commands.h"

namespace lixora::cli {

const std::vector<Command>& AllCommands() {
    static const std::vector<Command> commands = {
        ConvertCommand(),
        RenderCommand(),
        SheetCommand(),
        PrintCommand(),
        AdjustCommand(),
        LevelsCommand(),
        RetouchCommand(),
        CostumeCommand(),
        ImportCostumesCommand(),
        DetectCommand(),
        CalibrateCommand(),
        JournalCommand(),
    };
    return commands;
}

}  // namespace lixora::cli
