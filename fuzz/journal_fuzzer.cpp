// A journal record: its file name (the time the journal shows is made from it) and its
// contents, read as the journal window reads a day. The first byte gives the name's
// length, the name follows, the contents are the rest.
#include "core/output/journal.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return -1;
    const size_t nameSize = std::min<size_t>(size - 1, data[0]);
    const std::string name(reinterpret_cast<const char*>(data + 1), nameSize);
    const std::string contents(reinterpret_cast<const char*>(data + 1 + nameSize), size - 1 - nameSize);
    lixora::JournalTimeText(name);
    lixora::JournalTimeText(name + ".fds");

    const std::string day = fuzz::ScratchPath("12.12.2026");
    std::error_code ec;
    std::filesystem::remove_all(day, ec);
    std::filesystem::create_directory(day, ec);
    fuzz::WriteFile(day + "/143005.fds", contents);
    const bool nameUsable = !name.empty() && name.find('/') == std::string::npos &&
                            name.find('\0') == std::string::npos && name.size() < 200;
    if (nameUsable) fuzz::WriteFile(day + "/" + name + ".fds", contents);
    const std::vector<lixora::JournalEntry> entries = lixora::ReadJournalDay(day);
    fuzz::Check(!entries.empty() && entries.size() <= 2, "the day lists its records");
    return 0;
}
