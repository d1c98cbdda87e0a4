// The face finder's compact copies in the cache folder (the landmark model and the
// detector): made on the first run, read on the next, and the points exactly those of
// the model read as dlib reads it; a copy spoiled or made from another model file is
// not used but made again.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/cli_runner.h"
#include "core/codecs/codec_test_util.h"
#include "core/face/face_finder.h"

using namespace lixora;
using namespace lixora::testing;

namespace {

// Sets an environment variable for the life of the object (nullptr: unset), then puts
// back what was there.
class EnvironmentChange {
public:
    EnvironmentChange(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~EnvironmentChange() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

std::string Detect(const std::string& photo) {
    const CliRun run = RunLixoraCli({"detect", photo});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
}

std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Spoil(const std::filesystem::path& path, const std::string& how) {
    std::string bytes = Bytes(path);
    if (how == "cut short") bytes.resize(bytes.size() / 2);
    if (how == "a byte changed") bytes[bytes.size() / 64 + 100] ^= 0x5a;  // in the trees' splits
    if (how == "not a copy") bytes = "this is not a model";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The one model path of the window, detect and render --auto, and the copies' folder.
TEST(FaceModelCopy, ModelPathAndCacheFolderFollowTheEnvironment) {
    const struct {
        const char *model, *cacheHome, *home;
        std::string path, folder;
    } cases[] = {
        {nullptr, nullptr, "/home/anna", kFaceModelPath, "/home/anna/.cache/lixora"},
        {"", "/var/cache/studio", "/home/anna", kFaceModelPath, "/var/cache/studio/lixora"},
        {"/srv/faces.dat", "relative/cache", "/home/anna", "/srv/faces.dat", "/home/anna/.cache/lixora"},
        {nullptr, nullptr, nullptr, kFaceModelPath, ""},  // nowhere to keep copies
    };
    for (const auto& c : cases) {
        const EnvironmentChange model("LIXORA_FACE_MODEL", c.model), cache("XDG_CACHE_HOME", c.cacheHome),
            home("HOME", c.home);
        EXPECT_EQ(FaceModelPath(), c.path);
        EXPECT_EQ(FaceModelCacheFolder(), c.folder);
    }
}

TEST(FaceModelCopy, GivesThePointsOfTheModelItselfAndIsMadeAgainWhenSpoiled) {
    if (!FaceFinderAvailable() || !std::filesystem::exists(kFaceModelPath))
        GTEST_SKIP() << "no face finder in this build or no model at " << kFaceModelPath;
    const std::string photo = std::string(LIXORA_SOURCE_DIR) + "/tests/fixtures/portrait.png";
    const EnvironmentChange model("LIXORA_FACE_MODEL", nullptr);

    // No cache folder: the model and the detector as dlib reads them.
    std::string reference;
    {
        const EnvironmentChange home("HOME", nullptr), cache("XDG_CACHE_HOME", nullptr);
        reference = Detect(photo);
    }
    ASSERT_NE(reference.find("\"pose\""), std::string::npos) << reference;

    const TempDir dir;
    const EnvironmentChange cache("XDG_CACHE_HOME", dir.Path().c_str());
    const std::filesystem::path folder = dir.File("lixora");
    EXPECT_EQ(Detect(photo), reference) << "the run that makes the copies";
    std::vector<std::filesystem::path> copies;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) copies.push_back(entry.path());
    ASSERT_EQ(copies.size(), 2u) << "the landmark model's copy and the detector's";
    std::vector<std::string> sound;
    for (const auto& copy : copies) sound.push_back(Bytes(copy));
    EXPECT_EQ(Detect(photo), reference) << "a run from the copies";

    for (const char* how : {"cut short", "a byte changed", "not a copy"}) {
        SCOPED_TRACE(how);
        for (const auto& copy : copies) Spoil(copy, how);
        EXPECT_EQ(Detect(photo), reference);
        for (size_t i = 0; i < copies.size(); ++i) EXPECT_TRUE(Bytes(copies[i]) == sound[i]) << copies[i];
    }

    // Another model file, or the same file changed since: its own copy, made anew.
    const std::string other = dir.File("model.dat");
    std::filesystem::copy_file(kFaceModelPath, other);
    const EnvironmentChange otherModel("LIXORA_FACE_MODEL", other.c_str());
    EXPECT_EQ(Detect(photo), reference);
    std::filesystem::path otherCopy;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (std::find(copies.begin(), copies.end(), entry.path()) == copies.end()) otherCopy = entry.path();
    ASSERT_FALSE(otherCopy.empty());
    const std::string before = Bytes(otherCopy);
    std::filesystem::last_write_time(other, std::filesystem::last_write_time(other) - std::chrono::hours(1));
    EXPECT_EQ(Detect(photo), reference);
    EXPECT_FALSE(Bytes(otherCopy) == before) << "the copy of the changed model made again";
}

}  // namespace
