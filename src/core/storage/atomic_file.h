#pragma once
// Files that matter are written to a temporary file in the same folder and renamed
// over the old one only when everything was written, so a failure (read-only folder,
// full disk, an exception halfway) never leaves a half-written file or a changed old one.
#include <cstdio>
#include <string>
#include <string_view>

namespace lixora {

class AtomicFile {
public:
    // Creates the temporary file beside `path`. Throws lixora::Error when the folder
    // cannot be written.
    explicit AtomicFile(std::string path);
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    // Removes the temporary file unless Commit() succeeded.
    ~AtomicFile();

    FILE* Stream() { return stream_; }
    const std::string& TempPath() const { return tempPath_; }
    const std::string& Path() const { return path_; }

    void Write(std::string_view bytes);
    // Flushes, syncs and renames the temporary file over `path`. Throws lixora::Error
    // (with the temporary file removed) when any write failed.
    void Commit();

private:
    std::string path_;
    std::string tempPath_;
    FILE* stream_ = nullptr;
    int lockFd_ = -1;  // holds the temporary file's lock until the rename
    bool committed_ = false;
};

// Writes `bytes` as the whole content of `path` through an AtomicFile.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// Removes the temporary files beside `path` that AtomicFile writers killed before their
// rename left; a temporary file whose writer is still at work (in any process) is kept.
void RemoveAbandonedTempFiles(const std::string& path);

// Reads a whole file. Throws lixora::Error naming the file when it cannot be read.
std::string ReadWholeFile(const std::string& path);

}  // namespace lixora
