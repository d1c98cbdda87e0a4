#pragma once
// The channel histogram of the levels tool and its 256 × 256 picture.
//
// After Calculate the histogram holds four channels of 256 counts: 0 value (the
// maximum of red, green and blue of each pixel), 1 red, 2 green, 3 blue; alpha is not
// counted. Queries for a channel that is not held give 0. Counts are doubles, so no
// picture is large enough to overflow them.
#include <cstdint>
#include <vector>

#include "core/imaging/bitmap32.h"

namespace lixora {

enum class HistogramScale : uint8_t { Linear = 0, Logarithmic = 1 };

class TGimpHistogram32 {
public:
    static constexpr int kPictureSize = 256;
    static constexpr int kSummedColours = 5;  // GetCount's channel for red + green + blue

    TGimpHistogram32();

    // Allocates four channels, zeroes them and counts every pixel of `bitmap`.
    void Calculate(const TBitmap32& bitmap);

    int ChannelCount() const { return static_cast<int>(values_.size()); }
    // The count of one level; 0 for a channel not held or a level outside 0..255.
    double GetValue(int channel, int level) const;
    // The counts of levels from..to (each limited to 0..255) summed; 0 when to < from.
    // Channel 5 sums red, green and blue; with only three channels held, channel 4 reads
    // channel 1.
    double GetCount(int channel, int from, int to) const;
    // The largest count of a channel 0..4 (channel 4 as in GetCount); 0 when not held.
    double GetMaximum(int channel) const;

    // Draws the channel into Picture(): the background, then per column a line in the
    // bar colour from the bottom row up, as high as the column's largest count relative
    // to the channel's maximum (or their natural logarithms in the logarithmic scale).
    void Render(int channel);

    const TBitmap32& Picture() const { return picture_; }
    TColor32 BarColor() const { return barColor_; }
    void SetBarColor(TColor32 color) { barColor_ = color; }
    TColor32 Background() const { return background_; }
    void SetBackground(TColor32 color) { background_ = color; }
    HistogramScale Scale() const { return scale_; }
    void SetScale(HistogramScale scale) { scale_ = scale; }

private:
    const std::vector<double>* Channel(int channel) const;
    double DisplayMaximum(int channel) const;

    TBitmap32 picture_;
    TColor32 barColor_ = Color32(191, 191, 191);
    TColor32 background_ = clWhite32;
    HistogramScale scale_ = HistogramScale::Linear;
    std::vector<std::vector<double>> values_;
};

}  // namespace lixora
