// The costume editor and the costume import: choosing a costume and drawing it, a move of
// the hue slider, a drag of the layer, "Готово!", and importing a large PSD with alpha.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/codecs/image_io.h"
#include "core/editing/costume_fitting.h"
#include "core/editing/costume_import.h"
#include "core/storage/program_dir.h"

#include "bench_photo.h"

using namespace lixora;
namespace fs = std::filesystem;

namespace {

// A folder for the benchmark's files, removed at exit.
const std::string& WorkFolder() {
    static const struct Folder {
        std::string path;
        Folder() {
            std::string pattern = (fs::temp_directory_path() / "lixora-costume-bench-XXXXXX").string();
            path = ::mkdtemp(pattern.data()) ? pattern : std::string(".");
        }
        ~Folder() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } folder;
    return folder.path;
}

const TBitmap32& Photo() {
    static const TBitmap32 photo = bench::SyntheticPhoto(414, 532, 37, 51);
    return photo;
}

// A costume picture and its mask (opaque below a curved neckline) as the catalogue holds them.
std::string CostumeFile(int width, int height) {
    const std::string path = WorkFolder() + "/costume" + std::to_string(width) + ".jpg";
    if (!fs::exists(path)) {
        WriteImage(bench::SyntheticPhoto(width, height), path, 90);
        TBitmap32 mask(width, height, clBlack32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const double dx = (x - width / 2.0) / width;
                if (y > height * (0.3 + dx * dx)) mask.Pixel(x, y) = clWhite32;
            }
        WriteImage(mask, path + ".jpeg", 70);
    }
    return path;
}

// "Выбрать костюм" and drawing the result: load picture and mask, place, saturate, flatten.
void BM_ChooseCostume(benchmark::State& state) {
    const std::string costume = CostumeFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        CostumeFitting fitting(Photo(), true);
        fitting.ChooseCostumeFile(costume);
        benchmark::DoNotOptimize(fitting.Flatten().Bits());
    }
}
BENCHMARK(BM_ChooseCostume)->Args({600, 640})->Args({2000, 2400})->Unit(benchmark::kMillisecond);

// One move of "Tintas": undo, turn the hue, draw.
void BM_HueMove(benchmark::State& state) {
    CostumeFitting fitting(Photo(), true);
    fitting.ChooseCostumeFile(CostumeFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    TBitmap32 shown;
    int position = 1;
    for (auto _ : state) {
        position = position % kMaxTint + 1;
        fitting.SetTint(position);
        fitting.FlattenInto(shown);
        benchmark::DoNotOptimize(shown.Bits());
    }
}
BENCHMARK(BM_HueMove)->Args({600, 640})->Args({2000, 2400})->Unit(benchmark::kMillisecond);

// One pointer move while dragging a grip, with the view's picture redrawn.
void BM_DragGrip(benchmark::State& state) {
    CostumeFitting fitting(Photo(), true);
    fitting.ChooseCostumeFile(CostumeFile(600, 640));
    const LayerRect l = fitting.Layer();
    fitting.PointerPressed(l.x + l.width, l.y + l.height, 4);
    TBitmap32 shown;
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 50;
        fitting.PointerMoved(l.x + l.width - step, l.y + l.height - step);
        fitting.FlattenInto(shown);
        benchmark::DoNotOptimize(shown.Bits());
    }
}
BENCHMARK(BM_DragGrip)->Unit(benchmark::kMillisecond);

// "Готово!": the layers flattened into a picture of the photo's size.
void BM_Flatten(benchmark::State& state) {
    CostumeFitting fitting(Photo(), true);
    fitting.ChooseCostumeFile(CostumeFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    fitting.SetTint(40);
    for (auto _ : state) benchmark::DoNotOptimize(fitting.Flatten().Bits());
}
BENCHMARK(BM_Flatten)->Args({600, 640})->Args({2000, 2400})->Unit(benchmark::kMillisecond);

// A raw RGB PSD with an alpha channel, as an image editor saves a costume.
std::string PsdWithAlpha(int width, int height) {
    const TBitmap32 picture = bench::SyntheticPhoto(width, height);
    auto be = [](std::string& s, uint32_t v, int bytes) {
        for (int i = bytes - 1; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    std::string psd = "8BPS";
    be(psd, 1, 2);
    psd.append(6, '\0');
    be(psd, 4, 2);
    be(psd, height, 4);
    be(psd, width, 4);
    be(psd, 8, 2);
    be(psd, 3, 2);
    for (int i = 0; i < 3; ++i) be(psd, 0, 4);
    be(psd, 0, 2);
    const int shifts[] = {16, 8, 0};
    for (int c = 0; c < 4; ++c)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                psd += static_cast<char>(c < 3 ? (picture.Pixel(x, y) >> shifts[c]) & 0xFF
                                               : (y > height * 3 / 10 ? 255 : (x * 255 / width)));
    return psd;
}

// "Импортировать" on a folder holding one 2000 × 2400 PSD with alpha.
void BM_ImportPsd(benchmark::State& state) {
    const std::string sources = WorkFolder() + "/sources";
    fs::create_directories(sources);
    {
        std::ofstream out(sources + "/Костюм.psd", std::ios::binary);
        out << PsdWithAlpha(2000, 2400);
    }
    const ProgramFolder program(WorkFolder() + "/program");
    CostumeImportSettings settings;
    settings.group = "Bench";
    for (auto _ : state) {
        const CostumeImport import = ImportCostumes(program, sources, settings);
        benchmark::DoNotOptimize(import.Imported().size());
    }
}
BENCHMARK(BM_ImportPsd)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
