#pragma once
// The benchmarks' test picture: deterministic, with photographic detail (smooth
// gradients, noise and block edges every blockWidth × blockHeight pixels), so codecs and
// filters do realistic work.
#include <cstdint>

#include "core/imaging/bitmap32.h"
#include "core/imaging/color.h"

namespace lixora::bench {

inline TBitmap32 SyntheticPhoto(int width, int height, int blockWidth = 97, int blockHeight = 131) {
    TBitmap32 b(width, height);
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        TColor32* row = b.Row(y);
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = static_cast<int>(seed >> 28) - 8;
            const int edge = ((x / blockWidth + y / blockHeight) & 1) ? 40 : 0;
            auto ch = [&](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
            row[x] = Color32(ch(x * 200 / width + noise + edge), ch(y * 180 / height + noise),
                             ch((x + y) * 120 / (width + height) + 60 + noise - edge));
        }
    }
    return b;
}

}  // namespace lixora::bench
