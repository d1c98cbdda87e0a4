// The levels tool on a reopened A4 sheet (2482 × 3511): the histogram counted when the
// dialog opens, one apply (table build and one pass), and a marker drag on a crop at
// 300 dpi (414 × 532): the drag itself, then the release that refreshes and applies.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/tonal/levels_dialog_model.h"
#include "core/tonal/levels_histogram.h"
#include "core/tonal/levels_tool.h"

#include "bench_photo.h"

using namespace lixora;

namespace {

// 0: a crop, 1: a photo the size of a sheet, 2: a white sheet (long runs of one level).
const TBitmap32& Photo(int which) {
    static const TBitmap32 crop = bench::SyntheticPhoto(414, 532, 37, 51);
    static const TBitmap32 sheet = bench::SyntheticPhoto(2482, 3511, 37, 51);
    static const TBitmap32 white(2482, 3511, clWhite32);
    return which == 0 ? crop : which == 1 ? sheet : white;
}

void Counters(benchmark::State& state, const TBitmap32& image) {
    const double megapixels = static_cast<double>(image.PixelCount()) / 1e6;
    state.counters["MP"] = megapixels;
    state.counters["MP_per_s"] = benchmark::Counter(megapixels, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Histogram(benchmark::State& state) {
    const TBitmap32& image = Photo(static_cast<int>(state.range(0)));
    TGimpHistogram32 histogram;
    for (auto _ : state) {
        histogram.Calculate(image);
        benchmark::DoNotOptimize(histogram.GetMaximum(0));
    }
    Counters(state, image);
}
BENCHMARK(BM_Histogram)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One apply with every channel moved: the tables are built, then one pass.
void BM_Apply(benchmark::State& state) {
    const TBitmap32& image = Photo(static_cast<int>(state.range(0)));
    TGimpLevelsTool32 tool(image);
    for (int c = 0; c < 4; ++c) {
        tool.SetChannel(c);
        tool.SetLowInput(8 + c);
        tool.SetHighInput(240 - c);
        tool.SetGamma(1.2 + 0.1 * c);
        tool.SetLowOutput(3);
        tool.SetHighOutput(250);
    }
    TBitmap32 out;
    for (auto _ : state) {
        tool.ApplyTo(out);
        benchmark::DoNotOptimize(out.Bits());
    }
    Counters(state, image);
}
BENCHMARK(BM_Apply)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_HistogramRender(benchmark::State& state) {
    TGimpHistogram32 histogram;
    histogram.Calculate(Photo(1));
    for (auto _ : state) {
        histogram.Render(0);
        benchmark::DoNotOptimize(histogram.Picture().Bits());
    }
}
BENCHMARK(BM_HistogramRender)->Unit(benchmark::kMillisecond);

// A gamma marker drag on the crop: one pointer move (parameter, transfers, input bar)
// and the release (everything refreshed, the crop mapped into the result).
void BM_DialogDragAndRelease(benchmark::State& state) {
    LevelsDialogModel dialog;
    dialog.Open(Photo(0));
    int x = 100;
    for (auto _ : state) {
        dialog.InputBarMouseDown(dialog.Tool().SliderPosition(kGammaSlider));
        dialog.InputBarMouseMove(x);
        dialog.InputBarMouseUp();
        x = x == 100 ? 220 : 100;
        benchmark::DoNotOptimize(dialog.Result().Bits());
    }
}
BENCHMARK(BM_DialogDragAndRelease)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
