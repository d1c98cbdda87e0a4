/*
 * Reads, writes and lists document formats, each one an INI file named after the format in the
 * Docs folder, and builds the texts and name checks the windows use. LoadDocFormat brings every
 * size and web value into range, so later code can rely on sizes of 2..500 and web values within
 * their bounds. SaveDocFormat writes the same keys back, except the three photo-check values,
 * which are only read. A new format takes its starting values from NewFormatDefaults, and its name
 * must pass CheckNewFormatName before it becomes a file name.
 */
#include "core/workflow/doc_format.h"

#include <algorithm>

#include "core/storage/file_search.h"
#include "core/storage/ini_file.h"

namespace lixora {

namespace {
constexpr const char* kSection = "Base";

// A web value as held: 0 when not set or not positive, else at most `max`.
int WebValue(int value, int max) { return value <= 0 ? 0 : std::min(value, max); }

// A value the photo check reads when stated: 0 when absent or not positive, else at most `max`.
int StatedValue(int value, int max) { return value <= 0 ? 0 : std::min(value, max); }

// A web value of 0 means not set, so the key is removed instead of written, and a later load reads
// its default 0 again.
void WriteWebValue(IniFile& ini, const char* key, int value) {
    if (value > 0)
        ini.WriteInteger(kSection, key, value);
    else
        ini.DeleteKey(kSection, key);
}
}

// The copy starts from the format on show, so color, corner, paper and the web values carry over;
// only the four sizes and the background are replaced.
DocFormat NewFormatDefaults(const DocFormat& shown) {
    DocFormat f = shown;
    f.width = 37;
    f.height = 47;
    f.top = 5;
    f.face = 12;
    f.background = "Однородный светлый фон";
    return f;
}

// For example 1 becomes 2 and 600 becomes 500.
int ClampFormatSize(int mm) { return std::clamp(mm, kFormatSizeMin, kFormatSizeMax); }

std::string FormatFilePath(const std::string& docsFolder, const std::string& name) {
    return JoinPath(docsFolder, name + ".ini");
}

DocFormat LoadDocFormat(const std::string& path) {
    const IniFile ini(path);
    DocFormat f;
    f.width = ClampFormatSize(ini.ReadInteger(kSection, "Width", kFormatSizeDefault));
    f.height = ClampFormatSize(ini.ReadInteger(kSection, "Height", kFormatSizeDefault));
    f.top = ClampFormatSize(ini.ReadInteger(kSection, "Top", kFormatSizeDefault));
    f.face = ClampFormatSize(ini.ReadInteger(kSection, "Face", kFormatSizeDefault));
    // Only exactly 1 means color; 2 or -1 read as false.
    f.color = ini.ReadInteger(kSection, "Color", 0) == 1;
    // Corner and Mat are taken as stored, without a range check; CornerTypeIndex and the paper
    // readers decide what an odd value means.
    f.corner = ini.ReadInteger(kSection, "Corner", 0);
    f.mat = ini.ReadInteger(kSection, "Mat", 0);
    f.background = ini.ReadString(kSection, "Back", "");
    f.webWidth = WebValue(ini.ReadInteger(kSection, "WebWidth", 0), kWebPixelsMax);
    f.webHeight = WebValue(ini.ReadInteger(kSection, "WebHeight", 0), kWebPixelsMax);
    f.webMaxKB = WebValue(ini.ReadInteger(kSection, "WebMaxKB", 0), kWebMaxKBMax);
    f.headMinMm = StatedValue(ini.ReadInteger(kSection, "HeadMinMM", 0), kFormatSizeMax);
    f.headMaxMm = StatedValue(ini.ReadInteger(kSection, "HeadMaxMM", 0), kFormatSizeMax);
    f.backMinLight = StatedValue(ini.ReadInteger(kSection, "BackMinLight", 0), 100);
    return f;
}

void SaveDocFormat(const std::string& path, const DocFormat& format) {
    IniFile ini(path);
    ini.BeginUpdate();
    ini.WriteInteger(kSection, "Width", format.width);
    ini.WriteInteger(kSection, "Height", format.height);
    ini.WriteInteger(kSection, "Top", format.top);
    ini.WriteInteger(kSection, "Face", format.face);
    ini.WriteInteger(kSection, "Color", format.color ? 1 : 0);
    ini.WriteInteger(kSection, "Corner", format.corner);
    ini.WriteInteger(kSection, "Mat", format.mat);
    ini.WriteString(kSection, "Back", format.background);
    // The values are brought into range again before writing, so a format not built by
    // LoadDocFormat cannot store 20000 pixels: that is written as 10000.
    WriteWebValue(ini, "WebWidth", WebValue(format.webWidth, kWebPixelsMax));
    WriteWebValue(ini, "WebHeight", WebValue(format.webHeight, kWebPixelsMax));
    WriteWebValue(ini, "WebMaxKB", WebValue(format.webMaxKB, kWebMaxKBMax));
    ini.EndUpdate();
}

std::vector<std::string> ListFormatNames(const std::string& docsFolder) {
    std::vector<std::string> names = ListFiles(docsFolder, "*.ini");
    // ListFiles matched *.ini, so dropping the last four characters removes the extension:
    // Passport.ini gives Passport.
    for (std::string& name : names) name.resize(name.size() - 4);
    return names;
}

std::string PaperRequirementLabel(int mat) {
    // The same reading as the catalogue's paper list: 0 is matte, anything else glossy.
    return mat != 0 ? "Требования к бумаге: глянцевая" : "Требования к бумаге: матовая";
}

std::string BackgroundLine(const std::string& background) { return "- " + background; }

std::optional<std::string> CheckNewFormatName(const std::string& name) {
    const auto blank = name.find_first_not_of(" \t") == std::string::npos;
    if (blank) return "Введите название нового формата.";
    // Any name that could point outside the Docs folder is refused; any run of two dots counts, so
    // a..b is refused as well.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "." ||
        name.find("..") != std::string::npos)
        return "Название формата не может содержать символы \"/\", \"\\\" и \"..\".";
    return std::nullopt;
}

}  // namespace lixora
