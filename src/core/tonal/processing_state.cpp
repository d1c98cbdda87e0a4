#include "core/tonal/processing_state.h"

#include "core/imaging/color.h"
#include "core/tonal/levels.h"

namespace lixora {

LevelsStep::LevelsStep() {
    for (Table& table : tables_)
        for (int i = 0; i < 256; ++i) table[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
}

LevelsStep LevelsStep::FromLut(const TGimpLut& lut) {
    LevelsStep step;
    if (lut.ChannelCount() < 3) return step;
    for (int c = 0; c < 3; ++c) step.tables_[static_cast<size_t>(c)] = lut.Table(c);
    return step;
}

bool LevelsStep::IsIdentity() const { return *this == LevelsStep(); }

LevelsStep LevelsStep::Then(const LevelsStep& next) const {
    LevelsStep both;
    for (size_t c = 0; c < 3; ++c)
        for (size_t i = 0; i < 256; ++i) both.tables_[c][i] = next.tables_[c][tables_[c][i]];
    return both;
}

void LevelsStep::Apply(TBitmap32& image) const {
    if (IsIdentity()) return;
    const Table &red = tables_[0], &green = tables_[1], &blue = tables_[2];
    for (int y = 0; y < image.Height(); ++y) {
        TColor32* row = image.Bits() + static_cast<size_t>(y) * static_cast<size_t>(image.Width());
        for (int x = 0; x < image.Width(); ++x) {
            const TColor32 c = row[x];
            row[x] = (c & 0xFF000000u) | (static_cast<uint32_t>(red[RedOf(c)]) << 16) |
                     (static_cast<uint32_t>(green[GreenOf(c)]) << 8) | blue[BlueOf(c)];
        }
    }
}

TBitmap32 ApplyProcessing(const TBitmap32& workBitmap, const ProcessingState& state) {
    TBitmap32 result = ApplyAdjustments(workBitmap, state.settings);
    state.levels.Apply(result);
    return result;
}

}  // namespace lixora
