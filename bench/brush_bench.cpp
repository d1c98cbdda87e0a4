// The brushes: one dab of the largest tip for every kind, the tip rebuild, and whole
// strokes as the editor paints them (press, pointer moves, release into the history).
#include <benchmark/benchmark.h>

#include <memory>

#include "core/editing/brush_auxiliaries.h"
#include "core/editing/gt_brush.h"
#include "core/editing/retouch_session.h"

#include "bench_photo.h"

using namespace lixora;

namespace {

// A document photo at 300 dpi, large enough for a 600-pixel stroke.
const TBitmap32& Photo() {
    static const TBitmap32 photo = bench::SyntheticPhoto(1000, 1300);
    return photo;
}

std::unique_ptr<TGTBrush> MakeBrush(int kind) {
    switch (kind) {
        case 0: {
            auto paint = std::make_unique<TPaintBrush>();
            paint->SetColor(clWhite32);
            return paint;
        }
        case 1: {
            auto undo = std::make_unique<TPatternBrush>();
            undo->SetPattern(bench::SyntheticPhoto(1000, 1300, 51, 77));
            return undo;
        }
        case 2: return std::make_unique<TBlurBrush>();
        case 3: return std::make_unique<TSharpenBrush>();
        case 4: {
            auto redEye = std::make_unique<TSaturationBrush>();
            redEye->SetAmount(kRedEyeSaturationAmount);
            return redEye;
        }
        default: return std::make_unique<TContrastBrush>();
    }
}

const char* const kKindNames[] = {"paint", "undo", "blur", "sharpen", "redeye", "contrast"};

// One dab of the 180 × 180 tip (hardness 50) in the middle of the photo.
void BM_Dab180(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    state.SetLabel(kKindNames[kind]);
    std::unique_ptr<TGTBrush> brush = MakeBrush(kind);
    brush->SetTipMask(BuildTipMask(180, 50));
    brush->SetSource(Photo());
    TBitmap32 photo = Photo();
    for (auto _ : state) {
        brush->Dab(photo, 500, 650);
        benchmark::DoNotOptimize(photo.Bits());
    }
}
BENCHMARK(BM_Dab180)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// The tip rebuild the editor's timer runs (the softest tip is the slowest).
void BM_BuildTipMask180(benchmark::State& state) {
    const int hardness = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(BuildTipMask(180, hardness).Bits());
}
BENCHMARK(BM_BuildTipMask180)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

// A 600-pixel horizontal stroke as the editor paints it: press, pointer moves of 10
// pixels (a fast hand at 60 events per second), release into the history. Reported per
// stroke; the per-move figure is the counter "move".
void BM_Stroke600(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const int size = static_cast<int>(state.range(1));
    state.SetLabel(std::string(kKindNames[kind]) + " tip " + std::to_string(size) + " spacing " +
                   std::to_string(size / 4.0).substr(0, 4));
    const RetouchBrush buttons[] = {RetouchBrush::Paint,   RetouchBrush::Undo,   RetouchBrush::Blur,
                                    RetouchBrush::Sharpen, RetouchBrush::RedEye, RetouchBrush::Contrast};
    RetouchSession session;
    session.Open(Photo());
    session.SelectBrush(buttons[kind]);
    session.SetSize(size);
    session.RebuildTip();
    constexpr int kMoves = 60;
    int dabs = 0;
    for (auto _ : state) {
        const int before = session.DabCount();
        session.Press({200, 650});
        for (int i = 1; i <= kMoves; ++i) session.Move({200 + 10 * i, 650});
        session.Release();
        dabs = session.DabCount() - before;
    }
    state.counters["dabs"] = dabs;
    state.counters["move"] = benchmark::Counter(static_cast<double>(state.iterations()) * kMoves,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Stroke600)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {180, 50}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
