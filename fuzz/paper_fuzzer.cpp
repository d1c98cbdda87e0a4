// Paper.ini through the paper catalogue: the list, the sizes of every position and the
// dialog's reading, then one entry written back.
#include "core/output/paper_catalogue.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::ScratchPath("Paper.ini");
    fuzz::WriteFile(path, fuzz::AsText(data, size));
    const std::vector<std::string> names = lixora::LoadPaperNames(path);
    fuzz::Check(names.size() <= lixora::kLastPaperSection + 1, "at most 21 papers");
    // Every read opens the file again, as the print step does: a few positions suffice
    // (the reading itself is the INI target's), the first and last section among them.
    for (int position : {-1, 0, 1, 3, lixora::kLastPaperSection, lixora::kLastPaperSection + 1}) {
        lixora::ReadPaperSize(path, position);
        lixora::ReadPaperForEditing(path, position);
    }
    bool written = false;
    fuzz::Tolerate([&] {
        lixora::WritePaper(path, 3, {"10x15", {100, 150}});
        written = true;
    });
    if (written) {
        fuzz::Check(lixora::ReadPaperSize(path, 3) == lixora::PaperSize{100, 150}, "written sizes read back");
        fuzz::Check(lixora::ReadPaperForEditing(path, 3).name == "10x15", "a written name reads back");
    }
    return 0;
}
