// Opening a camera photo and rendering the normalised crop from it, against a bare full
// decode of the same 6000 × 4000 JPEG in the same run. Peak memory is the process's
// high-water mark: run one benchmark per process to read it for that case, e.g.
//   workflow_bench --benchmark_filter=RenderCrop
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "core/codecs/image_io.h"
#include "core/workflow/crop_render.h"
#include "core/workflow/photo_intake.h"

#include "bench_photo.h"

using namespace lixora;

namespace {

const std::string& PhotoPath() {
    static const std::string path = [] {
        char pattern[] = "/tmp/lixora-workflow-bench-XXXXXX";
        const std::string folder = ::mkdtemp(pattern) ? pattern : "/tmp";
        const std::string p = folder + "/photo.jpg";
        // Made in a child process, so that making it does not count in this process's
        // peak memory.
        const pid_t child = ::fork();
        if (child == 0) {
            std::ofstream(p, std::ios::binary) << EncodeJpeg(bench::SyntheticPhoto(6000, 4000), 90);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return p;
    }();
    return path;
}

void ReportPeak(benchmark::State& state) {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["decoded_MB"] = 6000.0 * 4000 * 4 / (1024.0 * 1024.0);
}

void BM_BareDecode(benchmark::State& state) {
    const std::string& path = PhotoPath();
    for (auto _ : state) {
        TBitmap32 photo = ReadImage(path);
        benchmark::DoNotOptimize(photo.Bits());
    }
    ReportPeak(state);
}

// The render of "Обработка": reload at full size, turn by 5.71°, cut a 35 × 45 frame of
// 2600 × 3350 photo pixels, scale to 414 pixels wide.
void BM_RenderCrop(benchmark::State& state) {
    const std::string& path = PhotoPath();
    const Calibration off;
    CropInput input;
    input.manAng = 5.71f;
    input.previewWidth = 1200;  // 6000 / 1200: 5 photo pixels per preview pixel
    input.cropRect = {340, 100, 860, 770};
    input.format.width = 35;
    input.format.height = 45;
    input.format.color = true;
    for (auto _ : state) {
        TBitmap32 result = RenderPhotoCrop(path, off, input);
        benchmark::DoNotOptimize(result.Bits());
    }
    ReportPeak(state);
}

// Opening the photo as a source photo into a 1200 × 900 view.
void BM_OpenSourcePreview(benchmark::State& state) {
    const std::string& path = PhotoPath();
    const Calibration off;
    for (auto _ : state) {
        TBitmap32 preview = ReadSourcePreview(path, off, 1200, 900);
        benchmark::DoNotOptimize(preview.Bits());
    }
    ReportPeak(state);
}

}  // namespace

BENCHMARK(BM_BareDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RenderCrop)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenSourcePreview)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
