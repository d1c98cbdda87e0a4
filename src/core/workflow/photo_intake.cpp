#include "core/workflow/photo_intake.h"

#include "core/codecs/image_io.h"
#include "core/imaging/resample.h"

namespace lixora {

TBitmap32 ReadPhotoForWork(const std::string& path, const ProgramFolder& folder) {
    (void)folder;
    return ReadImage(path);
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
