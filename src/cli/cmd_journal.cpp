// journal [--day DD.MM.YYYY] [--xlsx FILE] [--delete]: one day of the action journal as
// "Контроль заказов" shows it, its workbook, and clearing the day.
#include <iostream>

#include "cli/commands.h"
#include "core/output/journal_table.h"
#include "core/output/journal_workbook.h"
#include "core/storage/program_dir.h"

namespace lixora::cli {

namespace {

// Takes no operands. The day defaults to JournalNow() and --day overrides it; a text
// ParseJournalDay rejects is a usage error. The entries are read once and serve both the workbook
// and the listing. The workbook is written before anything is printed, so a failed write prints
// nothing. Deletion comes last, after the list is printed and flushed.
int RunJournal(const CommandContext& context, const ParsedArgs& parsed) {
    parsed.ExpectPositional(0, "");
    JournalTime day = JournalNow();
    if (parsed.Has("--day")) {
        const std::string text = parsed.Get("--day", "");
        if (!ParseJournalDay(text, day))
            throw UsageError("--day " + text + ": expected a date as DD.MM.YYYY, e.g. 05.03.2026");
    }
    const std::string workbook = parsed.Get("--xlsx", "");
    // "--xlsx" given with an empty argument is refused, instead of being treated like no --xlsx at
    // all.
    if (parsed.Has("--xlsx") && workbook.empty()) throw UsageError("--xlsx: the workbook file name is empty");
    const ProgramFolder folder(context.programDir);
    const std::string dayText = JournalDayName(day);
    const std::vector<JournalEntry> entries = JournalDayEntries(folder, day);
    if (!workbook.empty()) WriteJournalWorkbook(workbook, dayText, JournalTableOf(entries));

    std::string records;
    for (const JournalEntry& e : entries) {
        if (!records.empty()) records += ',';
        // Each record is one JSON object built by JsonLine and taken as text (not printed), then
        // joined with commas into the records array.
        records += JsonLine()
                       .Add("time", e.time)
                       .Add("file", e.fileName)
                       .Add("format", e.format)
                       .Add("number", e.number)
                       .Add("action", e.action)
                       .Text();
    }
    // Flushed here so the listing is fully written before --delete removes the records it
    // describes.
    std::cout << "{\"day\":" << JsonString(dayText) << ",\"records\":[" << records << "]}\n" << std::flush;

    // Runs only after a successful listing: any earlier throw leaves the day's records in place.
    if (parsed.Has("--delete")) ClearJournalDay(folder, day);
    return kExitOk;
}

}  // namespace

Command JournalCommand() {
    return {.name = "journal",
            .summary = "list, export or clear one day of the action journal",
            .options = {{.name = "--day", .argument = "DD.MM.YYYY", .help = "the day (default: today)"},
                        {.name = "--xlsx",
                         .argument = "FILE",
                         .help = "also write the day as the workbook of \"Экспорт в Excel\"\n"
                                 "(written to a temporary file and renamed)"},
                        {.name = "--delete",
                         .help = "after listing them, delete the day's records as\n"
                                 "\"Очистить данные за день\" does (a file that cannot be deleted\n"
                                 "stays; the day folder stays)"}},
            .description =
                "Lists the journal records of one day (Docs/BD/DD.MM.YYYY/*.fds under the program\n"
                "folder) as \"Контроль заказов\" shows them: in listing order, the time H:mm:ss from the\n"
                "record's name, the photo's file name without its folder, the format, the number of\n"
                "photos per sheet and the action; a missing key shows \"Нет записи\" (file) or \"-\".\n",
            .results = "Prints {\"day\":\"DD.MM.YYYY\",\"records\":[{\"time\":...,\"file\":...,\"format\":...,\n"
                       "\"number\":...,\"action\":...},...]}.\n",
            .run = RunJournal};
}

}  // namespace lixora::cli
