#pragma once
// The recent lists Recent.lst, Ready.lst and Maket.lst: one full path per line, newest
// first, lines ended by CR LF.
#include <cstddef>
#include <string>
#include <vector>

#include "core/storage/program_dir.h"
#include "core/storage/text_encoding.h"

namespace lixora {

constexpr std::size_t kRecentListLimit = 15;

struct PathList {
    std::vector<std::string> entries;  // UTF-8, newest first
    TextEncoding encoding = TextEncoding::Utf8;
    bool bom = false;

    // A missing file is an empty list; blank lines are skipped. The file is read as
    // UTF-8 when valid, as Windows-1251 otherwise (files made on Windows), and a longer
    // list than kRecentListLimit is loaded whole. A file that exists but cannot be read,
    // or is too large to be a list, gives lixora::Error naming it.
    static PathList Load(const std::string& file);

    // Writes every entry followed by CR LF, atomically, in the encoding the list was
    // read in (new lists UTF-8). A Windows-1251 list that gained a path Windows-1251
    // cannot show is written as UTF-8, so no path is damaged. Entries that are empty or
    // hold a line break cannot be stored in this format and are left out.
    void Save(const std::string& file);

    void Add(const std::string& path);
};

// The program folder's three lists: recent source photos, saved results, saved sheets.
struct RecentLists {
    PathList photos;  // Recent.lst
    PathList ready;   // Ready.lst
    PathList maket;   // Maket.lst

    // An unreadable list starts empty; its file is left alone until the next save.
    static RecentLists Load(const ProgramFolder& folder);
};

// Inserts `path` at the top of `list` unless an entry equal to it (exact, case-sensitive)
// is already there, in which case nothing changes and the entry keeps its place. After
// an insert the list is cut to kRecentListLimit entries, dropping the oldest (a list
// loaded longer than that is cut down on the first insert too).
void AddToRecentList(const std::string& path, std::vector<std::string>& list);

}  // namespace lixora
