// lixora-cli calibrate, run as a separate process: the photo as the program reads it while
// the monitor calibration is on, and the refusals.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/cli_runner.h"
#include "core/codecs/image_io.h"
#include "core/imaging/color.h"
#include "core/storage/storage_test_util.h"
#include "core/tonal/calibration.h"

using namespace lixora;
using lixora::testing::RunLixoraCli;

namespace {
const std::string kPortrait = std::string(LIXORA_SOURCE_DIR) + "/tests/fixtures/portrait.png";
}  // namespace

TEST(CliCalibrate, SameBytesAsTheCalibratedReadThroughTheSaveWriter) {
    test::TempFolder dir;
    const TBitmap32 photo = ReadImage(kPortrait);
    struct Case {
        std::vector<std::string> options;
        std::array<int, 6> positions;  // brig, cont, gamma, red, green, blue
    } cases[] = {
        {{}, {50, 50, 50, 50, 50, 50}},  // neutral: the photo as read
        {{"--gamma", "100"}, {50, 50, 100, 50, 50, 50}},
        {{"--brig", "61", "--cont", "33", "--gamma", "1", "--red", "45", "--green", "58", "--blue=0"},
         {61, 33, 1, 45, 58, 0}},
    };
    for (const Case& c : cases) {
        for (const char* type : {".png", ".jpg"}) {
            const std::string out = dir / (std::string("out") + type);
            std::vector<std::string> args = {"calibrate", kPortrait, "-o", out};
            args.insert(args.end(), c.options.begin(), c.options.end());
            const auto run = RunLixoraCli(args);
            ASSERT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.out, "{\"width\":" + std::to_string(photo.Width()) + ",\"height\":" +
                                   std::to_string(photo.Height()) + "}\n");
            TBitmap32 expected = photo;
            ApplyCalibration(expected, CalibrationFromStored(true, c.positions));
            const std::string reference = dir / (std::string("reference") + type);
            WriteImage(expected, reference, 100);
            EXPECT_EQ(test::ReadBytes(out), test::ReadBytes(reference)) << type << " " << ::testing::PrintToString(c.options);
        }
    }
    // Neutral is the identity.
    const std::string out = dir / "neutral.png";
    ASSERT_EQ(RunLixoraCli({"calibrate", kPortrait, "-o", out}).exitCode, 0);
    EXPECT_EQ(ReadImage(out), ReadImage(kPortrait));
}

TEST(CliCalibrate, GammaAtHundredMaps64To128) {
    test::TempFolder dir;
    const std::string in = dir / "grey.bmp", out = dir / "out.bmp";
    WriteImage(TBitmap32(7, 5, Color32(64, 64, 64)), in);
    const auto run = RunLixoraCli({"calibrate", in, "-o", out, "--gamma", "100"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "{\"width\":7,\"height\":5}\n");
    EXPECT_EQ(ReadImage(out).Pixel(3, 2), Color32(128, 128, 128));
}

TEST(CliCalibrate, RefusalsWriteNothing) {
    test::TempFolder dir;
    const std::string out = dir / "out.png";
    test::WriteBytes(dir / "broken.jpg", "not a picture");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* named;  // what the message names
    } cases[] = {
        {{"calibrate", kPortrait, "-o", out, "--gamma", "0"}, 2, "--gamma"},  // the slider starts at 1
        {{"calibrate", kPortrait, "-o", out, "--brig", "101"}, 2, "--brig"},
        {{"calibrate", kPortrait, "-o", out, "--red", "x"}, 2, "--red"},
        {{"calibrate", kPortrait, "-o", out, "--sat", "40"}, 2, "--sat"},
        {{"calibrate", kPortrait, "-o", dir / "out.gif"}, 2, "out.gif"},
        {{"calibrate", kPortrait}, 2, "-o"},
        {{"calibrate", dir / "missing.jpg", "-o", out}, 1, "missing.jpg"},
        {{"calibrate", dir / "broken.jpg", "-o", out}, 1, "broken.jpg"},
        {{"calibrate", kPortrait, "-o", dir / "no/such/folder/out.png"}, 1, "out.png"},
    };
    for (const Case& c : cases) {
        const auto run = RunLixoraCli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << ::testing::PrintToString(c.args) << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}
