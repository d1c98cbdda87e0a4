// The blur's internals: the kernel, and every SIMD version of the row
// operations against the plain one (skipped where the processor lacks them).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "blur_rows.h"
#include "reference_blur.h"

namespace tonalix_test {
namespace {

TEST(GaussKernelTest, SigmaOneAndTheRadii)
{
    double w[TONALIX_KERNEL_SIZE];
    ASSERT_EQ(tonalix_gauss_kernel(1.0, w), 2);
    EXPECT_NEAR(w[0], 0.4026, 5e-5);
    EXPECT_NEAR(w[1], 0.2442, 5e-5);
    EXPECT_NEAR(w[2], 0.0545, 5e-5);
    EXPECT_DOUBLE_EQ(w[0] + 2.0 * (w[1] + w[2]), 1.0);

    const std::pair<double, int> radii[] = {{0.5, 0},   {2.0, 6},    {3.0, 9},   {10.0, 32},
                                            {40.0, 97}, {60.0, 98},  {61.5, 98}, {1e9, 98}};
    for (const auto& [sigma, radius] : radii) {
        EXPECT_EQ(tonalix_gauss_kernel(sigma, w), radius) << "sigma " << sigma;
        // The same weights, bit for bit, as the kernel built from the formula.
        const std::vector<double> reference = ReferenceKernel(sigma);
        ASSERT_EQ(reference.size(), size_t(radius) + 1);
        EXPECT_EQ(std::memcmp(w, reference.data(), reference.size() * sizeof(double)), 0)
            << "sigma " << sigma;
    }
}

struct NamedOps {
    const char* name;
    const TonalixRowOps* (*get)();
};

class SimdRows : public ::testing::TestWithParam<NamedOps> {
protected:
    void SetUp() override
    {
        ops = GetParam().get();
        if (ops == nullptr)
            GTEST_SKIP() << GetParam().name << " is not available on this processor";
    }
    const TonalixRowOps* ops = nullptr;
};

// Every length around the vector widths and the unrolled blocks, every radius
// class: the same bits as the plain convolution.
TEST_P(SimdRows, ConvolveGivesThePlainBits)
{
    const TonalixRowOps* plain = tonalix_row_ops_plain();
    std::mt19937 rng(41);
    std::uniform_int_distribution<int> byte(0, 255);
    for (double sigma : {1.0, 3.0, 10.0, 40.0}) {
        double w[TONALIX_KERNEL_SIZE];
        const int r = tonalix_gauss_kernel(sigma, w);
        for (size_t n : {size_t(1), size_t(3), size_t(4), size_t(7), size_t(8), size_t(15), size_t(16),
                         size_t(31), size_t(32), size_t(33), size_t(63), size_t(64), size_t(65),
                         size_t(97), size_t(130)}) {
            std::vector<double> line(n + 2 * size_t(r));
            for (double& v : line)
                v = byte(rng);
            const double* centre = line.data() + r;
            const double* lo[TONALIX_KERNEL_SIZE];
            const double* hi[TONALIX_KERNEL_SIZE];
            for (int j = 0; j <= r; ++j) {
                lo[j] = centre - j;
                hi[j] = centre + j;
            }
            std::vector<double> expected(n), actual(n);
            plain->convolve(lo, hi, w, r, expected.data(), n);
            ops->convolve(lo, hi, w, r, actual.data(), n);
            EXPECT_EQ(std::memcmp(actual.data(), expected.data(), n * sizeof(double)), 0)
                << "sigma " << sigma << ", n " << n;
        }
    }
}

// Unpacking and packing, including sums outside 0..255 and right at the
// limits, for every length around the vector width: the plain bytes.
TEST_P(SimdRows, UnpackAndPackGiveThePlainBytes)
{
    const TonalixRowOps* plain = tonalix_row_ops_plain();
    std::mt19937 rng(43);
    std::uniform_real_distribution<double> sum(-20.0, 300.0);
    const double special[] = {0.0, -0.0, 255.0, 254.99999999999997, 255.00000000000003, 1e300,
                              -1e300, 0.9999999999999999, 127.5, -0.5};
    for (size_t n = 0; n <= 37; ++n) {
        std::vector<uint32_t> pixels(n);
        for (uint32_t& p : pixels)
            p = rng();
        std::vector<double> expected(3 * n + 1), actual(3 * n + 1);
        plain->unpack(pixels.data(), n, expected.data(), expected.data() + n, expected.data() + 2 * n);
        ops->unpack(pixels.data(), n, actual.data(), actual.data() + n, actual.data() + 2 * n);
        EXPECT_EQ(std::memcmp(actual.data(), expected.data(), 3 * n * sizeof(double)), 0) << "n " << n;

        std::vector<double> sums(3 * n);
        for (size_t i = 0; i < sums.size(); ++i)
            sums[i] = i % 3 == 0 ? special[i / 3 % std::size(special)] : sum(rng);
        std::vector<uint32_t> packedPlain = pixels, packed = pixels;
        plain->pack(sums.data(), sums.data() + n, sums.data() + 2 * n, packedPlain.data(), n);
        ops->pack(sums.data(), sums.data() + n, sums.data() + 2 * n, packed.data(), n);
        EXPECT_EQ(packed, packedPlain) << "n " << n;
    }
}

struct Size {
    int32_t width;
    int32_t height;
    double sigma;
};
const Size kBlurSizes[] = {{97, 61, 1.0}, {203, 37, 3.0}, {601, 5, 3.0}, {333, 51, 10.0},
                           {75, 131, 40.0}, {1, 77, 10.0}, {77, 1, 10.0}, {23, 530, 40.0}, {1030, 3, 40.0}};

// The plain version, which the library falls back on, is the formula's blur.
TEST(PlainRowsTest, WholeBlurMatchesTheReference)
{
    for (const Size& s : kBlurSizes) {
        std::vector<uint32_t> actual = RandomImage(s.width, s.height, 51);
        std::vector<uint32_t> expected = actual;
        ASSERT_EQ(tonalix_blur_with(tonalix_row_ops_plain(), actual.data(), s.width, s.height, s.sigma), 1);
        ReferenceBlur(expected, s.width, s.height, s.sigma);
        EXPECT_EQ(actual, expected) << s.width << "x" << s.height << " sigma " << s.sigma;
    }
}

TEST_P(SimdRows, WholeBlurGivesThePlainBytes)
{
    for (const Size& s : kBlurSizes) {
        std::vector<uint32_t> actual = RandomImage(s.width, s.height, 52);
        std::vector<uint32_t> expected = actual;
        ASSERT_EQ(tonalix_blur_with(ops, actual.data(), s.width, s.height, s.sigma), 1);
        ASSERT_EQ(tonalix_blur_with(tonalix_row_ops_plain(), expected.data(), s.width, s.height, s.sigma), 1);
        EXPECT_EQ(actual, expected) << s.width << "x" << s.height << " sigma " << s.sigma;
    }
}

INSTANTIATE_TEST_SUITE_P(Isa, SimdRows,
                         ::testing::Values(NamedOps{"AVX2", tonalix_row_ops_avx2},
                                           NamedOps{"AVX512", tonalix_row_ops_avx512}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tonalix_test
