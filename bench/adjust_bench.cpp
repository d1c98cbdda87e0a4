// The adjustment pipeline at its heaviest settings, as it runs on every slider release:
// a crop at 300 dpi (414 × 532) and a reopened A4 sheet (2482 × 3511).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/tonal/adjustment_pipeline.h"
#include "core/tonal/adjustments.h"
#include "core/tonal/best_filters.h"

#include "bench_photo.h"

using namespace lixora;

namespace {

const TBitmap32& Photo(int which) {
    static const TBitmap32 crop = bench::SyntheticPhoto(414, 532, 37, 51);
    static const TBitmap32 sheet = bench::SyntheticPhoto(2482, 3511, 37, 51);
    return which == 0 ? crop : sheet;
}

// Sliders moved, "Высокая резкость".
const AdjustmentSettings kSlidersAndSharpen = {72, 63, 35, 58, 44, 61, 3, 0};
// "Высокая резкость" with "Авто уровни".
const AdjustmentSettings kSharpenAndLevels = {50, 50, 50, 50, 50, 50, 3, 2};

void Run(benchmark::State& state, const AdjustmentSettings& settings) {
    const TBitmap32& work = Photo(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TBitmap32 result = ApplyAdjustments(work, settings);
        benchmark::DoNotOptimize(result.Bits());
    }
    const double megapixels = static_cast<double>(work.PixelCount()) / 1e6;
    state.counters["MP"] = megapixels;
    // Megapixels per second; 1000 / MP_per_s is the time per megapixel in ms.
    state.counters["MP_per_s"] = benchmark::Counter(megapixels, benchmark::Counter::kIsIterationInvariantRate);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(work.PixelCount()));
}

void BM_ApplyAdjustments_SlidersSharpen(benchmark::State& state) { Run(state, kSlidersAndSharpen); }
void BM_ApplyAdjustments_SharpenAutoLevels(benchmark::State& state) { Run(state, kSharpenAndLevels); }
BENCHMARK(BM_ApplyAdjustments_SlidersSharpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyAdjustments_SharpenAutoLevels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The pieces on the sheet, to see where the time goes.
void BM_Piece_ColourStep(benchmark::State& state) {
    const TBitmap32& work = Photo(1);
    ColourStep step{true, 22, 13, -15, true, 8, -6, 11};
    TBitmap32 out;
    for (auto _ : state) {
        ApplyColourStep(work, out, step, true);
        benchmark::DoNotOptimize(out.Bits());
    }
}
void BM_Piece_Sharpen(benchmark::State& state) {
    const TBitmap32& work = Photo(1);
    TBitmap32 out;
    for (auto _ : state) {
        Sharpen(work, out, 15, 4);
        benchmark::DoNotOptimize(out.Bits());
    }
}
void BM_Piece_AutoLevels(benchmark::State& state) {
    const TBitmap32& work = Photo(1);
    for (auto _ : state) {
        state.PauseTiming();
        TBitmap32 b = work;
        state.ResumeTiming();
        AutoLevels(b);
        benchmark::DoNotOptimize(b.Bits());
    }
}
BENCHMARK(BM_Piece_ColourStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Piece_Sharpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Piece_AutoLevels)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
