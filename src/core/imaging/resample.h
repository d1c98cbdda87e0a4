#pragma once
// Stretching bitmaps.
#include <memory>
#include <string_view>
#include <vector>

#include "core/imaging/bitmap32.h"

namespace lixora {

enum class Resampler {
    Nearest,  // nearest neighbour
    Draft,    // area averaging when reducing, bilinear when enlarging (per axis)
};

// A new bitmap of width × height holding `source` stretched over it. All four channels
// are resampled alike (no premultiplication), so a fully opaque picture stays opaque.
TBitmap32 Stretch(const TBitmap32& source, int width, int height, Resampler resampler);

// The draft resampler one target row at a time, for a source that arrives row by row:
// target row y reads the source rows [FirstSourceRow(y), EndSourceRow(y)), which never
// move back from one target row to the next.
class DraftRowScaler {
public:
    DraftRowScaler(int sourceWidth, int sourceHeight, int width, int height);
    ~DraftRowScaler();
    DraftRowScaler(const DraftRowScaler&) = delete;
    DraftRowScaler& operator=(const DraftRowScaler&) = delete;

    int FirstSourceRow(int y) const;
    int EndSourceRow(int y) const;
    // The caller's working line, kept between rows so it is allocated once.
    using Line = std::vector<uint32_t>;
    // Target row y into `out` (width pixels), pixel for pixel as Stretch makes it;
    // `sourceRows[sy]` is source row sy for every row y reads.
    void Row(int y, const TColor32* const* sourceRows, Line& line, TColor32* out) const;

private:
    struct Taps;
    std::unique_ptr<Taps> taps_;
    int sourceWidth_, width_;
};

// Resizes `bitmap` in place. -1 for the width or the height keeps the proportions:
// w := round(h × W / H) or h := round(w / (W / H)). `resamplerName` is "Nearest" or
// "Biline" (the draft resampler); any other name means "Nearest".
void ResampleTo(TBitmap32& bitmap, int width, std::string_view resamplerName, int height);

}  // namespace lixora
