#include "core/workflow/photo_intake.h"

#include "core/codecs/image_io.h"
#include "core/imaging/resample.h"
#include "core/workflow/photo_fit.h"

namespace lixora {

TBitmap32 ReadPhotoForWork(const std::string& path, const ProgramFolder& folder) {
    (void)folder;
    return ReadImage(path);
}

ImageWindow ReadPhotoWindowForWork(const std::string& path, const ProgramFolder& folder,
                                   const std::function<IntRect(int width, int height)>& wanted) {
    (void)folder;
    return ReadImageWindow(path, wanted);
}

TBitmap32 ReadSourcePreview(const std::string& path, const ProgramFolder& folder, int clientWidth,
                            int clientHeight) {
    (void)folder;
    const std::string bytes = ReadImageFileBytes(path);
    const ImageInfo info = DecodeImageInfo(bytes, path);
    const std::optional<PreviewSize> fit = FitPreviewSize(info.width, info.height, clientWidth, clientHeight);
    if (!fit) return DecodeImage(bytes, path);
    TBitmap32 preview = DecodeImage(bytes, path, ReadOptions{fit->width, fit->height, 0});
    ResampleTo(preview, fit->width, "Nearest", fit->height);
    return preview;
}

void FitPreview(TBitmap32& bitmap, int clientWidth, int clientHeight) {
    if (bitmap.Empty() || clientWidth <= 0 || clientHeight <= 0) return;
    if (bitmap.Width() <= clientWidth && bitmap.Height() <= clientHeight) return;
    const double p = static_cast<double>(bitmap.Width()) / bitmap.Height();
    const double q = static_cast<double>(clientWidth) / clientHeight;
    if (p > q)
        ResampleTo(bitmap, clientWidth, "Nearest", -1);
    else
        ResampleTo(bitmap, -1, "Nearest", clientHeight);
}

}  // namespace lixora
