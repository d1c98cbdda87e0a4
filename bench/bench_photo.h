#pragma once
// The benchmarks' test picture: deterministic, with photographic detail (smooth
// gradients, noise and block edges every blockWidth × blockHeight pixels), so codecs and
// filters do realistic work.
#include <algorithm>
#include <cstdint>
#include <string>

#include "core/codecs/image_io.h"
#include "core/imaging/bitmap32.h"
#include "core/imaging/color.h"
#include "core/imaging/resample.h"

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

// A 24-megapixel portrait: the fixture portrait enlarged to 4000 × 4000 in the middle of a
// 6000 × 4000 grey field.
inline TBitmap32 Portrait24Mp() {
    const TBitmap32 portrait = ReadImage(std::string(LIXORA_SOURCE_DIR) + "/tests/fixtures/portrait.png");
    const TBitmap32 large = Stretch(portrait, 4000, 4000, Resampler::Draft);
    TBitmap32 photo(6000, 4000, Gray32(150));
    for (int y = 0; y < 4000; ++y) std::copy_n(large.Row(y), 4000, photo.Row(y) + 1000);
    return photo;
}

}  // namespace lixora::bench
