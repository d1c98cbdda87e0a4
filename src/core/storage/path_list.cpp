#include "core/storage/path_list.h"

#include <sys/stat.h>

#include <algorithm>

#include "core/error.h"
#include "core/storage/atomic_file.h"
#include "core/storage/text_file.h"

namespace lixora {

namespace {
// Fifteen paths fit in a few kilobytes; anything near this size is not a list.
constexpr off_t kMaxListFileSize = 16 << 20;
}

PathList PathList::Load(const std::string& file) {
    PathList list;
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return list;
    if (!S_ISREG(st.st_mode) || st.st_size > kMaxListFileSize)
        throw Error("Не удалось прочитать список файлов " + file);
    TextFile text = TextFile::Parse(ReadWholeFile(file));
    list.encoding = text.encoding;
    list.bom = text.bom;
    for (TextLine& line : text.lines)
        if (line.text.find_first_not_of(" \t") != std::string::npos)
            list.entries.push_back(std::move(line.text));
    return list;
}

void PathList::Save(const std::string& file) {
    TextFile text;
    text.encoding = encoding;
    text.bom = bom;
    for (const std::string& entry : entries)
        if (!entry.empty() && entry.find_first_of("\r\n") == std::string::npos)
            text.lines.push_back({entry, "\r\n"});
    std::string bytes = text.Serialize();
    WriteFileAtomically(file, bytes);
    encoding = text.encoding;
}

void PathList::Add(const std::string& path) { AddToRecentList(path, entries); }

void AddToRecentList(const std::string& path, std::vector<std::string>& list) {
    if (std::find(list.begin(), list.end(), path) != list.end()) return;
    list.insert(list.begin(), path);
    if (list.size() > kRecentListLimit) list.resize(kRecentListLimit);
}

RecentLists RecentLists::Load(const ProgramFolder& folder) {
    auto load = [](const std::string& file) {
        try {
            return PathList::Load(file);
        } catch (const Error&) {
            return PathList{};
        }
    };
    return {load(folder.RecentList()), load(folder.ReadyList()), load(folder.MaketList())};
}

}  // namespace lixora
