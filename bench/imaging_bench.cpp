// Turning and resizing on photo-sized bitmaps.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/imaging/resample.h"
#include "core/imaging/transform.h"

using namespace lixora;

namespace {

// A deterministic picture with photographic detail: smooth gradients, texture and edges.
TBitmap32 SyntheticPhoto(int width, int height) {
    TBitmap32 b(width, height);
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        TColor32* row = b.Row(y);
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = static_cast<int>(seed >> 28) - 8;
            const int edge = ((x / 97 + y / 131) & 1) ? 40 : 0;
            auto ch = [&](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
            row[x] = Color32(ch(x * 200 / width + noise + edge), ch(y * 180 / height + noise),
                             ch((x + y) * 120 / (width + height) + 60 + noise - edge));
        }
    }
    return b;
}

const TBitmap32& Photo24Mp() {
    static const TBitmap32 photo = SyntheticPhoto(6000, 4000);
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
    static const TBitmap32 frame = SyntheticPhoto(2600, 3343);
    for (auto _ : state) {
        TBitmap32 b = frame;
        ResampleTo(b, 414, "Biline", -1);
        benchmark::DoNotOptimize(b.Bits());
    }
}
BENCHMARK(BM_ResampleTo_2600_to_414)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
