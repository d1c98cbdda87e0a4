#include "core/workflow/camera_watch.h"

#include <filesystem>

#include "core/storage/file_search.h"

namespace lixora {

std::vector<WatchedFile> ListCameraFiles(const std::string& folder) {
    std::vector<WatchedFile> files;
    for (const std::string& name : ListFiles(folder, "*")) {
        if (!MatchesFilePattern(name, "*.jpg") && !MatchesFilePattern(name, "*.jpeg")) continue;
        std::error_code ec;
        const uint64_t size = std::filesystem::file_size(JoinPath(folder, name), ec);
        if (ec) continue;  // vanished between the listing and now
        files.push_back({name, size});
    }
    return files;
}

CameraWatch::CameraWatch(Lister lister) : lister_(std::move(lister)) {}

void CameraWatch::Start(const std::string& folder) {
    folder_ = folder;
    active_ = true;
    known_.clear();
    pending_.clear();
    handedOut_.clear();
    for (const WatchedFile& file : lister_(folder_)) known_.insert(file.name);
}

std::optional<std::string> CameraWatch::Poll() {
    if (!active_) return std::nullopt;
    const std::vector<WatchedFile> listing = lister_(folder_);

    std::set<std::string> present;
    for (const WatchedFile& file : listing) present.insert(file.name);
    // Forget what is gone, so a file that comes back under the same name is new again.
    std::erase_if(known_, [&](const std::string& name) { return !present.count(name); });
    std::erase_if(pending_, [&](const auto& entry) { return !present.count(entry.first); });

    std::optional<std::string> ready;
    for (const WatchedFile& file : listing) {
        if (known_.count(file.name)) continue;
        Pending& pending = pending_[file.name];
        const bool settled = pending.seen && pending.lastSize == file.size && file.size > 0;
        pending.lastSize = file.size;
        pending.seen = true;
        if (settled && !ready) ready = file.name;
    }
    if (!ready) return std::nullopt;

    Pending handed = pending_[*ready];
    ++handed.attempts;
    handedOut_[*ready] = handed;
    pending_.erase(*ready);
    known_.insert(*ready);
    return JoinPath(folder_, *ready);
}

std::string CameraWatch::NameOf(const std::string& path) const {
    const std::string prefix = JoinPath(folder_, "");
    if (!prefix.empty() && path.compare(0, prefix.size(), prefix) == 0) return path.substr(prefix.size());
    return std::filesystem::path(path).filename().string();
}

void CameraWatch::ReportLoaded(const std::string& path) { handedOut_.erase(NameOf(path)); }

void CameraWatch::ReportLoadFailed(const std::string& path) {
    const std::string name = NameOf(path);
    auto it = handedOut_.find(name);
    if (it == handedOut_.end()) return;
    const Pending handed = it->second;
    handedOut_.erase(it);
    if (handed.attempts >= kMaxAttempts) return;  // given up: stays known
    // Back among the new files: the next poll that finds it unchanged hands it out again.
    known_.erase(name);
    pending_[name] = handed;
}

}  // namespace lixora
