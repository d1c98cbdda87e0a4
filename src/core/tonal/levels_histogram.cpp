/*
 * Counts every pixel into four 256-level tables and draws one of them as a column chart in a 256 ×
 * 256 picture. Until Calculate runs, every query gives 0 and Render leaves only the background.
 * Render reads the counts through GetValue. It scales each column against the channel's rounded
 * maximum, in the linear or logarithmic scale.
 */
#include "core/tonal/levels_histogram.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/imaging/rounding.h"

namespace lixora {

namespace {
// The logarithm the picture's logarithmic scale uses.
double NaturalLog(double v) { return std::log(v) / std::log(2.71828); }
}  // namespace

TGimpHistogram32::TGimpHistogram32() : picture_(kPictureSize, kPictureSize, clWhite32) {}

void TGimpHistogram32::Calculate(const TBitmap32& bitmap) {
    // Whole-number counters in one pass, turned into doubles at the end.
    std::array<std::array<uint64_t, 256>, 4> counts{};
    const TColor32* p = bitmap.Bits();
    const size_t count = bitmap.PixelCount();
    for (size_t i = 0; i < count; ++i) {
        const TColor32 c = p[i];
        const uint32_t r = RedOf(c), g = GreenOf(c), b = BlueOf(c);
        // The value channel counts the brightest component, so pixel 255,0,0 adds to value level
        // 255.
        ++counts[0][std::max(r, std::max(g, b))];
        ++counts[1][r];
        ++counts[2][g];
        ++counts[3][b];
    }
    // assign replaces any earlier counts, so a second Calculate starts over.
    values_.assign(4, std::vector<double>(256, 0.0));
    for (size_t channel = 0; channel < 4; ++channel)
        for (size_t level = 0; level < 256; ++level)
            values_[channel][level] = static_cast<double>(counts[channel][level]);
}

const std::vector<double>* TGimpHistogram32::Channel(int channel) const {
    if (channel == 4 && values_.size() == 3) channel = 1;
    if (channel < 0 || static_cast<size_t>(channel) >= values_.size()) return nullptr;
    return &values_[static_cast<size_t>(channel)];
}

double TGimpHistogram32::GetValue(int channel, int level) const {
    const auto* counts = Channel(channel);
    if (!counts || level < 0 || level > 255) return 0;
    return (*counts)[static_cast<size_t>(level)];
}

double TGimpHistogram32::GetCount(int channel, int from, int to) const {
    if (channel == kSummedColours) return GetCount(1, from, to) + GetCount(2, from, to) + GetCount(3, from, to);
    const auto* counts = Channel(channel);
    // to < from is tested before limiting. From −10 to 3 sums levels 0..3, but 300..400 becomes
    // 255..255 and counts level 255 once.
    if (!counts || to < from) return 0;
    from = std::clamp(from, 0, 255);
    to = std::clamp(to, 0, 255);
    double sum = 0;
    for (int i = from; i <= to; ++i) sum += (*counts)[static_cast<size_t>(i)];
    return sum;
}

double TGimpHistogram32::GetMaximum(int channel) const {
    if (channel < 0 || channel > 4) return 0;
    const auto* counts = Channel(channel);
    if (!counts) return 0;
    return *std::max_element(counts->begin(), counts->end());
}

double TGimpHistogram32::DisplayMaximum(int channel) const {
    const double maximum = GetMaximum(channel);
    if (scale_ == HistogramScale::Linear) return maximum;
    // An empty channel gives 1 rather than the logarithm of 0.
    return maximum > 0 ? NaturalLog(maximum) : 1.0;
}

void TGimpHistogram32::Render(int channel) {
    picture_.Fill(background_);
    const int w = picture_.Width(), h = picture_.Height();
    const double top = static_cast<double>(RoundHalfEven(DisplayMaximum(channel)));
    for (int x = 0; x < w; ++x) {
        // At width 256 each column covers one level. At width 128, column 5 takes the larger count
        // of levels 10 and 11.
        const int from = x * 256 / w;
        const int to = std::max(from + 1, (x * 256 + 256) / w);
        double v = 0;
        for (int level = from; level < to; ++level) v = std::max(v, GetValue(channel, level));
        // Empty columns keep the background.
        if (v <= 0) continue;
        const double shown = scale_ == HistogramScale::Linear ? v : NaturalLog(v);
        // A maximum that rounds to 0 (one pixel per level in the logarithmic scale)
        // draws every column at the bottom row rather than dividing by zero.
        const int64_t g = top > 0 ? RoundHalfEven(shown * (h - 1) / top) : 0;
        // The rounded top can sit below a shown count, so highest is limited to 0. Linear, height
        // 256, top 1000, count 500: g = rnd(127.5) = 128, filling rows 127..255.
        const int64_t highest = std::max<int64_t>(0, h - 1 - g);
        for (int64_t y = h - 1; y >= highest; --y) picture_.Pixel(x, static_cast<int>(y)) = barColor_;
    }
}

}  // namespace lixora
