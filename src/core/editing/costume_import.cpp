/*
 * Turns a folder of PSD and PNG pictures into a costume catalogue, one source file per call. The
 * constructor checks the group name, the quality and where the catalogue lies, then lists the
 * sources once into files_. ImportNext reads files_[next_], builds a picture and a mask with
 * MakeCostumePictures and writes both, then records the file in imported_, skipped_ or renamed_.
 * FreeOutputName reads imported_ and the later files' own names, so no two files of one import
 * share an output name. ClosingMessage is built from those three lists, and ImportCostumes runs
 * the loop with an optional progress callback.
 */
#include "core/editing/costume_import.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>

#include "core/codecs/image_io.h"
#include "core/editing/costume_catalogue.h"
#include "core/error.h"
#include "core/imaging/pixel_ops.h"
#include "core/storage/file_search.h"

namespace lixora {

namespace fs = std::filesystem;

namespace {

// Returns the text from the last dot on, with ASCII letters in upper case. For example "suit.png"
// gives ".PNG", and a name without a dot gives "".
std::string UpperExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    for (char& c : ext)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return ext;
}

// Joins with ", ", so {"a.png", "b.psd"} gives "a.png, b.psd" and an empty list gives "".
std::string JoinNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
    return text;
}

// True when `path` (existing or not) lies inside `folder` once links are followed.
bool StaysInside(const std::string& path, const std::string& folder) {
    std::error_code ec;
    // weakly_canonical resolves links in the part of the path that exists and normalises the rest,
    // so "..", "." and links are resolved before the comparison.
    const fs::path inner = fs::weakly_canonical(path, ec);
    if (ec) return false;
    const fs::path outer = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    // Only a direct child passes. The folder itself, a grandchild, or a link that leads elsewhere
    // all compare unequal.
    return inner.parent_path() == outer;
}

}  // namespace

std::vector<std::string> ListCostumeSources(const std::string& folder) {
    std::vector<std::string> names;
    for (std::string& name : ListFiles(folder, "*"))
        if (MatchesFilePattern(name, "*.psd") || MatchesFilePattern(name, "*.png")) names.push_back(std::move(name));
    return names;  // ListFiles sorts by name
}

std::string GroupNameFromFolder(const std::string& folder) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void CheckCostumeGroupName(std::string_view group) {
    if (group.empty()) throw Error("Введите название группы шаблонов.");
    // Any ".." substring is refused, so "a..b" fails too. The name "." is also refused, because it
    // would make the catalogue Docs/Styles itself.
    if (group.find('/') != std::string_view::npos || group.find('\\') != std::string_view::npos ||
        group.find("..") != std::string_view::npos || group.find('\0') != std::string_view::npos || group == ".")
        throw Error("Название группы шаблонов не может содержать символы «/», «\\» и «..»: " + std::string(group));
}

std::string CostumeGroupFolder(const ProgramFolder& program, std::string_view group) {
    CheckCostumeGroupName(group);
    return program.File("Docs/Styles/" + std::string(group));
}

std::string CostumeOutputName(const std::string& sourceName, int index, bool numbered) {
    // The source name plays no part here: index 3 gives "Template3", so numbered names are
    // distinct for distinct indices.
    if (numbered) return std::string(kNumberedCostumePrefix) + std::to_string(index);
    const size_t dot = sourceName.rfind('.');
    // Only the last extension is cut, so "suit.final.png" gives "suit.final". A name without a dot
    // stays whole.
    return dot == std::string::npos ? sourceName : sourceName.substr(0, dot);
}

ImportedPictures MakeCostumePictures(const TBitmap32& source, bool composeOverWhite) {
    ImportedPictures out{TBitmap32(source.Width(), source.Height()), TBitmap32(source.Width(), source.Height())};
    for (int y = 0; y < source.Height(); ++y) {
        const TColor32* in = source.Row(y);
        TColor32* picture = out.picture.Row(y);
        TColor32* mask = out.mask.Row(y);
        for (int x = 0; x < source.Width(); ++x) {
            const TColor32 p = in[x];
            // A PNG pixel is blended over white. Any other pixel keeps its stored colour channels
            // and only its alpha is forced opaque.
            picture[x] = composeOverWhite ? BlendPixel(p, clWhite32) : (p | 0xFF000000u);
            // The mask grey equals the source alpha, so alpha 128 gives grey 128 and a fully
            // opaque source gives a white mask.
            mask[x] = Gray32(AlphaOf(p));
        }
    }
    return out;
}

CostumeImport::CostumeImport(const ProgramFolder& program, std::string sourceFolder, CostumeImportSettings settings)
    : sourceFolder_(std::move(sourceFolder)), settings_(std::move(settings)) {
    // The group name is checked first, then the quality, the catalogue's location and the source
    // folder. All of these checks run before anything is written.
    catalogue_ = CostumeGroupFolder(program, settings_.group);
    if (settings_.quality < kMinImportQuality || settings_.quality > kMaxImportQuality)
        throw Error("Качество сжатия " + std::to_string(settings_.quality) + " вне пределов " +
                    std::to_string(kMinImportQuality) + ".." + std::to_string(kMaxImportQuality));
    // This catches a group folder under Docs/Styles that is a link leading outside the styles
    // folder.
    if (!StaysInside(catalogue_, program.StylesFolder()))
        throw Error("Папка группы шаблонов лежит вне каталога костюмов: " + catalogue_);
    std::error_code ec;
    if (!fs::is_directory(sourceFolder_, ec))
        throw Error("Не удалось открыть папку " + sourceFolder_);
    // The list is taken once. Files added later are not seen, and the positions fixed here drive
    // the numbering and FreeOutputName.
    files_ = ListCostumeSources(sourceFolder_);
}

