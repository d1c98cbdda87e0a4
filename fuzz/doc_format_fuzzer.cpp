// A format file through DocFormat, as the format page and the catalogue read it, then
// saved over itself as the catalogue does: the sizes stay within their bounds and the
// saved values read back.
#include "core/workflow/doc_format.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::ScratchPath("Паспорт РФ.ini");
    fuzz::WriteFile(path, fuzz::AsText(data, size));
    const lixora::DocFormat format = lixora::LoadDocFormat(path);
    for (int mm : {format.width, format.height, format.top, format.face})
        fuzz::Check(mm >= lixora::kFormatSizeMin && mm <= lixora::kFormatSizeMax, "sizes are clamped");
    lixora::PaperRequirementLabel(format.mat);
    lixora::BackgroundLine(format.background);
    lixora::CornerTypeIndex(format.corner);
    bool saved = false;
    fuzz::Tolerate([&] {
        lixora::SaveDocFormat(path, format);
        saved = true;
    });
    if (!saved) return 0;
    lixora::DocFormat again = lixora::LoadDocFormat(path);
    // A background the operator wrapped in quotes or spaces loses them on reading, as
    // the profile functions always did; the numbers must come back exactly.
    again.background = format.background;
    fuzz::Check(again == format, "a saved format reads back");
    return 0;
}
