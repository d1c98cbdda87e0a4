#pragma once
// Document formats: one INI file per format in the Docs folder, section "Base".
#include <optional>
#include <string>
#include <vector>

namespace lixora {

// The corner types, in the order of the list; the stored value is the position + 1.
inline const std::vector<std::string> kCornerTypeNames = {"Растушёвка", "Левый прямой", "Правый прямой",
                                                          "Левый круглый", "Правый круглый"};
// The position in kCornerTypeNames that a stored "Corner" value selects, or -1 when it
// selects none (0, and any value outside the list): such a format lays no corner mask.
inline int CornerTypeIndex(int corner) {
    return corner >= 1 && corner <= static_cast<int>(kCornerTypeNames.size()) ? corner - 1 : -1;
}
// The paper list of the catalogue window; the stored value is the position.
inline const std::vector<std::string> kPaperTypeNames = {"Матовая", "Глянцевая"};

// The fixed requirements shown on the format page.
inline const std::vector<std::string> kPhotoRequirements = {
    "- Расположение строго анфас, без поворотов", "- Взгляд прямо в объектив",
    "- Нейтральное выражение лица",              "- Глаза открыты и ясно видны",
    "- Без головных уборов и тёмных очков",      "- Изображение резкое и чёткое",
    "- Средний контраст без глубоких теней"};
inline const std::string kBackgroundReplaceNote = "- Вы сможете заменить фон прямо в программе!";

constexpr int kFormatSizeMin = 2;
constexpr int kFormatSizeMax = 500;
constexpr int kFormatSizeDefault = 47;

// The optional sizes of the photo for an online application: "WebWidth" × "WebHeight" in
// pixels and "WebMaxKB", the file-size limit in kilobytes of 1024 bytes. 0 means not set
// (a file without the key, or a value that is not a positive number); larger values are
// held at these bounds.
constexpr int kWebPixelsMax = 10000;
constexpr int kWebMaxKBMax = 100000;

struct DocFormat {
    int width = kFormatSizeDefault;   // mm
    int height = kFormatSizeDefault;  // mm
    int top = kFormatSizeDefault;     // mm from the top edge to the top of the head
    int face = kFormatSizeDefault;    // mm from the eye line down to the chin
    bool color = false;               // "Color" = 1
    int corner = 0;                   // 0: none; 1..5: corner type
    int mat = 0;                      // paper type as stored
    std::string background;           // "Back"
    int webWidth = 0;                 // "WebWidth", pixels; 0: not set
    int webHeight = 0;                // "WebHeight", pixels; 0: not set
    int webMaxKB = 0;                 // "WebMaxKB", KB of 1024 bytes; 0: no limit
    // What the photo check asks of this format beyond the shipped defaults; read when the
    // file states them, never written by the program. 0: not stated.
    int headMinMm = 0;     // "HeadMinMM": the head from its top to the chin on the print, at least
    int headMaxMm = 0;     // "HeadMaxMM": and at most
    int backMinLight = 0;  // "BackMinLight": the background's lightness, percent of white, at least

    bool operator==(const DocFormat&) const = default;
};

// The values a new format starts with in the catalogue.
DocFormat NewFormatDefaults(const DocFormat& shown);

// Millimetre values are held in 2..500; outside values go to the nearest bound.
int ClampFormatSize(int mm);

// The file of format `name` in `docsFolder`.
std::string FormatFilePath(const std::string& docsFolder, const std::string& name);

// Loads a format file; a missing file or key, or a non-numeric value, gives the defaults.
// The four sizes come back clamped to 2..500.
DocFormat LoadDocFormat(const std::string& path);

// Writes every key of section "Base". `mat` is written as given (-1 for no paper chosen).
// The web keys are written only when set; one not set is removed from the file.
void SaveDocFormat(const std::string& path, const DocFormat& format);

// Names (file names without ".ini") of the formats in `docsFolder`, sorted by name.
std::vector<std::string> ListFormatNames(const std::string& docsFolder);

// The texts the main window shows for a format.
std::string PaperRequirementLabel(int mat);  // "Требования к бумаге: ..."
std::string BackgroundLine(const std::string& background);  // "- " + text

// A name for a new format is refused when it is empty or would leave the Docs folder;
// returns the message to show, or nothing when the name is fine.
std::optional<std::string> CheckNewFormatName(const std::string& name);

}  // namespace lixora
