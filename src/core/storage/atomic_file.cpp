#include "core/storage/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/error.h"

namespace lixora {

namespace {
std::string SystemReason(int error) { return std::strerror(error); }
}  // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
    int fd = -1;
    std::string pattern;
    for (;;) {
        pattern = path_ + ".XXXXXX";
        fd = ::mkstemp(pattern.data());
        if (fd < 0)
            throw Error("Не удалось записать файл " + path_ + ": " + SystemReason(errno));
        // Held until the rename: a temporary file nobody holds was left by a writer that was
        // killed (RemoveAbandonedTempFiles). One cleared before the lock was taken is made again.
        ::flock(fd, LOCK_EX);
        struct stat mine {}, named {};
        if (::fstat(fd, &mine) == 0 && ::stat(pattern.c_str(), &named) == 0 && mine.st_ino == named.st_ino &&
            mine.st_dev == named.st_dev)
            break;
        ::close(fd);
    }
    // mkstemp makes the file private; give it the usual permissions, or the old file's.
    struct stat old {};
    mode_t mode = 0644;
    if (::stat(path_.c_str(), &old) == 0) mode = old.st_mode & 07777;
    ::fchmod(fd, mode);
    tempPath_ = pattern;
    lockFd_ = ::dup(fd);
    stream_ = ::fdopen(fd, "wb");
    if (!stream_) {
        int e = errno;
        ::close(fd);
        ::unlink(tempPath_.c_str());
        if (lockFd_ >= 0) ::close(lockFd_);
        throw Error("Не удалось записать файл " + path_ + ": " + SystemReason(e));
    }
}

AtomicFile::~AtomicFile() {
    if (stream_) std::fclose(stream_);
    if (!committed_) ::unlink(tempPath_.c_str());
    if (lockFd_ >= 0) ::close(lockFd_);
}

void AtomicFile::Write(std::string_view bytes) {
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size())
        throw Error("Не удалось записать файл " + path_ + ": " + SystemReason(errno));
}

void AtomicFile::Commit() {
    bool ok = std::fflush(stream_) == 0 && !std::ferror(stream_);
    int e = errno;
    if (ok && ::fsync(::fileno(stream_)) != 0) {
        ok = false;
        e = errno;
    }
    if (std::fclose(stream_) != 0 && ok) {
        ok = false;
        e = errno;
    }
    stream_ = nullptr;
    if (ok && ::rename(tempPath_.c_str(), path_.c_str()) != 0) {
        ok = false;
        e = errno;
    }
    if (!ok) {
        ::unlink(tempPath_.c_str());
        throw Error("Не удалось записать файл " + path_ + ": " + SystemReason(e));
    }
    committed_ = true;
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
}

void RemoveAbandonedTempFiles(const std::string& path) {
    const std::filesystem::path target(path);
    const std::string prefix = target.filename().string() + ".";
    std::error_code ec;
    std::filesystem::directory_iterator it(target.has_parent_path() ? target.parent_path() : ".", ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Exactly the names AtomicFile makes: the file's name, a dot and six characters.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(it->path().c_str());  // its writer is gone
        ::close(fd);
    }
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    AtomicFile file(path);
    file.Write(bytes);
    file.Commit();
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("Не удалось открыть файл " + path);
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) throw Error("Не удалось прочитать файл " + path);
    return out.str();
}

}  // namespace lixora
