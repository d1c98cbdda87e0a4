#include "core/tonal/presets.h"

#include <algorithm>
#include <filesystem>

#include "core/error.h"
#include "core/storage/file_search.h"
#include "core/storage/ini_file.h"

namespace lixora {

namespace {

constexpr const char* kSection = "Base";

int ListIndex(int value, int count) { return value >= 0 && value < count ? value : -1; }

}  // namespace

void CheckPresetName(std::string_view name) {
    if (name.empty()) throw Error("Пожалуйста, введите название настройки.");
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
        name.find("..") != std::string_view::npos || name.find('\0') != std::string_view::npos)
        throw Error("Название настройки не может содержать символы «/», «\\» и «..»: " + std::string(name));
}

AdjustmentSettings LoadPresetFile(const ProgramFolder& folder, std::string_view name) {
    CheckPresetName(name);
    const IniFile ini(folder.PresetFile(name));
    auto slider = [&](const char* key) {
        return std::clamp(ini.ReadInteger(kSection, key, AdjustmentSettings::kNeutral), 0, 100);
    };
    AdjustmentSettings settings;
    settings.brig = slider("Brig");
    settings.cont = slider("Cont");
    settings.sat = slider("Sat");
    settings.red = slider("Red");
    settings.green = slider("Green");
    settings.blue = slider("Blue");
    settings.sharp = ListIndex(ini.ReadInteger(kSection, "Sharp", 0), AdjustmentSettings::kSharpLevels);
    settings.best = ListIndex(ini.ReadInteger(kSection, "Best", 0), AdjustmentSettings::kBestModes);
    return settings;
}

void SavePresetFile(const ProgramFolder& folder, std::string_view name, const AdjustmentSettings& settings) {
    CheckPresetName(name);
    // A fresh installation may lack the folder; without it no preset could ever be saved.
    std::error_code ec;
    std::filesystem::create_directories(folder.PresetsFolder(), ec);
    IniFile ini(folder.PresetFile(name));
    ini.BeginUpdate();
    ini.WriteInteger(kSection, "Brig", settings.brig);
    ini.WriteInteger(kSection, "Cont", settings.cont);
    ini.WriteInteger(kSection, "Sat", settings.sat);
    ini.WriteInteger(kSection, "Red", settings.red);
    ini.WriteInteger(kSection, "Green", settings.green);
    ini.WriteInteger(kSection, "Blue", settings.blue);
    ini.WriteInteger(kSection, "Sharp", settings.sharp);
    ini.WriteInteger(kSection, "Best", settings.best);
    ini.EndUpdate();
}

std::vector<std::string> ListPresetNames(const ProgramFolder& folder) {
    std::vector<std::string> names;
    for (const std::string& file : ListFiles(folder.PresetsFolder(), "*.ini"))
        names.push_back(file.substr(0, file.size() - 4));
    return names;
}

}  // namespace lixora
