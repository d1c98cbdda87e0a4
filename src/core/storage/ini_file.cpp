#include "core/storage/ini_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>

#include "core/error.h"
#include "core/storage/atomic_file.h"

namespace lixora {

namespace {

constexpr std::string_view kSpaces = " \t\v\f";
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

std::string_view Trim(std::string_view s) {
    std::size_t first = s.find_first_not_of(kSpaces);
    if (first == std::string_view::npos) return {};
    std::size_t last = s.find_last_not_of(kSpaces);
    return s.substr(first, last - first + 1);
}

enum class LineKind { Other, Blank, Comment, Section, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;   // section or key name, trimmed
    std::string_view value;  // for a key: everything after the first '='
    std::size_t equals = 0;  // position of that '=' in the line
};

ParsedLine ParseLine(std::string_view text) {
    ParsedLine p;
    std::string_view t = Trim(text);
    if (t.empty()) {
        p.kind = LineKind::Blank;
    } else if (t.front() == ';') {
        p.kind = LineKind::Comment;
    } else if (std::size_t close = t.rfind(']'); t.front() == '[' && close != t.npos) {
        p.kind = LineKind::Section;
        p.name = Trim(t.substr(1, close - 1));
    } else if (std::size_t eq = text.find('='); eq != text.npos) {
        p.kind = LineKind::Key;
        p.name = Trim(text.substr(0, eq));
        p.value = text.substr(eq + 1);
        p.equals = eq;
    }
    return p;
}

std::string Unquote(std::string_view raw) {
    std::string_view v = Trim(raw);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

// Line breaks cannot be stored inside one line.
std::string OneLine(std::string_view s) {
    std::string out(s);
    std::replace(out.begin(), out.end(), '\r', ' ');
    std::replace(out.begin(), out.end(), '\n', ' ');
    return out;
}

[[noreturn]] void ThrowUnableToWrite(const std::string& path) {
    throw Error("Unable to write to " + path);
}

}  // namespace

bool ParseIniInteger(std::string_view text, int& value) {
    std::string_view t = Trim(text);
    bool negative = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    int base = 10;
    if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        base = 16;
        t.remove_prefix(2);
    } else if (!t.empty() && t.front() == '$') {
        base = 16;
        t.remove_prefix(1);
    }
    if (t.empty()) return false;
    std::uint64_t magnitude = 0;
    for (char c : t) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        if (magnitude > 0xFFFFFFFFull) return false;
    }
    std::int64_t result;
    if (base == 16) {
        // Eight hex digits give the 32-bit pattern, so $FFFFFFFF is -1.
        result = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
    } else {
        result = static_cast<std::int64_t>(magnitude);
    }
    if (negative) result = -result;
    if (result < INT_MIN || result > INT_MAX) return false;
    value = static_cast<int>(result);
    return true;
}

IniFile::IniFile(std::string path) : path_(std::move(path)) { Load(); }

IniFile::Stamp IniFile::StampOf(const std::string& path) {
    struct stat st {};
    Stamp stamp;
    if (::stat(path.c_str(), &st) != 0) return stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = static_cast<std::uintmax_t>(st.st_size);
    stamp.seconds = st.st_mtim.tv_sec;
    stamp.nanoseconds = st.st_mtim.tv_nsec;
    return stamp;
}

void IniFile::Load() const {
    file_ = TextFile{};
    unreadable_ = false;
    stamp_ = StampOf(path_);
    if (stamp_.exists) {
        struct stat st {};
        if (::stat(path_.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            static_cast<std::uintmax_t>(st.st_size) > kMaxIniFileSize) {
            unreadable_ = true;
        } else {
            try {
                std::string bytes = ReadWholeFile(path_);
                if (bytes.size() > kMaxIniFileSize)
                    unreadable_ = true;
                else
                    file_ = TextFile::Parse(bytes);
            } catch (const Error&) {
                unreadable_ = true;
            }
        }
    }
    Reindex();
}

void IniFile::Refresh() const {
    if (updateDepth_ > 0 || dirty_) return;
    if (StampOf(path_) != stamp_) Load();
}

void IniFile::Reindex() const {
    entries_.assign(file_.lines.size(), Entry{});
    for (std::size_t i = 0; i < file_.lines.size(); ++i) {
        ParsedLine p = ParseLine(file_.lines[i].text);
        switch (p.kind) {
            case LineKind::Blank: entries_[i].kind = Kind::Blank; break;
            case LineKind::Comment: entries_[i].kind = Kind::Comment; break;
            case LineKind::Other: entries_[i].kind = Kind::Other; break;
            case LineKind::Section:
                entries_[i].kind = Kind::Section;
                entries_[i].foldedName = FoldCase(p.name);
                break;
            case LineKind::Key:
                entries_[i].kind = Kind::Key;
                entries_[i].foldedName = FoldCase(p.name);
                break;
        }
    }
}

std::size_t IniFile::FindSection(std::string_view foldedSection) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].kind == Kind::Section && entries_[i].foldedName == foldedSection) return i;
    return kNone;
}

std::size_t IniFile::SectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < entries_.size() && entries_[i].kind != Kind::Section) ++i;
    return i;
}

std::size_t IniFile::FindKey(std::size_t header, std::string_view foldedKey) const {
    std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i)
        if (entries_[i].kind == Kind::Key && entries_[i].foldedName == foldedKey) return i;
    return kNone;
}

