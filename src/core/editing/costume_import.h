#pragma once
// The costume import (CostumeImportWindow "Импорт шаблонов", `lixora-cli import-costumes`):
// a folder of PSD and PNG pictures with transparency becomes a costume catalogue, the
// sub-folder Docs/Styles/<group>. For every source file, with its output name N:
//   N.jpg        the picture as JPEG at the chosen quality; PNG pictures are first
//                composed over white (PSD pictures keep the colours under their
//                transparent parts);
//   N.jpg.jpeg   the alpha channel as a grey picture (opaque 255, transparent 0), JPEG
//                at quality 70; a picture without alpha gives a white mask.
// Files of the same names from earlier imports are overwritten; within one import no file
// overwrites another: when two sources would give the same N (suit.png and suit.psd), the
// later one takes the first free "N (2)", "N (3)", ... that no other file of the import
// gives, and the closing message says so. A source that cannot be read is skipped and
// named at the end; a file that cannot be written ends the import with lixora::Error
// (what was written before stays).
//
// The import runs file by file (CostumeImport::ImportNext), so a window can show each
// picture and move its progress bar between files, or run it off its own thread.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/imaging/bitmap32.h"
#include "core/storage/program_dir.h"

namespace lixora {

// "Качество сжатия файла".
constexpr int kMinImportQuality = 20;
constexpr int kMaxImportQuality = 100;
constexpr int kDefaultImportQuality = 80;
// The quality of the masks.
constexpr int kCostumeMaskQuality = 70;
// The initial "Название группы шаблонов".
constexpr std::string_view kDefaultCostumeGroup = "Новая группа";
// Output names with "Создавать последовательность": Template0, Template1, ...
constexpr std::string_view kNumberedCostumePrefix = "Template";
// The closing message of a completed import.
// The costume editor lists the catalogues at every opening, so they are ready at once.
constexpr std::string_view kCostumeImportDoneMessage =
    "Шаблоны костюмов успешно загружены. Они уже доступны на этапе редактирования.";

struct CostumeImportSettings {
    std::string group{kDefaultCostumeGroup};  // "Название группы шаблонов"
    int quality = kDefaultImportQuality;      // kMinImportQuality..kMaxImportQuality
    bool numbered = false;                    // "Создавать последовательность"
};

// The file list of a source folder: names (not paths) matching "*.psd" or "*.png",
// sorted by name. A missing or unreadable folder gives none.
std::vector<std::string> ListCostumeSources(const std::string& folder);

// The group name a chosen folder suggests: its own name (the last path component).
std::string GroupNameFromFolder(const std::string& folder);

// Throws lixora::Error with a message for the operator when `group` cannot name a
// catalogue: empty, holding '/', '\' or "..", or a NUL. Such a name would write into
// Docs/Styles itself or outside it.
void CheckCostumeGroupName(std::string_view group);

// The catalogue folder Docs/Styles/<group> (checked as above).
std::string CostumeGroupFolder(const ProgramFolder& program, std::string_view group);

// Output name N of the file `sourceName` at list position `index` (from 0): the name
// without its extension, or Template<index> when numbered.
std::string CostumeOutputName(const std::string& sourceName, int index, bool numbered);

// The picture and the mask as they are written for one source picture (ARGB as read).
struct ImportedPictures {
    TBitmap32 picture;  // opaque; PNG composed over white
    TBitmap32 mask;     // grey of the alpha channel, opaque
};
ImportedPictures MakeCostumePictures(const TBitmap32& source, bool composeOverWhite);

// What happened to one file.
struct CostumeImportStep {
    int index = 0;             // position in the file list, from 0
    int count = 0;             // files in the list
    std::string source;        // the file's name
    bool imported = false;     // false: the file could not be read and was skipped
    std::string pictureName;   // "N.jpg" when imported
    std::string wantedName;    // the name the file would have taken, when another file of
                               // this import took it first (else empty)
    std::string error;         // why it was skipped
    TBitmap32 picture;         // the picture as read, for the preview (empty when skipped)
};

class CostumeImport {
public:
    // Prepares the import of every listed file of `sourceFolder` into the catalogue
    // `settings.group`. Throws lixora::Error before anything is written when the group
    // name or the quality cannot be used, or the folder cannot be read.
    CostumeImport(const ProgramFolder& program, std::string sourceFolder, CostumeImportSettings settings);

    const std::vector<std::string>& Files() const { return files_; }
    const std::string& CatalogueFolder() const { return catalogue_; }
    int Count() const { return static_cast<int>(files_.size()); }
    int Done() const { return next_; }
    bool Finished() const { return next_ >= Count(); }

    // Imports the next file. A source that cannot be read is skipped (step.imported is
    // false); a file that cannot be written throws lixora::Error.
    CostumeImportStep ImportNext();

    // Output picture names ("N.jpg") and skipped source names, in list order.
    const std::vector<std::string>& Imported() const { return imported_; }
    const std::vector<std::string>& Skipped() const { return skipped_; }
    // The files that took another name than their own because it was taken, in list order.
    struct Renaming {
        std::string source;       // "suit.psd"
        std::string pictureName;  // "suit (2).jpg"
        std::string wantedName;   // "suit.jpg"
    };
    const std::vector<Renaming>& Renamed() const { return renamed_; }

    // The closing message: kCostumeImportDoneMessage, followed by the files that took
    // another name and the names of the skipped files when there are any; when nothing
    // could be imported, a message saying so.
    std::string ClosingMessage() const;

private:
    // Output name N for the file at `index`: its own, or the first free one.
    std::string FreeOutputName(int index) const;

    std::string sourceFolder_;
    CostumeImportSettings settings_;
    std::string catalogue_;
    std::vector<std::string> files_;
    int next_ = 0;
    std::vector<std::string> imported_, skipped_;
    std::vector<Renaming> renamed_;
};

// The whole import in one call; `progress` (may be empty) is told after every file.
// Returns the finished import (its lists and closing message).
CostumeImport ImportCostumes(const ProgramFolder& program, const std::string& sourceFolder,
                             const CostumeImportSettings& settings,
                             const std::function<void(const CostumeImportStep&)>& progress = {});

}  // namespace lixora
