/*
 * Builds and processes the bitmaps behind a brush: a round tip mask, a feathering blur, a
 * separable Gaussian blur, per-pixel sharpen, contrast and saturation maps, and the outline drawn
 * around the cursor. BuildTipMask fills an anti-aliased disc and, when the tip is soft, passes it
 * through FeatherBlur. GaussianBlur gets its weights from MakeGaussianKernel and runs one LineBlur
 * over every row, then over every column. SaturationMap converts each colour through RgbToHsl and
 * back through HslToRgb. TBrushOutline's setters return the squares that need repainting when the
 * centre or radius changes.
 */
#include "core/editing/brush_auxiliaries.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "core/imaging/drawing.h"
#include "core/imaging/rounding.h"

namespace lixora {

namespace {

// A coordinate as 16.16 fixed point holds it: rounded to 1/65536, halves to even.
double ToFixedPoint(double v) { return static_cast<double>(RoundHalfEven(v * 65536.0)) / 65536.0; }

// One byte of every pixel (shift 0 blue, 8 green, 16 red, 24 alpha) as doubles.
std::vector<double> ChannelPlane(const TBitmap32& bitmap, int shift) {
    std::vector<double> plane(bitmap.PixelCount());
    const TColor32* p = bitmap.Bits();
    for (size_t i = 0; i < plane.size(); ++i) plane[i] = static_cast<double>((p[i] >> shift) & 0xFFu);
    return plane;
}

}  // namespace

// ---- Tip mask ---------------------------------------------------------------------

TBitmap32 BuildTipMask(int size, int hardness) {
    TBitmap32 mask;
    // A size below 1 yields an empty bitmap, which FeatherBlur and the other functions here treat
    // as nothing to do.
    if (size < 1) return mask;
    hardness = std::clamp(hardness, 0, 100);
    // Black disc on white; hardness outside 0..100 is clamped first, so softness stays within
    // 0..100.
    mask.SetSize(size, size, clWhite32);
    const int softness = 100 - hardness;
    const double s = size;
    const double centre = s / 2;
    // The disc radius shrinks with softness. For size 100: hardness 100 gives a = 50, hardness 50
    // gives (100 − 25) / 2 = 37.5, and hardness 0 gives 25.
    const double a = (s - (softness / 100.0) * (s / 2)) / 2;
    constexpr int kVertices = 512;
    std::vector<PointF> polygon(kVertices);
    for (int k = 0; k < kVertices; ++k) {
        const double t = k * 6.28 / 511;
        // Vertices are snapped to 16.16 fixed point through ToFixedPoint before the polygon is
        // filled.
        polygon[k] = {ToFixedPoint(centre + a * std::cos(t)), ToFixedPoint(centre + a * std::sin(t))};
    }
    FillPolygonAA(mask, polygon, clBlack32);
    if (softness > 0) {
        TBitmap32 feathered;
        // Feather radius grows with both softness and size. For size 100 and softness 50 it is
        // 50·100/270 ≈ 18.5 pixels.
        FeatherBlur(mask, feathered, softness * s / 270);
        mask = std::move(feathered);
    }
    return mask;
}

void FeatherBlur(const TBitmap32& src, TBitmap32& dst, double radius) {
    // The negated test also catches a NaN radius. In that case, as with an empty source, dst
    // becomes an unchanged copy.
    if (!(radius > 0) || src.Empty()) {
        dst = src;
        return;
    }
    const int width = src.Width(), height = src.Height();
    // n taps lie on each side of the centre. A radius of 18.5 gives n = 19 and sigma ≈ 5.56. The g
    // values are not normalised here; the division in the vertical pass does that.
    const int n = static_cast<int>(std::ceil(radius));
    const double sigma = radius / 3.329042969;
    std::vector<double> g(static_cast<size_t>(n) + 1);
    for (int k = 0; k <= n; ++k) g[k] = std::exp(-static_cast<double>(k) * k / (2 * sigma * sigma));

    // The weight g(|dx|)·g(|dy|) factors and the neighbours inside the bitmap form a
    // rectangle, so both sums of the square window are a row pass times a column pass.
    auto windowSum = [&](int at, int length) {
        double sum = 0;
        for (int d = -n; d <= n; ++d)
            if (at + d >= 0 && at + d < length) sum += g[std::abs(d)];
        return sum;
    };
    // Near an edge the window is cut short, so each output is divided by the weight actually
    // present. With n = 2 at x = 0 that is g0 + g1 + g2, not the full g0 + 2g1 + 2g2.
    std::vector<double> columnWeight(width), rowWeight(height);
    for (int x = 0; x < width; ++x) columnWeight[x] = windowSum(x, width);
    for (int y = 0; y < height; ++y) rowWeight[y] = windowSum(y, height);

    dst.SetSize(width, height);
    // Scratch buffer for the horizontal pass, reused by every channel that is computed.
    std::vector<double> across(src.PixelCount());
    std::array<std::vector<double>, 4> planes;
    std::array<std::vector<uint8_t>, 4> results;
    for (int channel = 0; channel < 4; ++channel) {
        // Shift 0 is blue and 24 is alpha, so results[0] holds blue and results[3] holds alpha.
        planes[channel] = ChannelPlane(src, channel * 8);
        // A channel equal to one done before (the mask's grey) gives the same bytes.
        int same = -1;
        for (int earlier = 0; earlier < channel && same < 0; ++earlier)
            if (planes[earlier] == planes[channel]) same = earlier;
        if (same >= 0) {
            results[channel] = results[same];
        } else {
            const std::vector<double>& v = planes[channel];
            // Horizontal pass: d is clipped to the row, so no sample outside the bitmap is read.
            for (int y = 0; y < height; ++y) {
                const double* in = v.data() + static_cast<size_t>(y) * width;
                double* out = across.data() + static_cast<size_t>(y) * width;
                for (int x = 0; x < width; ++x) {
                    double sum = 0;
                    const int from = std::max(-n, -x), to = std::min(n, width - 1 - x);
                    for (int d = from; d <= to; ++d) sum += g[std::abs(d)] * in[x + d];
                    out[x] = sum;
                }
            }
            std::vector<uint8_t>& result = results[channel];
            result.resize(src.PixelCount());
            std::vector<double> column(width);
            // Vertical pass over the horizontal sums, again clipped at the top and bottom rows.
            for (int y = 0; y < height; ++y) {
                std::fill(column.begin(), column.end(), 0.0);
                const int from = std::max(-n, -y), to = std::min(n, height - 1 - y);
                for (int d = from; d <= to; ++d) {
                    const double w = g[std::abs(d)];
                    const double* row = across.data() + static_cast<size_t>(y + d) * width;
                    for (int x = 0; x < width; ++x) column[x] += w * row[x];
                }
                uint8_t* out = result.data() + static_cast<size_t>(y) * width;
                for (int x = 0; x < width; ++x)
                    out[x] = ClampByte(static_cast<int>(RoundHalfEven(column[x] / (columnWeight[x] * rowWeight[y]))));
            }
        }
    }
    TColor32* out = dst.Bits();
    // Color32 takes red, green, blue and alpha, hence the reordering from the blue-first result
    // indices.
    for (size_t i = 0, count = dst.PixelCount(); i < count; ++i)
        out[i] = Color32(results[2][i], results[1][i], results[0][i], results[3][i]);
}

// ---- Gaussian blur ----------------------------------------------------------------

GaussianKernel MakeGaussianKernel(double sigma) {
    // Samples the Gaussian on a fixed 201-point grid and normalises it to sum 1. Then, from radius
    // 100 inward, it drops symmetric outer pairs while their accumulated weight is below 0.25/510
    // and the radius is above 1. The kept weights are renormalised so they sum to 1.
    constexpr int kMaxRadius = 100;
    std::array<float, 2 * kMaxRadius + 1> w{};
    double sum = 0;
    for (int i = 0; i <= 2 * kMaxRadius; ++i) {
        // Needs sigma > 0; GaussianBlur returns before calling this otherwise.
        const double t = (i - kMaxRadius) / sigma;
        w[i] = static_cast<float>(std::exp(-t * t / 2));
        sum += w[i];
    }
    for (float& weight : w) weight = static_cast<float>(weight / sum);

    double tail = 0;
    int radius = kMaxRadius;
    while (tail < 0.25 / (2 * 255) && radius > 1) {
        tail += 2.0 * w[kMaxRadius + radius];
        --radius;
    }
    double central = 0;
    for (int k = -radius; k <= radius; ++k) central += w[kMaxRadius + k];
    GaussianKernel kernel;
    kernel.radius = radius;
    kernel.weights.resize(2 * radius + 1);
    for (int k = -radius; k <= radius; ++k)
        kernel.weights[radius + k] = static_cast<float>(w[kMaxRadius + k] / central);
    return kernel;
}

namespace {

// out(p) = Σ over k = −r..r of w(k)·in(clamp(p − k)) for one line of `length` values read
// with `stride`, summed in the order of k; bytes by truncation.
class LineBlur {
public:
    explicit LineBlur(const GaussianKernel& kernel) : kernel_(kernel) {}

