// lixora-cli retouch, run as a separate process: the same pixels as the editor's session
// driven with the same calls, the dab count, and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/cli_runner.h"
#include "core/codecs/image_io.h"
#include "core/editing/retouch_session.h"
#include "core/storage/storage_test_util.h"

using namespace lixora;
using lixora::testing::RunLixoraCli;

namespace {

const std::string kPortrait = std::string(LIXORA_SOURCE_DIR) + "/tests/fixtures/portrait.png";

struct Drive {
    RetouchBrush brush;
    int size, hardness, pressure;
    TColor32 color;
    std::vector<std::vector<IntPoint>> strokes;
};

// What the editor does with the same controls and pointer events.
TBitmap32 Edit(const TBitmap32& photo, const TBitmap32& original, const Drive& d, int* dabs) {
    RetouchSession session;
    session.Open(photo, original);
    session.SelectBrush(d.brush);
    session.SetColor(d.color);
    session.SetSize(d.size);
    session.SetHardness(d.hardness);
    session.SetPressure(d.pressure);
    session.RebuildTip();
    for (const auto& stroke : d.strokes) {
        session.Press(stroke.front());
        for (size_t i = 1; i < stroke.size(); ++i) session.Move(stroke[i]);
        session.Release();
    }
    *dabs = session.DabCount();
    return session.Photo();
}

}  // namespace

