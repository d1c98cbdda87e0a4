#pragma once
// Adjustment presets: Docs/Presets/<name>.ini, section "Base", eight decimal keys
// "Brig", "Cont", "Sat", "Red", "Green", "Blue" (slider positions), "Sharp", "Best"
// (list indexes), written in that order.
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/program_dir.h"
#include "core/tonal/adjustment_pipeline.h"

namespace lixora {

// Throws lixora::Error with a message for the operator when `name` cannot name a preset
// file inside Docs/Presets: empty, or holding '/', '\\', ".." or a NUL.
void CheckPresetName(std::string_view name);

// Reads the preset of that name. A missing file or key gives the neutral value of that
// control; slider positions are limited to 0..100 and an index outside its list becomes
// -1 (no entry selected), as the controls take them.
AdjustmentSettings LoadPresetFile(const ProgramFolder& folder, std::string_view name);

// Writes the eight keys into the preset of that name (other keys of an existing file
// stay), in one atomic write. Docs/Presets is created when missing. Throws lixora::Error
// for a bad name or a file that cannot be written ("Unable to write to <path>").
void SavePresetFile(const ProgramFolder& folder, std::string_view name, const AdjustmentSettings& settings);

// The names of the presets: every "*.ini" of Docs/Presets without its extension, in the
// order of the folder listing.
std::vector<std::string> ListPresetNames(const ProgramFolder& folder);

}  // namespace lixora
