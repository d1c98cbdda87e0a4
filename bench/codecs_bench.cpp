// Image codecs on realistic sizes: a 6000 × 4000 photo (JPEG quality 90) decoded in
// full and at 1/4 scale, and an A4 sheet at 300 dpi (2482 × 3511) encoded at quality
// 100. Reference: the same decodes through TurboJPEG's own tjDecompress2 into BGRA, and
// (when installed) the djpeg program, timed once.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/codecs/image_io.h"

#include "bench_photo.h"

using namespace lixora;

namespace {

struct Fixture {
    std::string folder;
    std::string photoPath;   // the 6000 × 4000 photo, JPEG quality 90
    std::string photoBytes;
    TBitmap32 sheet;         // 2482 × 3511
};

Fixture& Shared() {
    static Fixture f = [] {
        Fixture x;
        char pattern[] = "/tmp/lixora-codecs-bench-XXXXXX";
        x.folder = ::mkdtemp(pattern) ? pattern : "/tmp";
        x.photoPath = x.folder + "/photo.jpg";
        x.photoBytes = EncodeJpeg(bench::SyntheticPhoto(6000, 4000), 90);
        std::ofstream(x.photoPath, std::ios::binary) << x.photoBytes;
        x.sheet = bench::SyntheticPhoto(2482, 3511);
        return x;
    }();
    return f;
}

void BM_JpegDecodeFull(benchmark::State& state) {
    const Fixture& f = Shared();
    for (auto _ : state) {
        TBitmap32 b = DecodeJpeg(f.photoBytes, "photo.jpg");
        benchmark::DoNotOptimize(b.Bits());
    }
    state.SetLabel("6000x4000 q90, ours");
}

void BM_JpegDecodeFullFromFile(benchmark::State& state) {
    const Fixture& f = Shared();
    for (auto _ : state) {
        TBitmap32 b = ReadImage(f.photoPath);
        benchmark::DoNotOptimize(b.Bits());
    }
    state.SetLabel("ReadImage, file read included");
}

void BM_JpegDecodeQuarter(benchmark::State& state) {
    const Fixture& f = Shared();
    for (auto _ : state) {
        TBitmap32 b = DecodeJpeg(f.photoBytes, "photo.jpg", {.scaleDenom = 4});
        benchmark::DoNotOptimize(b.Bits());
    }
    state.SetLabel("1/4 scale, ours");
}

// The same decode through TurboJPEG into a BGRA buffer.
void TurboDecode(benchmark::State& state, int denom) {
    const Fixture& f = Shared();
    tjhandle handle = tjInitDecompress();
    const auto* data = reinterpret_cast<const unsigned char*>(f.photoBytes.data());
    const auto size = static_cast<unsigned long>(f.photoBytes.size());
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    tjDecompressHeader3(handle, data, size, &width, &height, &subsampling, &colorspace);
    const int w = (width + denom - 1) / denom, h = (height + denom - 1) / denom;
    // One buffer for all runs: in a VM, first-touch page faults of a fresh 96 MB buffer
    // cost more than the decode itself; TBitmap32 reuses freed photo-sized buffers too.
    std::vector<unsigned char> buffer(size_t(w) * h * 4);
    for (auto _ : state) {
        if (tjDecompress2(handle, data, size, buffer.data(), w, 0, h, TJPF_BGRA, 0) != 0)
            state.SkipWithError(tjGetErrorStr2(handle));
        benchmark::DoNotOptimize(buffer.data());
    }
    tjDestroy(handle);
    state.SetLabel(denom == 1 ? "reference: tjDecompress2 BGRA" : "reference: tjDecompress2 BGRA 1/4");
}
void BM_TurboJpegDecodeFull(benchmark::State& state) { TurboDecode(state, 1); }
void BM_TurboJpegDecodeQuarter(benchmark::State& state) { TurboDecode(state, 4); }

void BM_JpegEncodeSheet(benchmark::State& state) {
    const Fixture& f = Shared();
    const bool withExif = state.range(0) != 0;
    size_t bytes = 0;
    for (auto _ : state) {
        std::string jpeg = EncodeJpeg(f.sheet, 100, withExif);
        bytes = jpeg.size();
        benchmark::DoNotOptimize(jpeg.data());
    }
    state.SetLabel(std::string(withExif ? "A4 q100 with EXIF thumbnail" : "A4 q100") + ", " +
                   std::to_string(bytes / 1024) + " KiB");
}

void BM_TurboJpegEncodeSheet(benchmark::State& state) {
    const Fixture& f = Shared();
    tjhandle handle = tjInitCompress();
    for (auto _ : state) {
        unsigned char* out = nullptr;
        unsigned long size = 0;
        tjCompress2(handle, reinterpret_cast<const unsigned char*>(f.sheet.Bits()), f.sheet.Width(), 0,
                    f.sheet.Height(), TJPF_BGRX, &out, &size, TJSAMP_444, 100, 0);
        benchmark::DoNotOptimize(out);
        tjFree(out);
    }
    tjDestroy(handle);
    state.SetLabel("reference: tjCompress2 q100 4:4:4");
}

void BM_WriteSaveFormats(benchmark::State& state) {
    const Fixture& f = Shared();
    const char* ext[] = {".jpg", ".bmp", ".tif", ".png"};
    const std::string path = f.folder + "/sheet" + ext[state.range(0)];
    for (auto _ : state) WriteImage(f.sheet, path, 100);
    state.SetLabel(std::string("WriteImage A4 ") + ext[state.range(0)]);
}

// djpeg, if installed, timed once per scale as a yardstick from outside the process. Its
// output goes to /dev/null as PPM, streamed row by row (BMP would make it hold the whole
// picture).
void TimeDjpeg() {
    const Fixture& f = Shared();
    if (std::system("command -v djpeg >/dev/null 2>&1") != 0) {
        std::printf("djpeg: not installed (package libjpeg-turbo-progs), skipped\n");
        return;
    }
    for (const char* scale : {"1/1", "1/4"}) {
        const std::string command = std::string("djpeg -scale ") + scale + " -outfile /dev/null " + f.photoPath;
        std::system(command.c_str());  // warm the cache
        const auto start = std::chrono::steady_clock::now();
        const int rc = std::system(command.c_str());
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("djpeg -scale %s of the 6000x4000 photo (process start included, output to /dev/null): %.1f ms%s\n",
                    scale, ms, rc == 0 ? "" : " (failed)");
    }
}

}  // namespace

BENCHMARK(BM_JpegDecodeFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurboJpegDecodeFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegDecodeFullFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegDecodeQuarter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurboJpegDecodeQuarter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegEncodeSheet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurboJpegEncodeSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSaveFormats)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Shared();
    TimeDjpeg();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(Shared().folder, ec);
    return 0;
}
