// The batch: the photo list and its shares, and lixora-cli batch giving what the
// single-photo commands give, going on past bad photos, and finishing a killed run.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "core/cli_runner.h"
#include "core/codecs/codec_test_util.h"
#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/face/face_clicks.h"
#include "core/face/face_finder.h"
#include "core/imaging/pixel_ops.h"
#include "core/storage/atomic_file.h"
#include "core/workflow/batch.h"

using namespace lixora;
using lixora::testing::RunLixoraCli;
using lixora::testing::TempDir;
namespace fs = std::filesystem;

namespace {

void Touch(const std::string& path, const std::string& bytes = "x") { std::ofstream(path, std::ios::binary) << bytes; }

// Every file of a folder with its bytes.
std::map<std::string, std::string> FolderContent(const std::string& folder) {
    std::map<std::string, std::string> content;
    for (const auto& entry : fs::directory_iterator(folder))
        content[entry.path().filename().string()] = ReadWholeFile(entry.path().string());
    return content;
}

bool FaceFinderReady() { return FaceFinderAvailable() && fs::exists(kFaceModelPath); }

// The fixture portrait with room above and beside it, each photo placed a little
// differently so that every result differs.
std::vector<std::string> MakePortraits(const std::string& folder, int count) {
    const TBitmap32 portrait = ReadImage(std::string(LIXORA_SOURCE_DIR) + "/tests/fixtures/portrait.png");
    std::vector<std::string> photos;
    for (int i = 0; i < count; ++i) {
        TBitmap32 padded(portrait.Width() + 40, portrait.Height() + 160 + 10 * i, clWhite32);
        DrawOpaque(padded, 4 * i, 160 + 10 * i, portrait);
        photos.push_back(folder + "/portrait" + std::to_string(i) + ".png");
        WriteImage(padded, photos.back());
    }
    return photos;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

const std::string kFormat = "Паспорт РФ";

// lixora-cli batch started with `args` and its standard output on `outFd` (`closeFd` closed
// in the child), not waited for.
pid_t StartBatch(const std::vector<std::string>& args, int outFd, int closeFd = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    if (closeFd >= 0) posix_spawn_file_actions_addclose(&actions, closeFd);
    std::vector<std::string> all = {LIXORA_CLI, "--program-dir", LIXORA_PROGRAM_DIR, "batch"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, LIXORA_CLI, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

std::vector<std::string> BatchArgs(const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"--program-dir", LIXORA_PROGRAM_DIR, "batch"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

}  // namespace

TEST(BatchPhotos, AFoldersPhotosSortedOnceWithoutSubfolders) {
    const TempDir dir;
    fs::create_directory(dir.File("inner"));
    for (const char* name : {"b.JPG", "a.png", "Я.tif", "c.psd", "notes.txt", "d.jpeg", "inner/e.jpg"}) Touch(dir.File(name));
    const std::vector<std::string> photos = BatchPhotos({dir.Path(), dir.File("a.png"), dir.File("notes.txt")});
    EXPECT_EQ(photos, (std::vector<std::string>{dir.File("a.png"), dir.File("b.JPG"), dir.File("c.psd"),
                                                dir.File("d.jpeg"), dir.File("notes.txt"), dir.File("Я.tif")}));
    EXPECT_THROW(BatchPhotos({dir.File("missing")}), Error);
}

TEST(BatchShare, TheSharesTogetherAreTheListInOrder) {
    for (const auto& [size, shares] : std::vector<std::pair<int, int>>{{10, 3}, {3, 4}, {0, 2}, {7, 7}, {100, 6}}) {
        std::vector<std::string> photos;
        for (int i = 0; i < size; ++i) photos.push_back("p" + std::to_string(1000 + i));
        std::vector<std::string> joined;
        size_t smallest = photos.size(), largest = 0;
        for (int k = 1; k <= shares; ++k) {
            const std::vector<std::string> share = BatchShare(photos, k, shares);
            joined.insert(joined.end(), share.begin(), share.end());
            smallest = std::min(smallest, share.size());
            largest = std::max(largest, share.size());
        }
        EXPECT_EQ(joined, photos) << size << " in " << shares;
        EXPECT_LE(largest - smallest, 1u) << size << " in " << shares;  // equal shares
    }
    EXPECT_THROW(BatchShare({"a"}, 3, 2), Error);
}

TEST(AbandonedTempFiles, OnlyThoseNoWriterHoldsAreRemoved) {
    const TempDir dir;
    const std::string result = dir.File("a.jpg");
    Touch(dir.File("a.jpg.Ab12Cd"));  // left by a writer that was killed
    Touch(dir.File("a.jpg.keep"));    // not a name a writer makes
    Touch(dir.File("b.jpg.Ab12Cd"));  // another file's
    AtomicFile writing(result);       // a writer at work
    RemoveAbandonedTempFiles(result);
    EXPECT_FALSE(fs::exists(dir.File("a.jpg.Ab12Cd")));
    EXPECT_TRUE(fs::exists(dir.File("a.jpg.keep")));
    EXPECT_TRUE(fs::exists(dir.File("b.jpg.Ab12Cd")));
    EXPECT_TRUE(fs::exists(writing.TempPath()));
    writing.Write("done");
    writing.Commit();
    EXPECT_EQ(ReadWholeFile(result), "done");
}

TEST(CliBatch, ResultsAreTheSinglePhotoCommandsAndBadPhotosDoNotStopTheRest) {
    if (!FaceFinderReady()) GTEST_SKIP() << "no face finder in this build or no model at " << kFaceModelPath;
    const TempDir dir;
    fs::create_directory(dir.File("photos"));
    const std::string good = MakePortraits(dir.File("photos"), 1).front();
    Touch(dir.File("photos/broken.jpg"), "\xFF\xD8\xFF\xE0 not a whole picture");
    WriteImage(TBitmap32(400, 500, Color32(200, 210, 220)), dir.File("photos/no face.png"));
    // The portrait without room above the head: the frame leaves the photo.
    WriteImage(ReadImage(std::string(LIXORA_SOURCE_DIR) + "/tests/fixtures/portrait.png"), dir.File("photos/tight.png"));

    const std::string out = dir.File("ready");
    const auto run = RunLixoraCli(BatchArgs({dir.File("photos"), "-o", out, "--format", kFormat, "--preset", "Светлее",
                                             "--sheet", "0:4", "--jobs", "2", "--check"}));
    ASSERT_EQ(run.exitCode, 4) << run.err;  // some failed
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 5u) << run.out;
    EXPECT_EQ(lines.back().rfind("{\"done\":1,\"failed\":3,\"skipped\":0,\"seconds\":", 0), 0u) << lines.back();
    auto lineOf = [&](const std::string& name) {
        for (const std::string& line : lines)
            if (line.find("\"photo\":\"" + dir.File("photos/" + name) + "\"") != std::string::npos) return line;
        return std::string();
    };
    EXPECT_NE(lineOf("portrait0.png").find("\"status\":\"done\",\"out\":\"" + out + "/portrait0.jpg\""), std::string::npos);
    EXPECT_NE(lineOf("broken.jpg").find("\"status\":\"failed\",\"error\":\"Не удалось прочитать изображение"),
              std::string::npos);
    EXPECT_NE(lineOf("no face.png").find(std::string("\"error\":\"") + kNoFaceMessage), std::string::npos);
    EXPECT_NE(lineOf("tight.png").find("\"error\":\"За пределы фото выходит: "), std::string::npos);
    EXPECT_EQ(FolderContent(out).size(), 2u);  // the good photo's result and sheet, nothing else

    // The same photo through render --auto, adjust --preset and sheet, one by one.
    const std::string rendered = dir.File("rendered.jpg"), adjusted = dir.File("adjusted.jpg"),
                      sheet = dir.File("sheet.jpg");
    const std::string programDir = LIXORA_PROGRAM_DIR;
    const auto render =
        RunLixoraCli({"--program-dir", programDir, "render", good, "-o", rendered, "--format", kFormat, "--auto", "--check"});
    ASSERT_EQ(render.exitCode, 0) << render.err;
    // The photo check of the marked photo, as render --check gives it.
    const std::string check = render.out.substr(render.out.find(",\"check\":"));
    EXPECT_NE(lineOf("portrait0.png").find(check.substr(0, check.size() - 1)), std::string::npos) << check;
    ASSERT_EQ(RunLixoraCli({"--program-dir", programDir, "adjust", rendered, "-o", adjusted, "--preset", "Светлее"})
                  .exitCode,
              0);
    ASSERT_EQ(
        RunLixoraCli({"--program-dir", programDir, "sheet", adjusted, "-o", sheet, "--paper", "0", "--count", "4"})
            .exitCode,
        0);
    EXPECT_EQ(ReadWholeFile(out + "/portrait0.jpg"), ReadWholeFile(adjusted));
    EXPECT_EQ(ReadWholeFile(out + "/portrait0_лист.jpg"), ReadWholeFile(sheet));
}

TEST(CliBatch, AKilledRunFinishedLaterTheSharesAndTwoRunsAtOnceGiveOneRunsFolder) {
    if (!FaceFinderReady()) GTEST_SKIP() << "no face finder in this build or no model at " << kFaceModelPath;
    const TempDir dir;
    fs::create_directory(dir.File("photos"));
    const std::vector<std::string> photos = MakePortraits(dir.File("photos"), 6);
    const std::string whole = dir.File("whole"), resumed = dir.File("resumed"), sharded = dir.File("sharded");
    auto batch = [&](const std::string& out, std::vector<std::string> extra) {
        std::vector<std::string> args = {dir.File("photos"), "-o", out, "--format", kFormat, "--jobs", "1"};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunLixoraCli(BatchArgs(args));
    };
    const auto one = batch(whole, {});
    ASSERT_EQ(one.exitCode, 0) << one.err << one.out;
    ASSERT_EQ(FolderContent(whole).size(), 6u);

    // Killed once two photos are done: what it wrote is whole, and a temporary file left
    // beside a result is cleared by the next run.
    {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t pid =
            StartBatch({dir.File("photos"), "-o", resumed, "--format", kFormat, "--jobs", "1"}, pipeEnds[1], pipeEnds[0]);
        ASSERT_GT(pid, 0);
        ::close(pipeEnds[1]);
        int lines = 0;
        char c;
        while (lines < 2 && ::read(pipeEnds[0], &c, 1) == 1)
            if (c == '\n') ++lines;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ::close(pipeEnds[0]);
        ASSERT_EQ(lines, 2);
    }
    const auto written = FolderContent(resumed);
    EXPECT_GE(written.size(), 2u);
    for (const auto& [name, bytes] : written)
        if (FolderContent(whole).count(name)) EXPECT_EQ(bytes, FolderContent(whole).at(name)) << name;
    Touch(resumed + "/portrait5.jpg.Zx81Qa", "half");
    const auto again = batch(resumed, {});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.out.find("\"status\":\"skipped\""), std::string::npos);  // the done ones are not redone
    EXPECT_EQ(FolderContent(resumed), FolderContent(whole));

    // Three machines, a share each, over one folder.
    std::set<std::string> seen;
    for (const char* shard : {"1/3", "2/3", "3/3"}) {
        const auto part = batch(sharded, {"--shard", shard});
        EXPECT_EQ(part.exitCode, 0) << part.err;
        for (const std::string& line : Lines(part.out))
            if (line.rfind("{\"photo\":", 0) == 0) EXPECT_TRUE(seen.insert(line).second) << line;
    }
    EXPECT_EQ(seen.size(), photos.size());
    EXPECT_EQ(FolderContent(sharded), FolderContent(whole));

    // Two batches at once writing every result of one folder: each file whole.
    const std::string shared = dir.File("shared");
    const int quiet = ::open("/dev/null", O_WRONLY);
    std::vector<pid_t> both;
    for (int i = 0; i < 2; ++i)
        both.push_back(StartBatch({dir.File("photos"), "-o", shared, "--format", kFormat, "--jobs", "1", "--force"}, quiet));
    for (pid_t pid : both) {
        int status = -1;
        ASSERT_GT(pid, 0);
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ::close(quiet);
    EXPECT_EQ(FolderContent(shared), FolderContent(whole));
}

TEST(BatchTimeLeft, ThePaceSoFarTimesThePhotosLeft) {
    EXPECT_FALSE(BatchSecondsLeft(3.0, 0, 10));
    EXPECT_DOUBLE_EQ(*BatchSecondsLeft(6.0, 3, 10), 14.0);
    EXPECT_DOUBLE_EQ(*BatchSecondsLeft(6.0, 10, 10), 0.0);
    EXPECT_EQ(TimeLeftText(39.2), "Осталось примерно 40 с");
    EXPECT_EQ(TimeLeftText(125), "Осталось примерно 2 мин 05 с");
}

TEST(RunBatch, StoppedItFinishesThePhotoInWorkAndStartsNoOther) {
    const TempDir dir;
    BatchOptions options;
    options.outputFolder = dir.File("ready");
    options.jobs = 1;
    // Photos that fail at once (gone before their turn): the run itself is what is watched.
    const std::vector<std::string> photos = {dir.File("a.jpg"), dir.File("b.jpg"), dir.File("c.jpg")};
    std::atomic<bool> stop{false};
    std::vector<std::string> finished;
    const BatchSummary summary = RunBatch(
        ProgramFolder(dir.Path()), options, photos,
        [&](const std::string& photo) {
            if (photo == photos[1]) stop = true;  // "Остановить" while the second is in work
        },
        [&](const BatchPhotoResult& result) { finished.push_back(result.photo); }, &stop);
    EXPECT_EQ(finished, (std::vector<std::string>{photos[0], photos[1]}));
    EXPECT_EQ(summary.failed, 2);
    EXPECT_TRUE(summary.stopped);
    EXPECT_TRUE(fs::is_directory(options.outputFolder));
}
