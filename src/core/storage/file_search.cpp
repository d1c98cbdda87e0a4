#include "core/storage/file_search.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/storage/text_encoding.h"

namespace lixora {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kInvalidCodePoint = 0xFFFFFFFFu;

// Folded code points; a byte that is not UTF-8 stands for itself.
std::vector<std::uint32_t> FoldedCodePoints(std::string_view text) {
    std::string folded = FoldCase(text);
    std::vector<std::uint32_t> out;
    out.reserve(folded.size());
    std::size_t pos = 0;
    while (pos < folded.size()) {
        std::size_t start = pos;
        std::uint32_t cp = NextCodePoint(folded, pos);
        out.push_back(cp == kInvalidCodePoint ? static_cast<unsigned char>(folded[start]) : cp);
    }
    return out;
}

// Sort weight of a folded code point: ё goes between е and ж.
std::uint64_t Weight(std::uint32_t cp) {
    if (cp == 0x0451) return 0x0435u * 2u + 1u;
    return static_cast<std::uint64_t>(cp) * 2u;
}

bool MatchFrom(const std::vector<std::uint32_t>& name, std::size_t n,
               const std::vector<std::uint32_t>& pattern, std::size_t p) {
    // Iterative wildcard match with one backtrack point per '*'.
    std::size_t starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n, ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<std::string> ListEntries(const std::string& folder, bool folders,
                                     std::string_view pattern) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        bool wanted = folders ? it->is_directory(typeError) : it->is_regular_file(typeError);
        if (!wanted || typeError) continue;
        std::string name = it->path().filename().string();
        if (MatchesFilePattern(name, pattern)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return FileNameLess(a, b); });
    return names;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

}  // namespace

std::string JoinPath(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    std::string out(folder);
    if (out.back() != '/') out += '/';
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    out += name;
    return out;
}

bool MatchesFilePattern(std::string_view name, std::string_view pattern) {
    return MatchFrom(FoldedCodePoints(name), 0, FoldedCodePoints(pattern), 0);
}

bool FileNameLess(std::string_view a, std::string_view b) {
    std::vector<std::uint32_t> x = FoldedCodePoints(a), y = FoldedCodePoints(b);
    std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i)
        if (x[i] != y[i]) return Weight(x[i]) < Weight(y[i]);
    if (x.size() != y.size()) return x.size() < y.size();
    return a < b;
}

std::vector<std::string> ListFiles(const std::string& folder, std::string_view pattern) {
    return ListEntries(folder, false, pattern);
}

std::vector<std::string> ListFolders(const std::string& folder) {
    return ListEntries(folder, true, "*");
}

std::optional<std::string> FindFileCaseInsensitive(const std::string& folder,
                                                   std::string_view name) {
    std::string exact = JoinPath(folder, name);
    if (Exists(exact)) return exact;
    std::string current = folder;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t stop = name.find('/', start);
        if (stop == std::string_view::npos) stop = name.size();
        std::string_view component = name.substr(start, stop - start);
        start = stop + 1;
        if (component.empty() || component == ".") continue;
        std::string candidate = JoinPath(current, component);
        if (!Exists(candidate)) {
            std::optional<std::string> best;
            std::error_code ec;
            fs::directory_iterator it(current.empty() ? "." : current, ec), end;
            for (; !ec && it != end; it.increment(ec)) {
                std::string entry = it->path().filename().string();
                if (EqualsIgnoreCase(entry, component) && (!best || entry < *best)) best = entry;
            }
            if (!best) return std::nullopt;
            candidate = JoinPath(current, *best);
        }
        current = std::move(candidate);
    }
    return current;
}

std::string ResolvePath(const std::string& folder, std::string_view name) {
    std::optional<std::string> found = FindFileCaseInsensitive(folder, name);
    return found ? *found : JoinPath(folder, name);
}

}  // namespace lixora
