// The PSD reader (see image_target.h).
#include "image_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::FuzzImage(lixora::ImageFormat::Psd, data, size);
}
