// The photo check on a 24-megapixel photo with the face already found (the fixture
// portrait enlarged to 4000 × 4000 on a grey field, 6000 × 4000): on the decoded photo in
// memory, and from its JPEG file as lixora-cli and the window read it for the check (a
// reduced decode that still holds the print's resolution). The face finder's own time is
// face_bench's.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/codecs/image_io.h"
#include "core/face/face_clicks.h"
#include "core/face/photo_check.h"
#include "core/imaging/resample.h"

#include "bench_photo.h"
#include "core/workflow/markup_session.h"

using namespace lixora;

namespace {

struct Fixture {
    std::string folder;
    std::string photoPath;
    TBitmap32 photo;
    PhotoCheckInput input;
    bool ready = false;
};

Fixture& Shared() {
    static Fixture f = [] {
        Fixture x;
        char pattern[] = "/tmp/lixora-check-bench-XXXXXX";
        x.folder = ::mkdtemp(pattern) ? pattern : "/tmp";
        x.photoPath = x.folder + "/portrait24mp.jpg";
        x.photo = bench::Portrait24Mp();
        WriteImage(x.photo, x.photoPath, 90);
        try {
            const std::optional<FaceMarkup> face = FindFaceInFile(x.photoPath);
            if (!face) return x;
            const std::optional<MarkupClicks> clicks = ClicksForFace(*face, 6000, 4000, 6000, 4000);
            if (!clicks) return x;
            MarkupSession markup;
            markup.StartOnSize(6000, 4000);
            GiveFaceClicks(*clicks, [&](ClickPoint p) { return markup.Clicked(p.x, p.y) == MarkupSession::Click::Taken; });
            x.input.format.width = 35, x.input.format.height = 45, x.input.format.top = 5, x.input.format.face = 12;
            x.input.frame = FrameOnPhotoOf(markup, x.input.format, 6000, 4000);
            x.input.face.face = face;
            x.ready = true;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "face finder unavailable: %s\n", e.what());
        }
        return x;
    }();
    return f;
}

void BM_CheckPhotoInMemory24MP(benchmark::State& state) {
    Fixture& f = Shared();
    if (!f.ready) return state.SkipWithError("no face finder or no model");
    PhotoCheckInput input = f.input;
    input.pixels = &f.photo;
    for (auto _ : state) benchmark::DoNotOptimize(CheckPhoto(input));
}
BENCHMARK(BM_CheckPhotoInMemory24MP)->Unit(benchmark::kMillisecond);

void BM_CheckPhotoFromJpegFile24MP(benchmark::State& state) {
    Fixture& f = Shared();
    if (!f.ready) return state.SkipWithError("no face finder or no model");
    for (auto _ : state) {
        const PhotoForCheck read = ReadPhotoForCheck(f.photoPath, 6000, f.input.frame);
        PhotoCheckInput input = f.input;
        input.pixels = &read.pixels;
        input.pixelsPerPhotoPixel = read.pixelsPerPhotoPixel;
        benchmark::DoNotOptimize(CheckPhoto(input));
    }
}
BENCHMARK(BM_CheckPhotoFromJpegFile24MP)->Unit(benchmark::kMillisecond);

}  // namespace
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::error_code ec;
    std::filesystem::remove_all(Shared().folder, ec);
    return 0;
}
