/*
 * Reads and writes the program settings file through IniFile, turns the stored format into a
 * position in the current format list, and lists the interface styles. LoadProgramSettings falls
 * back to the ProgramSettings defaults key by key. SaveProgramSettings writes its keys between
 * BeginUpdate and EndUpdate. StoredFormatIndex and FormatNameToStore are the two ends of the same
 * stored choice: the name kept at closing is the one matched at the next start.
 */
#include "core/workflow/program_settings.h"

#include <algorithm>

#include "core/storage/ini_file.h"

namespace lixora {

ProgramSettings LoadProgramSettings(const std::string& path) {
    const IniFile ini(path);
    ProgramSettings s;
    // Only 10 means maximised; any other value, including a stored 1, loads as Normal, so
    // Minimized never comes back from a load.
    s.window = ini.ReadInteger("Form", "Window", 10) == 10 ? ProgramSettings::WindowState::Maximized
                                                           : ProgramSettings::WindowState::Normal;
    s.width = ini.ReadInteger("Form", "Width", 800);
    s.height = ini.ReadInteger("Form", "Height", 600);
    s.top = ini.ReadInteger("Form", "Top", 0);
    s.left = ini.ReadInteger("Form", "Left", 0);
    s.skin = ini.ReadString("Base", "Skin", "OfficeBlack");
    s.doc = ini.ReadInteger("Base", "Doc", 0);
    s.docName = ini.ReadString("Base", "DocName", "");
    s.panaWidth = ini.ReadInteger("Base", "PanaWidth", 2);
    s.papera = ini.ReadInteger("Base", "Papera", 0);
    s.root = ini.ReadString("Base", "Root", "nil");
    s.path = ini.ReadString("Base", "Path", "nil");
    s.autoMarkup = ini.ReadInteger("Base", "AutoMarkup", 0) == 1;
    s.calibration = ini.ReadInteger("Calibrate", "Mode", 0) == 1;
    // The six values are read even when Mode is 0, so slider positions survive calibration being
    // off; each defaults to 50.
    for (size_t i = 0; i < kCalibrationKeys.size(); ++i)
        s.calibrationValues[i] = ini.ReadInteger("Calibrate", kCalibrationKeys[i], 50);
    return s;
}

void SaveProgramSettings(const std::string& path, const ProgramSettings& s) {
    IniFile ini(path);
    ini.BeginUpdate();
    switch (s.window) {
        // Maximised writes no size or position, so the normal placement from an earlier save stays
        // in the file for the next load.
        case ProgramSettings::WindowState::Maximized:
            ini.WriteInteger("Form", "Window", 10);
            break;
        case ProgramSettings::WindowState::Normal:
            ini.WriteInteger("Form", "Window", 1);
            ini.WriteInteger("Form", "Width", s.width);
            ini.WriteInteger("Form", "Height", s.height);
            ini.WriteInteger("Form", "Top", s.top);
            ini.WriteInteger("Form", "Left", s.left);
            break;
        // Nothing is written to "Form", so the next load sees whatever Window value an earlier
        // save left.
        case ProgramSettings::WindowState::Minimized:
            break;
    }
    ini.WriteInteger("Base", "Doc", s.doc);
    ini.WriteString("Base", "DocName", s.docName);
    ini.WriteString("Base", "Skin", s.skin);
    ini.WriteInteger("Base", "Papera", s.papera);
    ini.WriteInteger("Base", "PanaWidth", s.panaWidth);
    ini.WriteString("Base", "Root", s.root);
    ini.WriteString("Base", "Path", s.path);
    ini.WriteInteger("Base", "AutoMarkup", s.autoMarkup ? 1 : 0);
    ini.WriteInteger("Calibrate", "Mode", s.calibration ? 1 : 0);
    for (size_t i = 0; i < kCalibrationKeys.size(); ++i)
        ini.WriteInteger("Calibrate", kCalibrationKeys[i], s.calibrationValues[i]);
    ini.EndUpdate();
}

int StoredFormatIndex(const ProgramSettings& settings, const std::vector<std::string>& names) {
    // A stored name decides alone: with names {"A","B"}, "B" gives 1, while "C" gives -1 even
    // though doc 0 would be in range.
    if (!settings.docName.empty()) {
        const auto found = std::find(names.begin(), names.end(), settings.docName);
        return found == names.end() ? -1 : static_cast<int>(found - names.begin());
    }
    // Without a name the position must fall in [0, size); doc 3 with two names gives -1.
    return settings.doc >= 0 && settings.doc < static_cast<int>(names.size()) ? settings.doc : -1;
}

std::string FormatNameToStore(const std::string& inUse, const std::string& selected,
                              const std::vector<std::string>& names) {
    auto listed = [&names](const std::string& name) {
        // An empty name never counts as listed, even if `names` contains an empty string.
        return !name.empty() && std::find(names.begin(), names.end(), name) != names.end();
    };
    // The format in use wins while listed; if it is gone but `selected` is listed, that is kept;
    // with neither, the result is empty.
    if (listed(inUse)) return inUse;
    return listed(selected) ? selected : std::string();
}

const std::vector<InterfaceStyle>& InterfaceStyles() {
    // The item numbers are not in order (1, 6, 2, …), so a style's index in this vector differs
    // from its item number.
    static const std::vector<InterfaceStyle> styles = {
        {1, "Элегантный", "Elegant"},           {6, "Спокойный", "Relax"},
        {2, "Классический", "OfficeBlack"},     {3, "Стиль Windows 7", "Vienna"},
        {4, "Синий в стиле Office", "OfficeBlue"}, {5, "Mac Snow Leopard", "Leopard"},
    };
    return styles;
}

const InterfaceStyle& StyleForSkin(const std::string& skin) {
    for (const InterfaceStyle& s : InterfaceStyles())
        if (skin == s.skin) return s;
    // Index 2 is the "OfficeBlack" entry, the same skin ProgramSettings starts with.
    return InterfaceStyles()[2];
}

}  // namespace lixora