    // Filters blue, green and red of `length` pixels from `line` (step `stride`) in place.
    void Run(TColor32* line, int length, size_t stride) {
        // Edge pixels are repeated r times on each side. For length 5 and r = 2, the padded
        // entries map to pixels 0,0,0,1,2,3,4,4,4.
        const int r = kernel_.radius;
        padded_.resize(static_cast<size_t>(length) + 2 * r);
        sums_.resize(length);
        outputs_.resize(length);
        for (int channel = 0; channel < 3; ++channel) {
            const int shift = channel * 8;
            for (int i = 0; i < length + 2 * r; ++i) {
                const int p = std::clamp(i - r, 0, length - 1);
                padded_[i] = static_cast<double>((line[p * stride] >> shift) & 0xFFu);
            }
            std::fill(sums_.begin(), sums_.end(), 0.0);
            for (int k = -r; k <= r; ++k) {
                const double w = kernel_.weights[r + k];
                // Shifting the pointer by r − k lets the inner loop add w(k)·in(p − k) for all p
                // without index arithmetic.
                const double* in = padded_.data() + r - k;  // in[p] = value at p − k
                for (int p = 0; p < length; ++p) sums_[p] += w * in[p];
            }
            for (int p = 0; p < length; ++p) {
                const double v = sums_[p];
                // Truncation toward zero after clamping, not rounding, so a sum of 254.9 gives
                // 254.
                const uint32_t byte = v < 0 ? 0u : (v >= 255 ? 255u : static_cast<uint32_t>(v));
                // The blue pass starts each word with alpha 255 and the later channels OR into it,
                // so every filtered pixel comes out opaque.
                outputs_[p] = (channel == 0 ? 0xFF000000u : outputs_[p]) | (byte << shift);
            }
        }
        // Pixels are written back only after all three channels have read the original line.
        for (int p = 0; p < length; ++p) line[p * stride] = outputs_[p];
    }

private:
    // Held by reference: the kernel must outlive the LineBlur, as the local kernel in GaussianBlur
    // does.
    const GaussianKernel& kernel_;
    std::vector<double> padded_, sums_;
    std::vector<TColor32> outputs_;
};

}  // namespace

void GaussianBlur(TBitmap32& bitmap, double sigma) {
    if (bitmap.Empty() || !(sigma > 0)) return;
    const GaussianKernel kernel = MakeGaussianKernel(sigma);
    LineBlur blur(kernel);
    const int width = bitmap.Width(), height = bitmap.Height();
    // Rows are blurred in place first. The columns below then read these blurred rows, which gives
    // the full 2-D separable blur.
    for (int y = 0; y < height; ++y) blur.Run(bitmap.Row(y), width, 1);
    // Columns through a copy: gathered into one line, filtered, written back.
    std::vector<TColor32> column(height);
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) column[y] = bitmap.Pixel(x, y);
        blur.Run(column.data(), height, 1);
        for (int y = 0; y < height; ++y) bitmap.Pixel(x, y) = column[y];
    }
}

