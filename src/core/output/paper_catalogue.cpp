#include "core/output/paper_catalogue.h"

#include "core/error.h"
#include "core/storage/ini_file.h"

namespace lixora {

std::vector<std::string> LoadPaperNames(const std::string& paperFile) {
    const IniFile ini(paperFile);
    std::vector<std::string> names;
    for (int section = 0; section <= kLastPaperSection; ++section) {
        std::string name = ini.ReadString(std::to_string(section), "Name", "No");
        if (name != "No") names.push_back(std::move(name));
    }
    return names;
}

PaperSize ReadPaperSize(const std::string& paperFile, int position) {
    if (position < 0) return {};
    const IniFile ini(paperFile);
    const std::string section = std::to_string(position);
    return {ini.ReadInteger(section, "Width", kDefaultPaperMillimetres),
            ini.ReadInteger(section, "Height", kDefaultPaperMillimetres)};
}

PaperEntry ReadPaperForEditing(const std::string& paperFile, int position) {
    PaperEntry entry{"Формат", ReadPaperSize(paperFile, position)};
    if (position >= 0) entry.name = IniFile(paperFile).ReadString(std::to_string(position), "Name", "Формат");
    return entry;
}

void WritePaper(const std::string& paperFile, int position, const PaperEntry& entry) {
    if (position < 0) throw Error("Формат бумаги не выбран");
    if (entry.name.empty()) throw Error("Укажите название формата бумаги");
    for (int mm : {entry.size.width, entry.size.height})
        if (mm < kMinPaperMillimetres || mm > kMaxPaperMillimetres)
            throw Error("Размеры бумаги должны быть от " + std::to_string(kMinPaperMillimetres) + " до " +
                        std::to_string(kMaxPaperMillimetres) + " мм, указано " + std::to_string(mm) + " мм");
    IniFile ini(paperFile);
    const std::string section = std::to_string(position);
    ini.BeginUpdate();
    ini.WriteString(section, "Name", entry.name);
    ini.WriteInteger(section, "Width", entry.size.width);
    ini.WriteInteger(section, "Height", entry.size.height);
    ini.EndUpdate();
}

}  // namespace lixora
