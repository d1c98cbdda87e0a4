// import-costumes FOLDER --group NAME [--quality Q] [--numbered]: "Импорт шаблонов" on
// every PSD and PNG of a folder.
#include <cstdio>

#include "cli/commands.h"
#include "core/editing/costume_import.h"
#include "core/error.h"
#include "core/storage/program_dir.h"

namespace lixora::cli {

namespace {

// Joins the values into a JSON array, each one encoded by JsonString, with a comma before every
// element but the first. An empty list gives "[]".
std::string JsonStrings(const std::vector<std::string>& values) {
    std::string out = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        out += JsonString(values[i]);
    }
    return out + "]";
}

// The group name is validated before any file is touched. A rejection from CheckCostumeGroupName
// is rethrown as a UsageError prefixed "--group: ", so a refused name ends the command before
// ImportCostumes writes anything.
int RunImportCostumes(const CommandContext& context, const ParsedArgs& parsed) {
    parsed.ExpectPositional(1, "source folder FOLDER");
    CostumeImportSettings settings;
    settings.group = parsed.Required("--group");
    try {
        CheckCostumeGroupName(settings.group);
    } catch (const Error& e) {
        throw UsageError("--group: " + std::string(e.what()));
    }
    // Quality and the --numbered flag are read only after the name check, then passed along with
    // the group in one settings value.
    settings.quality = parsed.Int("--quality");
    settings.numbered = parsed.Has("--numbered");

    // The catalogue goes under the program folder; the folder to read is the single positional
    // operand.
    const CostumeImport import = ImportCostumes(ProgramFolder(context.programDir), parsed.positional[0], settings);
    // A file that took another name because an earlier one had its own is named too.
    std::string renamed;
    // Each renaming becomes {"source":...,"picture":...}, and a comma goes before every entry
    // except the first. The test is on whether the accumulated text is still empty.
    for (const CostumeImport::Renaming& r : import.Renamed())
        renamed += std::string(renamed.empty() ? "" : ",") + "{\"source\":" + JsonString(r.source) +
                   ",\"picture\":" + JsonString(r.pictureName) + "}";
    // The "renamed" key, with its leading comma, exists only when at least one file was renamed.
    // Otherwise the printed object has just group, imported and skipped.
    if (!renamed.empty()) renamed = ",\"renamed\":[" + renamed + "]";
    // One line on standard output. `renamed` is either empty or already carries its own leading
    // comma, so it slots in right after "skipped".
    std::printf("{\"group\":%s,\"imported\":%s,\"skipped\":%s%s}\n", JsonString(settings.group).c_str(),
                JsonStrings(import.Imported()).c_str(), JsonStrings(import.Skipped()).c_str(), renamed.c_str());
    return kExitOk;
}

}  // namespace

Command ImportCostumesCommand() {
    return {.name = "import-costumes",
            .summary = "turn a folder of PSD and PNG costumes into a costume catalogue",
            .operands = "FOLDER",
            .options = {{.name = "--group",
                         .argument = "NAME",
                         .help = "\"Название группы шаблонов\": the catalogue's name; empty, or holding\n"
                                 "'/', '\\' or \"..\", is refused (exit 2) and nothing is written",
                         .occurs = Occurs::Required},
                        {.name = "--quality",
                         .argument = "Q",
                         .help = "\"Качество сжатия файла\" {range} (default {default})",
                         .range = IntRange{kMinImportQuality, kMaxImportQuality},
                         .defaultValue = kDefaultImportQuality},
                        {.name = "--numbered",
                         .help = "\"Создавать последовательность\": names Template0, Template1, ... by\n"
                                 "list position instead of the source names"}},
            .description =
                "Imports every *.psd and *.png of FOLDER (sorted by name) into the costume catalogue\n"
                "Docs/Styles/NAME of the program folder as \"Импорт шаблонов\" does: for each file N.jpg,\n"
                "the picture (PNG composed over white) at quality Q, and N.jpg.jpeg, its alpha channel\n"
                "as a grey mask at quality 70 (white for a picture without alpha). Files of the same\n"
                "names are overwritten. A file that cannot be read is skipped and named at the end.\n"
                 "Two files that would give the same N in one run (suit.png, suit.psd) do not overwrite\n"
                 "each other: the later takes the first free \"N (2)\", \"N (3)\", ... and is listed\n"
                 "under \"renamed\".\n",
            .results = "Prints {\"group\":NAME,\"imported\":[\"N.jpg\",...],\"skipped\":[\"file\",...]}, with\n"
                        "\"renamed\":[{\"source\":\"file\",\"picture\":\"N (2).jpg\"},...] added when a file was renamed.\n",
            .run = RunImportCostumes};
}

}  // namespace lixora::cli
