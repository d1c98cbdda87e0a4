/*
 * Finds costume catalogues and pictures under the program's styles folder, makes thumbnails, and
 * loads a costume together with its opacity mask. ListCostumeCatalogues filters the folder listing
 * through IsCostumeCatalogueName and picks the selection. ListCostumePictures turns that selection
 * into a folder for ListCostumePicturesIn. LoadCostume reads the picture, finds its mask through
 * CostumeMaskPath, and uses CombineCostumeWithMask to copy the mask's red channel into the
 * picture's alpha.
 */
#include "core/editing/costume_catalogue.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/imaging/resample.h"
#include "core/imaging/rounding.h"
#include "core/storage/file_search.h"
#include "core/storage/text_encoding.h"

namespace lixora {

namespace {

// Counts code points, not bytes, so a name of three Cyrillic letters (six bytes in UTF-8) has
// length 3. The loop relies on NextCodePoint moving pos past one code point on each call.
size_t CharacterCount(std::string_view utf8) {
    size_t count = 0;
    for (size_t pos = 0; pos < utf8.size(); ++count) NextCodePoint(utf8, pos);
    return count;
}

}  // namespace

std::string CostumeCatalogueList::SelectedName() const {
    return selected >= 0 && selected < static_cast<int>(names.size()) ? names[selected] : std::string();
}

bool IsCostumeCatalogueName(std::string_view name) {
    // "*." in the file search's sense: a name whose extension is empty. Trailing full
    // stops do not make an extension ("abc." is "abc").
    std::string_view stem = name;
    while (!stem.empty() && stem.back() == '.') stem.remove_suffix(1);
    // "a.b" is rejected and "abc." passes with stem "abc". The length check below counts the full
    // name, trailing full stops included, so "ab." has 3 characters.
    if (stem.empty() || stem.find('.') != std::string_view::npos) return false;
    return CharacterCount(name) >= kMinCostumeNameLength;
}

CostumeCatalogueList ListCostumeCatalogues(const ProgramFolder& program, std::string_view previous) {
    CostumeCatalogueList list;
    // Only folders: a plain file without an extension cannot hold costumes.
    for (std::string& name : ListFolders(program.StylesFolder()))
        if (IsCostumeCatalogueName(name)) list.names.push_back(std::move(name));
    // A previous choice wins only when it survived the name filter; otherwise the fixed default
    // index applies.
    if (!previous.empty()) {
        const auto it = std::find(list.names.begin(), list.names.end(), previous);
        if (it != list.names.end()) {
            list.selected = static_cast<int>(it - list.names.begin());
            return list;
        }
    }
    // With names A, B, C, D, E the selection becomes 3 (D). With three names it stays −1, and
    // ListCostumePictures then uses the root folder.
    if (static_cast<int>(list.names.size()) > kDefaultCatalogueIndex) list.selected = kDefaultCatalogueIndex;
    return list;
}

std::vector<std::string> ListCostumePicturesIn(const std::string& folder) {
    std::vector<std::string> paths;
    for (const std::string& name : ListFiles(folder, "*.jpg"))
        if (CharacterCount(name) >= kMinCostumeNameLength) paths.push_back(JoinPath(folder, name));
    return paths;
}

std::vector<std::string> ListCostumePictures(const ProgramFolder& program, const CostumeCatalogueList& list) {
    const std::string root = program.StylesFolder();
    const std::string selected = list.SelectedName();
    // An empty selection falls back to the styles folder itself.
    return ListCostumePicturesIn(selected.empty() ? root : JoinPath(root, selected));
}

TBitmap32 CostumeThumbnail(const std::string& picturePath, int width) {
    // The width is checked before the file is read, and it is the divisor-free side of the aspect
    // computation below.
    if (width < 1) throw Error("Неверная ширина эскиза: " + std::to_string(width));
    ReadOptions options;
    options.minWidth = width;
    TBitmap32 picture = ReadImage(picturePath, options);
    // Height keeps the proportions: a 600 × 900 picture at width 120 gives 120·900/600 = 180. The
    // floor of 1 keeps a very wide picture at one row.
    const int height = std::max(1, RoundToInt(static_cast<double>(width) * picture.Height() / picture.Width()));
    return Stretch(picture, width, height, Resampler::Draft);
}

std::string CostumeMaskPath(const std::string& picturePath) {
    const std::string exact = picturePath + std::string(kCostumeMaskSuffix);
    std::error_code ec;
    // The exact name is tried first; only when it is absent is the folder searched for a name that
    // differs in case.
    if (std::filesystem::exists(exact, ec)) return exact;
    const std::filesystem::path path(exact);
    // A path with no folder part is searched in ".".
    const std::string folder = path.has_parent_path() ? path.parent_path().string() : std::string(".");
    const auto found = FindFileCaseInsensitive(folder, path.filename().string());
    // When nothing is found, the exact path is returned anyway, so LoadCostume's existence check
    // reports that name.
    return found ? *found : exact;
}

TBitmap32 CombineCostumeWithMask(TBitmap32 picture, const TBitmap32& mask) {
    if (picture.Empty()) throw Error("Пустое изображение костюма");
    if (mask.Empty()) throw Error("Пустая маска костюма");
    // A mask of another size than its picture is stretched over it.
    const bool sameSize = mask.Width() == picture.Width() && mask.Height() == picture.Height();
    // stretched stays empty when the sizes match, and the mask itself is read instead.
    const TBitmap32 stretched = sameSize ? TBitmap32() : Stretch(mask, picture.Width(), picture.Height(), Resampler::Draft);
    const TBitmap32& alpha = sameSize ? mask : stretched;
    for (int y = 0; y < picture.Height(); ++y) {
        TColor32* out = picture.Row(y);
        const TColor32* in = alpha.Row(y);
        // Keeps the picture's low 24 bits (blue, green, red) and puts the mask pixel's red byte
        // into the top (alpha) byte.
        for (int x = 0; x < picture.Width(); ++x) out[x] = (out[x] & 0x00FFFFFFu) | (RedOf(in[x]) << 24);
    }
    return picture;
}

TBitmap32 LoadCostume(const std::string& picturePath) {
    TBitmap32 picture = ReadImage(picturePath);
    const std::string maskPath = CostumeMaskPath(picturePath);
    std::error_code ec;
    // The error_code overload reports failure as false instead of throwing, so a missing or
    // inaccessible mask ends in the Error naming its path.
    if (!std::filesystem::is_regular_file(maskPath, ec))
        throw Error("У костюма нет маски прозрачности: не найден файл " + maskPath);
    const TBitmap32 mask = ReadImage(maskPath);
    return CombineCostumeWithMask(std::move(picture), mask);
}

}  // namespace lixora
