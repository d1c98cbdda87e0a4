#pragma once
// The colour bar of the levels dialog: 256 colours painted across a strip, either a
// plain gradient of one channel or the colours of three level tables.
#include <array>
#include <cstdint>

#include "core/imaging/bitmap32.h"

namespace lixora {

// The gradient strip under the histogram: 256 colours, painted across a bitmap.
class TGimpColorBar32 {
public:
    enum class Orientation : uint8_t { Horizontal = 0, Vertical = 1 };

    TGimpColorBar32();

    // A plain gradient: black to red (1), green (2), blue (3), or white (any other).
    void SetChannel(int channel);
    // The three tables as the colours of the 256 levels.
    void SetTables(const std::array<uint8_t, 256>& red, const std::array<uint8_t, 256>& green,
                   const std::array<uint8_t, 256>& blue);

    // Horizontal: column j takes level j·256 div width, every pixel keeping its alpha;
    // once a horizontal bar has been drawn, later draws paint only the upper half of the
    // rows. Vertical: row j from the top takes level 255 − j·256 div height.
    void Draw(TBitmap32& bitmap);
    // Every row, whether or not the bar was drawn before; the drawn-once flag is left as
    // it was.
    void DrawWhole(TBitmap32& bitmap);

    bool DrawnOnce() const { return drawnOnce_; }
    Orientation GetOrientation() const { return orientation_; }
    void SetOrientation(Orientation orientation) { orientation_ = orientation; }
    // The colour of a level, opaque.
    TColor32 LevelColor(int level) const;

private:
    void Paint(TBitmap32& bitmap, int rows);

    bool drawnOnce_ = false;
    Orientation orientation_ = Orientation::Horizontal;
    std::array<std::array<uint8_t, 3>, 256> triples_{};  // blue, green, red
};

}  // namespace lixora
