// lixora-cli levels, run as a separate process: the same pixels as the dialog's model
// for the same values, automatic levels underneath explicit ones, the histogram picture,
// refusals.
#include <gtest/gtest.h>

#include "core/cli_runner.h"
#include "core/codecs/image_io.h"
#include "core/storage/storage_test_util.h"
#include "core/tonal/levels_dialog_model.h"

using namespace lixora;
using lixora::testing::RunLixoraCli;

namespace {
const std::string kPortrait = std::string(LIXORA_SOURCE_DIR) + "/tests/fixtures/portrait.png";

std::string Size(const TBitmap32& b) {
    return "{\"width\":" + std::to_string(b.Width()) + ",\"height\":" + std::to_string(b.Height());
}
}  // namespace

TEST(CliLevels, SamePixelsAsTheDialog) {
    test::TempFolder dir;
    const TBitmap32 photo = ReadImage(kPortrait);
    const std::string out = dir / "out.png";

    // Explicit values on two channels.
    auto run = RunLixoraCli({"levels", kPortrait, "-o", out, "--red", "10,1.0,245,0,255", "--value", "5,1.35,250,20,235"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, Size(photo) +
                           ",\"levels\":{\"value\":[5,1.35,250,20,235],\"red\":[10,1,245,0,255],"
                           "\"green\":[0,1,255,0,255],\"blue\":[0,1,255,0,255]}}\n");
    LevelsDialogModel dialog;
    dialog.Open(photo);
    dialog.SetChannelLevels(0, {5, 1.35, 250, 20, 235});
    dialog.SetChannelLevels(1, {10, 1.0, 245, 0, 255});
    EXPECT_EQ(ReadImage(out), dialog.Apply());

    // Automatic levels, then blue set over them; the histogram of the red channel.
    const std::string histogramFile = dir / "histogram.png";
    run = RunLixoraCli({"levels", kPortrait, "-o", out, "--auto", "--blue", "0,0.5,255,255,0", "--histogram",
                        histogramFile, "--histogram-channel", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    LevelsDialogModel automatic;
    automatic.Open(photo);
    automatic.AutoLevels();
    const ChannelLevels red = automatic.GetChannelLevels(1);
    const ChannelLevels green = automatic.GetChannelLevels(2);
    automatic.SetChannelLevels(3, {0, 0.5, 255, 255, 0});
    EXPECT_EQ(ReadImage(out), automatic.Apply());
    auto list = [](const ChannelLevels& v) {
        return "[" + std::to_string(v.lowInput) + ",1," + std::to_string(v.highInput) + ",0,255]";
    };
    EXPECT_EQ(run.out, Size(photo) + ",\"levels\":{\"value\":[0,1,255,0,255],\"red\":" + list(red) +
                           ",\"green\":" + list(green) + ",\"blue\":[0,0.5,255,255,0]}}\n");
    automatic.SelectChannel(1);
    EXPECT_EQ(ReadImage(histogramFile), automatic.HistogramPicture());

    // Nothing given: the picture as it was, and the value histogram by default.
    run = RunLixoraCli({"levels", kPortrait, "-o", out, "--histogram", histogramFile});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadImage(out), photo);
    LevelsDialogModel plain;
    plain.Open(photo);
    EXPECT_EQ(ReadImage(histogramFile), plain.HistogramPicture());
}

TEST(CliLevels, Refusals) {
    test::TempFolder dir;
    const std::string out = dir / "out.png";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* inMessage;
    } cases[] = {
        {{"levels", kPortrait, "-o", out, "--red", "10,1.0,245,0"}, 2, "--red"},
        {{"levels", kPortrait, "-o", out, "--red", "10,1.0,245,0,255,3"}, 2, "--red"},
        {{"levels", kPortrait, "-o", out, "--green", "10,1.0,256,0,255"}, 2, "--green high input"},
        {{"levels", kPortrait, "-o", out, "--blue", "-1,1.0,245,0,255"}, 2, "--blue low input"},
        {{"levels", kPortrait, "-o", out, "--value", "0,0,255,0,255"}, 2, "--value: gamma"},
        {{"levels", kPortrait, "-o", out, "--value", "0,10.5,255,0,255"}, 2, "--value: gamma"},
        {{"levels", kPortrait, "-o", out, "--value", "0,nan,255,0,255"}, 2, "--value: gamma"},
        {{"levels", kPortrait, "-o", out, "--value", "0,1x,255,0,255"}, 2, "--value: gamma"},
        {{"levels", kPortrait, "-o", out, "--histogram", dir / "h.png", "--histogram-channel", "4"}, 2,
         "--histogram-channel"},
        {{"levels", kPortrait, "-o", out, "--histogram-channel", "1"}, 2, "--histogram"},
        {{"levels", kPortrait, "-o", out, "--histogram", dir / "h.gif"}, 2, "h.gif"},
        {{"levels", kPortrait, "-o", dir / "out.xyz"}, 2, "out.xyz"},
        {{"levels", kPortrait}, 2, "-o"},
        {{"levels", kPortrait, "-o", out, "--auto=1"}, 2, "--auto"},
        {{"levels", dir / "missing.png", "-o", out}, 1, "missing.png"},
    };
    for (const Case& c : cases) {
        const auto run = RunLixoraCli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << ::testing::PrintToString(c.args) << run.err;
        EXPECT_NE(run.err.find(c.inMessage), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}
