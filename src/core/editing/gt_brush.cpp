/*
 * Implements a retouch brush and its kinds. A tip mask sets, per pixel, how strongly a dab
 * applies, and the stamp, sized like the tip, holds what is laid down. source_ is a snapshot that
 * fills the stamp and serves as the pixel the combine callback works on. Dab has FillStamp fill
 * the stamp for each kind (a copy of the source, a fixed colour, a tiled pattern, or a copy then a
 * filter), then blends it into dest. StrokeTo walks a Bresenham line and dabs whenever the walk
 * lies at least `spacing` from the last dab, while DabTally counts dabs and gathers their area.
 * SetTipMask and SetSource come before any dab.
 */
#include "core/editing/gt_brush.h"

#include <cmath>
#include <cstdlib>

#include "core/editing/brush_auxiliaries.h"

namespace lixora {

// BlendCombine ignores its context pointer, so handing over `this` has no effect there.
TGTBrush::TGTBrush() : combineContext_(this) {}

void TGTBrush::SetTipMask(const TBitmap32& mask) {
    tipMask_ = mask;
    // The centre is the integer half: a width of 9 or 8 both give 4.
    centreX_ = mask.Width() / 2;
    centreY_ = mask.Height() / 2;
    PrepareStamp();
}

void TGTBrush::SetSource(const TBitmap32& image) { source_ = image; }

// Because the stamp is sized like the tip, the stampX and stampY offsets in Dab come out as 0.
void TGTBrush::PrepareStamp() { stamp_.SetSize(tipMask_.Width(), tipMask_.Height()); }

void TGTBrush::FillStamp(int x, int y) {
    stamp_.Fill(0);
    const int left = x - centreX_, top = y - centreY_;
    // The copy range is the overlap of the stamp with the source. Stamp pixels over no source stay
    // 0.
    const int fromJ = std::max(0, -left), toJ = std::min(stamp_.Width(), source_.Width() - left);
    const int fromI = std::max(0, -top), toI = std::min(stamp_.Height(), source_.Height() - top);
    for (int i = fromI; i < toI; ++i) {
        const TColor32* in = source_.Row(top + i) + left;
        TColor32* out = stamp_.Row(i);
        for (int j = fromJ; j < toJ; ++j) out[j] = in[j];
    }
}

TColor32 TGTBrush::BlendPixel(TColor32 a, TColor32 b, uint8_t weight) {
    if (a == b) return b;
    // Example: alpha 255 at weight 128 gives k 127 and rest 129. Even full alpha at weight 255
    // gives k 254, leaving 2/256 of b. The result keeps b's alpha.
    const uint32_t k = (AlphaOf(a) * weight) >> 8;
    if (k == 0) return b;
    const uint32_t rest = 256 - k;
    return (b & 0xFF000000u) | (((RedOf(a) * k + RedOf(b) * rest) >> 8) << 16) |
           (((GreenOf(a) * k + GreenOf(b) * rest) >> 8) << 8) | ((BlueOf(a) * k + BlueOf(b) * rest) >> 8);
}

void TGTBrush::BlendCombine(void*, TColor32 source, TColor32& destination, uint8_t weight) {
    destination = BlendPixel(source, destination, weight);
}

IntRect TGTBrush::DabArea(const TBitmap32& dest, int x, int y) const {
    const int left = x - centreX_, top = y - centreY_;
    IntRect area{std::max(left, 0), std::max(top, 0), std::min(left + tipMask_.Width(), dest.Width()),
                 std::min(top + tipMask_.Height(), dest.Height())};
    // A dab wholly off dest gives an empty rectangle, which DabTally::Add ignores.
    if (area.right <= area.left || area.bottom <= area.top) return {};
    return area;
}

void TGTBrush::Dab(TBitmap32& dest, int x, int y) {
    const int maskWidth = tipMask_.Width(), maskHeight = tipMask_.Height();
    const int left = x - centreX_, top = y - centreY_;
    // Stamp position of tip pixel (j, i): (stampX + j, stampY + i).
    const int stampX = stamp_.Width() / 2 - centreX_, stampY = stamp_.Height() / 2 - centreY_;
    // These ranges intersect the tip, dest, source and stamp, so every row pointer below stays in
    // bounds.
    const int fromJ = std::max({0, -left, -stampX});
    const int toJ = std::min({maskWidth, dest.Width() - left, source_.Width() - left, stamp_.Width() - stampX});
    const int fromI = std::max({0, -top, -stampY});
    const int toI = std::min({maskHeight, dest.Height() - top, source_.Height() - top, stamp_.Height() - stampY});
    // A dab that touches nothing changes nothing, whatever its stamp would hold.
    if (fromJ >= toJ || fromI >= toI) return;

    FillStamp(x, y);
    for (int i = fromI; i < toI; ++i) {
        const TColor32* mask = tipMask_.Row(i);
        const TColor32* stamp = stamp_.Row(stampY + i) + stampX;
        const TColor32* snapshot = source_.Row(top + i) + left;
        TColor32* out = dest.Row(top + i) + left;
        for (int j = fromJ; j < toJ; ++j) {
            // The mask's low byte is an inverse weight: 0 applies fully (weight 255), and 55 gives
            // weight 200.
            const uint32_t m = mask[j] & 0xFFu;
            if (m == 255) continue;  // weight 0 leaves the pixel as it is
            TColor32 t = snapshot[j];
            // The callback gets the stamp pixel as source and the snapshot pixel as destination,
            // at pressure_. Because each dab starts from source_ rather than from dest,
            // overlapping dabs move dest further toward the same target.
            if (combine_)
                combine_(combineContext_, stamp[j], t, pressure_);
            else
                t = stamp[j];
            out[j] = BlendPixel(t | 0xFF000000u, out[j], static_cast<uint8_t>(255 - m));
        }
    }
}

// ---- Kinds ------------------------------------------------------------------------

void TPaintBrush::SetColor(TColor32 color) {
    color_ = color;
    // The stamp is refilled at once, so the next dab uses the new colour.
    stamp_.Fill(color);
}

void TPaintBrush::PrepareStamp() {
    TGTBrush::PrepareStamp();
    // Resizing alone leaves the stamp unfilled, so the colour is laid in again.
    stamp_.Fill(color_);
}

// The stamp keeps the colour laid in by PrepareStamp or SetColor, so nothing is copied per dab.
void TPaintBrush::FillStamp(int, int) {}

void TPatternBrush::FillStamp(int x, int y) {
    stamp_.Fill(0);
    const int pw = pattern_.Width(), ph = pattern_.Height();
    if (pw == 0 || ph == 0) return;
    // The tiles are anchored to dest coordinates, so they line up across dabs. For example, x = −3
    // with pw 10 folds to the same column as x = 7. fold moves by one period only; values still
    // outside are left at the 0 fill by the checks that follow.
    const int ox = x % pw - centreX_, oy = y % ph - centreY_;  // % keeps the dividend's sign
    auto fold = [](int v, int size) { return v < 0 ? v + size : (v >= size ? v - size : v); };
    for (int i = 0; i < stamp_.Height(); ++i) {
        const int v = fold(oy + i, ph);
        if (v < 0 || v >= ph) continue;
        const TColor32* in = pattern_.Row(v);
        TColor32* out = stamp_.Row(i);
        for (int j = 0; j < stamp_.Width(); ++j) {
            const int u = fold(ox + j, pw);
            if (u >= 0 && u < pw) out[j] = in[u];
        }
    }
}

void TBlurBrush::FillStamp(int x, int y) {
    TGTBrush::FillStamp(x, y);
    // Example: amount 50 gives 4 · 50 / 100 + 1 = 3.
    GaussianBlur(stamp_, 4.0 * amount_ / 100 + 1);
}

void TSharpenBrush::FillStamp(int x, int y) {
    TGTBrush::FillStamp(x, y);
    SharpenMap(stamp_, amount_);
}

void TContrastBrush::FillStamp(int x, int y) {
    TGTBrush::FillStamp(x, y);
    ContrastMap(stamp_, amount_);
}

void TSaturationBrush::FillStamp(int x, int y) {
    TGTBrush::FillStamp(x, y);
    SaturationMap(stamp_, amount_);
}

// ---- Stroke walk ------------------------------------------------------------------

void DabTally::Add(IntRect area) {
    // Empty areas are ignored. The first non-empty area replaces the tally, and later ones widen
    // it to the bounding box, so {0,0,10,10} plus {20,5,30,8} gives {0,0,30,10}.
    if (area.Width() <= 0 || area.Height() <= 0) return;
    if (changed.Width() <= 0 || changed.Height() <= 0) {
        changed = area;
        return;
    }
    changed = {std::min(changed.left, area.left), std::min(changed.top, area.top), std::max(changed.right, area.right),
               std::max(changed.bottom, area.bottom)};
}

IntPoint StrokeTo(TGTBrush& brush, TBitmap32& dest, IntPoint last, IntPoint target, double spacing, DabTally* tally) {
    const int dx = target.x - last.x, dy = target.y - last.y;
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const int major = std::max(std::abs(dx), std::abs(dy)), minor = std::min(std::abs(dx), std::abs(dy));
    // The straight step runs along the major axis; the error term e decides between it and the
    // diagonal step.
    const IntPoint straight = std::abs(dy) > std::abs(dx) ? IntPoint{0, sy} : IntPoint{sx, 0};
    const IntPoint diagonal{sx, sy};
    // 64-bit error terms keep 2 · minor − 2 · major from overflowing on long strokes.
    long long e = 2LL * minor - major;
    IntPoint c = last, q = last;
    double d = 0;
    for (int step = 0; step <= major; ++step) {
        // The check comes before the move. At step 0, d is 0, so the start point is dabbed only
        // when spacing ≤ 0; at the last step c is the target, so the target itself can be dabbed.
        if (d >= spacing) {
            brush.Dab(dest, c.x, c.y);
            if (tally) {
                ++tally->dabs;
                tally->Add(brush.DabArea(dest, c.x, c.y));
            }
            q = c;
        }
        if (e < 0) {
            c = {c.x + straight.x, c.y + straight.y};
            e += 2LL * minor;
        } else {
            c = {c.x + diagonal.x, c.y + diagonal.y};
            e += 2LL * minor - 2LL * major;
        }
        const long long ex = c.x - q.x, ey = c.y - q.y;
        d = std::sqrt(static_cast<double>(ex * ex + ey * ey));
    }
    // Returns the last dabbed point, or `last` when none was made, so the next call keeps the
    // spacing. For example, (0,0) to (10,0) at spacing 4 dabs at (4,0) and (8,0) and returns
    // (8,0).
    return q;
}

}  // namespace lixora
