// blur32 against the plain reference written from the formula, on random
// images of odd sizes, thin and tall images, and the kernel's sizes.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "library_loader.h"
#include "reference_blur.h"

namespace tonalix_test {
namespace {

using BlurTest = TonalixTest;

// The reference itself: the kernel of sigma 1 and the radii of the trimmed
// kernels. What blur32 gives is compared with blurs made from these kernels.
TEST(ReferenceKernelTest, WeightsAndRadii)
{
    const std::vector<double> one = ReferenceKernel(1.0);
    ASSERT_EQ(one.size(), 3u);
    EXPECT_NEAR(one[0], 0.4026, 5e-5);
    EXPECT_NEAR(one[1], 0.2442, 5e-5);
    EXPECT_NEAR(one[2], 0.0545, 5e-5);
    const std::pair<double, size_t> radii[] = {{0.5, 0},  {2.0, 6},   {3.0, 9},    {10.0, 32},
                                               {40.0, 97}, {60.0, 98}, {500.0, 98}, {1e300, 98}};
    for (const auto& [sigma, radius] : radii)
        EXPECT_EQ(ReferenceKernel(sigma).size() - 1, radius) << "sigma " << sigma;
}

struct BlurCase {
    int32_t width;
    int32_t height;
    double sigma;
};

void PrintTo(const BlurCase& c, std::ostream* os)
{
    *os << c.width << "x" << c.height << " sigma " << c.sigma;
}

class BlurMatchesReference : public TonalixTest, public ::testing::WithParamInterface<BlurCase> {};

// Byte for byte the reference's result; the buffer is embedded between guard
// words that must stay as they were.
TEST_P(BlurMatchesReference, OnRandomPixels)
{
    const BlurCase c = GetParam();
    const size_t count = size_t(c.width) * size_t(c.height);
    const uint32_t seed = uint32_t(c.width * 7919 + c.height * 131 + int(c.sigma * 10));
    std::vector<uint32_t> expected = RandomImage(c.width, c.height, seed);
    const uint32_t guard = 0xDEADBEEFu;
    std::vector<uint32_t> buffer(count + 64, guard);
    std::copy(expected.begin(), expected.end(), buffer.begin() + 32);

    blur32(buffer.data() + 32, c.width, c.height, c.sigma);
    ReferenceBlur(expected, c.width, c.height, c.sigma);

    const std::vector<uint32_t> actual(buffer.begin() + 32, buffer.begin() + 32 + ptrdiff_t(count));
    size_t mismatches = 0;
    for (size_t i = 0; i < count; ++i) {
        if (actual[i] != expected[i] && ++mismatches <= 3)
            ADD_FAILURE() << "pixel (" << i % size_t(c.width) << ", " << i / size_t(c.width)
                          << ")" << std::hex << ": got 0x" << actual[i] << ", expected 0x" << expected[i];
    }
    EXPECT_EQ(mismatches, 0u);
    for (size_t i = 0; i < 32; ++i) {
        EXPECT_EQ(buffer[i], guard) << "written before the buffer";
        EXPECT_EQ(buffer[32 + count + i], guard) << "written after the buffer";
    }
}

INSTANTIATE_TEST_SUITE_P(
    OddSizes, BlurMatchesReference,
    ::testing::Values(BlurCase{97, 61, 1.0}, BlurCase{101, 67, 2.5}, BlurCase{13, 9, 0.8},
                      BlurCase{63, 45, 3.0}, BlurCase{601, 5, 3.0}, BlurCase{333, 51, 10.0},
                      BlurCase{75, 131, 40.0}, BlurCase{61, 45, 60.0},
                      BlurCase{35, 29, 1e6},
                      BlurCase{513, 7, 10.0},     // row segments: one pixel left over
                      BlurCase{1030, 5, 40.0}));  // fewer pixels left than the radius

// Lines of a single pixel: every neighbour is the pixel itself.
INSTANTIATE_TEST_SUITE_P(ThinAndTall, BlurMatchesReference,
                         ::testing::Values(BlurCase{1, 1, 10.0}, BlurCase{1, 37, 3.0},
                                           BlurCase{41, 1, 3.0}, BlurCase{1, 150, 40.0},
                                           BlurCase{150, 1, 40.0}, BlurCase{3, 257, 2.0},
                                           BlurCase{257, 3, 2.0}, BlurCase{7, 301, 10.0},
                                           BlurCase{11, 300, 40.0}, BlurCase{37, 700, 3.0}));

// A bright pixel in a dark row at sigma 1 shows the kernel: 255 * (0.4026,
// 0.2442, 0.0545) truncated, nothing three pixels away; the vertical pass of a
// one-pixel-high image may take one more off through truncation.
TEST_F(BlurTest, KernelOfSigmaOne)
{
    std::vector<uint32_t> row(11, 0xFF000000u);
    row[5] = 0xFFFFFFFFu;
    std::vector<uint32_t> expected = row;
    blur32(row.data(), 11, 1, 1.0);
    ReferenceBlur(expected, 11, 1, 1.0);
    EXPECT_EQ(row, expected);
    const int low[] = {0, 0, 0, 12, 61, 101, 61, 12, 0, 0, 0};
    for (int x = 0; x < 11; ++x) {
        const int blue = int(row[size_t(x)] & 0xFFu);
        EXPECT_GE(blue, low[x]) << "x " << x;
        EXPECT_LE(blue, low[x] == 0 ? 0 : low[x] + 1) << "x " << x;
        EXPECT_EQ(row[size_t(x)], 0xFF000000u | uint32_t(blue) * 0x010101u) << "x " << x;
    }
}

// On a flat image the sums land on or just below whole numbers, so the bytes
// depend on the exact order of the arithmetic: weights divided by
// w0 + 2 * (w1 + ... + wr) summed from w1 up, and each output summed as
// w0 * v, then + wj * (v + v) for j ascending, truncated in each pass. A
// reciprocal of the total, the tail summed from its end, or the centre term
// added last each change at least one of these results.
TEST_F(BlurTest, FlatImagesKeepTheRoundingOfTheWrittenSums)
{
    const struct {
        double sigma;
        uint32_t value;
        uint32_t expected;
    } cases[] = {{0.6, 127, 127}, {1.0, 3, 2},     {1.5, 255, 254},
                 {3.0, 128, 127}, {5.0, 128, 128}, {10.0, 10, 8}};
    for (const auto& c : cases) {
        std::vector<uint32_t> pixels(9 * 7, 0x5A000000u | c.value * 0x010101u);
        blur32(pixels.data(), 9, 7, c.sigma);
        for (const uint32_t p : pixels)
            ASSERT_EQ(p, 0x5A000000u | c.expected * 0x010101u)
                << "sigma " << c.sigma << ", value " << c.value << std::hex << ": got 0x" << p;
    }
}

// Sigma 0.5 keeps only the centre weight, and a sigma so small that 2 sigma^2
// is 0 must not turn the kernel into 0/0: both copy the image.
TEST_F(BlurTest, TinySigmaCopiesTheImage)
{
    const std::vector<uint32_t> original = RandomImage(29, 17, 31);
    for (double sigma : {0.5, 0.3, 1e-200, std::numeric_limits<double>::denorm_min()}) {
        std::vector<uint32_t> pixels = original;
        blur32(pixels.data(), 29, 17, sigma);
        EXPECT_EQ(pixels, original) << "sigma " << sigma;
    }
}

// A flat image stays flat, and its alpha stays whatever it was per pixel.
TEST_F(BlurTest, AlphaIsCopiedFromEachPixel)
{
    std::vector<uint32_t> pixels(40 * 30);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (uint32_t(i * 37 % 256) << 24) | 0x00406080u;
    std::vector<uint32_t> expected = pixels;
    blur32(pixels.data(), 40, 30, 5.0);
    ReferenceBlur(expected, 40, 30, 5.0);
    EXPECT_EQ(pixels, expected);
    for (size_t i = 0; i < pixels.size(); ++i)
        ASSERT_EQ(pixels[i] >> 24, uint32_t(i * 37 % 256)) << "pixel " << i;
}

}  // namespace
}  // namespace tonalix_test
