// libtonalix on a 24-megapixel buffer (6000 x 4000), single-threaded, beside
// OpenCV's GaussianBlur on the same pixels in the same run. OpenCV gets the
// same kernel support (2r + 1, r the trimmed radius of blur32) and repeated
// edge pixels; it runs with its own threading switched off (threads:1) and, beside that,
// with the threads it takes by default on this machine (threads:N), since that is how a
// program calling it would run. Real time is the figure to compare: CPU time counts only
// the calling thread.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "tonalix.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// Photo-like pixels: smooth gradients with noise and edges, opaque.
const std::vector<uint32_t>& Photo()
{
    static const std::vector<uint32_t> photo = [] {
        std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
        std::mt19937 rng(7);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const int noise = int(rng() >> 28) - 8;
                const int edge = ((x / 97 + y / 131) & 1) ? 40 : 0;
                auto ch = [](int v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
                pixels[size_t(y) * kWidth + size_t(x)] =
                    0xFF000000u | ch(x * 200 / kWidth + noise + edge) << 16 |
                    ch(y * 180 / kHeight + noise) << 8 |
                    ch((x + y) * 120 / (kWidth + kHeight) + 60 + noise - edge);
            }
        }
        return pixels;
    }();
    return photo;
}

// The trimmed radius of blur32's kernel for sigma (w_j = exp(-j^2 / 2 sigma^2),
// normalised, tail cut once it reaches 1/1024).
int TrimmedRadius(double sigma)
{
    std::vector<double> w(100);
    double total = 0.0;
    for (int j = 0; j < 100; ++j) {
        w[size_t(j)] = std::exp(-double(j * j) / (2.0 * sigma * sigma));
        total += j == 0 ? w[0] : 2.0 * w[size_t(j)];
    }
    double removed = 0.0;
    int r = 99;
    while (r > 0) {
        removed += 2.0 * w[size_t(r)] / total;
        --r;
        if (removed >= 1.0 / 1024.0)
            break;
    }
    return r;
}

// OpenCV's own threads: range(1) 0 = none (one thread), 1 = its default.
void UseOpenCvThreads(benchmark::State& state)
{
    static const int defaultThreads = cv::getNumThreads();  // before anything changes it
    const bool threaded = state.range(1) != 0;
    cv::setNumThreads(threaded ? defaultThreads : 0);
    state.counters["threads"] = threaded ? cv::getNumThreads() : 1;
}

void BM_blur32(benchmark::State& state)
{
    const double sigma = double(state.range(0));
    std::vector<uint32_t> pixels(Photo().size());
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(pixels.data(), Photo().data(), pixels.size() * sizeof(uint32_t));
        state.ResumeTiming();
        blur32(pixels.data(), kWidth, kHeight, sigma);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.counters["radius"] = TrimmedRadius(sigma);
    state.counters["Mpx/s"] = benchmark::Counter(double(kWidth) * kHeight * 1e-6,
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

// OpenCV on the same 32-bit pixels (four channels, alpha blurred too).
void BM_OpenCV_GaussianBlur_8UC4(benchmark::State& state)
{
    UseOpenCvThreads(state);
    const double sigma = double(state.range(0));
    const int size = 2 * TrimmedRadius(sigma) + 1;
    const cv::Mat source(kHeight, kWidth, CV_8UC4, const_cast<uint32_t*>(Photo().data()));
    cv::Mat target(kHeight, kWidth, CV_8UC4);
    for (auto _ : state) {
        cv::GaussianBlur(source, target, cv::Size(size, size), sigma, sigma, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(target.data);
        benchmark::ClobberMemory();
    }
    state.counters["ksize"] = size;
    state.counters["Mpx/s"] = benchmark::Counter(double(kWidth) * kHeight * 1e-6,
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

// OpenCV on the colour channels only, as blur32 does them.
void BM_OpenCV_GaussianBlur_8UC3(benchmark::State& state)
{
    UseOpenCvThreads(state);
    const double sigma = double(state.range(0));
    const int size = 2 * TrimmedRadius(sigma) + 1;
    const cv::Mat bgra(kHeight, kWidth, CV_8UC4, const_cast<uint32_t*>(Photo().data()));
    cv::Mat source, target(kHeight, kWidth, CV_8UC3);
    cv::cvtColor(bgra, source, cv::COLOR_BGRA2BGR);
    for (auto _ : state) {
        cv::GaussianBlur(source, target, cv::Size(size, size), sigma, sigma, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(target.data);
        benchmark::ClobberMemory();
    }
    state.counters["ksize"] = size;
    state.counters["Mpx/s"] = benchmark::Counter(double(kWidth) * kHeight * 1e-6,
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

// The correction with a neighbourhood blurred at sigma 10 and typical settings.
void BM_adjust_sh(benchmark::State& state)
{
    static const std::vector<uint32_t> neighbourhood = [] {
        std::vector<uint32_t> pixels = Photo();
        blur32(pixels.data(), kWidth, kHeight, 10.0);
        return pixels;
    }();
    const ShadowHighlightSettings settings = {40, 60, 50, 30, 20, 10};
    std::vector<uint32_t> target(neighbourhood.size());
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(target.data(), neighbourhood.data(), target.size() * sizeof(uint32_t));
        state.ResumeTiming();
        adjust_sh(Photo().data(), target.data(), kWidth, kHeight, &settings);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.counters["Mpx/s"] = benchmark::Counter(double(kWidth) * kHeight * 1e-6,
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_blur32)->Arg(1)->Arg(3)->Arg(10)->Arg(40)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCV_GaussianBlur_8UC4)
    ->ArgsProduct({{1, 3, 10, 40}, {0, 1}})
    ->ArgNames({"sigma", "threaded"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCV_GaussianBlur_8UC3)
    ->ArgsProduct({{1, 3, 10, 40}, {0, 1}})
    ->ArgNames({"sigma", "threaded"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_adjust_sh)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
