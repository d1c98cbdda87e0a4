#pragma once
// One image reader under the fuzzer, through the entry the program opens photos with
// (DecodeImage after the file's bytes are read, with the program's size limits), and
// the header-only read the photo browser uses. Inputs of another type are passed by,
// so each target spends its time on its own format.
#include <cstdint>
#include <string>

#include "core/codecs/image_io.h"
#include "fuzz_support.h"

namespace fuzz {

inline int FuzzImage(lixora::ImageFormat format, const uint8_t* data, size_t size) {
    const std::string_view bytes = AsText(data, size);
    if (lixora::DetectImageFormat(bytes) != format) return -1;  // not added to the corpus
    Tolerate([&] { lixora::DecodeImageInfo(bytes, "fuzz"); });
    Tolerate([&] {
        const lixora::TBitmap32 image = lixora::DecodeImage(bytes, "fuzz");
        Check(!image.Empty(), "a decoded picture is never empty");
        Check(lixora::IsAcceptableImageSize(image.Width(), image.Height()), "a decoded picture is within the limits");
    });
    return 0;
}

}  // namespace fuzz
