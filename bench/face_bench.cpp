// Automatic face markup on a 24-megapixel photo: from a 6000 × 4000 JPEG file (quality
// 90, the fixture portrait enlarged to 4000 × 4000 on a grey field) to the four points,
// with the landmark model loaded beforehand (it is loaded once per run). Also the same
// photo stored lying on its side (4000 × 6000, found only by the search at quarter
// turns), the same from the decoded picture in memory, as the window has it, and the
// file's full decode alone for comparison.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/codecs/image_io.h"
#include "core/face/face_finder.h"
#include "core/imaging/resample.h"
#include "core/imaging/transform.h"

using namespace lixora;

namespace {

struct Fixture {
    std::string folder;
    std::string photoPath;
    std::string sidewaysPath;
    bool ready = false;
};

Fixture& Shared() {
    static Fixture f = [] {
        Fixture x;
        char pattern[] = "/tmp/lixora-face-bench-XXXXXX";
        x.folder = ::mkdtemp(pattern) ? pattern : "/tmp";
        x.photoPath = x.folder + "/portrait24mp.jpg";
        const TBitmap32 portrait = ReadImage(std::string(LIXORA_SOURCE_DIR) + "/tests/fixtures/portrait.png");
        const TBitmap32 large = Stretch(portrait, 4000, 4000, Resampler::Draft);
        TBitmap32 photo(6000, 4000, Gray32(150));
        for (int y = 0; y < 4000; ++y) std::copy_n(large.Row(y), 4000, photo.Row(y) + 1000);
        WriteImage(photo, x.photoPath, 90);
        x.sidewaysPath = x.folder + "/portrait24mp-sideways.jpg";
        WriteImage(Rotate90Anticlockwise(photo), x.sidewaysPath, 90);
        try {
            PreloadFaceModel();
            x.ready = FindFaceInFile(x.photoPath).has_value() && FindFaceInFile(x.sidewaysPath).has_value();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "face finder unavailable: %s\n", e.what());
        }
        return x;
    }();
    return f;
}

void BM_FindFaceInJpegFile24MP(benchmark::State& state) {
    Fixture& f = Shared();
    if (!f.ready) {
        state.SkipWithError("no face finder or no model");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(FindFaceInFile(f.photoPath));
}
BENCHMARK(BM_FindFaceInJpegFile24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindFaceInSidewaysJpegFile24MP(benchmark::State& state) {
    Fixture& f = Shared();
    if (!f.ready) {
        state.SkipWithError("no face finder or no model");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(FindFaceInFile(f.sidewaysPath));
}
BENCHMARK(BM_FindFaceInSidewaysJpegFile24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindFaceInDecodedPhoto24MP(benchmark::State& state) {
    Fixture& f = Shared();
    if (!f.ready) {
        state.SkipWithError("no face finder or no model");
        return;
    }
    const TBitmap32 photo = ReadImage(f.photoPath);
    for (auto _ : state) benchmark::DoNotOptimize(FindFace(photo));
}
BENCHMARK(BM_FindFaceInDecodedPhoto24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodeJpegWhole24MP(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) benchmark::DoNotOptimize(ReadImage(f.photoPath));
}
BENCHMARK(BM_DecodeJpegWhole24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::error_code ec;
    std::filesystem::remove_all(Shared().folder, ec);
    return 0;
}