// ---- Per-pixel maps ---------------------------------------------------------------

void SharpenMap(TBitmap32& bitmap, int amount) {
    const int width = bitmap.Width(), height = bitmap.Height();
    // Images smaller than 3×3 have no interior pixel. The one-pixel border is never changed.
    if (width < 3 || height < 3) return;
    // Round(f·L) for every L the kernel can give: −2040..2040.
    constexpr int kMaxL = 8 * 255;
    // Example: amount 115 gives f = 0.1. A centre of 200 with ring 8·100 gives L = 800, adding 80
    // for 280, which is clamped to 255.
    const double f = amount / 1150.0;
    std::vector<int> rounded(2 * kMaxL + 1);
    for (int l = -kMaxL; l <= kMaxL; ++l) rounded[l + kMaxL] = static_cast<int>(RoundHalfEven(f * l));

    // Neighbours are read from this copy, so already sharpened pixels never feed later ones.
    const TBitmap32 original = bitmap;
    for (int y = 1; y < height - 1; ++y) {
        const TColor32* above = original.Row(y - 1);
        const TColor32* row = original.Row(y);
        const TColor32* below = original.Row(y + 1);
        TColor32* out = bitmap.Row(y);
        for (int x = 1; x < width - 1; ++x) {
            // Output alpha is forced to 255.
            TColor32 result = 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8) {
                auto v = [shift](TColor32 c) { return static_cast<int>((c >> shift) & 0xFFu); };
                const int centre = v(row[x]);
                const int ring = v(above[x - 1]) + v(above[x]) + v(above[x + 1]) + v(row[x - 1]) + v(row[x + 1]) +
                                 v(below[x - 1]) + v(below[x]) + v(below[x + 1]);
                const int l = 8 * centre - ring;
                result |= static_cast<TColor32>(ClampByte(centre + rounded[l + kMaxL])) << shift;
            }
            out[x] = result;
        }
    }
}

