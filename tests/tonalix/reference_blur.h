// A deliberately plain blur written straight from the formula, one channel and
// one pixel at a time, with the line buffers the algorithm describes. The
// library must give the same bytes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace tonalix_test {

// Trimmed, normalised kernel w0..wr.
inline std::vector<double> ReferenceKernel(double sigma)
{
    auto normalise = [](std::vector<double>& w) {
        double tail = 0.0;
        for (size_t j = 1; j < w.size(); ++j)
            tail += w[j];
        const double total = w[0] + 2.0 * tail;
        for (double& v : w)
            v /= total;
    };
    std::vector<double> w(100);
    for (int j = 0; j < 100; ++j)
        w[j] = std::exp(-double(j * j) / (2.0 * sigma * sigma));
    normalise(w);
    double removed = 0.0;
    while (w.size() > 1) {
        removed += 2.0 * w.back();
        w.pop_back();
        if (removed >= 0.5 / (2.0 * 256.0))
            break;
    }
    normalise(w);
    return w;
}

// One output pixel of a line, blue, green and red separately; alpha from v[i].
inline uint32_t ReferencePixel(const std::vector<uint32_t>& v, int i, const std::vector<double>& w)
{
    const int n = int(v.size());
    const int r = int(w.size()) - 1;
    auto at = [&](int k) { return v[size_t(std::clamp(k, 0, n - 1))]; };
    uint32_t result = v[size_t(i)] & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        auto channel = [&](int k) { return double((at(k) >> shift) & 0xFFu); };
        double s = w[0] * channel(i);
        for (int j = 1; j <= r; ++j)
            s += w[size_t(j)] * (channel(i - j) + channel(i + j));
        const double limited = std::clamp(std::trunc(s), 0.0, 255.0);
        result |= uint32_t(limited) << shift;
    }
    return result;
}

inline void ReferenceBlur(std::vector<uint32_t>& pixels, int width, int height, double sigma)
{
    const std::vector<double> w = ReferenceKernel(sigma);
    std::vector<uint32_t> line, out;
    for (int y = 0; y < height; ++y) {
        line.assign(pixels.begin() + ptrdiff_t(y) * width, pixels.begin() + ptrdiff_t(y + 1) * width);
        out.resize(line.size());
        for (int x = 0; x < width; ++x)
            out[size_t(x)] = ReferencePixel(line, x, w);
        std::copy(out.begin(), out.end(), pixels.begin() + ptrdiff_t(y) * width);
    }
    for (int x = 0; x < width; ++x) {
        line.resize(size_t(height));
        for (int y = 0; y < height; ++y)
            line[size_t(y)] = pixels[size_t(y) * size_t(width) + size_t(x)];
        out.resize(line.size());
        for (int y = 0; y < height; ++y)
            out[size_t(y)] = ReferencePixel(line, y, w);
        for (int y = 0; y < height; ++y)
            pixels[size_t(y) * size_t(width) + size_t(x)] = out[size_t(y)];
    }
}

// Random pixels with some flat patches, since flat areas are where sums land
// closest to whole numbers.
inline std::vector<uint32_t> RandomImage(int width, int height, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    for (auto& p : pixels)
        p = rng();
    std::uniform_int_distribution<int> coord(0, std::max(width, height));
    for (int patch = 0; patch < 4; ++patch) {
        const uint32_t colour = rng() | 0xFF000000u;
        const int x0 = coord(rng) % width, y0 = coord(rng) % height;
        const int x1 = std::min(width, x0 + 1 + coord(rng) / 2);
        const int y1 = std::min(height, y0 + 1 + coord(rng) / 2);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                pixels[size_t(y) * size_t(width) + size_t(x)] = colour;
    }
    return pixels;
}

}  // namespace tonalix_test
