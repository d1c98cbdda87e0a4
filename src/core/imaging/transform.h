#pragma once
// Geometric transforms of whole bitmaps.
#include <memory>

#include "core/imaging/bitmap32.h"

namespace lixora {

// The canvas size that holds a W × H picture turned by `angleDegrees`:
// W' = |W·cos a| + |H·sin a|, H' = |W·sin a| + |H·cos a| as 32-bit floats.
struct CanvasSize {
    float width = 0;
    float height = 0;
};
CanvasSize RotatedCanvasSize(int width, int height, float angleDegrees);

// Turns `bitmap` in place about its centre by `angleDegrees`, clockwise on the screen, onto
// a white canvas of round(W') × round(H') pixels (draft sampling: bilinear). Canvas pixels
// outside the turned picture stay opaque white; the picture's edges are blended with it.
void RotateOnCanvas(TBitmap32& bitmap, float angleDegrees);

// The part `region` of the canvas RotateOnCanvas would make of `bitmap`, pixel for pixel
// the same, without turning the rest. Pixels of `region` outside the canvas, or outside
// `keep` (canvas coordinates), are opaque white.
TBitmap32 RotateRegion(const TBitmap32& bitmap, float angleDegrees, IntRect region, IntRect keep);

// The pixels of a width × height picture that RotateRegion reads for `region` and `keep`
// (clipped to the picture; empty when none).
IntRect RotateRegionSource(int width, int height, float angleDegrees, IntRect region, IntRect keep);

// RotateRegion of a width × height picture of which only `part` is at hand, its top-left
// pixel being the picture's (partLeft, partTop). The part must hold RotateRegionSource.
TBitmap32 RotateRegionOfPart(const TBitmap32& part, int partLeft, int partTop, int width, int height,
                             float angleDegrees, IntRect region, IntRect keep);

// RotateRegion one canvas row at a time, for a picture that arrives in bands of rows:
// each row reads only the picture rows SourceRows names, through a table of row pointers.
class RegionTurn {
public:
    RegionTurn(int width, int height, float angleDegrees, IntRect region, IntRect keep);
    ~RegionTurn();
    RegionTurn(const RegionTurn&) = delete;
    RegionTurn& operator=(const RegionTurn&) = delete;

    // The canvas rows and columns that read the picture (inside the region, the canvas
    // and `keep`); the region's other pixels are white. Empty when none.
    IntRect Live() const { return live_; }
    // The picture pixels canvas row y reads, as RotateRegionSource gives them for that row
    // alone; empty for a row outside Live().
    IntRect SourceRows(int y) const;
    // Canvas row y (region coordinates plus region.top) into `out`, region.Width() pixels,
    // pixel for pixel as RotateRegion makes it. `rows[sy] + (x − partLeft)` is the
    // picture's pixel (x, sy) for every pixel SourceRows(y) names.
    void Row(int y, const TColor32* const* rows, int partLeft, TColor32* out) const;

private:
    struct Geometry;
    std::unique_ptr<Geometry> geometry_;
    IntRect region_, live_;
};

// Exact quarter turns (width and height swap for 90 and 270).
TBitmap32 Rotate90Clockwise(const TBitmap32& bitmap);      // the top row becomes the right column
TBitmap32 Rotate90Anticlockwise(const TBitmap32& bitmap);  // the top row becomes the left column
TBitmap32 Rotate180(const TBitmap32& bitmap);

// Mirror images (the size stays).
TBitmap32 MirrorLeftRight(TBitmap32 bitmap);  // the left column becomes the right column
TBitmap32 MirrorTopBottom(TBitmap32 bitmap);  // the top row becomes the bottom row

}  // namespace lixora
