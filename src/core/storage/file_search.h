#pragma once
// Finding files in the program's data folders. Files made on Windows may differ in
// case from the names the program asks for ("docs/corners/1.JPG" for
// "Docs/Corners/1.jpg"), and listings must come in a stable order.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lixora {

// "a" + "b" -> "a/b"; no doubled slash when `folder` already ends with one, and an
// empty folder gives `name` alone.
std::string JoinPath(std::string_view folder, std::string_view name);

// Pattern match as a Windows file search does it: '*' any run of characters, '?' one
// character, letters without regard to case (ASCII and Cyrillic).
bool MatchesFilePattern(std::string_view name, std::string_view pattern);

// Order of listings: alphabetical without regard to case, Cyrillic in the order of the
// Russian alphabet (ё right after е), other characters by code point; names equal but
// for case are ordered by their bytes, so the order is total.
bool FileNameLess(std::string_view a, std::string_view b);

// Names (not paths) of the regular files in `folder` whose names match `pattern`
// ("*.ini"), sorted with FileNameLess. A missing or unreadable folder gives none.
std::vector<std::string> ListFiles(const std::string& folder, std::string_view pattern = "*");

// Names of the sub-folders of `folder`, sorted with FileNameLess.
std::vector<std::string> ListFolders(const std::string& folder);

// The path of `name` (one or more components separated by '/') under `folder`: the
// exact path when it exists, otherwise the path whose components match without regard
// to case (the first by byte order when several do); nothing when neither exists.
std::optional<std::string> FindFileCaseInsensitive(const std::string& folder,
                                                   std::string_view name);

// FindFileCaseInsensitive, falling back to the plain JoinPath when nothing matches (so
// a file to be created gets the name as asked, and a missing one is reported by it).
std::string ResolvePath(const std::string& folder, std::string_view name);

}  // namespace lixora
