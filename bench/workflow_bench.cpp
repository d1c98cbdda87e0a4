// Opening a camera photo and rendering the normalised crop from it, beside a bare full
// decode of the same 6000 × 4000 JPEG and beside djpeg decoding it to /dev/null, in the
// same run. Each case's peak memory (peak_MB) is measured in a process of its own: the
// benchmark starts itself again to run that case once and reads the child's high-water
// mark (wait4), so no case inherits another's footprint. decoded_MB is the decoded photo's size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/codecs/image_io.h"
#include "core/workflow/crop_render.h"
#include "core/workflow/photo_intake.h"

#include "bench_photo.h"

using namespace lixora;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
const char* const kPeakOption = "--peak-of=";

// The photo's path: made by the benchmark's own process, handed to the children.
std::string& PhotoPathSetting() {
    static std::string path;
    return path;
}
const std::string& PhotoPath() { return PhotoPathSetting(); }

// Runs `args` to its end; its peak memory in MB (negative when it failed). fork, not
// posix_spawn: a vfork'ed child would be charged the parent's high-water mark at exec.
double RunChild(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, 1);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::string Self() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string("/proc/self/exe");
}

// The render of "Обработка": reload at full size, turn by 5.71°, cut a 35 × 45 frame of
// 2600 × 3350 photo pixels, scale to 414 pixels wide.
CropInput PassportCrop() {
    CropInput input;
    input.manAng = 5.71f;
    input.previewWidth = 1200;  // 6000 / 1200: 5 photo pixels per preview pixel
    input.cropRect = {340, 100, 860, 770};
    input.format.width = 35;
    input.format.height = 45;
    input.format.color = true;
    return input;
}

// The cases, each one run of the work measured.
const std::map<std::string, std::function<void()>>& Cases() {
    static const std::map<std::string, std::function<void()>> cases = {
        {"BareDecode",
         [] {
             TBitmap32 photo = ReadImage(PhotoPath());
             benchmark::DoNotOptimize(photo.Bits());
         }},
        {"RenderCrop",
         [] {
             TBitmap32 result = RenderPhotoCrop(PhotoPath(), Calibration{}, PassportCrop());
             benchmark::DoNotOptimize(result.Bits());
         }},
        {"RenderCropWhole",
         [] {
             TBitmap32 result = RenderCrop(ReadPhotoForWork(PhotoPath(), Calibration{}), PassportCrop());
             benchmark::DoNotOptimize(result.Bits());
         }},
        {"OpenSourcePreview",
         [] {
             TBitmap32 preview = ReadSourcePreview(PhotoPath(), Calibration{}, 1200, 900);
             benchmark::DoNotOptimize(preview.Bits());
         }},
    };
    return cases;
}

void ReportPeak(benchmark::State& state, double peakMb) {
    state.counters["peak_MB"] = peakMb;
    state.counters["decoded_MB"] = double{kWidth} * kHeight * 4 / (1024.0 * 1024.0);
}

// Each case's peak, and djpeg's, measured before anything else runs: a forked child starts
// with its parent's high-water mark, which must still be the small one of a fresh start.
std::map<std::string, double>& Peaks() {
    static std::map<std::string, double> peaks;
    return peaks;
}

void MeasurePeaks() {
    for (const auto& [name, work] : Cases()) Peaks()[name] = RunChild({Self(), kPeakOption + name, PhotoPath()});
    Peaks()["djpeg"] = RunChild({"djpeg", "-outfile", "/dev/null", PhotoPath()});
}

void BM_Case(benchmark::State& state, const std::string& name) {
    const std::function<void()>& work = Cases().at(name);
    for (auto _ : state) work();
    ReportPeak(state, Peaks()[name]);
}

// The yardstick: djpeg's full decode, streamed to /dev/null (it holds a few rows, not the
// picture), as a whole process.
void BM_Djpeg(benchmark::State& state) {
    for (auto _ : state)
        if (RunChild({"djpeg", "-outfile", "/dev/null", PhotoPath()}) < 0) {
            state.SkipWithError("djpeg is not installed (package libjpeg-turbo-progs)");
            break;
        }
    ReportPeak(state, Peaks()["djpeg"]);
}

}  // namespace

BENCHMARK(BM_Djpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK_CAPTURE(BM_Case, BareDecode, std::string("BareDecode"))->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK_CAPTURE(BM_Case, RenderCrop, std::string("RenderCrop"))->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK_CAPTURE(BM_Case, RenderCropWhole, std::string("RenderCropWhole"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK_CAPTURE(BM_Case, OpenSourcePreview, std::string("OpenSourcePreview"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

int main(int argc, char** argv) {
    // A child started for one case's peak memory: run it once on the photo given and leave.
    if (argc == 3 && std::strncmp(argv[1], kPeakOption, std::strlen(kPeakOption)) == 0) {
        PhotoPathSetting() = argv[2];
        Cases().at(argv[1] + std::strlen(kPeakOption))();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    char pattern[] = "/tmp/lixora-workflow-bench-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    PhotoPathSetting() = std::string(pattern) + "/photo.jpg";
    // Made in a child, so this process stays small: every child starts as a copy of it.
    const pid_t maker = ::fork();
    if (maker == 0) {
        WriteImage(bench::SyntheticPhoto(kWidth, kHeight), PhotoPath(), 90);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(maker, &status, 0);
    MeasurePeaks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(PhotoPath().c_str());
    ::rmdir(pattern);
    return 0;
}
