#include "core/workflow/camera_watch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/codecs/codec_test_util.h"

namespace lixora {
namespace {

// A folder in memory: name -> size; the listing comes sorted by name as the real one.
struct FakeFolder {
    std::map<std::string, uint64_t> files;
    CameraWatch::Lister Lister() {
        return [this](const std::string&) {
            std::vector<WatchedFile> out;
            for (const auto& [name, size] : files) out.push_back({name, size});
            return out;
        };
    }
};

class CameraWatchTest : public ::testing::Test {
protected:
    FakeFolder folder;
    CameraWatch watch{folder.Lister()};
    std::optional<std::string> Poll() { return watch.Poll(); }
};

TEST_F(CameraWatchTest, HandsOutOnlyNewFilesOnceTheirSizeHasSettled) {
    folder.files = {{"IMG_0001.JPG", 500}, {"IMG_0002.JPG", 500}};
    EXPECT_FALSE(Poll()) << "not started yet";
    watch.Start("/cam");
    EXPECT_FALSE(Poll()) << "the snapshot is never handed out";

    folder.files["IMG_0003.JPG"] = 100;  // still being written
    EXPECT_FALSE(Poll());
    folder.files["IMG_0003.JPG"] = 300;
    EXPECT_FALSE(Poll());
    EXPECT_EQ(Poll(), "/cam/IMG_0003.JPG");
    EXPECT_FALSE(Poll()) << "handed out once";

    folder.files["IMG_0004.JPG"] = 0;  // created, nothing written yet
    EXPECT_FALSE(Poll());
    EXPECT_FALSE(Poll());
    folder.files["IMG_0004.JPG"] = 700;
    EXPECT_FALSE(Poll());
    EXPECT_EQ(Poll(), "/cam/IMG_0004.JPG");
}

TEST_F(CameraWatchTest, ADeletionDoesNotHideTheNextShot) {
    for (int i = 1; i <= 10; ++i) folder.files["IMG_" + std::to_string(100 + i) + ".jpg"] = 1000;
    watch.Start("/cam");
    folder.files.erase("IMG_105.jpg");
    folder.files["IMG_111.jpg"] = 1000;  // the count equals the snapshot's again
    Poll();
    EXPECT_EQ(Poll(), "/cam/IMG_111.jpg");

    // A name that was deleted and comes back is a new shot too.
    folder.files.erase("IMG_101.jpg");
    EXPECT_FALSE(Poll());
    folder.files["IMG_101.jpg"] = 900;
    Poll();
    EXPECT_EQ(Poll(), "/cam/IMG_101.jpg");
}

TEST_F(CameraWatchTest, SeveralShotsInOneTickAreAllHandedOutInNameOrder) {
    watch.Start("/cam");
    folder.files = {{"b.jpg", 10}, {"a.jpeg", 10}, {"c.jpg", 10}};
    EXPECT_FALSE(Poll());
    EXPECT_EQ(Poll(), "/cam/a.jpeg");
    EXPECT_EQ(Poll(), "/cam/b.jpg");
    EXPECT_EQ(Poll(), "/cam/c.jpg");
    EXPECT_FALSE(Poll());
}

TEST_F(CameraWatchTest, AFileThatFailsToLoadIsRetriedThenGivenUp) {
    watch.Start("/cam");
    folder.files["bad.jpg"] = 10;
    Poll();
    for (int attempt = 1; attempt <= CameraWatch::kMaxAttempts; ++attempt) {
        SCOPED_TRACE(attempt);
        const auto path = Poll();
        ASSERT_EQ(path, "/cam/bad.jpg");
        watch.ReportLoadFailed(*path);
    }
    EXPECT_FALSE(Poll());
    EXPECT_FALSE(Poll());

    // A good file loads once and is not handed out again.
    folder.files["good.jpg"] = 10;
    Poll();
    const auto path = Poll();
    ASSERT_EQ(path, "/cam/good.jpg");
    watch.ReportLoaded(*path);
    watch.ReportLoadFailed(*path);  // a late, stray report changes nothing
    EXPECT_FALSE(Poll());
    EXPECT_FALSE(Poll());
}

TEST_F(CameraWatchTest, AFailedFileStillBeingWrittenWaitsForItsSizeToSettleAgain) {
    watch.Start("/cam");
    folder.files["a.jpg"] = 10;
    Poll();
    watch.ReportLoadFailed(*Poll());
    folder.files["a.jpg"] = 20;
    EXPECT_FALSE(Poll());
    EXPECT_EQ(Poll(), "/cam/a.jpg");
}

TEST_F(CameraWatchTest, StartingAgainTakesANewSnapshot) {
    watch.Start("/cam");
    folder.files["a.jpg"] = 10;
    Poll();
    watch.Start("/other");
    EXPECT_EQ(watch.Folder(), "/other");
    EXPECT_FALSE(Poll());
    EXPECT_FALSE(Poll());
}

TEST(ListCameraFiles, JpegFilesOfAnyCaseSortedByNameWithSizes) {
    testing::TempDir dir;
    testing::WriteBytes(dir.File("c.Jpg"), "ccc");
    testing::WriteBytes(dir.File("A.JPG"), "a");
    testing::WriteBytes(dir.File("b.jpeg"), "bb");
    testing::WriteBytes(dir.File("d.png"), "d");
    testing::WriteBytes(dir.File("e.jpg.txt"), "e");
    std::filesystem::create_directory(dir.File("f.jpg"));
    const auto files = ListCameraFiles(dir.Path());
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].name, "A.JPG");
    EXPECT_EQ(files[0].size, 1u);
    EXPECT_EQ(files[1].name, "b.jpeg");
    EXPECT_EQ(files[2].name, "c.Jpg");
    EXPECT_EQ(files[2].size, 3u);
    EXPECT_TRUE(ListCameraFiles(dir.File("missing")).empty());
}

TEST(CameraWatchOnDisk, NoticesAShotWrittenIntoARealFolder) {
    testing::TempDir dir;
    testing::WriteBytes(dir.File("old.jpg"), "old");
    CameraWatch watch;
    watch.Start(dir.Path());
    testing::WriteBytes(dir.File("new.jpg"), "new shot");
    EXPECT_FALSE(watch.Poll());
    EXPECT_EQ(watch.Poll(), dir.Path() + "/new.jpg");
}

}  // namespace
}  // namespace lixora
