#include "core/imaging/transform.h"

#include <algorithm>
#include <cmath>

#include "core/imaging/rounding.h"

namespace lixora {

namespace {

constexpr double kPi = 3.14159265358979;

// Bilinear mix of four pixels with 8-bit weights (0..256), two channels per 32-bit lane.
inline TColor32 Bilinear(TColor32 c00, TColor32 c10, TColor32 c01, TColor32 c11, uint32_t wx, uint32_t wy) {
    auto lerp = [](TColor32 a, TColor32 b, uint32_t w) -> TColor32 {
        const uint32_t iw = 256 - w;
        const uint32_t rb = ((a & 0x00FF00FFu) * iw + (b & 0x00FF00FFu) * w + 0x00800080u) >> 8;
        const uint32_t ag = (((a >> 8) & 0x00FF00FFu) * iw + ((b >> 8) & 0x00FF00FFu) * w + 0x00800080u) >> 8;
        return (rb & 0x00FF00FFu) | ((ag & 0x00FF00FFu) << 8);
    };
    return lerp(lerp(c00, c10, wx), lerp(c01, c11, wx), wy);
}

// A pixel of alpha a over opaque white.
inline TColor32 OverWhite(TColor32 c) {
    const uint32_t a = AlphaOf(c);
    if (a == 255) return c;
    const uint32_t white = 255 * (255 - a) + 127;
    return Color32((RedOf(c) * a + white) / 255, (GreenOf(c) * a + white) / 255,
                   (BlueOf(c) * a + white) / 255, 255);
}

}  // namespace

CanvasSize RotatedCanvasSize(int width, int height, float angleDegrees) {
    const double a = angleDegrees * kPi / 180;
    const double c = std::cos(a), s = std::sin(a);
    return {static_cast<float>(std::fabs(width * c) + std::fabs(height * s)),
            static_cast<float>(std::fabs(width * s) + std::fabs(height * c))};
}

TBitmap32 RotateRegion(const TBitmap32& bitmap, float angleDegrees, IntRect region, IntRect keep) {
    const int outW = std::max(0, region.Width()), outH = std::max(0, region.Height());
    TBitmap32 out(outW, outH, clWhite32);
    if (bitmap.Empty() || out.Empty()) return out;
    const int w = bitmap.Width(), h = bitmap.Height();
    const double a = angleDegrees * kPi / 180;
    const double cosA = std::cos(a), sinA = std::sin(a);
    const CanvasSize size = RotatedCanvasSize(w, h, angleDegrees);
    const int canvasW = RoundToInt(size.width), canvasH = RoundToInt(size.height);
    // The canvas pixels worth computing: inside the region, the canvas and `keep`.
    const int x0 = std::max({region.left, keep.left, 0}), x1 = std::min({region.right, keep.right, canvasW});
    const int y0 = std::max({region.top, keep.top, 0}), y1 = std::min({region.bottom, keep.bottom, canvasH});
    if (x0 >= x1 || y0 >= y1) return out;

    // Forward: p' = R(a)·(p − c) + c'. Each canvas pixel takes the source point
    // p = R(−a)·(p' − c') + c. Pixel i covers [i, i + 1), so its centre is i + 0.5 and
    // the picture turns about its true middle (W/2, H/2).
    const double cx = w / 2.0, cy = h / 2.0;
    const double ccx = size.width / 2.0, ccy = size.height / 2.0;
    const TColor32* src = bitmap.Bits();
    const size_t stride = static_cast<size_t>(w);

    auto fetch = [&](int x, int y) -> TColor32 {
        // Outside the picture: the nearest edge colour, fully transparent, so the
        // edge blends into the white canvas without a dark seam.
        if (x >= 0 && y >= 0 && x < w && y < h) return src[y * stride + x];
        const int qx = std::clamp(x, 0, w - 1), qy = std::clamp(y, 0, h - 1);
        return src[qy * stride + qx] & 0x00FFFFFFu;
    };

    // Source positions in 32.32 fixed point, stepped along each canvas row from its
    // first pixel, so any part of a row gets the same positions as the whole row.
    constexpr double kOne = 4294967296.0;
    const int64_t stepX = std::llround(cosA * kOne), stepY = std::llround(-sinA * kOne);
    const int64_t limitX = static_cast<int64_t>(w - 1) << 32, limitY = static_cast<int64_t>(h - 1) << 32;
    for (int y = y0; y < y1; ++y) {
        TColor32* row = out.Row(y - region.top);
        // Source coordinates in pixel-index space (centre of pixel i at i).
        const double dy = y + 0.5 - ccy;
        const double rowX = (0.5 - ccx) * cosA + dy * sinA + cx - 0.5;
        const double rowY = -(0.5 - ccx) * sinA + dy * cosA + cy - 0.5;
        int64_t fx = std::llround(rowX * kOne) + stepX * x0, fy = std::llround(rowY * kOne) + stepY * x0;
        for (int x = x0; x < x1; ++x, fx += stepX, fy += stepY) {
            const uint32_t wx = static_cast<uint32_t>((fx >> 24) & 0xFF);
            const uint32_t wy = static_cast<uint32_t>((fy >> 24) & 0xFF);
            if (fx >= 0 && fy >= 0 && fx < limitX && fy < limitY) {
                const TColor32* p = src + static_cast<size_t>(fy >> 32) * stride + static_cast<size_t>(fx >> 32);
                const TColor32 c = Bilinear(p[0], p[1], p[stride], p[stride + 1], wx, wy);
                row[x - region.left] = (c >> 24) == 255 ? c : OverWhite(c);
                continue;
            }
            // Near or beyond the edges: only points within one pixel of the picture count.
            if (fx <= -(int64_t{1} << 32) || fy <= -(int64_t{1} << 32) || fx >= (int64_t{w} << 32) ||
                fy >= (int64_t{h} << 32))
                continue;
            const int ix = static_cast<int>(fx >> 32), iy = static_cast<int>(fy >> 32);
            row[x - region.left] = OverWhite(
                Bilinear(fetch(ix, iy), fetch(ix + 1, iy), fetch(ix, iy + 1), fetch(ix + 1, iy + 1), wx, wy));
        }
    }
    return out;
}

void RotateOnCanvas(TBitmap32& bitmap, float angleDegrees) {
    if (bitmap.Empty()) return;
    const CanvasSize size = RotatedCanvasSize(bitmap.Width(), bitmap.Height(), angleDegrees);
    const IntRect canvas{0, 0, RoundToInt(size.width), RoundToInt(size.height)};
    TBitmap32 turned = RotateRegion(bitmap, angleDegrees, canvas, canvas);
    bitmap = std::move(turned);
}

TBitmap32 Rotate90Clockwise(const TBitmap32& bitmap) {
    const int w = bitmap.Width(), h = bitmap.Height();
    TBitmap32 result(h, w);
    for (int y = 0; y < h; ++y) {
        const TColor32* in = bitmap.Row(y);
        for (int x = 0; x < w; ++x) result.Pixel(h - 1 - y, x) = in[x];
    }
    return result;
}

TBitmap32 Rotate90Anticlockwise(const TBitmap32& bitmap) {
    const int w = bitmap.Width(), h = bitmap.Height();
    TBitmap32 result(h, w);
    for (int y = 0; y < h; ++y) {
        const TColor32* in = bitmap.Row(y);
        for (int x = 0; x < w; ++x) result.Pixel(y, w - 1 - x) = in[x];
    }
    return result;
}

TBitmap32 Rotate180(const TBitmap32& bitmap) {
    TBitmap32 result = bitmap;
    std::reverse(result.Bits(), result.Bits() + result.PixelCount());
    return result;
}

}  // namespace lixora
