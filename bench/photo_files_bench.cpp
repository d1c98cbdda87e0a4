// Work of the folder browser on a 6000 × 4000 camera JPEG: the thumbnail read (a
// reduced-scale decode and the 78-pixel fit) against a full decode, and turning the
// file losslessly against decoding, turning and encoding it again.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/codecs/exif.h"
#include "core/codecs/image_io.h"
#include "core/codecs/jpeg_transform.h"
#include "core/imaging/transform.h"

using namespace lixora;

namespace {

// A 6000 × 4000 photo with smooth gradients and sensor-like noise, written once.
const std::string& CameraFile() {
    static const std::string path = [] {
        TBitmap32 b(6000, 4000);
        uint32_t seed = 12345;
        for (int y = 0; y < b.Height(); ++y) {
            TColor32* row = b.Row(y);
            for (int x = 0; x < b.Width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                const uint32_t noise = seed >> 27;
                row[x] = Color32((x * 200 / 6000 + noise) & 255, (y * 180 / 4000 + noise) & 255,
                                 ((x + y) * 120 / 10000 + 60 + noise) & 255);
            }
        }
        const std::string file = (std::filesystem::temp_directory_path() / "lixora-photo-files-bench.jpg").string();
        WriteImage(b, file, 92);
        std::atexit([] { std::filesystem::remove(std::filesystem::temp_directory_path() / "lixora-photo-files-bench.jpg"); });
        return file;
    }();
    return path;
}

void BM_FullDecode(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ReadImage(CameraFile()));
}
BENCHMARK(BM_FullDecode)->Unit(benchmark::kMillisecond);

void BM_Thumbnail(benchmark::State& state) {
    ReadOptions reduced;
    reduced.minWidth = 78;
    reduced.minHeight = 78;
    for (auto _ : state) benchmark::DoNotOptimize(MakeThumbnail(ReadImage(CameraFile(), reduced), 78));
}
BENCHMARK(BM_Thumbnail)->Unit(benchmark::kMillisecond);

void BM_TurnLossless(benchmark::State& state) {
    const std::string bytes = [] {
        std::string b;
        FILE* f = std::fopen(CameraFile().c_str(), "rb");
        char buf[1 << 16];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) b.append(buf, n);
        std::fclose(f);
        return b;
    }();
    for (auto _ : state) benchmark::DoNotOptimize(TurnJpegLossless(bytes, QuarterTurn::Clockwise));
}
BENCHMARK(BM_TurnLossless)->Unit(benchmark::kMillisecond);

void BM_TurnReencoded(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeJpeg(Rotate90Clockwise(ReadImage(CameraFile())), 95, true));
}
BENCHMARK(BM_TurnReencoded)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
