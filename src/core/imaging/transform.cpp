#include "core/imaging/transform.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// The same mix with 16-bit lanes: every channel's a·(256 − w) + b·w + 128 stays below
// 65536, so the lanes give exactly what the packed arithmetic above gives. `p` points at
// the top-left pixel of the four, `q` at the one below it; the right neighbours follow in
// memory.
inline TColor32 BilinearAt(const TColor32* p, const TColor32* q, uint32_t wx, uint32_t wy) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    const __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(q)), zero);
    const __m128i left = _mm_unpacklo_epi64(top, bottom);    // c00, c01
    const __m128i right = _mm_unpackhi_epi64(top, bottom);   // c10, c11
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i h = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(left, _mm_set1_epi16(static_cast<short>(256 - wx))),
                                    _mm_mullo_epi16(right, _mm_set1_epi16(static_cast<short>(wx)))),
                      half),
        8);
    const __m128i lower = _mm_unpackhi_epi64(h, h);
    const __m128i v = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(h, _mm_set1_epi16(static_cast<short>(256 - wy))),
                                    _mm_mullo_epi16(lower, _mm_set1_epi16(static_cast<short>(wy)))),
                      half),
        8);
    return static_cast<TColor32>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
}
#else
inline TColor32 BilinearAt(const TColor32* p, const TColor32* q, uint32_t wx, uint32_t wy) {
    return Bilinear(p[0], p[1], q[0], q[1], wx, wy);
}
#endif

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

namespace {

// The canvas geometry of a turn: source point of canvas pixel (x, y) in pixel-index
// space (the centre of pixel i at i).
struct TurnGeometry {
    int w, h;  // the whole picture
    double cosA, sinA, cx, cy, ccx, ccy;
    int canvasW, canvasH;
    TurnGeometry(int width, int height, float angleDegrees) : w(width), h(height) {
        const double a = angleDegrees * kPi / 180;
        cosA = std::cos(a);
        sinA = std::sin(a);
        const CanvasSize size = RotatedCanvasSize(w, h, angleDegrees);
        canvasW = RoundToInt(size.width);
        canvasH = RoundToInt(size.height);
        cx = w / 2.0;
        cy = h / 2.0;
        ccx = size.width / 2.0;
        ccy = size.height / 2.0;
    }
    double RowX(int y) const { return (0.5 - ccx) * cosA + (y + 0.5 - ccy) * sinA + cx - 0.5; }
    double RowY(int y) const { return -(0.5 - ccx) * sinA + (y + 0.5 - ccy) * cosA + cy - 0.5; }
};

// The canvas pixels worth computing: inside the region, the canvas and `keep`.
IntRect LiveRect(const TurnGeometry& g, IntRect region, IntRect keep) {
    return {std::max({region.left, keep.left, 0}), std::max({region.top, keep.top, 0}),
            std::min({region.right, keep.right, g.canvasW}), std::min({region.bottom, keep.bottom, g.canvasH})};
}

// The source pixels the canvas pixels `live` read, as rows and columns of the picture
// (clipped to it; empty when none). Two pixels of margin cover the bilinear neighbours and
// the fixed-point stepping.
IntRect SourceOf(const TurnGeometry& g, IntRect live) {
    if (g.w <= 0 || g.h <= 0 || live.left >= live.right || live.top >= live.bottom) return {};
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (int y : {live.top, live.bottom - 1})
        for (int x : {live.left, live.right - 1}) {
            const double sx = g.RowX(y) + x * g.cosA, sy = g.RowY(y) - x * g.sinA;
            minX = std::min(minX, sx);
            maxX = std::max(maxX, sx);
            minY = std::min(minY, sy);
            maxY = std::max(maxY, sy);
        }
    auto clampTo = [](double v, int hi) { return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(hi))); };
    return {clampTo(std::floor(minX) - 2, g.w), clampTo(std::floor(minY) - 2, g.h),
            clampTo(std::floor(maxX) + 4, g.w), clampTo(std::floor(maxY) + 4, g.h)};
}

