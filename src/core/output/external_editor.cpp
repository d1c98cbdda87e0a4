/*
 * Builds the command that opens a file in the operator's chosen image editor, and names and
 * fingerprints the hand-off file. EditorCommand passes a plain program path through with the file
 * as its one argument. For a path ending in .desktop it reads the first Exec and Name of the
 * [Desktop Entry] group with ReadDesktopEntry. It then hands them to ExpandDesktopExec, which
 * first splits the command into words with quoting undone and then expands field codes word by
 * word. FileFingerprint streams the whole file in 64 KiB blocks, so its cost grows with the file
 * size.
 */
#include "core/output/external_editor.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/error.h"
#include "core/storage/file_search.h"

namespace lixora {

namespace {

// Compares the last eight bytes with ".desktop", folding ASCII capitals only, so "Editor.DESKTOP"
// matches; a path shorter than the extension never does.
bool EndsWithDesktop(const std::string& path) {
    static const std::string ext = ".desktop";
    if (path.size() < ext.size()) return false;
    for (size_t i = 0; i < ext.size(); ++i) {
        char c = path[path.size() - ext.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != ext[i]) return false;
    }
    return true;
}

// Carriage returns are stripped as well, because getline leaves the '\r' of CRLF line ends on each
// line; an all-blank string gives an empty one.
std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The general string escapes of a desktop entry value: \s \n \t \r \\.
std::string UnescapeValue(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end is kept as it is, and an unknown escape keeps both
        // characters, so "\q" stays "\q".
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char c = value[++i];
        switch (c) {
            case 's': out += ' '; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '\\': out += '\\'; break;
            default:
                out += '\\';
                out += c;
        }
    }
    return out;
}

// The keys of the [Desktop Entry] group that matter here.
struct DesktopEntry {
    std::string exec, name;
};

// Throws lixora::Error when the size cannot be read, the file is over 1 MiB, or it cannot be
// opened; otherwise returns empty fields for keys it does not find.
DesktopEntry ReadDesktopEntry(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > (1u << 20)) throw Error("Не удалось прочитать описание программы " + path);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("Не удалось прочитать описание программы " + path);
    DesktopEntry entry;
    std::string line;
    bool inGroup = false;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            // Each group header switches reading on or off, so keys of any later group are ignored
            // even when they have the same names.
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inGroup) continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = Trim(line.substr(0, eq));
        const std::string value = Trim(line.substr(eq + 1));
        // The key is compared whole, so a localized key such as Name[xx] does not match; when a
        // key appears twice, the first value wins.
        if (key == "Exec" && entry.exec.empty()) entry.exec = UnescapeValue(value);
        if (key == "Name" && entry.name.empty()) entry.name = UnescapeValue(value);
    }
    return entry;
}

}  // namespace

// Gives nothing for anything that is not a regular file, a file that cannot be opened, or a read
// error.
std::optional<std::uint64_t> FileFingerprint(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::uint64_t hash = 14695981039346656037ull;
    std::uint64_t size = 0;
    char buffer[1 << 16];
    // The last read stops short at the end of the file and sets eof and fail, but its gcount bytes
    // are still hashed before the loop ends; only bad() counts as a failure.
    while (in) {
        in.read(buffer, sizeof buffer);
        const std::streamsize got = in.gcount();
        for (std::streamsize i = 0; i < got; ++i) {
            hash ^= static_cast<unsigned char>(buffer[i]);
            hash *= 1099511628211ull;
        }
        size += static_cast<std::uint64_t>(got);
    }
    if (in.bad()) return std::nullopt;
    // Folds the byte count into the hash, so the result depends on both the bytes and the length.
    return hash ^ (size * 0x9E3779B97F4A7C15ull);
}

std::string HandOffPath(const std::string& photoPath) {
    const std::string folder = std::filesystem::path(photoPath).parent_path().string();
    return JoinPath(folder, kHandOffFileName);
}

std::vector<std::string> ExpandDesktopExec(const std::string& exec, const std::string& file,
                                           const std::string& name) {
    // First the words, with quoting undone; a word remembers whether it was quoted, since
    // field codes inside quotes are not expanded.
    struct Word {
        std::string text;
        bool quoted = false;
    };
    std::vector<Word> words;
    Word word;
    bool inWord = false, inQuotes = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (inQuotes) {
            // Inside quotes a backslash escapes only " ` $ and itself; any other backslash is kept
            // as text, so "a\b" stays a\b.
            if (c == '\\' && i + 1 < exec.size() && std::string("\"`$\\").find(exec[i + 1]) != std::string::npos) {
                word.text += exec[++i];
            } else if (c == '"') {
                inQuotes = false;
            } else {
                word.text += c;
            }
        } else if (c == '"') {
            inQuotes = true;
            inWord = true;
            word.quoted = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(word);
            word = {};
            inWord = false;
        } else {
            word.text += c;
            inWord = true;
        }
    }
    if (inQuotes) throw Error("Команда запуска программы записана с ошибкой: " + exec);
    if (inWord) words.push_back(word);

    std::vector<std::string> args;
    bool fileGiven = false;
    for (const Word& w : words) {
        if (w.quoted) {
            args.push_back(w.text);
            continue;
        }
        // A whole-word file code becomes the path as one argument even when the path holds spaces.
        if (w.text == "%f" || w.text == "%F" || w.text == "%u" || w.text == "%U") {
            args.push_back(file);
            fileGiven = true;
            continue;
        }
        if (w.text == "%i" || w.text == "%k") continue;  // icon and entry location: not ours to give
        std::string out;
        bool dropped = false;
        for (size_t i = 0; i < w.text.size(); ++i) {
            // A lone % at the end of a word is kept as text.
            if (w.text[i] != '%' || i + 1 == w.text.size()) {
                out += w.text[i];
                continue;
            }
            const char code = w.text[++i];
            if (code == '%') {
                out += '%';
            } else if (code == 'f' || code == 'F' || code == 'u' || code == 'U') {
                out += file;
                fileGiven = true;
            } else if (code == 'c') {
                out += name;
            } else {
                dropped = true;  // deprecated or unknown codes expand to nothing
            }
        }
        // A word left empty only by dropped codes vanishes: "%d" gives no argument, while "--x%d"
        // gives "--x". "%c" with an empty name still gives an empty argument.
        if (!out.empty() || !dropped) args.push_back(out);
    }
    // The first word is the program itself, so an Exec that expands to nothing, or to an empty
    // program name, is refused.
    if (args.empty() || args.front().empty()) throw Error("В описании программы нет команды запуска.");
    // For Exec "editor" the result is {"editor", file}; "editor %U" gives the same, because the
    // code already placed the path.
    if (!fileGiven) args.push_back(file);
    return args;
}

std::vector<std::string> EditorCommand(const std::string& editor, const std::string& file) {
    if (!EndsWithDesktop(editor)) return {editor, file};
    const DesktopEntry entry = ReadDesktopEntry(editor);
    if (entry.exec.empty()) throw Error("В описании программы нет команды запуска: " + editor);
    return ExpandDesktopExec(entry.exec, file, entry.name);
}

}  // namespace lixora
