// The print sheet: rebuilt on every click of a layout control, saved as a print layout.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/codecs/image_io.h"
#include "core/output/sheet_layout.h"

#include "bench_photo.h"

using namespace lixora;

namespace {

const TBitmap32& PrintPhoto() {
    static const TBitmap32 photo = bench::SyntheticPhoto(413, 531, 37, 51);
    return photo;
}

LayoutOptions EightWithCutLines() {
    LayoutOptions options;
    options.count = 8;
    options.cutLines = true;
    return options;
}

const TBitmap32& A4Sheet() {
    static const TBitmap32 sheet = [] {
        TBitmap32 s;
        PrepareSheet(s, {297, 210}, false);
        LayoutPhotos(s, PrintPhoto(), EightWithCutLines());
        return s;
    }();
    return sheet;
}

// PrepareSheet + LayoutPhotos: one click on a layout control.
void BM_BuildA4Sheet_8Copies_CutLines(benchmark::State& state) {
    TBitmap32 sheet;
    for (auto _ : state) {
        PrepareSheet(sheet, {297, 210}, false);
        const SheetLayout layout = LayoutPhotos(sheet, PrintPhoto(), EightWithCutLines());
        benchmark::DoNotOptimize(layout.positions.data());
    }
    state.counters["width"] = sheet.Width();
    state.counters["height"] = sheet.Height();
}
BENCHMARK(BM_BuildA4Sheet_8Copies_CutLines)->Unit(benchmark::kMillisecond);

// The same with the photo turned (a quarter turn of the copy every time).
void BM_BuildA4Sheet_8Copies_Turned(benchmark::State& state) {
    TBitmap32 sheet;
    LayoutOptions options = EightWithCutLines();
    options.rotate = true;
    for (auto _ : state) {
        PrepareSheet(sheet, {297, 210}, false);
        benchmark::DoNotOptimize(LayoutPhotos(sheet, PrintPhoto(), options).capacity);
    }
}
BENCHMARK(BM_BuildA4Sheet_8Copies_Turned)->Unit(benchmark::kMillisecond);

// Encoding the sheet as the save command writes it: JPEG quality 100 with EXIF.
void BM_EncodeA4Sheet_Jpeg100(benchmark::State& state) {
    for (auto _ : state) {
        const std::string bytes = EncodeImage(A4Sheet(), ImageFormat::Jpeg, 100);
        benchmark::DoNotOptimize(bytes.data());
        state.counters["bytes"] = static_cast<double>(bytes.size());
    }
}
BENCHMARK(BM_EncodeA4Sheet_Jpeg100)->Unit(benchmark::kMillisecond);

// The whole save: encode, temporary file, sync, rename.
void BM_SaveA4Sheet_Jpeg100(benchmark::State& state) {
    const std::string path = (std::filesystem::temp_directory_path() / "lixora-sheet-bench.jpg").string();
    for (auto _ : state) WriteImage(A4Sheet(), path, 100);
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveA4Sheet_Jpeg100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
