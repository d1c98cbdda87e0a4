#pragma once
// The watch over the download folder of the remote camera program: each shot the
// program stores there as a JPEG file is handed out once, when it is complete.
//
// Every poll lists the folder (files matching "*.jpg;*.jpeg" without regard to case,
// sorted by name) and compares the listing with the snapshot by name, so a new shot is
// noticed even when another file was deleted meanwhile and the count stays the same.
// A new file is handed out only after two polls in a row found it with the same,
// non-zero size: the camera program may still be writing it. A file the caller could
// not load is handed out again on later polls, up to kMaxAttempts times in all, then
// given up. Names that disappear from the folder are forgotten, so a later file under
// the same name counts as new.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lixora {

struct WatchedFile {
    std::string name;  // file name without folder
    uint64_t size = 0;
};

// The camera files of `folder` ("*.jpg;*.jpeg", any case), sorted by name with sizes.
// A missing or unreadable folder gives none.
std::vector<WatchedFile> ListCameraFiles(const std::string& folder);

class CameraWatch {
public:
    using Lister = std::function<std::vector<WatchedFile>(const std::string& folder)>;
    static constexpr int kMaxAttempts = 3;

    explicit CameraWatch(Lister lister = ListCameraFiles);

    // Starts (or restarts) watching `folder`: the files now in it are the snapshot and
    // are never handed out.
    void Start(const std::string& folder);
    bool Active() const { return active_; }
    const std::string& Folder() const { return folder_; }

    // Lists the folder again and returns the path (folder + "/" + name) of the first
    // new, complete file by name, or nothing. One file per poll; the others wait for
    // the next polls.
    std::optional<std::string> Poll();

    // What became of a path Poll() returned. A path that is never reported counts as
    // loaded.
    void ReportLoaded(const std::string& path);
    void ReportLoadFailed(const std::string& path);

private:
    struct Pending {
        uint64_t lastSize = 0;
        bool seen = false;  // lastSize was measured by an earlier poll
        int attempts = 0;
    };
    std::string NameOf(const std::string& path) const;

    Lister lister_;
    std::string folder_;
    bool active_ = false;
    std::set<std::string> known_;             // snapshot plus files handed out or given up
    std::map<std::string, Pending> pending_;  // new files not handed out yet
    std::map<std::string, Pending> handedOut_;  // awaiting a report (attempts so far)
};

}  // namespace lixora
