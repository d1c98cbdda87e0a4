#pragma once
// The parameters of the levels tool and the lookup tables built from them.
//
// Channels: 0 value (the overall curve), 1 red, 2 green, 3 blue, 4 alpha. Each channel
// has five parameters: low and high input level, gamma, low and high output level.
// Nothing ties them together: low input may exceed high input, and low output above
// high output inverts the channel.
//
// Worked numbers (one channel, the others reset):
//   low input 10, high input 245, gamma 1: level 10 -> 0, 245 -> 255, 128 -> 128
//     (118 / 235 · 255 = 128.04);
//   low output 255, high output 0: level i -> 255 − i;
//   low input = high input = 100: levels up to 100 -> 0, above 100 -> 255 (the curve
//     is only clamped to 0..255 when the table is built, not to the output range).
#include <array>
#include <cstdint>
#include <vector>

#include "core/imaging/bitmap32.h"

namespace lixora {

class TGimpHistogram32;

constexpr int kLevelsChannels = 5;  // value, red, green, blue, alpha

class TLevels {
public:
    TLevels() { InitAll(); }

    std::array<double, kLevelsChannels> gamma{};
    std::array<int32_t, kLevelsChannels> lowInput{};
    std::array<int32_t, kLevelsChannels> highInput{};
    std::array<int32_t, kLevelsChannels> lowOutput{};
    std::array<int32_t, kLevelsChannels> highOutput{};
    // The input curve of each channel, for the dialog's input colour bar; filled by
    // CalculateTransfers.
    std::array<std::array<uint8_t, 256>, kLevelsChannels> transfer{};

    // The channel's five parameters to 0, 1.0, 255, 0, 255. A channel outside 0..4 is
    // ignored.
    void InitChannel(int channel);
    void InitAll();
    // True when every channel is at its reset values.
    bool IsNeutral() const;

    // The input levels of one channel from its histogram counts: each end where the
    // share of pixels beyond it comes closest to 0.6 %; gamma 1 and output 0..255.
    // An empty histogram gives low input = high input = 0.
    void ChannelAuto(const TGimpHistogram32& histogram, int channel);
    // colour: the value channel reset and red, green, blue each set by ChannelAuto;
    // otherwise ChannelAuto on the value channel alone.
    void AutoInputLevels(const TGimpHistogram32& histogram, bool colour);

    // Fills `transfer` for all five channels.
    void CalculateTransfers();

    // The curve of `channel` for an image of `channelCount` channels at x (a fraction of
    // full scale). With more than two channels a colour channel passes first through its
    // own curve, then through the value curve, with no clamping between; the result may
    // fall outside 0..1.
    double CurveValue(int channelCount, int channel, double x) const;

    // The share of pixels beyond each end that ChannelAuto aims for.
    static constexpr double kAutoClipShare = 0.006;
};

// Per-channel tables of 256 entries.
class TGimpLut {
public:
    // One table per channel 0..channelCount−1: entry i is the curve value at i / 255,
    // scaled to 0..255, rounded halves up and limited to 0..255. For an RGB image
    // (channelCount 3) the tables are red, green, blue.
    void Setup(const TLevels& levels, int channelCount);

    int ChannelCount() const { return static_cast<int>(tables_.size()); }
    const std::array<uint8_t, 256>& Table(int channel) const { return tables_[static_cast<size_t>(channel)]; }
    // True when every table maps each level to itself.
    bool IsIdentity() const;

    // destination := source mapped through the first three tables (red, green, blue);
    // alpha is kept. The destination takes the source's size. Needs three tables.
    void Apply(const TBitmap32& source, TBitmap32& destination) const;

private:
    std::vector<std::array<uint8_t, 256>> tables_;
};

}  // namespace lixora
