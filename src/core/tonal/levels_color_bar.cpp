/*
 * Keeps 256 colour triples, stored blue, green, red, and paints them as a gradient into a bitmap's
 * colour bits while each pixel keeps its alpha. SetChannel fills the triples with a ramp of one
 * colour, or grey. SetTables copies them from three level tables. A horizontal Draw paints every
 * row the first time and only the upper half of the rows afterwards, and records this in the
 * drawn-once flag. DrawWhole always paints every row and leaves the flag alone.
 */
#include "core/tonal/levels_color_bar.h"

namespace lixora {

TGimpColorBar32::TGimpColorBar32() { SetChannel(0); }

void TGimpColorBar32::SetChannel(int channel) {
    const bool red = channel == 1, green = channel == 2, blue = channel == 3;
    const bool grey = !red && !green && !blue;
    for (size_t i = 0; i < 256; ++i) {
        const auto level = static_cast<uint8_t>(i);
        triples_[i] = {static_cast<uint8_t>(grey || blue ? level : 0), static_cast<uint8_t>(grey || green ? level : 0),
                       static_cast<uint8_t>(grey || red ? level : 0)};
    }
}

void TGimpColorBar32::SetTables(const std::array<uint8_t, 256>& red, const std::array<uint8_t, 256>& green,
                                const std::array<uint8_t, 256>& blue) {
    for (size_t i = 0; i < 256; ++i) triples_[i] = {blue[i], green[i], red[i]};
}

TColor32 TGimpColorBar32::LevelColor(int level) const {
    // The mask wraps any int into the table, so 256 reads level 0 and −1 reads 255.
    const auto& t = triples_[static_cast<size_t>(level & 0xFF)];
    return Color32(t[2], t[1], t[0]);
}

void TGimpColorBar32::Paint(TBitmap32& bitmap, int rows) {
    const int width = bitmap.Width(), height = bitmap.Height();
    if (width <= 0 || height <= 0) return;
    if (orientation_ == Orientation::Horizontal) {
        for (int y = 0; y < rows; ++y) {
            TColor32* row = bitmap.Row(y);
            for (int x = 0; x < width; ++x) {
                // The 64-bit product keeps x·256 from overflowing. With width 100, x = 99 gives
                // 253, so level 255 appears only on bars at least 256 wide.
                const int level = static_cast<int>(static_cast<int64_t>(x) * 256 / width);
                row[x] = (row[x] & 0xFF000000u) | (LevelColor(level) & 0x00FFFFFFu);
            }
        }
    } else {
        for (int y = 0; y < height; ++y) {
            // This branch ignores `rows`. The top row is 255, and with height 12 the bottom row (y
            // = 11) is 255 − 234 = 21.
            const int level = 255 - static_cast<int>(static_cast<int64_t>(y) * 256 / height);
            const TColor32 color = LevelColor(level) & 0x00FFFFFFu;
            TColor32* row = bitmap.Row(y);
            for (int x = 0; x < width; ++x) row[x] = (row[x] & 0xFF000000u) | color;
        }
    }
}

void TGimpColorBar32::Draw(TBitmap32& bitmap) {
    if (orientation_ == Orientation::Horizontal) {
        Paint(bitmap, drawnOnce_ ? bitmap.Height() / 2 : bitmap.Height());
        drawnOnce_ = true;
    } else {
        Paint(bitmap, bitmap.Height());
    }
}

void TGimpColorBar32::DrawWhole(TBitmap32& bitmap) { Paint(bitmap, bitmap.Height()); }

}  // namespace lixora
