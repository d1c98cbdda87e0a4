#pragma once
// Confyg.ini: the main window's placement, style, last format, panel width, last paper,
// browser folders and the monitor calibration switch with its six slider positions.
#include <array>
#include <string>
#include <vector>

namespace lixora {

struct ProgramSettings {
    enum class WindowState { Maximized, Normal, Minimized };

    WindowState window = WindowState::Maximized;  // "Form"/"Window": 10 maximised, else normal
    int width = 800, height = 600, top = 0, left = 0;
    std::string skin = "OfficeBlack";
    int doc = 0;         // "Doc": position of the selected format in the list (-1 when none)
    std::string docName;  // "DocName": its name, which decides when stored (see StoredFormatIndex)
    int panaWidth = 2;   // width of the file-browser panel (2 = collapsed)
    int papera = 0;      // index of the selected paper
    std::string root = "nil";
    std::string path = "nil";
    bool autoMarkup = false;  // "Base"/"AutoMarkup": the face found when a photo comes to the markup
    bool calibration = false;
    // "Brig", "Cont", "Sat", "Red", "Green", "Blue"
    std::array<int, 6> calibrationValues{50, 50, 50, 50, 50, 50};

    bool operator==(const ProgramSettings&) const = default;
};

inline const std::array<const char*, 6> kCalibrationKeys = {"Brig", "Cont", "Sat", "Red", "Green", "Blue"};

// The position in `names` of the format the settings remember. The name decides when one
// is stored: a format added or removed since then does not shift the choice, and a stored
// name no longer in the list chooses none (-1). A file with the position alone (written
// before the name was kept) chooses by position as it always did.
int StoredFormatIndex(const ProgramSettings& settings, const std::vector<std::string>& names);

// The name kept as "DocName" at closing: `inUse`, the format the photo follows, while it is
// still among `names` (the formats on disk); one renamed in the catalogue meanwhile is kept
// by `selected`, the name the format list shows now. Empty when neither is in the list.
std::string FormatNameToStore(const std::string& inUse, const std::string& selected,
                              const std::vector<std::string>& names);

// Reads the file; a missing file or key gives the defaults above. The calibration
// values are read whatever "Mode" says: it alone says whether calibration is on.
ProgramSettings LoadProgramSettings(const std::string& path);

// Writes every key. When the window is minimised the "Form" section is left as it was;
// the calibration values are written whether calibration is on or off.
void SaveProgramSettings(const std::string& path, const ProgramSettings& settings);

// The six selectable interface styles: menu items Ups01..Ups06 and Bum01..Bum06.
struct InterfaceStyle {
    int item;             // 1..6: the number in Ups0N / Bum0N
    const char* caption;  // menu caption
    const char* skin;     // stored skin name
};
const std::vector<InterfaceStyle>& InterfaceStyles();  // in menu order
// The style used between creation and the first activation.
inline const std::string kStartSkin = "WMP2008";
// The style item for a stored skin name; the default style ("OfficeBlack") when unknown.
const InterfaceStyle& StyleForSkin(const std::string& skin);

}  // namespace lixora
