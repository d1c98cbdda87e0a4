#pragma once
// The costume catalogue: the folder Docs/Styles of the program folder, one sub-folder
// per catalogue, and in it a costume as a pair of files:
//   <name>.jpg        the costume picture (what the thumbnail list shows);
//   <name>.jpg.jpeg   its opacity mask: the red channel is the opacity of the picture's
//                     pixel at the same place (255 opaque, 0 transparent).
// The costume editor lists the catalogues each time it opens (so a catalogue just
// imported shows up without a restart) and loads a chosen costume with its mask.
#include <string>
#include <string_view>
#include <vector>

#include "core/imaging/bitmap32.h"
#include "core/storage/program_dir.h"

namespace lixora {

// Catalogue and costume file names need at least this many characters.
constexpr size_t kMinCostumeNameLength = 3;
// The catalogue selected when the list is made afresh: the fourth.
constexpr int kDefaultCatalogueIndex = 3;
// The thumbnail list shows costumes this many pixels wide.
constexpr int kCostumeThumbnailWidth = 120;
// The mask of a costume picture is the picture's path followed by this.
constexpr std::string_view kCostumeMaskSuffix = ".jpeg";

struct CostumeCatalogueList {
    std::vector<std::string> names;  // "Каталог одежды", in listing order
    int selected = -1;               // index into `names`; -1: none selected
    // The selected name, or "" when none is selected.
    std::string SelectedName() const;
};

// True for a catalogue name: no extension (nothing after a full stop, trailing full
// stops aside) and at least kMinCostumeNameLength characters.
bool IsCostumeCatalogueName(std::string_view name);

// The catalogues: the sub-folders of Docs/Styles with catalogue names, sorted by name.
// Selected: `previous` when it is still listed (the editor keeps its choice between
// openings), otherwise the fourth; with fewer than four none.
CostumeCatalogueList ListCostumeCatalogues(const ProgramFolder& program, std::string_view previous = {});

// The costume pictures to show as thumbnails, as full paths in listing order: the
// `*.jpg` files (names of at least kMinCostumeNameLength characters) of the selected
// catalogue's folder; when none is selected, those lying directly in Docs/Styles.
std::vector<std::string> ListCostumePictures(const ProgramFolder& program, const CostumeCatalogueList& list);
// The same for one folder.
std::vector<std::string> ListCostumePicturesIn(const std::string& folder);

// The thumbnail of a costume picture: `width` pixels wide, proportions kept (a JPEG is
// decoded reduced where that suffices). An unreadable file is a lixora::Error.
TBitmap32 CostumeThumbnail(const std::string& picturePath, int width = kCostumeThumbnailWidth);

// The mask file of a costume picture: the picture's path followed by ".jpeg" (an
// existing file differing only in the case of that suffix is taken too).
std::string CostumeMaskPath(const std::string& picturePath);

// The costume picture with its mask as alpha: alpha := red of the mask. A mask of
// another size is first stretched over the picture. A missing mask, an unreadable
// picture or mask is a lixora::Error naming the file (never a transparent or broken
// costume).
TBitmap32 LoadCostume(const std::string& picturePath);
// The same from pictures in memory.
TBitmap32 CombineCostumeWithMask(TBitmap32 picture, const TBitmap32& mask);

}  // namespace lixora
