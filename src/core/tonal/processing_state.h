#pragma once
// The processing state of "Обработка": what turns WorkBitmap into the shown result. The
// eight controls of the edit panel, and the levels confirmed in the levels dialog as a
// step applied after them. The state always describes the adjustments still to be made
// to WorkBitmap; a picture that already holds them (an editor's result, a chosen
// snapshot) starts again from the neutral state.
#include <array>
#include <cstdint>

#include "core/imaging/bitmap32.h"
#include "core/tonal/adjustment_pipeline.h"

namespace lixora {

class TGimpLut;

// Levels as the three tables red, green and blue are mapped through (alpha kept). Levels
// confirmed one after another compose into one step: each table is a 256-entry map of
// 8-bit values, so mapping through the first and then the second is itself such a map.
class LevelsStep {
public:
    using Table = std::array<uint8_t, 256>;

    // The identity: every level maps to itself.
    LevelsStep();
    // The first three tables of `lut` (red, green, blue); an unbuilt table gives the identity.
    static LevelsStep FromLut(const TGimpLut& lut);

    bool IsIdentity() const;
    const Table& ChannelTable(int channel) const { return tables_[static_cast<size_t>(channel)]; }
    // This step, then `next`.
    LevelsStep Then(const LevelsStep& next) const;
    // Red, green and blue of every pixel through the tables; alpha kept.
    void Apply(TBitmap32& image) const;

    bool operator==(const LevelsStep&) const = default;

private:
    std::array<Table, 3> tables_{};
};

struct ProcessingState {
    AdjustmentSettings settings;  // the sliders and the two lists
    LevelsStep levels;            // levels confirmed with "OK", after the sliders

    bool IsNeutral() const { return settings.IsNeutral() && levels.IsIdentity(); }
    bool operator==(const ProcessingState&) const = default;
};

// The shown result: ApplyAdjustments with the settings, then the levels step.
TBitmap32 ApplyProcessing(const TBitmap32& workBitmap, const ProcessingState& state);

}  // namespace lixora