// Canvas row y of the turn into `row` (the region's width; pixels outside `live` are left
// as they are). `rows[sy]` points at the pixel (partLeft, sy) of every picture row sy
// the row reads.
void TurnRow(const TurnGeometry& g, IntRect region, IntRect live, const TColor32* const* rows, int partLeft, int y,
             TColor32* row) {
    const int w = g.w, h = g.h;
    auto at = [&](int x, int sy) -> const TColor32* { return rows[sy] + (x - partLeft); };
    auto fetch = [&](int x, int sy) -> TColor32 {
        // Outside the picture: the nearest edge colour, fully transparent, so the
        // edge blends into the white canvas without a dark seam.
        if (x >= 0 && sy >= 0 && x < w && sy < h) return *at(x, sy);
        return *at(std::clamp(x, 0, w - 1), std::clamp(sy, 0, h - 1)) & 0x00FFFFFFu;
    };
    // Source positions in 32.32 fixed point, stepped along each canvas row from its
    // first pixel, so any part of a row gets the same positions as the whole row.
    constexpr double kOne = 4294967296.0;
    const int64_t stepX = std::llround(g.cosA * kOne), stepY = std::llround(-g.sinA * kOne);
    const int64_t limitX = static_cast<int64_t>(w - 1) << 32, limitY = static_cast<int64_t>(h - 1) << 32;
    int64_t fx = std::llround(g.RowX(y) * kOne) + stepX * live.left;
    int64_t fy = std::llround(g.RowY(y) * kOne) + stepY * live.left;
    for (int x = live.left; x < live.right; ++x, fx += stepX, fy += stepY) {
        const uint32_t wx = static_cast<uint32_t>((fx >> 24) & 0xFF);
        const uint32_t wy = static_cast<uint32_t>((fy >> 24) & 0xFF);
        if (fx >= 0 && fy >= 0 && fx < limitX && fy < limitY) {
            const int ix = static_cast<int>(fx >> 32), iy = static_cast<int>(fy >> 32);
            const TColor32 c = BilinearAt(at(ix, iy), at(ix, iy + 1), wx, wy);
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

TBitmap32 TurnPart(const TurnGeometry& g, const TBitmap32& part, int partLeft, int partTop, IntRect region,
                   IntRect keep) {
    const int outW = std::max(0, region.Width()), outH = std::max(0, region.Height());
    TBitmap32 out(outW, outH, clWhite32);
    const IntRect live = LiveRect(g, region, keep);
    if (part.Empty() || out.Empty() || live.left >= live.right || live.top >= live.bottom) return out;
    // Picture rows to the part's rows; the part holds every pixel a live canvas pixel reads.
    std::vector<const TColor32*> rows(static_cast<size_t>(g.h), nullptr);
    for (int y = 0; y < part.Height(); ++y)
        if (partTop + y >= 0 && partTop + y < g.h) rows[static_cast<size_t>(partTop + y)] = part.Row(y);
    auto turnRows = [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y) TurnRow(g, region, live, rows.data(), partLeft, y, out.Row(y - region.top));
    };
    // Rows are independent: a large part is shared out among the processor's cores.
    const int rowCount = live.bottom - live.top;
    const int64_t pixels = static_cast<int64_t>(rowCount) * (live.right - live.left);
    const int threads = pixels < (1 << 20) ? 1 : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    if (threads == 1) {
        turnRows(live.top, live.bottom);
        return out;
    }
    std::vector<std::thread> helpers;
    const int band = (rowCount + threads - 1) / threads;
    for (int t = 1; t < threads; ++t) {
        const int first = live.top + t * band, end = std::min(live.bottom, first + band);
        if (first < end) helpers.emplace_back(turnRows, first, end);
    }
    turnRows(live.top, std::min(live.bottom, live.top + band));
    for (std::thread& helper : helpers) helper.join();
    return out;
}

}  // namespace

TBitmap32 RotateRegion(const TBitmap32& bitmap, float angleDegrees, IntRect region, IntRect keep) {
    if (bitmap.Empty()) return TBitmap32(std::max(0, region.Width()), std::max(0, region.Height()), clWhite32);
    return TurnPart(TurnGeometry(bitmap.Width(), bitmap.Height(), angleDegrees), bitmap, 0, 0, region, keep);
}

IntRect RotateRegionSource(int width, int height, float angleDegrees, IntRect region, IntRect keep) {
    const TurnGeometry g(width, height, angleDegrees);
    return SourceOf(g, LiveRect(g, region, keep));
}

TBitmap32 RotateRegionOfPart(const TBitmap32& part, int partLeft, int partTop, int width, int height,
                             float angleDegrees, IntRect region, IntRect keep) {
    return TurnPart(TurnGeometry(width, height, angleDegrees), part, partLeft, partTop, region, keep);
}

struct RegionTurn::Geometry : TurnGeometry {
    using TurnGeometry::TurnGeometry;
};

RegionTurn::RegionTurn(int width, int height, float angleDegrees, IntRect region, IntRect keep)
    : geometry_(std::make_unique<Geometry>(width, height, angleDegrees)), region_(region) {
    live_ = LiveRect(*geometry_, region, keep);
    if (width <= 0 || height <= 0 || live_.left >= live_.right || live_.top >= live_.bottom)
        live_ = {region.left, region.top, region.left, region.top};
}

RegionTurn::~RegionTurn() = default;

IntRect RegionTurn::SourceRows(int y) const {
    if (y < live_.top || y >= live_.bottom) return {};
    return SourceOf(*geometry_, {live_.left, y, live_.right, y + 1});
}

void RegionTurn::Row(int y, const TColor32* const* rows, int partLeft, TColor32* out) const {
    std::fill(out, out + std::max(0, region_.Width()), clWhite32);
    if (y < live_.top || y >= live_.bottom) return;
    TurnRow(*geometry_, region_, live_, rows, partLeft, y, out);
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

TBitmap32 MirrorLeftRight(TBitmap32 bitmap) {
    for (int y = 0; y < bitmap.Height(); ++y) std::reverse(bitmap.Row(y), bitmap.Row(y) + bitmap.Width());
    return bitmap;
}

TBitmap32 MirrorTopBottom(TBitmap32 bitmap) {
    for (int top = 0, bottom = bitmap.Height() - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(bitmap.Row(top), bitmap.Row(top) + bitmap.Width(), bitmap.Row(bottom));
    return bitmap;
}

}  // namespace lixora
