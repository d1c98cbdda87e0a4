#pragma once
// Paper.ini: the paper catalogue of the print step. One section per paper, named by its
// position in the paper list ("0", "1", ...), with "Name", "Width" and "Height"; the
// sizes are whole millimetres of the sheet in landscape orientation.
#include <string>
#include <vector>

namespace lixora {

// Sections read when the catalogue is loaded: "0" to "20".
constexpr int kLastPaperSection = 20;
// The sizes the paper dialog accepts.
constexpr int kMinPaperMillimetres = 30;
constexpr int kMaxPaperMillimetres = 800;
// Sizes used when a section or key is missing (and with no paper selected).
constexpr int kDefaultPaperMillimetres = 150;

struct PaperSize {
    int width = kDefaultPaperMillimetres;   // horizontal size in landscape orientation
    int height = kDefaultPaperMillimetres;  // vertical size in landscape orientation
    bool operator==(const PaperSize&) const = default;
};

struct PaperEntry {
    std::string name;
    PaperSize size;
};

// The names of the paper list: for the sections 0 to 20 in turn, "Name" read with the
// default "No"; every name other than "No" is appended. A missing file gives none.
// A gap in the numbers shifts the list: the entry at position p still takes its sizes
// from section p (ReadPaperSize).
std::vector<std::string> LoadPaperNames(const std::string& paperFile);

// "Width" and "Height" of section `position` (150 each when missing); a negative position
// (no entry selected) gives 150 by 150.
PaperSize ReadPaperSize(const std::string& paperFile, int position);

// The section as the paper dialog shows it for editing: "Name" (default "Формат"),
// "Width" and "Height" (default 150).
PaperEntry ReadPaperForEditing(const std::string& paperFile, int position);

// Writes "Name", "Width" and "Height" of section `position` in one go. Sizes outside
// 30..800 millimetres, an empty name or a negative position give lixora::Error and
// leave the file as it was.
void WritePaper(const std::string& paperFile, int position, const PaperEntry& entry);

}  // namespace lixora
