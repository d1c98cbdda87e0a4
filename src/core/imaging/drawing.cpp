#include "core/imaging/drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/imaging/pixel_ops.h"

namespace lixora {

std::vector<TColor32> Dashes(std::initializer_list<DashRun> runs) {
    std::vector<TColor32> pattern;
    for (const DashRun& run : runs) pattern.insert(pattern.end(), run.count, run.color);
    return pattern;
}

void BlendPixelAt(TBitmap32& bitmap, int x, int y, TColor32 color) {
    if (x < 0 || y < 0 || x >= bitmap.Width() || y >= bitmap.Height()) return;
    TColor32& p = bitmap.Pixel(x, y);
    p = BlendPixel(color, p);
}

namespace {
// Bresenham from (x1, y1) to (x2, y2), both ends included.
template <typename Plot>
void WalkLine(int x1, int y1, int x2, int y2, Plot plot) {
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        plot(x1, y1);
        if (x1 == x2 && y1 == y2) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}
}  // namespace

void DrawLine(TBitmap32& bitmap, int x1, int y1, int x2, int y2, TColor32 color) {
    WalkLine(x1, y1, x2, y2, [&](int x, int y) { BlendPixelAt(bitmap, x, y, color); });
}

void DrawLineStippled(TBitmap32& bitmap, int x1, int y1, int x2, int y2, StipplePen& pen) {
    WalkLine(x1, y1, x2, y2, [&](int x, int y) { BlendPixelAt(bitmap, x, y, pen.Next()); });
}

void DrawHorzLineStippled(TBitmap32& bitmap, int x1, int y, int x2, StipplePen& pen) {
    DrawLineStippled(bitmap, x1, y, x2, y, pen);
}

void DrawVertLineStippled(TBitmap32& bitmap, int x, int y1, int y2, StipplePen& pen) {
    DrawLineStippled(bitmap, x, y1, x, y2, pen);
}

void FrameRect(TBitmap32& bitmap, int x1, int y1, int x2, int y2, TColor32 color) {
    if (x2 <= x1 || y2 <= y1) return;
    for (int x = x1; x < x2; ++x) {
        BlendPixelAt(bitmap, x, y1, color);
        if (y2 - 1 != y1) BlendPixelAt(bitmap, x, y2 - 1, color);
    }
    for (int y = y1 + 1; y < y2 - 1; ++y) {
        BlendPixelAt(bitmap, x1, y, color);
        if (x2 - 1 != x1) BlendPixelAt(bitmap, x2 - 1, y, color);
    }
}

void FillPolygonAA(TBitmap32& bitmap, const std::vector<PointF>& polygon, TColor32 color) {
    if (polygon.size() < 3 || bitmap.Empty()) return;
    constexpr int kSubRows = 16;  // sub-scanlines per pixel row
    double minY = polygon[0].y, maxY = polygon[0].y;
    for (const PointF& p : polygon) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const int firstRow = std::max(0, static_cast<int>(std::floor(minY)));
    const int lastRow = std::min(bitmap.Height() - 1, static_cast<int>(std::ceil(maxY)));
    const int width = bitmap.Width();
    std::vector<float> coverage(static_cast<size_t>(width) + 1);
    std::vector<double> crossings;
    const uint32_t alpha = AlphaOf(color);

    for (int row = firstRow; row <= lastRow; ++row) {
        std::fill(coverage.begin(), coverage.end(), 0.0f);
        bool any = false;
        for (int sub = 0; sub < kSubRows; ++sub) {
            const double sy = row + (sub + 0.5) / kSubRows;
            crossings.clear();
            for (size_t i = 0, n = polygon.size(); i < n; ++i) {
                const PointF& a = polygon[i];
                const PointF& b = polygon[(i + 1) % n];
                if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy))
                    crossings.push_back(a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y));
            }
            std::sort(crossings.begin(), crossings.end());
            // Even-odd: inside between the first and second crossing, third and fourth, ...
            for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
                const double from = std::clamp(crossings[i], 0.0, static_cast<double>(width));
                const double to = std::clamp(crossings[i + 1], 0.0, static_cast<double>(width));
                if (to <= from) continue;
                any = true;
                const int fromPixel = static_cast<int>(from), toPixel = static_cast<int>(to);
                constexpr float share = 1.0f / kSubRows;
                if (fromPixel == toPixel) {
                    coverage[fromPixel] += static_cast<float>(to - from) * share;
                    continue;
                }
                coverage[fromPixel] += static_cast<float>(fromPixel + 1 - from) * share;
                for (int x = fromPixel + 1; x < toPixel; ++x) coverage[x] += share;
                coverage[toPixel] += static_cast<float>(to - toPixel) * share;
            }
        }
        if (!any) continue;
        TColor32* out = bitmap.Row(row);
        for (int x = 0; x < width; ++x) {
            const float c = std::min(coverage[x], 1.0f);
            if (c <= 0) continue;
            const uint32_t a = static_cast<uint32_t>(c * alpha + 0.5f);
            if (a == 0) continue;
            out[x] = BlendPixel((color & 0x00FFFFFFu) | (a << 24), out[x]);
        }
    }
}

}  // namespace lixora