TEST(CliRetouch, SameResultAsTheEditorSession) {
    test::TempFolder dir;
    const TBitmap32 photo = ReadImage(kPortrait);
    const int w = photo.Width(), h = photo.Height();
    struct Case {
        std::vector<std::string> options;
        Drive drive;
    } cases[] = {
        {{"--brush", "paint", "--size", "40", "--hardness", "30", "--pressure", "200", "--color", "C5F4FE", "--stroke",
          "10,10:60,15:61,15:120,80", "--stroke", "0,0"},
         {RetouchBrush::Paint, 40, 30, 200, 0xFFC5F4FEu, {{{10, 10}, {60, 15}, {61, 15}, {120, 80}}, {{0, 0}}}}},
        {{"--brush", "blur", "--size", "50", "--hardness", "50", "--pressure", "255", "--stroke", "40,40:90,90"},
         {RetouchBrush::Blur, 50, 50, 255, clWhite32, {{{40, 40}, {90, 90}}}}},
        {{"--brush=sharpen", "--size=30", "--hardness=100", "--pressure=128", "--stroke=20,30:25,30:40,31"},
         {RetouchBrush::Sharpen, 30, 100, 128, clWhite32, {{{20, 30}, {25, 30}, {40, 31}}}}},
        {{"--brush", "redeye", "--size", "12", "--hardness", "0", "--pressure", "255", "--stroke",
          std::to_string(w / 2) + "," + std::to_string(h / 3)},
         {RetouchBrush::RedEye, 12, 0, 255, clWhite32, {{{w / 2, h / 3}}}}},
        {{"--stroke", std::to_string(w - 1) + "," + std::to_string(h + 5) + ":-10,-10", "--brush", "contrast", "--size",
          "180", "--hardness", "0", "--pressure", "2"},
         {RetouchBrush::Contrast, 180, 0, 2, clWhite32, {{{w - 1, h + 5}, {-10, -10}}}}},
    };
    for (const Case& c : cases) {
        const std::string out = dir / "out.png";
        std::vector<std::string> args = {"retouch", kPortrait, "-o", out};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto run = RunLixoraCli(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        int dabs = 0;
        const TBitmap32 expected = Edit(photo, photo, c.drive, &dabs);
        EXPECT_GT(dabs, 0);
        EXPECT_EQ(run.out, "{\"width\":" + std::to_string(w) + ",\"height\":" + std::to_string(h) +
                               ",\"dabs\":" + std::to_string(dabs) + "}\n");
        TBitmap32 written = expected;
        for (size_t i = 0; i < written.PixelCount(); ++i) written.Bits()[i] |= 0xFF000000u;
        EXPECT_EQ(ReadImage(out), written) << ::testing::PrintToString(c.options);
        EXPECT_NE(expected, photo);
    }
}

TEST(CliRetouch, UndoBrushPaintsBackTheOriginal) {
    test::TempFolder dir;
    const TBitmap32 original = ReadImage(kPortrait);
    TBitmap32 painted = original;
    painted.FillRect({0, 0, painted.Width(), painted.Height() / 2}, clWhite32);
    const std::string paintedPath = dir / "painted.png", out = dir / "out.bmp";
    WriteImage(painted, paintedPath, 100);
    const auto run = RunLixoraCli({"retouch", paintedPath, "-o", out, "--brush", "undo", "--size", "60", "--hardness",
                                   "100", "--pressure", "255", "--original", kPortrait, "--stroke", "30,30:30,90",
                                   "--stroke", "30,30:30,90"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    int dabs = 0;
    const TBitmap32 expected =
        Edit(painted, original, {RetouchBrush::Undo, 60, 100, 255, clWhite32, {{{30, 30}, {30, 90}}, {{30, 30}, {30, 90}}}},
             &dabs);
    EXPECT_EQ(dabs, 2 * (1 + 4));  // each stroke: the press, then a dab every 15 pixels
    EXPECT_EQ(run.out, "{\"width\":" + std::to_string(original.Width()) + ",\"height\":" +
                           std::to_string(original.Height()) + ",\"dabs\":10}\n");
    EXPECT_EQ(ReadImage(out), expected);
    // Without --original the undo brush paints back IN itself: nothing changes.
    const auto same = RunLixoraCli({"retouch", paintedPath, "-o", out, "--brush", "undo", "--size", "60", "--hardness",
                                    "100", "--pressure", "255", "--stroke", "30,30:30,90"});
    ASSERT_EQ(same.exitCode, 0) << same.err;
    EXPECT_EQ(ReadImage(out), painted);
}

TEST(CliRetouch, Refusals) {
    test::TempFolder dir;
    const std::string out = dir / "out.png";
    const std::vector<std::string> base = {"retouch", kPortrait, "-o", out};
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = base;
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };
    const std::vector<std::string> good = {"--brush", "paint", "--size", "50", "--hardness", "50", "--pressure", "255"};
    auto goodWith = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = good;
        args.insert(args.end(), extra.begin(), extra.end());
        return with(args);
    };
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* inMessage;
    } cases[] = {
        {goodWith({}), 2, "--stroke"},
        {goodWith({"--stroke"}), 2, "--stroke"},
        {goodWith({"--stroke", "10"}), 2, "--stroke"},
        {goodWith({"--stroke", "10,10:"}), 2, "--stroke"},
        {goodWith({"--stroke", "10,x"}), 2, "--stroke"},
        {goodWith({"--stroke", "1,1", "--color", "FFF"}), 2, "--color"},
        {goodWith({"--stroke", "1,1", "--color", "GG0000"}), 2, "--color"},
        {goodWith({"--stroke", "1,1", "--smudge", "3"}), 2, "--smudge"},
        {with({"--brush", "smudge", "--size", "50", "--hardness", "50", "--pressure", "9", "--stroke", "1,1"}), 2, "smudge"},
        {with({"--brush", "blur", "--size", "4", "--hardness", "50", "--pressure", "9", "--stroke", "1,1"}), 2, "--size"},
        {with({"--brush", "blur", "--size", "181", "--hardness", "50", "--pressure", "9", "--stroke", "1,1"}), 2, "--size"},
        {with({"--brush", "blur", "--size", "50", "--hardness", "101", "--pressure", "9", "--stroke", "1,1"}), 2, "--hardness"},
        {with({"--brush", "blur", "--size", "50", "--hardness", "5", "--pressure", "0", "--stroke", "1,1"}), 2, "--pressure"},
        {with({"--brush", "blur", "--hardness", "5", "--pressure", "9", "--stroke", "1,1"}), 2, "--size"},
        {with({"--size", "50", "--hardness", "5", "--pressure", "9", "--stroke", "1,1"}), 2, "--brush"},
        {{"retouch", kPortrait, "--brush", "paint", "--size", "50", "--hardness", "50", "--pressure", "9", "--stroke", "1,1"},
         2, "-o"},
        {{"retouch", kPortrait, "-o", dir / "out.gif", "--brush", "paint", "--size", "50", "--hardness", "50",
          "--pressure", "9", "--stroke", "1,1"},
         2, "out.gif"},
        {{"retouch", dir / "missing.png", "-o", out, "--brush", "paint", "--size", "50", "--hardness", "50",
          "--pressure", "9", "--stroke", "1,1"},
         1, "missing.png"},
        {{"retouch", kPortrait, "-o", out, "--brush", "undo", "--original", dir / "gone.png", "--size", "50",
          "--hardness", "50", "--pressure", "9", "--stroke", "1,1"},
         1, "gone.png"},
    };
    for (const Case& c : cases) {
        const auto run = RunLixoraCli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << ::testing::PrintToString(c.args) << run.err;
        EXPECT_NE(run.err.find(c.inMessage), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_TRUE(run.out.empty());
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    const auto help = RunLixoraCli({"retouch", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--stroke X,Y"), std::string::npos);
}
