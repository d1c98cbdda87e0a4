// A costume picture with its mask, as the costume editor loads them: the first two
// bytes give the picture's length, the picture follows, the mask is the rest.
#include "core/editing/costume_catalogue.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return -1;
    const size_t pictureSize = std::min<size_t>(size - 2, data[0] | (size_t(data[1]) << 8));
    const std::string picture = fuzz::ScratchPath("Костюм01.jpg");
    fuzz::WriteFile(picture, fuzz::AsText(data + 2, pictureSize));
    fuzz::WriteFile(lixora::CostumeMaskPath(picture), fuzz::AsText(data + 2 + pictureSize, size - 2 - pictureSize));
    fuzz::Tolerate([&] {
        const lixora::TBitmap32 costume = lixora::LoadCostume(picture);
        fuzz::Check(!costume.Empty(), "a costume is never empty");
    });
    fuzz::Tolerate([&] { lixora::CostumeThumbnail(picture, 60); });
    return 0;
}
