// Automatic face markup on a 24-megapixel photo: from a 6000 × 4000 JPEG file (quality
// 90, the fixture portrait enlarged to 4000 × 4000 on a grey field) to the four points,
// with the landmark model loaded beforehand (it is loaded once per run). Also the same
// photo stored lying on its side (4000 × 6000, found only by the search at quarter
// turns), the same from the decoded picture in memory, as the window has it, and the
// file's full decode alone for comparison.
//
// Loading the landmark model: as dlib reads its file, the first time (read, and the
// compact copy written to the cache folder) and from the copy, as every later process
// does. And `lixora-cli detect` on the 24 MP file as a whole process, the copy made.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/codecs/image_io.h"
#include "core/face/face_finder.h"
#include "core/imaging/resample.h"

#include "bench_photo.h"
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
        const TBitmap32 photo = bench::Portrait24Mp();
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

// Each iteration loads the model anew: the engine keeps one model per path, so the
// iterations take turns between the model file and a link to it, each with its own copy.
struct ModelPaths {
    std::string paths[2];
    std::string cache;
};

const ModelPaths& Models() {
    static const ModelPaths models = [] {
        ModelPaths m;
        const std::string folder = Shared().folder;
        m.paths[0] = FaceModelPath();
        m.paths[1] = folder + "/linked-model.dat";
        std::error_code ec;
        std::filesystem::create_symlink(m.paths[0], m.paths[1], ec);
        m.cache = folder + "/cache";
        return m;
    }();
    return models;
}

// Runs `body` with XDG_CACHE_HOME and HOME set as given (nullptr: unset), then restores them.
template <class Body>
void WithCacheEnvironment(const char* cacheHome, const char* home, Body&& body) {
    const char* names[2] = {"XDG_CACHE_HOME", "HOME"};
    const char* values[2] = {cacheHome, home};
    std::string saved[2];
    bool had[2];
    for (int i = 0; i < 2; ++i) {
        const char* old = std::getenv(names[i]);
        had[i] = old != nullptr;
        if (old) saved[i] = old;
        if (values[i])
            ::setenv(names[i], values[i], 1);
        else
            ::unsetenv(names[i]);
    }
    body();
    for (int i = 0; i < 2; ++i) {
        if (had[i])
            ::setenv(names[i], saved[i].c_str(), 1);
        else
            ::unsetenv(names[i]);
    }
}

void BM_LoadLandmarkModelAsDlibReadsIt(benchmark::State& state) {
    if (!Shared().ready) return state.SkipWithError("no face finder or no model");
    const ModelPaths& m = Models();
    int turn = 0;
    WithCacheEnvironment(nullptr, nullptr, [&] {  // no cache folder: no copy
        for (auto _ : state) PreloadFaceModel(m.paths[++turn % 2]);
    });
}
BENCHMARK(BM_LoadLandmarkModelAsDlibReadsIt)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

void BM_LoadLandmarkModelFirstTime(benchmark::State& state) {
    if (!Shared().ready) return state.SkipWithError("no face finder or no model");
    const ModelPaths& m = Models();
    int turn = 0;
    WithCacheEnvironment(m.cache.c_str(), nullptr, [&] {
        for (auto _ : state) {
            state.PauseTiming();
            std::error_code ec;
            std::filesystem::remove_all(m.cache, ec);
            state.ResumeTiming();
            PreloadFaceModel(m.paths[++turn % 2]);
        }
    });
}
BENCHMARK(BM_LoadLandmarkModelFirstTime)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

void BM_LoadLandmarkModelFromCopy(benchmark::State& state) {
    if (!Shared().ready) return state.SkipWithError("no face finder or no model");
    const ModelPaths& m = Models();
    int turn = 0;
    WithCacheEnvironment(m.cache.c_str(), nullptr, [&] {
        PreloadFaceModel(m.paths[0]);  // both copies made
        PreloadFaceModel(m.paths[1]);
        for (auto _ : state) PreloadFaceModel(m.paths[++turn % 2]);
    });
}
BENCHMARK(BM_LoadLandmarkModelFromCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef LIXORA_CLI
void BM_DetectProcess24MP(benchmark::State& state) {
    if (!Shared().ready) return state.SkipWithError("no face finder or no model");
    const std::string command = std::string("'") + LIXORA_CLI + "' detect '" + Shared().photoPath + "' > /dev/null";
    if (std::system(command.c_str()) != 0) return state.SkipWithError("lixora-cli detect failed");  // the copy made
    for (auto _ : state) benchmark::DoNotOptimize(std::system(command.c_str()));
}
BENCHMARK(BM_DetectProcess24MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
#endif

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::error_code ec;
    std::filesystem::remove_all(Shared().folder, ec);
    return 0;
}
