#include "core/tonal/levels.h"

#include <algorithm>
#include <cmath>

#include "core/error.h"
#include "core/tonal/levels_histogram.h"

namespace lixora {

namespace {
bool ValidChannel(int channel) { return channel >= 0 && channel < kLevelsChannels; }
}  // namespace

void TLevels::InitChannel(int channel) {
    if (!ValidChannel(channel)) return;
    const auto c = static_cast<size_t>(channel);
    gamma[c] = 1.0;
    lowInput[c] = 0;
    highInput[c] = 255;
    lowOutput[c] = 0;
    highOutput[c] = 255;
}

void TLevels::InitAll() {
    for (int channel = 0; channel < kLevelsChannels; ++channel) InitChannel(channel);
}

bool TLevels::IsNeutral() const {
    for (size_t c = 0; c < kLevelsChannels; ++c) {
        if (gamma[c] != 1.0 || lowInput[c] != 0 || highInput[c] != 255 || lowOutput[c] != 0 || highOutput[c] != 255)
            return false;
    }
    return true;
}

void TLevels::ChannelAuto(const TGimpHistogram32& histogram, int channel) {
    if (!ValidChannel(channel)) return;
    const auto c = static_cast<size_t>(channel);
    gamma[c] = 1.0;
    lowOutput[c] = 0;
    highOutput[c] = 255;

    const double count = histogram.GetCount(channel, 0, 255);
    if (count == 0) {
        lowInput[c] = 0;
        highInput[c] = 0;
        return;
    }
    auto h = [&](int level) { return histogram.GetValue(channel, level); };
    // Each end goes where the share of pixels beyond it is closest to the target; the
    // first level whose share is closer than the next one's wins.
    double sum = 0;
    for (int i = 0; i < 255; ++i) {
        sum += h(i);
        const double here = sum / count, next = (sum + h(i + 1)) / count;
        if (std::fabs(here - kAutoClipShare) < std::fabs(next - kAutoClipShare)) {
            lowInput[c] = i + 1;
            break;
        }
    }
    sum = 0;
    for (int i = 255; i > 0; --i) {
        sum += h(i);
        const double here = sum / count, next = (sum + h(i - 1)) / count;
        if (std::fabs(here - kAutoClipShare) < std::fabs(next - kAutoClipShare)) {
            highInput[c] = i - 1;
            break;
        }
    }
}

void TLevels::AutoInputLevels(const TGimpHistogram32& histogram, bool colour) {
    if (colour) {
        InitChannel(0);
        for (int channel = 1; channel <= 3; ++channel) ChannelAuto(histogram, channel);
    } else {
        ChannelAuto(histogram, 0);
    }
}

void TLevels::CalculateTransfers() {
    for (size_t c = 0; c < kLevelsChannels; ++c) {
        const int low = lowInput[c], high = highInput[c];
        for (int i = 0; i < 256; ++i) {
            double t = high != low ? static_cast<double>(i - low) / (static_cast<double>(high) - low)
                                   : static_cast<double>(i - low);
            t = std::clamp(t, 0.0, 1.0);
            if (t > 0 && gamma[c] != 0) t = std::pow(t, 1.0 / gamma[c]);
            transfer[c][static_cast<size_t>(i)] = static_cast<uint8_t>(std::clamp(255.0 * t + 0.5, 0.0, 255.0));
        }
    }
}

double TLevels::CurveValue(int channelCount, int channel, double x) const {
    if (channel < 0 || channel >= kLevelsChannels) return x;
    int j = channelCount > 2 ? channel + 1 : channel;
    while (j >= 0) {
        if (j >= kLevelsChannels) {
            // An alpha channel of a four-channel image has no curve of its own here.
            j -= channel + 1;
            continue;
        }
        // The overall curve never touches the alpha channel of an image with alpha.
        if (j == 0 && (channelCount == 2 || channelCount == 4) && channel == channelCount - 1) break;
        const auto k = static_cast<size_t>(j);
        x = 255.0 * x - lowInput[k];
        if (highInput[k] != lowInput[k]) x /= static_cast<double>(highInput[k]) - lowInput[k];
        if (gamma[k] != 0) {
            if (x > 0)
                x = std::pow(x, 1.0 / gamma[k]);
            else if (x < 0)
                x = -std::pow(-x, 1.0 / gamma[k]);
        }
        if (highOutput[k] >= lowOutput[k])
            x = x * (static_cast<double>(highOutput[k]) - lowOutput[k]) + lowOutput[k];
        else
            x = lowOutput[k] - x * (static_cast<double>(lowOutput[k]) - highOutput[k]);
        x /= 255.0;
        j -= channel + 1;
    }
    return x;
}

void TGimpLut::Setup(const TLevels& levels, int channelCount) {
    channelCount = std::clamp(channelCount, 0, kLevelsChannels);
    tables_.assign(static_cast<size_t>(channelCount), {});
    for (int c = 0; c < channelCount; ++c) {
        auto& table = tables_[static_cast<size_t>(c)];
        for (int i = 0; i < 256; ++i) {
            const double v = 255.0 * levels.CurveValue(channelCount, c, i / 255.0) + 0.5;
            // NaN (a curve with a negative gamma at zero, say) becomes 0 like any other
            // value below range.
            table[static_cast<size_t>(i)] = v >= 255.0 ? 255 : (v > 0.0 ? static_cast<uint8_t>(v) : 0);
        }
    }
}

bool TGimpLut::IsIdentity() const {
    for (const auto& table : tables_)
        for (int i = 0; i < 256; ++i)
            if (table[static_cast<size_t>(i)] != i) return false;
    return true;
}

void TGimpLut::Apply(const TBitmap32& source, TBitmap32& destination) const {
    if (tables_.size() < 3) throw Error("Таблица уровней не построена");
    if (&source == &destination) {
        TBitmap32 copy = source;
        Apply(copy, destination);
        return;
    }
    if (IsIdentity()) {
        destination = source;
        return;
    }
    if (destination.Width() != source.Width() || destination.Height() != source.Height())
        destination.SetSize(source.Width(), source.Height());
    // One table of 256 words per channel, already shifted into place, so a pixel is three
    // loads and two ors.
    uint32_t red[256], green[256], blue[256];
    for (size_t i = 0; i < 256; ++i) {
        red[i] = static_cast<uint32_t>(tables_[0][i]) << 16;
        green[i] = static_cast<uint32_t>(tables_[1][i]) << 8;
        blue[i] = tables_[2][i];
    }
    const size_t count = source.PixelCount();
    const TColor32* in = source.Bits();
    TColor32* out = destination.Bits();
    for (size_t i = 0; i < count; ++i) {
        const TColor32 p = in[i];
        out[i] = (p & 0xFF000000u) | red[(p >> 16) & 0xFFu] | green[(p >> 8) & 0xFFu] | blue[p & 0xFFu];
    }
}

}  // namespace lixora
