#include "core/imaging/resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/error.h"
#include "core/imaging/rounding.h"

namespace lixora {

namespace {

// The source pixels that make up one target pixel along an axis, with their weights.
struct AxisTaps {
    std::vector<int> first;      // per target index: offset into index/weight
    std::vector<int> count;      // per target index: number of taps
    std::vector<int> index;      // source indexes
    std::vector<float> weight;   // weights, summing to 1 per target index
};

AxisTaps DraftTaps(int sourceSize, int targetSize) {
    AxisTaps taps;
    taps.first.resize(targetSize);
    taps.count.resize(targetSize);
    if (targetSize < sourceSize) {
        // Area averaging: target pixel i covers [i·s, (i+1)·s) of the source.
        const double scale = static_cast<double>(sourceSize) / targetSize;
        for (int i = 0; i < targetSize; ++i) {
            const double from = i * scale, to = (i + 1) * scale;
            const int first = static_cast<int>(std::floor(from));
            const int last = std::min(sourceSize - 1, static_cast<int>(std::ceil(to)) - 1);
            taps.first[i] = static_cast<int>(taps.index.size());
            for (int s = first; s <= last; ++s) {
                const double overlap = std::min<double>(to, s + 1) - std::max<double>(from, s);
                if (overlap <= 0) continue;
                taps.index.push_back(s);
                taps.weight.push_back(static_cast<float>(overlap / scale));
            }
            taps.count[i] = static_cast<int>(taps.index.size()) - taps.first[i];
        }
    } else {
        // Bilinear between pixel centres; the edges repeat the outer pixels.
        const double scale = static_cast<double>(sourceSize) / targetSize;
        for (int i = 0; i < targetSize; ++i) {
            double pos = (i + 0.5) * scale - 0.5;
            pos = std::clamp(pos, 0.0, static_cast<double>(sourceSize - 1));
            const int left = static_cast<int>(pos);
            const double frac = pos - left;
            taps.first[i] = static_cast<int>(taps.index.size());
            taps.index.push_back(left);
            taps.weight.push_back(static_cast<float>(1.0 - frac));
            if (frac > 0 && left + 1 < sourceSize) {
                taps.index.push_back(left + 1);
                taps.weight.push_back(static_cast<float>(frac));
            }
            taps.count[i] = static_cast<int>(taps.index.size()) - taps.first[i];
        }
    }
    return taps;
}

inline uint32_t ToChannel(float v) {
    const int i = static_cast<int>(v + 0.5f);
    return ClampByte(i);
}

TBitmap32 StretchDraft(const TBitmap32& source, int width, int height) {
    const int sw = source.Width(), sh = source.Height();
    const AxisTaps cols = DraftTaps(sw, width);
    const AxisTaps rows = DraftTaps(sh, height);
    TBitmap32 result(width, height);
    std::vector<float> line(static_cast<size_t>(sw) * 4);
    for (int y = 0; y < height; ++y) {
        // Vertical pass into a float line of the source's width.
        std::fill(line.begin(), line.end(), 0.0f);
        for (int t = 0; t < rows.count[y]; ++t) {
            const int k = rows.first[y] + t;
            const float w = rows.weight[k];
            const TColor32* in = source.Row(rows.index[k]);
            float* acc = line.data();
            for (int x = 0; x < sw; ++x, acc += 4) {
                const TColor32 c = in[x];
                acc[0] += w * static_cast<float>(c & 0xFF);
                acc[1] += w * static_cast<float>((c >> 8) & 0xFF);
                acc[2] += w * static_cast<float>((c >> 16) & 0xFF);
                acc[3] += w * static_cast<float>(c >> 24);
            }
        }
        // Horizontal pass into the target row.
        TColor32* out = result.Row(y);
        for (int x = 0; x < width; ++x) {
            float b = 0, g = 0, r = 0, a = 0;
            for (int t = 0; t < cols.count[x]; ++t) {
                const int k = cols.first[x] + t;
                const float w = cols.weight[k];
                const float* p = line.data() + static_cast<size_t>(cols.index[k]) * 4;
                b += w * p[0];
                g += w * p[1];
                r += w * p[2];
                a += w * p[3];
            }
            out[x] = (ToChannel(a) << 24) | (ToChannel(r) << 16) | (ToChannel(g) << 8) | ToChannel(b);
        }
    }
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
