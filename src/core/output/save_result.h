#pragma once
// Saving the shown picture: a result on the processing step, the whole sheet on the print
// step. 24 bits per pixel, 300 dpi, JPEG quality 100 with the EXIF thumbnail; the type
// follows the save dialog's filter, written through a temporary file and a rename.
#include <string>

#include "core/codecs/image_io.h"
#include "core/imaging/bitmap32.h"

namespace lixora {

// The save dialog's filter, caption|pattern pairs.
inline const std::string kSaveFilter =
    "Изображение JPEG|*.jpg|BMP (без потери качества)|*.bmp|TIFF (для полиграфии)|*.tif";

// Filter index 1 JPEG, 2 BMP, 3 TIFF; lixora::Error for others.
ImageFormat SaveFilterFormat(int filterIndex);
// ".jpg", ".bmp", ".tif".
std::string SaveFilterExtension(int filterIndex);

// The type a name typed into the save dialog asks for: its extension when it is one of the
// three saved types (.jpg/.jpeg, .bmp, .tif/.tiff, any case), the dialog's filter otherwise.
int SaveFilterForPath(const std::string& path, int filterIndex);

// Which list receives a saved path: the print step saves sheets (print layouts), every
// other step results (ready photos).
enum class ResultList { Ready, Maket };
ResultList ResultListForStep(int page);

// The name the save dialog suggests: the current photo's name with "_фото" for a result
// and "_макет" for a sheet, and the type's extension; never the photo's own name, so
// that one "Да" cannot replace the original. "фото" (a sheet "фото_макет") before any photo.
std::string SuggestedSaveName(const std::string& photoPath, ResultList what, int filterIndex);

// Whether `path` names the file `photoPath` (the opened source photo), by another
// spelling of the path too.
bool IsSameFile(const std::string& path, const std::string& photoPath);

// The path as the save dialog gives it; a name without an extension gets the one of the
// chosen type.
std::string SavePathWithExtension(const std::string& path, int filterIndex);

// Writes `image` to `path` in the type of the filter, whatever the name's extension says.
// A failed write leaves an older file untouched and gives lixora::Error naming the file.
void WriteSavedResult(const TBitmap32& image, const std::string& path, int filterIndex);


}  // namespace lixora
