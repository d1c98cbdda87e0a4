// The library as an outside caller meets it: loading, argument checks,
// behaviour when memory runs out, and calls from several threads at once.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <thread>
#include <vector>

#include "library_loader.h"
#include "reference_blur.h"

extern "C" int tonalix_header_is_c(void);

namespace tonalix_test {
namespace {

using ApiTest = TonalixTest;

TEST_F(ApiTest, HeaderIsUsableFromC)
{
    EXPECT_EQ(tonalix_header_is_c(), 120);
}

struct BlurArguments {
    int32_t width;
    int32_t height;
    double sigma;
};

TEST_F(ApiTest, BlurWithInvalidArgumentsLeavesTheBufferUntouched)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const BlurArguments cases[] = {
        {0, 6, 2.0},  {6, 0, 2.0},   {0, 0, 2.0},  {-6, 6, 2.0}, {6, -6, 2.0},
        {-6, -6, 2.0}, {6, 6, 0.0},  {6, 6, -0.0}, {6, 6, -1.5}, {6, 6, -inf},
        {6, 6, nan},  {-6, 6, nan},
    };
    const std::vector<uint32_t> original = RandomImage(6, 6, 11);
    for (const BlurArguments& c : cases) {
        std::vector<uint32_t> pixels = original;
        blur32(pixels.data(), c.width, c.height, c.sigma);
        EXPECT_EQ(pixels, original) << c.width << "x" << c.height << " sigma " << c.sigma;
    }
    blur32(nullptr, 6, 6, 2.0);  // returns without touching anything
}

TEST_F(ApiTest, AdjustWithNoPixelsOrMissingBuffersLeavesTheTargetUntouched)
{
    const std::vector<uint32_t> source = RandomImage(6, 6, 12);
    const std::vector<uint32_t> original = RandomImage(6, 6, 13);
    const ShadowHighlightSettings settings = {40, 60, 50, 30, 20, 10};
    // Negative sizes return at once, also when their product would be positive.
    const std::pair<int32_t, int32_t> sizes[] = {{0, 6}, {6, 0}, {-6, 6}, {6, -6}, {-6, -6}, {-1, -36}};
    for (const auto& [width, height] : sizes) {
        std::vector<uint32_t> target = original;
        adjust_sh(source.data(), target.data(), width, height, &settings);
        EXPECT_EQ(target, original) << width << "x" << height;
    }
    std::vector<uint32_t> target = original;
    adjust_sh(nullptr, target.data(), 6, 6, &settings);
    adjust_sh(source.data(), target.data(), 6, 6, nullptr);
    EXPECT_EQ(target, original);
    adjust_sh(source.data(), nullptr, 6, 6, &settings);
}

// Only the product of width and height matters to adjust_sh.
TEST_F(ApiTest, AdjustTreatsThePixelsAsOneSequence)
{
    const std::vector<uint32_t> source = RandomImage(12, 5, 14);
    const std::vector<uint32_t> neighbourhood = RandomImage(12, 5, 15);
    const ShadowHighlightSettings settings = {70, 80, 50, 40, 30, 15};
    std::vector<uint32_t> wide = neighbourhood, tall = neighbourhood, row = neighbourhood;
    adjust_sh(source.data(), wide.data(), 12, 5, &settings);
    adjust_sh(source.data(), tall.data(), 5, 12, &settings);
    adjust_sh(source.data(), row.data(), 60, 1, &settings);
    EXPECT_EQ(tall, wide);
    EXPECT_EQ(row, wide);
}

#if defined(__SANITIZE_ADDRESS__)
#define TONALIX_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TONALIX_UNDER_ASAN 1
#endif
#endif

// Runs in the child of the death test: caps the address space at what is in
// use, takes every byte the allocator can still hand out, blurs, and exits
// with 0 when the pixels are unchanged.
[[noreturn]] void BlurWithoutMemory(tonalix_blur32_fn blur, std::vector<uint32_t>& pixels,
                                    const std::vector<uint32_t>& original, int32_t width,
                                    int32_t height)
{
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    if (pages <= 0)
        std::_Exit(3);
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
    const rlimit cap = {limit, limit};
    if (setrlimit(RLIMIT_AS, &cap) != 0)
        std::_Exit(4);
    for (size_t size = size_t(1) << 20; size >= 8;) {
        void* volatile taken = std::malloc(size);
        if (taken == nullptr)
            size /= 2;
    }
    blur(pixels.data(), width, height, 3.0);
    std::_Exit(pixels == original ? 0 : 1);
}

// When its working memory cannot be allocated, blur32 must leave the caller's
// pixels exactly as they were.
TEST_F(ApiTest, BlurLeavesThePixelsAloneWhenItCannotAllocate)
{
#if defined(TONALIX_UNDER_ASAN)
    GTEST_SKIP() << "the address sanitizer reserves the address space itself";
#else
    const std::vector<uint32_t> original = RandomImage(301, 203, 16);
    std::vector<uint32_t> pixels = original;
    EXPECT_EXIT(BlurWithoutMemory(blur32, pixels, original, 301, 203), ::testing::ExitedWithCode(0), "");
#endif
}

// Both functions keep nothing between calls: several threads at once get what
// one thread alone gets.
TEST_F(ApiTest, ConcurrentCallsGiveTheSameResults)
{
    const std::vector<uint32_t> source = RandomImage(211, 97, 17);
    const double sigmas[] = {1.0, 3.0, 10.0, 25.0};
    const ShadowHighlightSettings settings = {60, 80, 50, 30, 20, 10};
    std::vector<std::vector<uint32_t>> expected, actual;
    for (double sigma : sigmas) {
        std::vector<uint32_t> blurred = source;
        blur32(blurred.data(), 211, 97, sigma);
        adjust_sh(source.data(), blurred.data(), 211, 97, &settings);
        expected.push_back(blurred);
        actual.push_back(source);
    }
    std::vector<std::thread> threads;
    for (size_t i = 0; i < actual.size(); ++i) {
        threads.emplace_back([&, i] {
            for (int round = 0; round < 3; ++round) {
                std::vector<uint32_t> blurred = source;
                blur32(blurred.data(), 211, 97, sigmas[i]);
                adjust_sh(source.data(), blurred.data(), 211, 97, &settings);
                actual[i] = blurred;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_EQ(actual[i], expected[i]) << "sigma " << sigmas[i];
}

}  // namespace
}  // namespace tonalix_test
