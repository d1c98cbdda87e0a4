// The action journal: showing a busy day (every change of date) and exporting it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/output/journal_table.h"
#include "core/output/journal_workbook.h"

using namespace lixora;

namespace {

constexpr JournalTime kDay{2026, 3, 5, 0, 0, 0};

// A program folder with `records` journal records on kDay, made once per size.
const ProgramFolder& BusyDay(int records) {
    static std::string made;
    static ProgramFolder folder{""};
    const std::string dir = (std::filesystem::temp_directory_path() / ("lixora-journal-bench-" + std::to_string(records))).string();
    if (made != dir) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir + "/Docs/BD");
        folder = ProgramFolder(dir);
        for (int i = 0; i < records; ++i) {
            JournalTime when = kDay;
            when.hour = 8 + i / 3600 % 12, when.minute = i / 60 % 60, when.second = i % 60;
            AddJournalRecord(folder, {"/photos/Клиент " + std::to_string(i) + ".jpg", "Паспорт РФ", 6,
                                      i % 2 ? kJournalActionPrint : kJournalActionSave},
                             when);
        }
        made = dir;
    }
    return folder;
}

void BM_ShowJournalDay(benchmark::State& state) {
    const ProgramFolder& folder = BusyDay(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(JournalTableOf(JournalDayEntries(folder, kDay)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ShowJournalDay)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_ExportJournalDay(benchmark::State& state) {
    const ProgramFolder& folder = BusyDay(static_cast<int>(state.range(0)));
    const JournalTable table = JournalTableOf(JournalDayEntries(folder, kDay));
    const std::string path = folder.File("day.xlsx");
    for (auto _ : state) WriteJournalWorkbook(path, "05.03.2026", table);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ExportJournalDay)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