const std::string* IniFile::FindValueLine(std::string_view section, std::string_view key) const {
    Refresh();
    std::size_t header = FindSection(FoldCase(Trim(section)));
    if (header == kNone) return nullptr;
    std::size_t line = FindKey(header, FoldCase(Trim(key)));
    return line == kNone ? nullptr : &file_.lines[line].text;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    const std::string* line = FindValueLine(section, key);
    if (!line) return std::string(defaultValue);
    return Unquote(ParseLine(*line).value);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
    const std::string* line = FindValueLine(section, key);
    int value;
    if (line && ParseIniInteger(Unquote(ParseLine(*line).value), value)) return value;
    return defaultValue;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::SectionExists(std::string_view section) const {
    Refresh();
    return FindSection(FoldCase(Trim(section))) != kNone;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
    return FindValueLine(section, key) != nullptr;
}

std::vector<std::string> IniFile::ReadSections() const {
    Refresh();
    std::vector<std::string> names;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].kind != Kind::Section || FindSection(entries_[i].foldedName) != i) continue;
        names.emplace_back(ParseLine(file_.lines[i].text).name);
    }
    return names;
}

std::vector<std::pair<std::string, std::string>> IniFile::ReadSectionValues(
    std::string_view section) const {
    Refresh();
    std::vector<std::pair<std::string, std::string>> values;
    std::size_t header = FindSection(FoldCase(Trim(section)));
    if (header == kNone) return values;
    std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (entries_[i].kind != Kind::Key || FindKey(header, entries_[i].foldedName) != i) continue;
        ParsedLine p = ParseLine(file_.lines[i].text);
        values.emplace_back(std::string(p.name), Unquote(p.value));
    }
    return values;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
    std::vector<std::string> keys;
    for (auto& [key, value] : ReadSectionValues(section)) keys.push_back(std::move(key));
    return keys;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    Refresh();
    if (unreadable_) ThrowUnableToWrite(path_);
    const std::string sectionText = OneLine(section);
    const std::string keyText = OneLine(key);
    const std::string valueText = OneLine(value);
    std::size_t header = FindSection(FoldCase(Trim(sectionText)));
    if (header == kNone) {
        file_.InsertLine(file_.lines.size(), "[" + sectionText + "]");
        file_.InsertLine(file_.lines.size(), keyText + "=" + valueText);
    } else if (std::size_t line = FindKey(header, FoldCase(Trim(keyText))); line != kNone) {
        // Keep the key as spelled in the file and the spacing around '='.
        std::string& text = file_.lines[line].text;
        std::size_t valueStart = ParseLine(text).equals + 1;
        while (valueStart < text.size() && (text[valueStart] == ' ' || text[valueStart] == '\t'))
            ++valueStart;
        std::string updated = text.substr(0, valueStart) + valueText;
        if (updated == text) return;
        text = std::move(updated);
    } else {
        std::size_t end = SectionEnd(header);
        std::size_t at = header + 1;
        for (std::size_t i = header + 1; i < end; ++i)
            if (entries_[i].kind == Kind::Key) at = i + 1;
        file_.InsertLine(at, keyText + "=" + valueText);
    }
    Changed();
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void IniFile::EraseSection(std::string_view section) {
    Refresh();
    if (unreadable_) ThrowUnableToWrite(path_);
    const std::string folded = FoldCase(Trim(section));
    bool erased = false;
    for (std::size_t i = entries_.size(); i-- > 0;) {
        if (entries_[i].kind != Kind::Section || entries_[i].foldedName != folded) continue;
        std::size_t end = SectionEnd(i);
        file_.lines.erase(file_.lines.begin() + static_cast<std::ptrdiff_t>(i),
                          file_.lines.begin() + static_cast<std::ptrdiff_t>(end));
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i),
                       entries_.begin() + static_cast<std::ptrdiff_t>(end));
        erased = true;
    }
    if (erased) Changed();
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
    Refresh();
    if (unreadable_) ThrowUnableToWrite(path_);
    std::size_t header = FindSection(FoldCase(Trim(section)));
    if (header == kNone) return;
    std::size_t line = FindKey(header, FoldCase(Trim(key)));
    if (line == kNone) return;
    file_.lines.erase(file_.lines.begin() + static_cast<std::ptrdiff_t>(line));
    Changed();
}

void IniFile::Changed() {
    Reindex();
    dirty_ = true;
    if (updateDepth_ == 0) Save(/*dropOnFailure=*/true);
}

void IniFile::Save(bool dropOnFailure) {
    try {
        WriteFileAtomically(path_, file_.Serialize());
    } catch (const Error&) {
        if (dropOnFailure) {
            dirty_ = false;
            Load();
        }
        ThrowUnableToWrite(path_);
    }
    dirty_ = false;
    stamp_ = StampOf(path_);
}

void IniFile::BeginUpdate() {
    if (updateDepth_ == 0) Refresh();
    ++updateDepth_;
}

void IniFile::EndUpdate() {
    if (updateDepth_ > 0 && --updateDepth_ == 0 && dirty_) Save(/*dropOnFailure=*/false);
}

void IniFile::UpdateFile() {
    if (dirty_) Save(/*dropOnFailure=*/false);
}

TextEncoding IniFile::Encoding() const {
    Refresh();
    return file_.encoding;
}

}  // namespace lixora
