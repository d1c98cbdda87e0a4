// lixora-cli convert, run as a separate process: outputs, JSON line, exit codes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "core/codecs/codec_test_util.h"
#include "core/codecs/image_io.h"

extern char** environ;

using namespace lixora;
using namespace lixora::testing;

namespace {

struct CliResult {
    int exitCode = -1;
    std::string out, err;
};

CliResult RunCli(const std::vector<std::string>& args, const TempDir& dir) {
    const std::string outPath = dir.File("stdout.txt"), errPath = dir.File("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all = {LIXORA_CLI};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    CliResult result;
    if (posix_spawn(&pid, LIXORA_CLI, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = ReadBytes(outPath);
    result.err = ReadBytes(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return result;
}

const std::string kPortrait = std::string(LIXORA_SOURCE_DIR) + "/tests/fixtures/portrait.png";

int Lines(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

TEST(CliConvert, WritesEveryTypeAt300DpiWithThePixelsIntact) {
    TempDir dir;
    const TBitmap32 source = ReadImage(kPortrait);
    for (const std::string ext : {".jpg", ".bmp", ".tif", ".png"}) {
        SCOPED_TRACE(ext);
        const std::string out = dir.File("portrait" + ext);
        const CliResult r = RunCli({"convert", kPortrait, "-o", out}, dir);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "{\"width\":512,\"height\":512}\n");
        EXPECT_EQ(r.err, "");
        const std::string bytes = ReadBytes(out);
        const auto [xdpi, ydpi] = RecordedDpi(bytes);
        EXPECT_NEAR(xdpi, 300, 0.01);
        EXPECT_NEAR(ydpi, 300, 0.01);
        const TBitmap32 written = ReadImage(out);
        ASSERT_EQ(written.Width(), 512);
        if (ext == ".jpg")
            EXPECT_LE(MaxChannelDifference(written, source), 10);
        else
            EXPECT_EQ(written, Opaque(source));
    }
    // Only the outputs are left: no temporary files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 4);
}

TEST(CliConvert, BrokenInputFailsWithOneLineNamingTheFile) {
    TempDir dir;
    const std::string jpeg = EncodeJpeg(TestPattern(64, 64), 90);
    const std::pair<std::string, std::string> inputs[] = {
        {"empty.jpg", ""},
        {"text.jpg", "not a picture\n"},
        {"cut.jpg", jpeg.substr(0, jpeg.size() / 2)},
        {"missing.png", "-"},
    };
    for (const auto& [name, bytes] : inputs) {
        SCOPED_TRACE(name);
        const std::string in = dir.File(name), out = dir.File("out.jpg");
        if (bytes != "-") WriteBytes(in, bytes);
        const CliResult r = RunCli({"convert", in, "-o", out}, dir);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(Lines(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(in), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // An output that cannot be written names the output.
    const CliResult r = RunCli({"convert", kPortrait, "-o", dir.File("no/such/folder.jpg")}, dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(dir.File("no/such/folder.jpg")), std::string::npos) << r.err;
}

TEST(CliConvert, UsageErrorsExitTwoNamingTheProblem) {
    TempDir dir;
    const std::string out = dir.File("out.jpg");
    const struct {
        std::vector<std::string> args;
        std::string named;
    } cases[] = {
        {{"convert", kPortrait}, "-o"},
        {{"convert", "-o", out}, "IN"},
        {{"convert", kPortrait, "-o"}, "-o"},
        {{"convert", kPortrait, "-o", out, "--quality", "5"}, "--quality"},
        {{"convert", kPortrait, kPortrait, "-o", out}, kPortrait},
        {{"convert", kPortrait, "-o", dir.File("out.gif")}, "out.gif"},
        {{"convert", kPortrait, "-o", out, "--program-dir", dir.File("nowhere")}, "--program-dir"},
        {{"transmogrify"}, "transmogrify"},
        {{}, "no command"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.back());
        const CliResult r = RunCli(c.args, dir);
        EXPECT_EQ(r.exitCode, 2);
        if (!c.named.empty()) {
            EXPECT_EQ(Lines(r.err), 1) << r.err;
            EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        }
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST(CliConvert, HelpAndProgramDir) {
    TempDir dir;
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"convert", "--help"}}) {
        const CliResult r = RunCli(args, dir);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_NE(r.out.find("convert"), std::string::npos);
        EXPECT_NE(r.out.find("--program-dir"), std::string::npos);
    }
    const CliResult r =
        RunCli({"--program-dir", LIXORA_PROGRAM_DIR, "convert", kPortrait, "-o", dir.File("a.bmp")}, dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
}
