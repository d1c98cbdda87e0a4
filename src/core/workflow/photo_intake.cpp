#include "core/workflow/photo_intake.h"

#include "core/codecs/image_io.h"
#include "core/imaging/resample.h"
#include "core/workflow/photo_fit.h"

namespace lixora {

TBitmap32 ReadPhotoForWork(const std::string& path, const Calibration& calibration) {
    TBitmap32 photo = ReadImage(path);
    CalibrateIfOn(photo, calibration);
    return photo;
}

ImageWindow ReadPhotoWindowForWork(const std::string& path, const Calibration& calibration,
                                   const std::function<IntRect(int width, int height)>& wanted) {
    ImageWindow window = ReadImageWindow(path, wanted);
    CalibrateIfOn(window.pixels, calibration);  // pixel by pixel: the part as in the whole
    return window;
}

TBitmap32 ReadSourcePreview(const std::string& path, const Calibration& calibration, int clientWidth,
                            int clientHeight, bool* wholePhoto) {
    const ImageInfo info = ReadImageInfo(path);
    const std::optional<PreviewSize> fit = FitPreviewSize(info.width, info.height, clientWidth, clientHeight);
    TBitmap32 preview;
    if (!fit) {
        preview = ReadImage(path);
    } else {
        preview = ReadImage(path, ReadOptions{fit->width, fit->height, 0});
        ResampleTo(preview, fit->width, "Nearest", fit->height);
    }
    CalibrateIfOn(preview, calibration);  // after the fit: fewer pixels, the same colours
    if (wholePhoto) *wholePhoto = !fit;
    return preview;
}

PreviewSize SourcePreviewSize(const std::string& path, int clientWidth, int clientHeight) {
    const ImageInfo info = ReadImageInfo(path);
    return FitPreviewSize(info.width, info.height, clientWidth, clientHeight).value_or(PreviewSize{info.width, info.height});
}

void FitPreview(TBitmap32& bitmap, int clientWidth, int clientHeight) {
    if (const std::optional<PreviewSize> fit = FitPreviewSize(bitmap.Width(), bitmap.Height(), clientWidth, clientHeight))
        ResampleTo(bitmap, fit->width, "Nearest", fit->height);
}

}  // namespace lixora