CostumeImportStep CostumeImport::ImportNext() {
    CostumeImportStep step;
    // Once finished, this returns a default step with imported false and no error.
    if (Finished()) return step;
    step.index = next_;
    step.count = Count();
    step.source = files_[next_];
    const std::string path = JoinPath(sourceFolder_, step.source);
    // Only Error and std::bad_alloc are caught here; any other exception leaves ImportNext. Either
    // caught case leaves step.picture empty.
    try {
        step.picture = ReadImage(path);
    } catch (const Error& e) {
        step.error = e.what();
    } catch (const std::bad_alloc&) {
        step.error = "Не удалось прочитать изображение " + path + ": недостаточно памяти";
    }
    // A read that returns an empty picture without throwing is skipped too, with the generic
    // message. next_ still advances so the loop moves on.
    if (step.picture.Empty()) {
        if (step.error.empty()) step.error = "Не удалось прочитать изображение " + path;
        skipped_.push_back(step.source);
        ++next_;
        return step;
    }

    std::error_code ec;
    // The folder is made only once a picture has been read, so an import whose files all fail
    // creates none. A create error is reported only if the folder still is not a directory
    // afterwards.
    fs::create_directories(catalogue_, ec);
    std::error_code kindError;
    if (!fs::is_directory(catalogue_, kindError)) throw Error("Не удалось создать папку " + catalogue_ + (ec ? ": " + ec.message() : ""));

    // This is called before the current name is added to imported_, so it sees only the pictures
    // of earlier files.
    const std::string name = FreeOutputName(step.index);
    // The extension is compared in upper case, so "SUIT.Png" is also composed over white.
    const ImportedPictures out = MakeCostumePictures(step.picture, UpperExtension(step.source) == ".PNG");
    // The mask first: a failure between the two files then leaves no picture without
    // its mask (masks alone are not listed).
    const std::string pictureName = name + ".jpg";
    const std::string picturePath = JoinPath(catalogue_, pictureName);
    // If either write throws, next_ is not advanced, so another ImportNext tries the same file
    // again.
    WriteImage(out.mask, picturePath + std::string(kCostumeMaskSuffix), kCostumeMaskQuality);
    WriteImage(out.picture, picturePath, settings_.quality);

    step.imported = true;
    step.pictureName = pictureName;
    imported_.push_back(pictureName);
    // wanted differs only when FreeOutputName added a number. For example, with suit.png at 0 and
    // suit.psd at 1, the second is written as "suit (2).jpg" and recorded with wanted "suit.jpg".
    const std::string wanted = CostumeOutputName(step.source, step.index, settings_.numbered) + ".jpg";
    if (wanted != pictureName) {
        step.wantedName = wanted;
        renamed_.push_back({step.source, pictureName, wanted});
    }
    ++next_;
    return step;
}

std::string CostumeImport::FreeOutputName(int index) const {
    // The own name is refused only when an earlier file's picture already holds it; later files
    // claiming the same name do not count here. The earlier file therefore keeps the name and the
    // later one moves.
    const std::string own = CostumeOutputName(files_[index], index, settings_.numbered);
    // Taken: a picture this import wrote, or the own name of a file still to come.
    auto taken = [&](const std::string& name) {
        const std::string picture = name + ".jpg";
        if (std::find(imported_.begin(), imported_.end(), picture) != imported_.end()) return true;
        // This scans every later file's own name, so a candidate is never one that a later file
        // will want. For example, with suit.png, suit.psd and "suit (2).png", index 1 gets "suit
        // (3)".
        for (int later = index + 1; later < Count(); ++later)
            if (CostumeOutputName(files_[later], later, settings_.numbered) == name) return true;
        return false;
    };
    if (std::find(imported_.begin(), imported_.end(), own + ".jpg") == imported_.end()) return own;
    // The loop ends because only finitely many names are taken. With numbered names the own name
    // never collides, so this loop is reached only for unnumbered duplicates.
    for (int number = 2;; ++number) {
        const std::string candidate = own + " (" + std::to_string(number) + ")";
        if (!taken(candidate)) return candidate;
    }
}

std::string CostumeImport::ClosingMessage() const {
    std::string message;
    // The done message is dropped only when files were skipped and none imported. An empty file
    // list gives the done message alone.
    if (skipped_.empty() || !imported_.empty()) message = std::string(kCostumeImportDoneMessage);
    for (const Renaming& r : renamed_)
        message += "\n\nФайл " + r.source + " сохранён как " + r.pictureName + ": имя " + r.wantedName +
                   " уже занято другим файлом этого импорта.";
    if (skipped_.empty()) return message;
    const std::string names = JoinNames(skipped_);
    // When nothing was imported, renamed_ is empty too, so nothing is lost by building this
    // message afresh.
    if (imported_.empty()) return "Шаблоны костюмов не загружены: не удалось прочитать файлы " + names + ".";
    return message + "\n\nНе удалось прочитать и пропущены файлы: " + names + ".";
}

CostumeImport ImportCostumes(const ProgramFolder& program, const std::string& sourceFolder,
                             const CostumeImportSettings& settings,
                             const std::function<void(const CostumeImportStep&)>& progress) {
    // Errors from the constructor or from any ImportNext leave this function. No partly finished
    // import is returned.
    CostumeImport import(program, sourceFolder, settings);
    while (!import.Finished()) {
        const CostumeImportStep step = import.ImportNext();
        if (progress) progress(step);
    }
    return import;
}

}  // namespace lixora
