// The INI reader over any bytes, UTF-8 or Windows-1251 as the file decides, and a write
// through it: a changed key must read back, and every other key keep its value and the
// file its encoding.
#include <map>

#include "core/storage/ini_file.h"
#include "core/storage/text_encoding.h"
#include "fuzz_support.h"

namespace {

using Values = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;

// Lists at most the first 64 sections. For each one it checks that the section and every listed
// key exist, and that each key reads back as listed. The "\x01" default means a lookup that misses
// shows up as a mismatch unless the value itself is "\x01". Results are keyed by FoldCase, so a
// later section that differs only in letter case replaces an earlier one's values.
Values ReadAll(const lixora::IniFile& ini) {
    Values all;
    const std::vector<std::string> sections = ini.ReadSections();
    for (size_t i = 0; i < sections.size() && i < 64; ++i) {
        const std::string& section = sections[i];
        fuzz::Check(ini.SectionExists(section), "a listed section exists");
        auto values = ini.ReadSectionValues(section);
        for (const auto& [key, value] : values) {
            fuzz::Check(ini.ValueExists(section, key), "a listed key exists");
            fuzz::Check(ini.ReadString(section, key, "\x01") == value, "a key reads as listed");
            // The results are discarded: these calls only run the integer and bool parsers over
            // every value.
            ini.ReadInteger(section, key, 0);
            ini.ReadBool(section, key, false);
        }
        fuzz::Check(values.size() == ini.ReadSection(section).size(), "keys and values agree");
        all[lixora::FoldCase(section)] = std::move(values);
    }
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::ScratchPath("fuzz.ini");
    fuzz::WriteFile(path, fuzz::AsText(data, size));
    Values before;
    lixora::TextEncoding encoding;
    {
        // Scoped so this reader is gone before the write below opens the file again.
        const lixora::IniFile ini(path);
        before = ReadAll(ini);
        encoding = ini.Encoding();
        // Lookups of keys that may not exist, in Latin and Cyrillic, so misses are exercised too.
        ini.ReadString("Base", "Width", "");
        ini.ReadString("Паспорт", "Ключ", "");
    }
    bool written = false;
    // A write that throws lixora::Error ends the run without the checks below.
    fuzz::Tolerate([&] {
        lixora::IniFile ini(path);
        ini.WriteString("Fuzz", "Ключ", "значение 12");
        written = true;
    });
    if (!written) return 0;
    const lixora::IniFile after(path);
    fuzz::Check(after.ReadString("Fuzz", "Ключ", "") == "значение 12", "a written key reads back");
    fuzz::Check(after.Encoding() == encoding, "a write keeps the encoding");
    Values now = ReadAll(after);
    // The written key is dropped from both snapshots, and an emptied "Fuzz" section with it, so
    // only the other keys are compared.
    auto& fuzzSection = now[lixora::FoldCase("Fuzz")];
    std::erase_if(fuzzSection, [](const auto& kv) { return lixora::EqualsIgnoreCase(kv.first, "Ключ"); });
    auto& fuzzBefore = before[lixora::FoldCase("Fuzz")];
    std::erase_if(fuzzBefore, [](const auto& kv) { return lixora::EqualsIgnoreCase(kv.first, "Ключ"); });
    if (fuzzSection.empty()) now.erase(lixora::FoldCase("Fuzz"));
    if (fuzzBefore.empty()) before.erase(lixora::FoldCase("Fuzz"));
    // ReadAll stops at 64 listed sections, so with that many the two snapshots may cover different
    // sections; the comparison runs only below that count.
    if (before.size() < 64) fuzz::Check(now == before, "a write keeps every other key");
    return 0;
}
