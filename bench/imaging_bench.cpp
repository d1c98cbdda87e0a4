// Turning and resizing on photo-sized bitmaps.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/imaging/resample.h"
#include "core/imaging/transform.h"

#include "bench_photo.h"

using namespace lixora;

namespace {

const TBitmap32& Photo24Mp() {
    static const TBitmap32 photo = bench::SyntheticPhoto(6000, 4000);
    return photo;
}

void BM_RotateOnCanvas_24Mp(benchmark::State& state) {
    for (auto _ : state) {
        TBitmap32 b = Photo24Mp();
        RotateOnCanvas(b, 5.71f);
        benchmark::DoNotOptimize(b.Bits());
    }
    state.SetItemsProcessed(state.iterations() * 24'000'000);
}
BENCHMARK(BM_RotateOnCanvas_24Mp)->Unit(benchmark::kMillisecond);

void BM_ResampleTo_2600_to_414(benchmark::State& state) {
    static const TBitmap32 frame = bench::SyntheticPhoto(2600, 3343);
    for (auto _ : state) {
        TBitmap32 b = frame;
        ResampleTo(b, 414, "Biline", -1);
        benchmark::DoNotOptimize(b.Bits());
    }
}
BENCHMARK(BM_ResampleTo_2600_to_414)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
