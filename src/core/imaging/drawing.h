#pragma once
// Lines, dashed lines and filled polygons on a TBitmap32.
#include <vector>

#include "core/imaging/bitmap32.h"

namespace lixora {

// A dash pattern of colour entries. Each drawn pixel takes the entry under the counter,
// then the counter advances by `step` entries (2 for the markers and the cut lines), so
// a pattern of 4 blue and 4 transparent entries gives 2 blue pixels, 2 untouched pixels.
// The counter runs on from one line to the next until Restart().
class StipplePen {
public:
    StipplePen(std::vector<TColor32> pattern, int step = 2) : pattern_(std::move(pattern)), step_(step) {}
    void Restart() { counter_ = 0; }
    TColor32 Next() {
        const TColor32 c = pattern_[counter_];
        counter_ = (counter_ + step_) % static_cast<int>(pattern_.size());
        return c;
    }

private:
    std::vector<TColor32> pattern_;
    int step_;
    int counter_ = 0;
};

// Repeats each colour `count` times: Dashes({{4, clBlue32}, {4, 0}}) is 4 blue, 4 transparent.
struct DashRun {
    int count;
    TColor32 color;
};
std::vector<TColor32> Dashes(std::initializer_list<DashRun> runs);

// Sets a pixel blended with `color` (its alpha is the weight); points off the bitmap are skipped.
void BlendPixelAt(TBitmap32& bitmap, int x, int y, TColor32 color);

// Solid lines, both ends included.
void DrawLine(TBitmap32& bitmap, int x1, int y1, int x2, int y2, TColor32 color);
// Dashed lines, both ends included, drawn from the first point towards the second.
void DrawLineStippled(TBitmap32& bitmap, int x1, int y1, int x2, int y2, StipplePen& pen);
void DrawHorzLineStippled(TBitmap32& bitmap, int x1, int y, int x2, StipplePen& pen);
void DrawVertLineStippled(TBitmap32& bitmap, int x, int y1, int y2, StipplePen& pen);

// Rectangle outline covering columns x1..x2−1 and rows y1..y2−1.
void FrameRect(TBitmap32& bitmap, int x1, int y1, int x2, int y2, TColor32 color);

struct PointF {
    double x = 0;
    double y = 0;
};

// Anti-aliased fill of a closed polygon with the even-odd rule; the colour is blended
// with a weight of its alpha times the pixel's coverage.
void FillPolygonAA(TBitmap32& bitmap, const std::vector<PointF>& polygon, TColor32 color);

}  // namespace lixora