int ContrastValue(int value, int amount) {
    // Pushes values away from 127. Value 200 with amount 100 gives c = 7300/255 = 28, so 228.
    // Value 27 gives c = 39, so −12, clamped to 0. Value 127 stays put.
    const int c = (amount * std::abs(127 - value)) / 255;  // C++ division truncates toward zero
    return value > 127 ? std::clamp(value + c, 0, 255) : std::clamp(value - c, 0, 255);
}

void ContrastMap(TBitmap32& bitmap, int amount) {
    std::array<uint32_t, 256> table;
    for (int v = 0; v < 256; ++v) table[v] = static_cast<uint32_t>(ContrastValue(v, amount));
    TColor32* p = bitmap.Bits();
    for (size_t i = 0, n = bitmap.PixelCount(); i < n; ++i) {
        const TColor32 c = p[i];
        // Alpha is kept; the three colour bytes go through the same 256-entry table.
        p[i] = (c & 0xFF000000u) | (table[RedOf(c)] << 16) | (table[GreenOf(c)] << 8) | table[BlueOf(c)];
    }
}

// Lightness, saturation and hue all come out in 0..1. Hue is the position on the colour wheel
// divided by 6 sectors.
Hsl RgbToHsl(TColor32 color) {
    const double r = RedOf(color) / 255.0, g = GreenOf(color) / 255.0, b = BlueOf(color) / 255.0;
    const double maxC = std::max({r, g, b}), minC = std::min({r, g, b});
    Hsl hsl;
    hsl.l = (maxC + minC) / 2;
    if (maxC == minC) return hsl;  // grey: no hue, no saturation
    const double d = maxC - minC;
    hsl.s = hsl.l < 0.5 ? d / (maxC + minC) : d / (2 - maxC - minC);
    double h;
    if (r == maxC)
        h = (g - b) / d;
    else if (g == maxC)
        h = 2 + (b - r) / d;
    else
        h = 4 + (r - g) / d;
    h /= 6;
    // Hues from the red sector with b > g come out negative and are wrapped into 0..1.
    if (h < 0) h += 1;
    hsl.h = h;
    return hsl;
}

