// The EXIF reader over an APP1 payload: the orientation and the place of its field,
// which the saving code later overwrites, so it must lie inside the block.
#include "core/codecs/exif.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view app1 = fuzz::AsText(data, size);
    const int orientation = lixora::ParseExifOrientation(app1);
    fuzz::Check(orientation >= 1 && orientation <= 8, "orientation in 1..8");
    if (const auto field = lixora::FindExifOrientationField(app1))
        fuzz::Check(field->offset + 2 <= app1.size(), "the orientation field lies inside the block");
    return 0;
}
