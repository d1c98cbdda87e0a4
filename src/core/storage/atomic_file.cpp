#include "core/storage/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/error.h"

namespace lixora {

namespace {
std::string SystemReason(int error) { return std::strerror(error); }
}  // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
    std::string pattern = path_ + ".XXXXXX";
    int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        throw Error("Не удалось записать файл " + path_ + ": " + SystemReason(errno));
    // mkstemp makes the file private; give it the usual permissions, or the old file's.
    struct stat old {};
    mode_t mode = 0644;
    if (::stat(path_.c_str(), &old) == 0) mode = old.st_mode & 07777;
    ::fchmod(fd, mode);
    tempPath_ = pattern;
    stream_ = ::fdopen(fd, "wb");
    if (!stream_) {
        int e = errno;
        ::close(fd);
        ::unlink(tempPath_.c_str());
        throw Error("Не удалось записать файл " + path_ + ": " + SystemReason(e));
    }
}

AtomicFile::~AtomicFile() {
    if (stream_) std::fclose(stream_);
    if (!committed_) ::unlink(tempPath_.c_str());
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
