#include "core/output/save_result.h"

#include <filesystem>
#include <new>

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

std::string SuggestedSaveName(const std::string& photoPath, int page, int filterIndex) {
    std::string stem = std::filesystem::path(photoPath).stem().string();
    if (stem.empty()) stem = "фото";
    if (ResultListForStep(page) == ResultList::Maket) stem += "_макет";
    return stem + SaveFilterExtension(filterIndex);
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
