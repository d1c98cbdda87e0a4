#include "core/imaging/pixel_ops.h"

#include <algorithm>
#include <cstring>

namespace lixora {

TBitmap32 CopyRect(const TBitmap32& source, IntRect rect, TColor32 outside) {
    TBitmap32 result(std::max(rect.Width(), 0), std::max(rect.Height(), 0), outside);
    DrawOpaque(result, -rect.left, -rect.top, source);
    return result;
}

namespace {
// The part of `source` placed at (x, y) that falls inside `target`, as source coordinates.
bool ClipPlacement(const TBitmap32& target, int x, int y, const TBitmap32& source, IntRect& src) {
    src.left = std::max(0, -x);
    src.top = std::max(0, -y);
    src.right = std::min(source.Width(), target.Width() - x);
    src.bottom = std::min(source.Height(), target.Height() - y);
    return src.left < src.right && src.top < src.bottom;
}
}  // namespace

void DrawOpaque(TBitmap32& target, int x, int y, const TBitmap32& source) {
    IntRect src;
    if (!ClipPlacement(target, x, y, source, src)) return;
    const size_t bytes = static_cast<size_t>(src.Width()) * sizeof(TColor32);
    for (int sy = src.top; sy < src.bottom; ++sy)
        std::memcpy(target.Row(sy + y) + src.left + x, source.Row(sy) + src.left, bytes);
}

TColor32 BlendPixel(TColor32 top, TColor32 bottom) {
    const uint32_t a = AlphaOf(top);
    if (a == 255) return top;
    if (a == 0) return bottom;
    auto mix = [a](uint32_t f, uint32_t b) { return (f * a + b * (255 - a) + 127) / 255; };
    const uint32_t ba = AlphaOf(bottom);
    const uint32_t outA = ba == 255 ? 255 : a + (ba * (255 - a) + 127) / 255;
    return Color32(mix(RedOf(top), RedOf(bottom)), mix(GreenOf(top), GreenOf(bottom)),
                   mix(BlueOf(top), BlueOf(bottom)), outA);
}

void DrawBlended(TBitmap32& target, int x, int y, const TBitmap32& source) {
    IntRect src;
    if (!ClipPlacement(target, x, y, source, src)) return;
    for (int sy = src.top; sy < src.bottom; ++sy) {
        const TColor32* in = source.Row(sy);
        TColor32* out = target.Row(sy + y) + x;
        for (int sx = src.left; sx < src.right; ++sx) out[sx] = BlendPixel(in[sx], out[sx]);
    }
}

void ConvertTo24(TBitmap32& bitmap) {
    TColor32* p = bitmap.Bits();
    for (size_t i = 0, n = bitmap.PixelCount(); i < n; ++i) p[i] |= 0xFF000000u;
}

void Grayscale(TBitmap32& bitmap) {
    TColor32* p = bitmap.Bits();
    for (size_t i = 0, n = bitmap.PixelCount(); i < n; ++i) p[i] = Gray32(Intensity(p[i]));
}

}  // namespace lixora
