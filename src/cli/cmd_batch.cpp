// batch SOURCE... -o OUTDIR --format NAME: render --auto (then adjust --preset, then sheet)
// for every photo of the given files and folders, one line per photo as it finishes.
#include <chrono>
#include <filesystem>

#include "cli/check_json.h"
#include "cli/commands.h"
#include "core/error.h"
#include "core/output/paper_catalogue.h"
#include "core/output/sheet_layout.h"
#include "core/output/sheet_packing.h"
#include "core/storage/program_dir.h"
#include "core/tonal/presets.h"
#include "core/workflow/batch.h"

namespace lixora::cli {

namespace {

// The exit code when at least one photo failed. RunBatchCommand returns it at its end; otherwise
// it returns kExitOk.
constexpr int kExitSomeFailed = 4;
// The upper bound of --jobs, used in its option range.
constexpr int kMostJobs = 256;

// "K/N" of --shard; "INDEX:COUNT" of --sheet: two whole numbers around `separator`.
std::pair<std::string, std::string> SplitPair(const std::string& option, const std::string& text, char separator,
                                              const char* form) {
    // Splits at the first separator. It refuses text with no separator, with nothing before it
    // ("/2", at == 0) or with nothing after it ("3/", at + 1 == size). Any later separators stay
    // in the second part, which ParseInt then has to accept.
    const size_t at = text.find(separator);
    if (at == std::string::npos || at == 0 || at + 1 == text.size())
        throw UsageError(option + " " + text + ": expected " + form);
    return {text.substr(0, at), text.substr(at + 1)};
}

// The paper index must lie between 0 and kLastPaperSection. COUNT is either "max", which sets
// kFillSheet, or a number.
BatchSheet ParseSheet(const std::string& text) {
    const auto [paper, count] = SplitPair("--sheet", text, ':', "INDEX:COUNT");
    BatchSheet sheet;
    sheet.paper = ParseInt(paper, "--sheet " + text, 0, kLastPaperSection);
    if (count == "max") {
        sheet.count = kFillSheet;
    } else {
        // The range check uses the first and last entries of kPhotoCountChoices, which assumes the
        // list is in ascending order. A number inside that range but missing from the list is
        // refused by the find below.
        sheet.count = ParseInt(count, "--sheet " + text, kPhotoCountChoices.front(), kPhotoCountChoices.back());
        if (std::find(kPhotoCountChoices.begin(), kPhotoCountChoices.end(), sheet.count) == kPhotoCountChoices.end())
            throw UsageError("--sheet " + text + ": COUNT must be " +
                             ChoicesText({kPhotoCountChoices.begin(), kPhotoCountChoices.end()}, ", ") + " or max");
    }
    return sheet;
}

// Failed breaks out of the switch to the final return. That return also covers any value the
// switch does not name.
const char* StatusName(BatchStatus status) {
    switch (status) {
        case BatchStatus::Done: return "done";
        case BatchStatus::Skipped: return "skipped";
        case BatchStatus::Failed: break;
    }
    return "failed";
}

// Parses the options into BatchOptions, lists and optionally shards the photos, then runs the
// batch. It prints one JSON line per finished photo from the callback, then one summary line.
int RunBatchCommand(const CommandContext& context, const ParsedArgs& parsed) {
    // ExpectPositional is called only when there is no source at all, to report that error. Any
    // number of sources is accepted.
    if (parsed.positional.empty()) parsed.ExpectPositional(1, "source SOURCE");
    const std::string& formatName = parsed.Required("--format");
    const ProgramFolder folder(context.programDir);
    const std::string formatFile = FormatFileOption(context.programDir, formatName);

    BatchOptions options;
    options.outputFolder = parsed.Required("-o");
    options.formatName = formatName;
    // The document format is loaded once, before any photo is processed.
    options.format = LoadDocFormat(formatFile);
    if (parsed.Has("--preset")) {
        const std::string name = parsed.Get("--preset", "");
        try {
            CheckPresetName(name);
        } catch (const Error& e) {
            throw UsageError("--preset: " + std::string(e.what()));
        }
        // As adjust --preset loads it: a missing file or key gives the neutral value.
        options.preset = LoadPresetFile(folder, name);
    }
    // Without --sheet, options.sheet keeps its default value.
    if (parsed.Has("--sheet")) options.sheet = ParseSheet(parsed.Get("--sheet", ""));
    // 0 is passed when --jobs is absent. It lies outside the option's range of 1 to kMostJobs, so
    // it cannot be confused with a value the user gave.
    options.jobs = parsed.Int("--jobs", 0);
    options.force = parsed.Has("--force");
    options.check = parsed.Has("--check");

    // The sources are expanded to photo paths before sharding, so every shard splits the same
    // list.
    std::vector<std::string> photos = BatchPhotos(parsed.positional);
    if (parsed.Has("--shard")) {
        const std::string shard = parsed.Get("--shard", "");
        const auto [k, n] = SplitPair("--shard", shard, '/', "K/N");
        // N is parsed first so that K can be checked against 1..N. For example, "2/3" selects the
        // second of three shares, and "4/3" is refused.
        const int count = ParseInt(n, "--shard " + shard, 1, 1'000'000);
        photos = BatchShare(photos, ParseInt(k, "--shard " + shard, 1, count), count);
    }

    // A steady clock is used for the elapsed time, so changes to the wall clock do not affect the
    // seconds reported.
    const auto start = std::chrono::steady_clock::now();
    // The callback runs as each photo finishes and prints that photo's line. The empty braces pass
    // a default-constructed argument to RunBatch.
    const BatchSummary summary = RunBatch(folder, options, photos, {}, [&](const BatchPhotoResult& result) {
        JsonLine line;
        line.Add("photo", result.photo).Add("status", StatusName(result.status));
        // A failed photo's line carries "error" instead of "out". "sheet" is added only when the
        // result names one.
        if (result.status != BatchStatus::Failed) {
            line.Add("out", result.out);
            if (!result.sheet.empty()) line.Add("sheet", result.sheet);
        } else {
            line.Add("error", result.error);
        }
        // The check object is added only when the result carries a check.
        if (result.check) line.AddObject("check", CheckJson(*result.check));
        line.Print();
    });
    // The elapsed time is measured in seconds as a double, then printed with two decimals by
    // AddFixed.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    JsonLine()
        .Add("done", summary.done)
        .Add("failed", summary.failed)
        .Add("skipped", summary.skipped)
        .AddFixed("seconds", seconds, 2)
        .Print();
    // Skipped photos do not count as failures. Only failed > 0 gives the exit code 4.
    return summary.failed > 0 ? kExitSomeFailed : kExitOk;
}

}  // namespace

// Both -o and --format are marked Required. --jobs alone has a range here; --shard and --sheet are
// checked by the parsing code above.
Command BatchCommand() {
    return {.name = "batch",
            .summary = "render --auto (then adjust --preset and sheet) for a folder of portraits",
            .operands = "SOURCE...",
            .options = {{.name = "-o",
                         .argument = "OUTDIR",
                         .help = "the folder the results go to (made when missing)",
                         .occurs = Occurs::Required},
                        {.name = "--format",
                         .argument = "NAME",
                         .help = "document format, the file Docs/NAME.ini of the program folder",
                         .occurs = Occurs::Required},
                        {.name = "--preset",
                         .argument = "NAME",
                         .help = "then the adjustments of Docs/Presets/NAME.ini, as adjust --preset"},
                        {.name = "--check", .help = "add the photo check of each result made to its line, as check does"},
                        {.name = "--sheet",
                         .argument = "INDEX:COUNT",
                         .help = "also a sheet OUTDIR/NAME_лист.jpg of each result, as sheet --paper INDEX\n"
                                 "--count COUNT (COUNT 1, 2, 3, 4, 6, 8 or max)"},
                        {.name = "--jobs",
                         .argument = "N",
                         .help = "photos processed at once, {range} (default: the number of cores)",
                         .range = IntRange{1, kMostJobs}},
                        {.name = "--force", .help = "redo results that are newer than their photos"},
                        {.name = "--shard",
                         .argument = "K/N",
                         .help = "only the K-th (from 1) of N equal shares of the sorted photo list"}},
            .description =
                "Does render --auto, then adjust --preset NAME when given, for every photo of the given\n"
                "files and folders (a folder's photos, not its subfolders), sorted by name, and writes\n"
                "OUTDIR/NAME.jpg for a photo NAME.*, byte for byte what those commands write for the\n"
                "photo alone. A result newer than its photo is skipped unless --force. Every file is\n"
                "written through a temporary file and a rename: a batch stopped midway and run again\n"
                "finishes the rest, and two batches writing one folder never corrupt each other. A\n"
                "photo that changes while it is processed is reported and nothing of it is written.\n"
                "The face model is loaded once for all photos.\n",
            .results = "Prints one line per photo as it finishes:\n"
                       "{\"photo\":PATH,\"status\":\"done\"|\"failed\"|\"skipped\",\"out\":PATH,\"error\":TEXT,\"check\":{...}}\n"
                       "(\"out\" unless failed, \"error\" when failed, \"sheet\":PATH with --sheet), then\n"
                       "{\"done\":D,\"failed\":F,\"skipped\":S,\"seconds\":T}. Exit 0 when nothing failed, 4 when\n"
                       "some photos failed.\n",
            .run = RunBatchCommand};
}

}  // namespace lixora::cli
