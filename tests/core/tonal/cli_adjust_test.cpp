// lixora-cli adjust, run as a separate process: the same result as the pipeline, presets
// with explicit options on top, refusals.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/cli_runner.h"
#include "core/codecs/image_io.h"
#include "core/storage/storage_test_util.h"
#include "core/tonal/adjustment_pipeline.h"

using namespace lixora;
using lixora::testing::RunLixoraCli;

namespace {
const std::string kPortrait = std::string(LIXORA_SOURCE_DIR) + "/tests/fixtures/portrait.png";
}  // namespace

TEST(CliAdjust, SameBytesAsThePipelineAndTheSaveWriter) {
    test::TempFolder dir;
    const TBitmap32 work = ReadImage(kPortrait);
    struct Case {
        std::vector<std::string> options;
        AdjustmentSettings settings;
    } cases[] = {
        {{}, {}},
        {{"--brig", "70", "--cont", "35", "--sat", "80", "--red", "45", "--green", "60", "--blue", "20", "--sharp", "3"},
         {70, 35, 80, 45, 60, 20, 3, 0}},
        {{"--sharp", "3", "--best", "2", "--brig", "100"}, {100, 50, 50, 50, 50, 50, 3, 2}},
        {{"--best", "1", "--red=0"}, {50, 50, 50, 0, 50, 50, 0, 1}},
    };
    for (const Case& c : cases) {
        for (const char* type : {".png", ".jpg"}) {
            const std::string out = dir / (std::string("out") + type);
            std::vector<std::string> args = {"adjust", kPortrait, "-o", out};
            args.insert(args.end(), c.options.begin(), c.options.end());
            const auto run = RunLixoraCli(args);
            ASSERT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.out, "{\"width\":" + std::to_string(work.Width()) + ",\"height\":" +
                                   std::to_string(work.Height()) + "}\n");
            const TBitmap32 expected = ApplyAdjustments(work, c.settings);
            const std::string reference = dir / (std::string("reference") + type);
            WriteImage(expected, reference, 100);
            EXPECT_EQ(test::ReadBytes(out), test::ReadBytes(reference)) << type << " " << ::testing::PrintToString(c.options);
        }
    }
}

TEST(CliAdjust, PresetThenExplicitOptions) {
    test::TempFolder dir;
    std::filesystem::create_directories(dir / "Docs/Presets");
    test::WriteBytes(dir / "Docs/Presets/Тест.ini", "[Base]\r\nBrig=80\r\nSharp=2\r\nBest=0\r\n");
    const TBitmap32 work = ReadImage(kPortrait);
    const std::string out = dir / "out.png";
    auto run = RunLixoraCli({"--program-dir", dir.Path(), "adjust", kPortrait, "-o", out, "--preset", "Тест", "--sat", "20"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadImage(out), ApplyAdjustments(work, {80, 50, 20, 50, 50, 50, 2, 0}));
    // A missing preset reads as neutral, as the program loads it.
    run = RunLixoraCli({"--program-dir", dir.Path(), "adjust", kPortrait, "-o", out, "--preset", "Нет"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadImage(out), ApplyAdjustments(work, {}));
}

TEST(CliAdjust, Refusals) {
    test::TempFolder dir;
    const std::string out = dir / "out.png";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* inMessage;
    } cases[] = {
        {{"adjust", kPortrait, "-o", out, "--brig", "101"}, 2, "--brig"},
        {{"adjust", kPortrait, "-o", out, "--cont", "-1"}, 2, "--cont"},
        {{"adjust", kPortrait, "-o", out, "--sharp", "4"}, 2, "--sharp"},
        {{"adjust", kPortrait, "-o", out, "--best", "3"}, 2, "--best"},
        {{"adjust", kPortrait, "-o", out, "--sat", "x"}, 2, "--sat"},
        {{"adjust", kPortrait, "-o", out, "--preset", "../escape"}, 2, "--preset"},
        {{"adjust", kPortrait, "-o", out, "--gamma", "3"}, 2, "--gamma"},
        {{"adjust", kPortrait}, 2, "-o"},
        {{"adjust", kPortrait, "-o", dir / "out.gif"}, 2, "out.gif"},
        {{"adjust", dir / "missing.png", "-o", out}, 1, "missing.png"},
        {{"adjust", kPortrait, "-o", dir / "no/such/folder/out.png"}, 1, "out.png"},
    };
    for (const Case& c : cases) {
        const auto run = RunLixoraCli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.inMessage), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_TRUE(run.out.empty());
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    const auto help = RunLixoraCli({"adjust", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--preset NAME"), std::string::npos);
}
