// adjust_sh: the worked examples, the limits of the output, the division by
// zero it avoids, and a comparison with the formulas evaluated one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "library_loader.h"
#include "reference_blur.h"

namespace tonalix_test {
namespace {

uint32_t Grey(uint32_t alpha, uint32_t value)
{
    return (alpha << 24) | (value << 16) | (value << 8) | value;
}

uint32_t Rgb(uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue)
{
    return (alpha << 24) | (red << 16) | (green << 8) | blue;
}

// The correction of one pixel written out step by step, in the order the
// formulas give. Where r is 0 (or the result is not a number) the channel
// keeps its shadow-stage value.
uint32_t ReferenceAdjust(uint32_t source, uint32_t neighbourhood, const ShadowHighlightSettings& s)
{
    const double k0 = s.highlight_shift / 100.0;
    const double k1 = s.shadow_lift / 100.0;
    const double k2 = s.neighbourhood_mix / 100.0;
    const double k3 = s.highlight_spread / 100.0;
    const double k4 = s.shadow_colour / 100.0;
    const double cap = (1.0 + s.range / 10.0) / 3.0;
    auto limit = [cap](double weight) { return std::min(std::max(weight, 0.0), cap); };
    auto channel = [](uint32_t pixel, int shift) {
        const double value = double((pixel >> shift) & 0xFFu);
        return value < 0.3 ? 0.00001 : value;
    };
    const double x[3] = {channel(source, 16), channel(source, 8), channel(source, 0)};
    const double u = (x[0] + x[1] + x[2]) / 3.0;
    const double m = (double((neighbourhood >> 16) & 0xFFu) + double((neighbourhood >> 8) & 0xFFu) +
                      double(neighbourhood & 0xFFu)) /
                     3.0;
    const double level = u + (m - u) * k2;
    const double a = limit(50.0 / (level + 10.0) - 0.23999999999999994);
    const double h = limit(50.0 / (265.0 - level) - 0.3);
    const double target = u + k0 * h * (255.0 - u);
    uint32_t result = source & 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
        const double x1 = s.shadow_lift > 0 ? x[c] + a * k1 * ((1.0 - k4) * u + k4 * x[c])
                                            : x[c] + a * k4 * (x[c] - u);
        const double r = u + h * k3 * (x1 - u);
        double x2 = r == 0.0 ? x1 : x1 * (2.0 - target / r);
        if (std::isnan(x2))
            x2 = x1;
        const uint32_t byte = x2 > 255.0 ? 255u : x2 < 0.0 ? 0u : uint32_t(std::trunc(x2));
        result |= byte << (16 - 8 * c);
    }
    return result;
}

using AdjustTest = TonalixTest;

TEST_F(AdjustTest, AllZeroSettingsReturnTheSourceWhateverTheNeighbourhood)
{
    const std::vector<uint32_t> source = RandomImage(37, 23, 21);
    std::vector<uint32_t> target = RandomImage(37, 23, 22);
    const ShadowHighlightSettings zero = {0, 0, 0, 0, 0, 0};
    adjust_sh(source.data(), target.data(), 37, 23, &zero);
    EXPECT_EQ(target, source);
}

struct Example {
    const char* name;
    ShadowHighlightSettings settings;
    uint32_t source;
    uint32_t neighbourhood;
    uint32_t expected;
};

TEST_F(AdjustTest, WorkedExamples)
{
    const ShadowHighlightSettings lift = {0, 100, 0, 0, 0, 20};
    const ShadowHighlightSettings shift = {100, 0, 0, 0, 0, 20};
    const Example examples[] = {
        // The lift is a * u: black stays black.
        {"black, shadow lift", lift, Grey(0x80, 0), Grey(0, 0), Grey(0x80, 0)},
        // a = 50/138 - 0.24: 128 + 0.122 * 128 = 143.6.
        {"mid grey, shadow lift", lift, Grey(0x33, 128), Grey(0, 128), Grey(0x33, 143)},
        // With neighbourhood_mix 0 the neighbourhood does not matter.
        {"mid grey, white neighbourhood", lift, Grey(0x33, 128), Grey(0, 255), Grey(0x33, 143)},
        // h = 1, T = 255: 255 * (2 - 1).
        {"white, highlight shift", shift, Grey(0xFF, 255), Grey(0, 255), Grey(0xFF, 255)},
        // h = 50/65 - 0.3, T = 225.8: 200 * (2 - 225.8/200) = 174.2.
        {"200 grey, highlight shift", shift, Grey(0x01, 200), Grey(0, 200), Grey(0x01, 174)},
        // With neighbourhood_mix 100 the local brightness is the neighbourhood's:
        // a dark neighbourhood lifts a bright pixel, a bright one leaves it.
        {"grey 180, black neighbourhood", {0, 100, 100, 0, 0, 20}, Grey(0x7F, 180), Grey(0, 0),
         Grey(0x7F, 255)},
        {"grey 180, white neighbourhood", {0, 100, 100, 0, 0, 20}, Grey(0x7F, 180), Grey(0, 255),
         Grey(0x7F, 180)},
        // L = 65: a = 50/75 - 0.23999999999999994 and 125 + a * 2.4 * 125 lands on
        // 253 exactly; with 0.24 itself it would fall just short, to 252.
        {"shadow constant below 0.24", {0, 240, 100, 0, 0, 100}, Grey(0x10, 125), Grey(0, 65),
         Grey(0x10, 253)},
    };
    for (const Example& e : examples) {
        uint32_t target = e.neighbourhood;
        adjust_sh(&e.source, &target, 1, 1, &e.settings);
        EXPECT_EQ(target, e.expected) << e.name << std::hex << ": got 0x" << target;
        EXPECT_EQ(ReferenceAdjust(e.source, e.neighbourhood, e.settings), e.expected) << e.name;
    }
}

TEST_F(AdjustTest, ChannelsAreLimitedAndAlphaKept)
{
    const uint32_t source = Rgb(0x5A, 200, 100, 50);
    struct Case {
        ShadowHighlightSettings settings;
        uint32_t expected;
    } cases[] = {
        // A strong lift pushes every channel past 255.
        {{0, 1000, 0, 0, 0, 100}, Rgb(0x5A, 255, 255, 255)},
        // A strong shift of the highlights drives them below 0.
        {{2000, 0, 0, 0, 0, 100}, Rgb(0x5A, 0, 0, 0)},
        // Pulled up instead (negative shift): past 255.
        {{-2000, 0, 0, 0, 0, 100}, Rgb(0x5A, 255, 255, 255)},
    };
    for (const Case& c : cases) {
        uint32_t target = Grey(0x00, 250);  // bright neighbourhood ...
        ShadowHighlightSettings settings = c.settings;
        settings.neighbourhood_mix = 100;  // ... that sets the local brightness
        if (settings.shadow_lift > 0)
            target = Grey(0x00, 0);
        adjust_sh(&source, &target, 1, 1, &settings);
        EXPECT_EQ(target, c.expected) << std::hex << "got 0x" << target;
    }
}

// Pixel (90, 30, 30): u = 50. With a white neighbourhood that counts fully,
// h reaches its cap 1, and highlight_spread 250 makes r = 50 + 2.5 * (30 - 50)
// exactly 0 for green and blue. Those channels keep their value; red gets
// 90 * (2 - 50/150) = 150.
TEST_F(AdjustTest, ChannelWhoseHighlightDivisorIsZeroKeepsItsValue)
{
    const ShadowHighlightSettings settings = {0, 0, 100, 250, 0, 20};
    const uint32_t source = Rgb(0xC0, 90, 30, 30);
    uint32_t target = Grey(0x00, 255);
    adjust_sh(&source, &target, 1, 1, &settings);
    EXPECT_EQ(target, Rgb(0xC0, 150, 30, 30)) << std::hex << "got 0x" << target;
}

// Random pixels, neighbourhoods and settings (negative ones too) against the
// formulas evaluated one by one: the same bytes everywhere.
TEST_F(AdjustTest, MatchesTheFormulasOnRandomPixelsAndSettings)
{
    std::mt19937 rng(23);
    std::uniform_int_distribution<int32_t> value(-150, 300);
    const int32_t width = 53, height = 41;
    for (int round = 0; round < 40; ++round) {
        ShadowHighlightSettings settings = {value(rng), value(rng), value(rng),
                                            value(rng), value(rng), value(rng) / 5};
        if (round % 4 == 0)
            settings.shadow_lift = -settings.shadow_lift;  // both shadow branches
        const std::vector<uint32_t> source = RandomImage(width, height, 100 + uint32_t(round));
        std::vector<uint32_t> neighbourhood = RandomImage(width, height, 200 + uint32_t(round));
        if (round % 2 == 1) {
            // A blurred copy, as the library is meant to be used.
            neighbourhood = source;
            blur32(neighbourhood.data(), width, height, 4.0);
        }
        std::vector<uint32_t> target = neighbourhood;
        adjust_sh(source.data(), target.data(), width, height, &settings);
        size_t mismatches = 0;
        for (size_t i = 0; i < source.size(); ++i) {
            const uint32_t expected = ReferenceAdjust(source[i], neighbourhood[i], settings);
            if (target[i] != expected && ++mismatches <= 3)
                ADD_FAILURE() << "round " << round << " pixel " << i << std::hex << ": got 0x"
                              << target[i] << ", expected 0x" << expected;
        }
        EXPECT_EQ(mismatches, 0u) << "round " << round;
    }
}

}  // namespace
}  // namespace tonalix_test
