#pragma once
// A folder nobody may write for the lifetime of the object: a read-only bind mount
// as root (who ignores permissions), the permissions taken away otherwise.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace lixora::test {

namespace fs = std::filesystem;

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::string& path) : path_(path) {
        if (::geteuid() == 0) {
            if (::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                ::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
                why_ = std::string("a read-only bind mount failed: ") + std::strerror(errno);
                ::umount2(path.c_str(), MNT_DETACH);
                return;
            }
            mounted_ = true;
        } else {
            for (const auto& entry : fs::recursive_directory_iterator(path))
                fs::permissions(entry.path(),
                                fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                                fs::perm_options::remove);
            fs::permissions(path, fs::perms::owner_write, fs::perm_options::remove);
        }
    }
    ~ReadOnlyFolder() {
        if (mounted_) {
            ::umount2(path_.c_str(), MNT_DETACH);
            return;
        }
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (const auto& entry : fs::recursive_directory_iterator(path_, ec))
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ec);
    }
    // Empty when the folder is read-only; otherwise why it could not be made so.
    const std::string& Unavailable() const { return why_; }

private:
    std::string path_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace lixora::test
