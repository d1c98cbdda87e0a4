#include "core/imaging/resample.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/error.h"
#include "core/imaging/rounding.h"

namespace lixora {

namespace {

// The source pixels that make up one target pixel along an axis, with their weights in
// 16-bit fixed point. The weights of each target pixel add up to exactly 65536, so a flat
// colour comes out exactly as it went in.
struct AxisTaps {
    std::vector<int> first;       // per target index: offset into index/weight
    std::vector<int> count;       // per target index: number of taps
    std::vector<int> index;       // source indexes
    std::vector<uint32_t> weight;  // weights, summing to 65536 per target index
};

void AddPixelTaps(AxisTaps& taps, int target, const std::vector<std::pair<int, double>>& exact) {
    taps.first[target] = static_cast<int>(taps.index.size());
    uint32_t sum = 0;
    size_t heaviest = taps.index.size();
    double heaviestWeight = -1;
    for (const auto& [source, w] : exact) {
        const uint32_t fixed = static_cast<uint32_t>(std::lround(w * 65536.0));
        if (w > heaviestWeight) {
            heaviestWeight = w;
            heaviest = taps.index.size();
        }
        taps.index.push_back(source);
        taps.weight.push_back(fixed);
        sum += fixed;
    }
    taps.weight[heaviest] += 65536u - sum;  // rounding remainder to the heaviest tap
    taps.count[target] = static_cast<int>(taps.index.size()) - taps.first[target];
}

AxisTaps DraftTaps(int sourceSize, int targetSize) {
    AxisTaps taps;
    taps.first.resize(targetSize);
    taps.count.resize(targetSize);
    const double scale = static_cast<double>(sourceSize) / targetSize;
    std::vector<std::pair<int, double>> exact;
    for (int i = 0; i < targetSize; ++i) {
        exact.clear();
        if (targetSize < sourceSize) {
            // Area averaging: target pixel i covers [i·s, (i+1)·s) of the source.
            const double from = i * scale, to = (i + 1) * scale;
            const int first = static_cast<int>(std::floor(from));
            const int last = std::min(sourceSize - 1, static_cast<int>(std::ceil(to)) - 1);
            for (int s = first; s <= last; ++s) {
                const double overlap = std::min<double>(to, s + 1) - std::max<double>(from, s);
                if (overlap > 0) exact.emplace_back(s, overlap / scale);
            }
        } else {
            // Bilinear between pixel centres; the edges repeat the outer pixels.
            const double pos = std::clamp((i + 0.5) * scale - 0.5, 0.0, static_cast<double>(sourceSize - 1));
            const int left = static_cast<int>(pos);
            const double frac = pos - left;
            exact.emplace_back(left, 1.0 - frac);
            if (frac > 0 && left + 1 < sourceSize) exact.emplace_back(left + 1, frac);
        }
        AddPixelTaps(taps, i, exact);
    }
    return taps;
}

TBitmap32 StretchDraft(const TBitmap32& source, int width, int height) {
    const DraftRowScaler scaler(source.Width(), source.Height(), width, height);
    std::vector<const TColor32*> rows(static_cast<size_t>(source.Height()));
    for (int y = 0; y < source.Height(); ++y) rows[static_cast<size_t>(y)] = source.Row(y);
    TBitmap32 result(width, height);
    DraftRowScaler::Line line;
    for (int y = 0; y < height; ++y) scaler.Row(y, rows.data(), line, result.Row(y));
    return result;
}

TBitmap32 StretchNearest(const TBitmap32& source, int width, int height) {
    const int64_t sw = source.Width(), sh = source.Height();
    std::vector<int> columns(width);
    for (int x = 0; x < width; ++x) columns[x] = static_cast<int>(((2 * x + 1) * sw) / (2 * int64_t{width}));
    TBitmap32 result(width, height);
    for (int y = 0; y < height; ++y) {
        const TColor32* in = source.Row(static_cast<int>(((2 * y + 1) * sh) / (2 * int64_t{height})));
        TColor32* out = result.Row(y);
        for (int x = 0; x < width; ++x) out[x] = in[columns[x]];
    }
    return result;
}

}  // namespace

struct DraftRowScaler::Taps {
    AxisTaps cols, rows;
};

DraftRowScaler::DraftRowScaler(int sourceWidth, int sourceHeight, int width, int height)
    : taps_(std::make_unique<Taps>(Taps{DraftTaps(sourceWidth, width), DraftTaps(sourceHeight, height)})),
      sourceWidth_(sourceWidth),
      width_(width) {}

DraftRowScaler::~DraftRowScaler() = default;

int DraftRowScaler::FirstSourceRow(int y) const { return taps_->rows.index[static_cast<size_t>(taps_->rows.first[y])]; }

int DraftRowScaler::EndSourceRow(int y) const {
    const AxisTaps& rows = taps_->rows;
    return rows.index[static_cast<size_t>(rows.first[y] + rows.count[y] - 1)] + 1;
}

void DraftRowScaler::Row(int y, const TColor32* const* sourceRows, Line& line, TColor32* out) const {
    const AxisTaps& rows = taps_->rows;
    const AxisTaps& cols = taps_->cols;
    const size_t lineLength = static_cast<size_t>(sourceWidth_) * 4;
    line.resize(lineLength);
    // Vertical pass: byte channels × 16-bit weights, summed per channel, then kept with 8
    // fractional bits (at most 65280, so the horizontal sums fit 32 bits).
    uint32_t* acc = line.data();
    for (int t = 0; t < rows.count[y]; ++t) {
        const int k = rows.first[y] + t;
        const uint32_t w = rows.weight[k];
        const uint8_t* in = reinterpret_cast<const uint8_t*>(sourceRows[rows.index[k]]);
        if (t == 0)
            for (size_t i = 0; i < lineLength; ++i) acc[i] = w * in[i];
        else
            for (size_t i = 0; i < lineLength; ++i) acc[i] += w * in[i];
    }
    for (size_t i = 0; i < lineLength; ++i) acc[i] = (acc[i] + 128) >> 8;
    // Horizontal pass into the target row.
    for (int x = 0; x < width_; ++x) {
        uint32_t sum[4] = {1u << 23, 1u << 23, 1u << 23, 1u << 23};
        for (int t = 0; t < cols.count[x]; ++t) {
            const int k = cols.first[x] + t;
            const uint32_t w = cols.weight[k];
            const uint32_t* p = acc + static_cast<size_t>(cols.index[k]) * 4;
            sum[0] += w * p[0];
            sum[1] += w * p[1];
            sum[2] += w * p[2];
            sum[3] += w * p[3];
        }
        out[x] = ((sum[3] >> 24) << 24) | ((sum[2] >> 24) << 16) | ((sum[1] >> 24) << 8) | (sum[0] >> 24);
    }
}

TBitmap32 Stretch(const TBitmap32& source, int width, int height, Resampler resampler) {
    if (width < 0 || height < 0) throw Error("Неверный размер изображения");
    if (width == 0 || height == 0 || source.Empty()) return TBitmap32(width, height);
    if (width == source.Width() && height == source.Height()) return source;
    return resampler == Resampler::Nearest ? StretchNearest(source, width, height)
                                           : StretchDraft(source, width, height);
}

void ResampleTo(TBitmap32& bitmap, int width, std::string_view resamplerName, int height) {
    if (width == bitmap.Width() && height == bitmap.Height()) return;
    if (bitmap.Empty()) return;
    const double proportion = static_cast<double>(bitmap.Width()) / bitmap.Height();
    if (width == -1) width = RoundToInt(height * proportion);
    if (height == -1) height = RoundToInt(width / proportion);
    if (width <= 0 || height <= 0) throw Error("Неверный размер изображения");
    const Resampler resampler = resamplerName == "Biline" ? Resampler::Draft : Resampler::Nearest;
    bitmap = Stretch(bitmap, width, height, resampler);
}

}  // namespace lixora
