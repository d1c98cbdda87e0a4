#include "core/storage/user_program_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "core/error.h"
#include "core/storage/atomic_file.h"
#include "core/storage/file_search.h"

namespace lixora {

namespace fs = std::filesystem;

namespace {

constexpr const char* kShippedList = ".shipped";

// 64-bit FNV-1a: enough to tell whether a file is still the one that was shipped.
struct Fnv {
    std::uint64_t value = 14695981039346656037ull;
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value ^= bytes[i];
            value *= 1099511628211ull;
        }
    }
    void Add(std::string_view text) { Add(text.data(), text.size() + 1); }  // with its end
    void Add(std::uint64_t number) { Add(&number, sizeof number); }
};

std::string Hex(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::string ContentHash(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("Не удалось открыть файл " + path);
    Fnv hash;
    char buffer[65536];
    while (in) {
        in.read(buffer, sizeof buffer);
        hash.Add(buffer, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) throw Error("Не удалось прочитать файл " + path);
    return Hex(hash.value);
}

struct ShippedFile {
    std::string relative;  // '/'-separated, under the installation's data folder
    std::uintmax_t size = 0;
    std::int64_t modified = 0;
};

// Regular files under `shipped`, sorted by path. Left out: names that cannot stand on a
// line of the list, and programs at the top (an installation copied whole has its
// executables and libraries beside the data).
std::vector<ShippedFile> ListShipped(const std::string& shipped) {
    std::vector<ShippedFile> files;
    std::error_code ec;
    fs::recursive_directory_iterator it(shipped, ec), end;
    if (ec) throw Error("Не удалось прочитать папку " + shipped + ": " + ec.message());
    for (; it != end; it.increment(ec)) {
        if (ec) throw Error("Не удалось прочитать папку " + shipped + ": " + ec.message());
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        ShippedFile file;
        file.relative = fs::path(it->path()).lexically_relative(shipped).generic_string();
        if (file.relative.find_first_of("\n\r") != std::string::npos) continue;
        if (it.depth() == 0 &&
            (it->status(fileEc).permissions() & (fs::perms::owner_exec | fs::perms::group_exec |
                                                 fs::perms::others_exec)) != fs::perms::none)
            continue;
        file.size = it->file_size(fileEc);
        file.modified = static_cast<std::int64_t>(it->last_write_time(fileEc).time_since_epoch().count());
        files.push_back(std::move(file));
    }
    std::sort(files.begin(), files.end(),
              [](const ShippedFile& a, const ShippedFile& b) { return a.relative < b.relative; });
    return files;
}

// Stands for the installation as it is now: its files' names, sizes and times.
std::string Stamp(const std::vector<ShippedFile>& files) {
    Fnv hash;
    for (const ShippedFile& file : files) {
        hash.Add(file.relative);
        hash.Add(static_cast<std::uint64_t>(file.size));
        hash.Add(static_cast<std::uint64_t>(file.modified));
    }
    return Hex(hash.value);
}

// The list of what was shipped: "stamp <hex>", then "<hex> <relative path>" per file.
struct ShippedList {
    std::string stamp;
    std::map<std::string, std::string> hashes;  // relative path -> content hash
};

ShippedList ReadShippedList(const std::string& path) {
    ShippedList list;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("stamp ", 0) == 0) {
            list.stamp = line.substr(6);
        } else if (line.size() > 17 && line[16] == ' ') {
            list.hashes[line.substr(17)] = line.substr(0, 16);
        }
    }
    return list;
}

void WriteShippedList(const std::string& path, const ShippedList& list) {
    std::string text = "stamp " + list.stamp + "\n";
    for (const auto& [relative, hash] : list.hashes) text += hash + " " + relative + "\n";
    WriteFileAtomically(path, text);
}

// Where a new file `relative` goes under `folder`: through the folders that already
// exist under another case ("docs/" brought from Windows), the rest as named.
std::string NewFilePath(const std::string& folder, const std::string& relative) {
    std::string path = folder;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = relative.find('/', start);
        std::string part = relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (slash == std::string::npos) return JoinPath(path, part);
        std::optional<std::string> existing = FindFileCaseInsensitive(path, part);
        path = existing ? *existing : JoinPath(path, part);
        start = slash + 1;
    }
}

void CopyShippedFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::create_directories(fs::path(to).parent_path(), ec);
    if (ec) throw Error("Не удалось создать папку " + fs::path(to).parent_path().string() + ": " + ec.message());
    WriteFileAtomically(to, ReadWholeFile(from));
}