TColor32 HslToRgb(const Hsl& hsl) {
    auto toByte = [](double v) { return static_cast<uint32_t>(ClampByte(static_cast<int>(RoundHalfEven(v * 255)))); };
    if (hsl.s <= 0) {
        const uint32_t v = toByte(hsl.l);
        return Color32(v, v, v);
    }
    const double m2 = hsl.l <= 0.5 ? hsl.l * (1 + hsl.s) : hsl.l + hsl.s - hsl.l * hsl.s;
    const double m1 = 2 * hsl.l - m2;
    auto channel = [m1, m2](double hue) {
        // Keeps only the fractional part, so the ±1/3 offsets below wrap around the wheel.
        hue -= std::floor(hue);
        if (6 * hue < 1) return m1 + (m2 - m1) * hue * 6;
        if (2 * hue < 1) return m2;
        if (3 * hue < 2) return m1 + (m2 - m1) * (2.0 / 3 - hue) * 6;
        return m1;
    };
    return Color32(toByte(channel(hsl.h + 1.0 / 3)), toByte(channel(hsl.h)), toByte(channel(hsl.h - 1.0 / 3)));
}

void SaturationMap(TBitmap32& bitmap, int amount) {
    TColor32* p = bitmap.Bits();
    // Photos repeat colours from pixel to pixel: keep the last conversion.
    TColor32 lastIn = 0, lastOut = 0;
    bool haveLast = false;
    for (size_t i = 0, n = bitmap.PixelCount(); i < n; ++i) {
        // The cache key ignores alpha. The stored pixel is HslToRgb's result whole, so the
        // original alpha byte is not carried over.
        const TColor32 rgb = p[i] & 0x00FFFFFFu;
        if (!haveLast || rgb != lastIn) {
            Hsl hsl = RgbToHsl(rgb);
            // Scales saturation by 1 + amount/255 and clamps it to 0..1. Amount −255 gives grey,
            // and 255 doubles it.
            hsl.s = std::max(0.0, std::min(1.0, hsl.s + hsl.s * amount / 255));
            lastIn = rgb;
            lastOut = HslToRgb(hsl);
            haveLast = true;
        }
        p[i] = lastOut;
    }
}

// ---- Outline ----------------------------------------------------------------------

std::vector<OutlineSegment> BrushOutlineSegments(int cx, int cy, int radius) {
    std::vector<OutlineSegment> segments;
    if (radius <= 0) return segments;
    // For radius 7 this gives 7 + 1 + 4 = 12 segments, and for radius 10 it gives 14. Any positive
    // radius yields an even count, so the alternating pens pair up all the way round.
    const int count = radius + radius % 2 + 4;
    const float step = static_cast<float>(2 * M_PI / count);
    TColor32 pen = 0xA0FFFFFFu;
    // The first segment starts at angle 0; its start point is not snapped to fixed point, unlike
    // the ends that follow.
    double x = cx + radius, y = cy;
    segments.reserve(count);
    for (int i = 1; i <= count; ++i) {
        // Flips the colour bytes between white and black while alpha stays 0xA0. The first segment
        // is black, the next white, and so on.
        pen = ((pen ^ 0x00FFFFFFu) & 0x00FFFFFFu) | 0xA0000000u;
        const double angle = i * static_cast<double>(step);
        const double nx = ToFixedPoint(cx + radius * std::cos(angle));
        const double ny = ToFixedPoint(cy + radius * std::sin(angle));
        segments.push_back({x, y, nx, ny, pen});
        x = nx;
        y = ny;
    }
    return segments;
}

std::vector<IntRect> TBrushOutline::SetCentre(int x, int y) {
    // An unchanged centre needs no repaint.
    if (x == cx_ && y == cy_) return {};
    // Both the square around the old centre and the one around the new centre are returned for
    // repainting.
    std::vector<IntRect> changed = {Square()};
    cx_ = x;
    cy_ = y;
    changed.push_back(Square());
    return changed;
}

std::vector<IntRect> TBrushOutline::SetRadius(int radius) {
    radius_ = radius;
    return {Square()};
}

}  // namespace lixora
