#include "core/output/save_result.h"

#include <filesystem>
#include <new>
#include <system_error>

#include "core/error.h"
#include "core/storage/atomic_file.h"
#include "core/workflow/step_flow.h"

namespace lixora {

ImageFormat SaveFilterFormat(int filterIndex) {
    switch (filterIndex) {
        case 1: return ImageFormat::Jpeg;
        case 2: return ImageFormat::Bmp;
        case 3: return ImageFormat::Tiff;
        default: throw Error("Неизвестный тип файла для сохранения: " + std::to_string(filterIndex));
    }
}

std::string SaveFilterExtension(int filterIndex) {
    switch (SaveFilterFormat(filterIndex)) {
        case ImageFormat::Bmp: return ".bmp";
        case ImageFormat::Tiff: return ".tif";
        default: return ".jpg";
    }
}

int SaveFilterForPath(const std::string& path, int filterIndex) {
    switch (FormatFromExtension(path)) {
        case ImageFormat::Jpeg: return 1;
        case ImageFormat::Bmp: return 2;
        case ImageFormat::Tiff: return 3;
        default: return filterIndex;
    }
}

std::string SuggestedSaveName(const std::string& photoPath, ResultList what, int filterIndex) {
    const std::string stem = std::filesystem::path(photoPath).stem().string();
    const std::string suffix = what == ResultList::Maket ? "_макет" : "_фото";
    if (stem.empty()) return (what == ResultList::Maket ? "фото_макет" : "фото") + SaveFilterExtension(filterIndex);
    return stem + suffix + SaveFilterExtension(filterIndex);
}

bool IsSameFile(const std::string& path, const std::string& photoPath) {
    if (path.empty() || photoPath.empty()) return false;
    std::error_code ec;
    if (std::filesystem::equivalent(path, photoPath, ec)) return true;
    const auto a = std::filesystem::weakly_canonical(path, ec);
    if (ec) return false;
    const auto b = std::filesystem::weakly_canonical(photoPath, ec);
    return !ec && a == b;
}

std::string SavePathWithExtension(const std::string& path, int filterIndex) {
    if (path.empty() || std::filesystem::path(path).has_extension()) return path;
    return path + SaveFilterExtension(filterIndex);
}

void WriteSavedResult(const TBitmap32& image, const std::string& path, int filterIndex) {
    const ImageFormat format = SaveFilterFormat(filterIndex);
    if (FormatFromExtension(path) == format) {
        WriteImage(image, path, 100);
        return;
    }
    if (image.Empty()) throw Error("Не удалось записать " + path + ": изображение пусто");
    std::string bytes;
    try {
        bytes = EncodeImage(image, format, 100);
    } catch (const Error& e) {
        throw Error("Не удалось записать " + path + ": " + e.what());
    } catch (const std::bad_alloc&) {
        throw Error("Не удалось записать " + path + ": недостаточно памяти");
    }
    WriteFileAtomically(path, bytes);
}

ResultList ResultListForStep(int page) { return page == kPrintPage ? ResultList::Maket : ResultList::Ready; }

}  // namespace lixora