// Writes a little into a new file in `folder` and removes it: a read-only or full
// folder is told at start rather than when the first photo is saved.
void CheckWritable(const std::string& folder) {
    std::string path = JoinPath(folder, ".write-check.XXXXXX");
    int fd = ::mkstemp(path.data());
    int error = 0;
    if (fd < 0) {
        error = errno;
    } else {
        const std::string block(64 * 1024, '\0');
        if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size()))
            error = errno ? errno : ENOSPC;
        if (::close(fd) != 0 && error == 0) error = errno;
        ::unlink(path.c_str());
    }
    if (error != 0)
        throw Error("В папку программы " + folder + " нельзя записывать: " + std::strerror(error) +
                    ". Освободите место или дайте право записи и запустите программу снова.");
}

}  // namespace

std::string UserDataHome(const char* xdgDataHome, const char* home) {
    if (xdgDataHome && xdgDataHome[0] == '/') return xdgDataHome;
    std::string homeFolder = home && home[0] == '/' ? home : "";
    if (homeFolder.empty()) {
        if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
            homeFolder = entry->pw_dir;
    }
    if (homeFolder.empty()) return "";
    return JoinPath(homeFolder, ".local/share");
}

ProgramFolderPlace LocateProgramFolder(const std::string& executableFolder, const std::string& dataHome) {
    const std::string userFolder = dataHome.empty() ? std::string() : JoinPath(dataHome, "Lixora");
    std::error_code ec;
    const fs::path installed = (fs::path(executableFolder) / "../share/lixora").lexically_normal();
    if (fs::is_directory(installed, ec)) {
        std::string shipped = installed.string();
        while (shipped.size() > 1 && shipped.back() == '/') shipped.pop_back();
        return {userFolder, shipped};
    }
    if (::access(executableFolder.c_str(), W_OK) != 0) return {userFolder, executableFolder};
    return {executableFolder, ""};
}

ShippedDataSync SyncShippedData(const std::string& shipped, const std::string& folder) {
    ShippedDataSync result;
    const std::vector<ShippedFile> files = ListShipped(shipped);
    const std::string listPath = JoinPath(folder, kShippedList);
    const ShippedList before = ReadShippedList(listPath);
    ShippedList after;
    after.stamp = Stamp(files);
    if (after.stamp == before.stamp) return result;

    for (const ShippedFile& file : files) {
        const std::string from = JoinPath(shipped, file.relative);
        const std::string hash = ContentHash(from);
        const std::optional<std::string> mine = FindFileCaseInsensitive(folder, file.relative);
        auto known = before.hashes.find(file.relative);
        if (known != before.hashes.end()) {
            if (!mine) {
                after.hashes[file.relative] = known->second;  // deleted by the user: stays so
                continue;
            }
            if (known->second != hash && ContentHash(*mine) == known->second) {
                CopyShippedFile(from, *mine);
                ++result.updated;
            }
        } else if (!mine) {
            CopyShippedFile(from, NewFilePath(folder, file.relative));
            ++result.added;
        }
        after.hashes[file.relative] = hash;
    }
    WriteShippedList(listPath, after);
    return result;
}

ProgramFolder PrepareProgramFolder(const ProgramFolderPlace& place) {
    if (place.folder.empty() || place.folder[0] != '/')
        throw Error("Не найдена домашняя папка пользователя: задайте HOME или XDG_DATA_HOME.");
    if (!place.shipped.empty()) {
        std::error_code ec;
        fs::create_directories(place.folder, ec);
        if (ec || !fs::is_directory(place.folder, ec))
            throw Error("Не удалось создать папку программы " + place.folder + ": " +
                        (ec ? ec.message() : std::string("на этом месте файл")) +
                        ". Проверьте, что в домашнюю папку можно записывать.");
        try {
            SyncShippedData(place.shipped, place.folder);
        } catch (const Error& e) {
            throw Error("Не удалось подготовить папку программы " + place.folder + ". " + e.what());
        }
    }
    CheckWritable(place.folder);
    return ProgramFolder(place.folder);
}

ProgramFolder PrepareProgramFolder() {
    return PrepareProgramFolder(LocateProgramFolder(
        ProgramFolder::ExecutableFolder(), UserDataHome(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))));
}

}  // namespace lixora
