#include "core/storage/program_dir.h"

#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <optional>

#include "core/error.h"
#include "core/storage/file_search.h"

namespace lixora {

namespace {

std::mutex overrideMutex;
std::optional<std::string> overrideDir;

std::string WithoutTrailingSlash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir.empty() ? std::string(".") : dir;
}

}  // namespace

ProgramFolder::ProgramFolder(std::string dir) : dir_(WithoutTrailingSlash(std::move(dir))) {}

std::string ProgramFolder::ExecutableFolder() {
    std::string buffer(4096, '\0');
    ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return ".";
    buffer.resize(static_cast<std::size_t>(length));
    std::size_t slash = buffer.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : buffer.substr(0, slash);
}

std::string ProgramFolder::CompanionFile(std::string_view name) {
    const std::string folder = ExecutableFolder();
    const std::string beside = folder + "/" + std::string(name);
    const std::string installed = folder + "/../lib/lixora/" + std::string(name);
    if (::access(beside.c_str(), F_OK) != 0 && ::access(installed.c_str(), F_OK) == 0) return installed;
    return beside;
}

ProgramFolder ProgramFolder::Current() {
    {
        std::lock_guard<std::mutex> lock(overrideMutex);
        if (overrideDir) return ProgramFolder(*overrideDir);
    }
    return ProgramFolder(ExecutableFolder());
}

void ProgramFolder::SetOverride(std::string dir) {
    std::lock_guard<std::mutex> lock(overrideMutex);
    overrideDir = std::move(dir);
}

void ProgramFolder::ClearOverride() {
    std::lock_guard<std::mutex> lock(overrideMutex);
    overrideDir.reset();
}

std::string ProgramFolder::File(std::string_view relative) const {
    return ResolvePath(dir_, relative);
}

std::string ProgramFolder::NamedFile(std::string_view folder, std::string_view name,
                                     std::string_view extension) const {
    bool folderName = extension.empty();
    if (name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos ||
        (folderName && (name.empty() || name == "." || name == "..")))
        throw Error("Недопустимое имя файла: " + std::string(name));
    std::string relative(folder);
    relative += '/';
    relative += name;
    relative += extension;
    return File(relative);
}

std::string ProgramFolder::FormatFile(std::string_view name) const {
    return NamedFile("Docs", name, ".ini");
}

std::string ProgramFolder::PresetFile(std::string_view name) const {
    return NamedFile("Docs/Presets", name, ".ini");
}

std::string ProgramFolder::JournalDayFolder(std::string_view day) const {
    return NamedFile("Docs/BD", day, "");
}

std::string ProgramFolder::CornerMask(int corner) const {
    return File("Docs/Corners/" + std::to_string(corner) + ".jpg");
}

std::string ProgramFolder::EyesExample(int number) const {
    char name[32];
    std::snprintf(name, sizeof name, "Docs/Add/Eyes%03d.jpg", number);
    return File(name);
}

}  // namespace lixora
