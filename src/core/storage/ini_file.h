#pragma once
// INI files as the program has always read and written them: sections "[Name]" and
// "key=value" lines, read key by key with a default for every key.
//
// Reading
//   - A missing or unreadable file, section or key gives the default. So does a file
//     larger than kMaxIniFileSize, which cannot be a settings file.
//   - Section and key names match without regard to case, for ASCII and Cyrillic
//     letters ("ПАСПОРТ" finds "[Паспорт]"); other characters match exactly. Leading
//     and trailing spaces of names are ignored.
//   - A value is the text after the first '=', with surrounding spaces and tabs
//     removed; a value enclosed in a matching pair of double or single quotes loses
//     them, as the Windows profile functions do.
//   - Lines starting with ';' are comments. Lines before the first section, lines
//     without '=' that are not section headers, and anything else unreadable are kept
//     but ignored. Of duplicate sections only the first is searched, and of duplicate
//     keys the first counts.
//   - Text is UTF-8 when the bytes are valid UTF-8 (an optional BOM is kept) and
//     Windows-1251 otherwise.
//
// Writing
//   - Write-through by default, like the Windows profile functions: every Write*,
//     EraseSection and DeleteKey that changes something writes the whole file at once.
//     Between BeginUpdate() and the matching EndUpdate() writes stay in memory and
//     EndUpdate() writes the file once; UpdateFile() writes pending changes at any time.
//     Changes still pending when the object is destroyed are dropped.
//   - A write keeps every other line of the file, its order, its line ends and its
//     encoding. A changed key keeps its line (and the text before its value); a new key
//     goes after the last key of its section (or right after the header); a new section
//     goes at the end of the file. The file is created by the first write; a new file is
//     UTF-8 with CR LF line ends.
//   - Files are replaced atomically: when the file cannot be written the old one stays
//     as it was, the change is dropped (the object re-reads the file), and
//     lixora::Error "Unable to write to <path>" is thrown. An existing file that could
//     not be read is never overwritten.
//   - Line breaks inside a written section name, key or value become spaces, since they
//     would split the line.
//
// Outside a batch, every call first re-reads the file when it changed on disk since it
// was last read or written, so two objects on one file see each other's writes, as
// with the Windows functions.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/storage/text_file.h"

namespace lixora {

class IniFile {
public:
    static constexpr std::uintmax_t kMaxIniFileSize = 16u << 20;

    // Opens `path`; the file need not exist.
    explicit IniFile(std::string path);

    const std::string& FileName() const { return path_; }

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // Decimal with optional sign, or hexadecimal as "0x1F" or "$1F"; anything else,
    // or a number outside the 32-bit range, gives the default.
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
    // An integer other than 0 is true.
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // Section names in file order, each once, spelled as at its first occurrence.
    std::vector<std::string> ReadSections() const;
    // Keys of the section in file order, each once.
    std::vector<std::string> ReadSection(std::string_view section) const;
    // Keys and their values, as ReadString gives them.
    std::vector<std::pair<std::string, std::string>> ReadSectionValues(
        std::string_view section) const;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    // Written as 1 or 0.
    void WriteBool(std::string_view section, std::string_view key, bool value);
    // Removes every section of that name with all its lines.
    void EraseSection(std::string_view section);
    // Removes the key's line from the section.
    void DeleteKey(std::string_view section, std::string_view key);

    void BeginUpdate();
    void EndUpdate();
    void UpdateFile();
    bool HasPendingChanges() const { return dirty_; }

    // How the file is stored; a new file reports UTF-8.
    TextEncoding Encoding() const;

private:
    enum class Kind : std::uint8_t { Other, Blank, Comment, Section, Key };
    struct Entry {
        Kind kind = Kind::Other;
        std::string foldedName;  // section or key name, case-folded
    };
    struct Stamp {
        bool exists = false;
        std::uintmax_t device = 0, inode = 0, size = 0;
        std::int64_t seconds = 0, nanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };

    static Stamp StampOf(const std::string& path);
    void Load() const;
    void Refresh() const;
    void Reindex() const;
    void Changed();
    void Save(bool dropOnFailure);

    std::size_t FindSection(std::string_view foldedSection) const;
    std::size_t SectionEnd(std::size_t header) const;
    std::size_t FindKey(std::size_t header, std::string_view foldedKey) const;
    const std::string* FindValueLine(std::string_view section, std::string_view key) const;

    std::string path_;
    mutable TextFile file_;
    mutable std::vector<Entry> entries_;
    mutable Stamp stamp_;
    mutable bool unreadable_ = false;
    bool dirty_ = false;
    int updateDepth_ = 0;
};

// Parses an integer the way ReadInteger does; returns false for anything else.
bool ParseIniInteger(std::string_view text, int& value);

}  // namespace lixora
