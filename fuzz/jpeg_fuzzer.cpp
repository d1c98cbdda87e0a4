// The JPEG reader: the whole picture as a photo is opened (see image_target.h), and in
// turn the reduced read of the previews and the window read of the magnifier, which
// take other ways through libjpeg (scaling, cropped and skipped scanlines).
#include "core/codecs/codec_internal.h"
#include "image_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (fuzz::FuzzImage(lixora::ImageFormat::Jpeg, data, size) != 0) return -1;
    const std::string_view bytes = fuzz::AsText(data, size);
    switch (size % 3) {
        case 0:
            fuzz::Tolerate([&] {
                lixora::ReadOptions preview;
                preview.minWidth = 40;
                preview.minHeight = 30;
                lixora::DecodeImage(bytes, "fuzz", preview);
            });
            break;
        case 1:
            fuzz::Tolerate([&] {
                lixora::ImageWindow window;
                lixora::codecs::DecodeJpegWindow(
                    bytes, "fuzz",
                    [](int width, int height) {
                        return lixora::IntRect{width / 3, height / 4, width / 3 + 20, height / 4 + 10};
                    },
                    window);
            });
            break;
        default:
            break;
    }
    return 0;
}
