#pragma once
// What the brushes are built from: the round tip mask and its feathering, the Gaussian
// blur of the blur brush, the per-pixel maps of the sharpen, contrast and red-eye
// brushes, and the round outline that follows the pointer over the editor's view.
#include <vector>

#include "core/imaging/bitmap32.h"

namespace lixora {

// ---- Tip mask ---------------------------------------------------------------------

// The tip mask of size S and hardness h (0..100): an S × S white bitmap with a black,
// anti-aliased disc in the middle. With softness s = 100 − h the disc's radius is
// (S − (s/100)·(S/2)) / 2, so hardness 100 fills the whole tip and hardness 0 gives a disc
// half as wide; the disc is a 512-vertex polygon at angles k·6.28/511 (6.28, not 2π, so
// it closes with a short chord), its vertices rounded to 16.16 fixed point and filled
// even-odd. When s > 0 the mask is then feathered with FeatherBlur of radius s·S/270.
// Only the blue byte m is read by the brushes; the effect weight of a pixel is 255 − m.
// S below 1 gives an empty mask; h is clamped to 0..100.
TBitmap32 BuildTipMask(int size, int hardness);

// A Gaussian over a square window of radius n = ceil(r), sigma = r / 3.329042969, each
// byte (blue, green, red, alpha) separately: weighted mean of the neighbours inside the
// bitmap (those outside are left out of both sums), rounded to nearest, ties to even.
// `dst` takes the size of `src`. A radius of 0 or less copies `src`.
void FeatherBlur(const TBitmap32& src, TBitmap32& dst, double radius);

// ---- Gaussian blur (blur brush) ---------------------------------------------------

// The kernel of GaussianBlur: the 2·radius + 1 central weights w(100 + k), k = −radius ..
// radius, of the 201-weight single-precision Gaussian, renormalised to sum 1.
struct GaussianKernel {
    int radius = 0;
    std::vector<float> weights;  // 2·radius + 1 entries, weights[radius + k] = w(100 + k)
};
// Radius 16 for sigma 5, 2 for sigma 1: the tail is cut where its two sides together
// weigh less than 0.25 / (2·255).
GaussianKernel MakeGaussianKernel(double sigma);

// In place: every row, then every column, filtered with the kernel (edge pixels repeat)
// on blue, green and red; sums truncated to bytes (below 0 → 0, 255 or more → 255);
// alpha becomes 255.
void GaussianBlur(TBitmap32& bitmap, double sigma);

// ---- Per-pixel maps of the brushes ------------------------------------------------

// The 3 × 3 sharpening of the sharpen brush: for every pixel off the outermost ring and
// for red, green and blue, L = 8·centre − the 8 neighbours (from an unchanged copy),
// value = clamp(orig + Round(amount/1150 · L), 0, 255), alpha 255; the ring keeps its pixels.
void SharpenMap(TBitmap32& bitmap, int amount);

// The contrast map: c = (amount·|127 − v|) div 255 (truncating toward zero), v + c above
// 127, v − c otherwise, clamped to 0..255; alpha unchanged. With amount 100: 0 → 0,
// 64 → 40, 127 → 127, 128 → 128, 200 → 228, 255 → 255.
void ContrastMap(TBitmap32& bitmap, int amount);
// The same for one channel value.
int ContrastValue(int value, int amount);

// Hue, saturation and lightness, each 0..1. Pure greys have hue and saturation 0.
struct Hsl {
    double h = 0, s = 0, l = 0;
};
Hsl RgbToHsl(TColor32 color);
// Opaque colour of `hsl`; channels rounded to nearest, ties to even.
TColor32 HslToRgb(const Hsl& hsl);

// The saturation map: S' = max(0, min(1, S + S·amount/255)) with hue and lightness kept,
// alpha 255. Greys (S = 0) come back unchanged.
void SaturationMap(TBitmap32& bitmap, int amount);

// ---- The outline that follows the pointer -----------------------------------------

// One straight piece of the outline, in view pixels.
struct OutlineSegment {
    double x1, y1, x2, y2;
    TColor32 color;
};

// The round outline of radius R at (cx, cy): N = R + (R mod 2) + 4 segments alternating
// black and white (alpha 0xA0), the first black, from (cx + R, cy) round the circle, the
// angle step 2π/N taken in single precision and the ends in 16.16 fixed point. The view
// draws them as anti-aliased lines. A radius of 0 or less draws nothing.
std::vector<OutlineSegment> BrushOutlineSegments(int cx, int cy, int radius);

// Where the outline is and what the view has to repaint when it moves or changes size.
class TBrushOutline {
public:
    int CentreX() const { return cx_; }
    int CentreY() const { return cy_; }
    int Radius() const { return radius_; }

    // Nothing when (x, y) is the current centre; otherwise the square around the old
    // centre and the square around the new one, (c − R, c − R, c + R + 1, c + R + 1).
    std::vector<IntRect> SetCentre(int x, int y);
    // Stores r; the square around the centre with the new radius.
    std::vector<IntRect> SetRadius(int radius);
    std::vector<OutlineSegment> Segments() const { return BrushOutlineSegments(cx_, cy_, radius_); }

private:
    IntRect Square() const { return {cx_ - radius_, cy_ - radius_, cx_ + radius_ + 1, cy_ + radius_ + 1}; }
    int cx_ = 0, cy_ = 0, radius_ = 0;
};

}  // namespace lixora
