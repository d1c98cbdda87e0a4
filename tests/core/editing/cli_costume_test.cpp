// lixora-cli costume and import-costumes, run as separate processes: the same results as
// the editor's model and the import, and their refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "core/cli_runner.h"
#include "core/codecs/image_io.h"
#include "core/editing/costume_fitting.h"
#include "core/editing/costume_test_util.h"
#include "core/storage/storage_test_util.h"

using namespace lixora;
using lixora::testing::RunLixoraCli;
namespace fs = std::filesystem;

namespace {
const std::string kPortrait = std::string(LIXORA_SOURCE_DIR) + "/tests/fixtures/portrait.png";

// A costume pair in `folder`: a coloured picture and a mask opaque in its lower two thirds.
std::string WriteCostume(const test::TempFolder& folder, int w, int h) {
    TBitmap32 picture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) picture.Pixel(x, y) = Color32(40 + x % 150, 90, 160 + y % 90);
    TBitmap32 mask(w, h, clBlack32);
    mask.FillRect({0, h / 3, w, h}, clWhite32);
    const std::string path = folder / "Костюм.jpg";
    WriteImage(picture, path, 90);
    WriteImage(mask, path + ".jpeg", 70);
    return path;
}
}  // namespace

TEST(CliCostume, SameBytesAsTheEditorsModel) {
    test::TempFolder dir;
    const std::string costume = WriteCostume(dir, 120, 90);
    const TBitmap32 photo = ReadImage(kPortrait);
    struct Case {
        std::vector<std::string> options;
        bool grey;
        std::optional<LayerRect> layer;  // nothing: as placed
        int tint;                        // 0: not moved
    } cases[] = {
        {{}, false, std::nullopt, 0},
        {{"--at", "-5,30", "--size", "80,70", "--tint", "120"}, false, LayerRect{-5, 30, 80, 70}, 120},
        {{"--grey", "--tint", "50"}, true, std::nullopt, 0},  // no hue for black and white
    };
    for (const Case& c : cases) {
        const std::string out = dir / "out.png";
        std::vector<std::string> args = {"costume", kPortrait, "-o", out, "--costume", costume};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto run = RunLixoraCli(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        CostumeFitting fitting(photo, !c.grey);
        fitting.ChooseCostumeFile(costume);
        if (c.layer) fitting.SetLayer(*c.layer);
        if (c.tint) fitting.SetTint(c.tint);
        const LayerRect l = fitting.Layer();
        EXPECT_EQ(run.out, "{\"width\":" + std::to_string(photo.Width()) + ",\"height\":" + std::to_string(photo.Height()) +
                               ",\"layer\":[" + std::to_string(l.x) + "," + std::to_string(l.y) + "," +
                               std::to_string(l.width) + "," + std::to_string(l.height) + "]}\n");
        EXPECT_EQ(ReadImage(out), fitting.Flatten()) << ::testing::PrintToString(c.options);
    }
}

TEST(CliCostume, Refusals) {
    test::TempFolder dir;
    const std::string costume = WriteCostume(dir, 30, 30);
    const std::string out = dir / "out.png";
    test::WriteBytes(dir / "bare.jpg", test::ReadBytes(costume));  // no mask beside it
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* inMessage;
    } cases[] = {
        {{"costume", kPortrait, "-o", out, "--costume", dir / "bare.jpg"}, 1, "bare.jpg.jpeg"},
        {{"costume", kPortrait, "-o", out, "--costume", dir / "none.jpg"}, 1, "none.jpg"},
        {{"costume", dir / "none.png", "-o", out, "--costume", costume}, 1, "none.png"},
        {{"costume", kPortrait, "-o", out}, 2, "--costume"},
        {{"costume", kPortrait, "-o", out, "--costume", costume, "--tint", "0"}, 2, "--tint"},
        {{"costume", kPortrait, "-o", out, "--costume", costume, "--tint", "201"}, 2, "--tint"},
        {{"costume", kPortrait, "-o", out, "--costume", costume, "--size", "0,5"}, 2, "--size"},
        {{"costume", kPortrait, "-o", out, "--costume", costume, "--size", "100001,5"}, 2, "--size"},
        {{"costume", kPortrait, "-o", out, "--costume", costume, "--at", "5"}, 2, "--at"},
        {{"costume", kPortrait, "-o", out, "--costume", costume, "--at", "0,-100001"}, 2, "--at"},
    };
    for (const Case& c : cases) {
        const auto run = RunLixoraCli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << ::testing::PrintToString(c.args) << run.err;
        EXPECT_NE(run.err.find(c.inMessage), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST(CliImportCostumes, ImportsSkipsAndRefuses) {
    test::TempFolder program, sources;
    TBitmap32 picture(10, 6, Color32(0, 0, 255, 0));
    picture.FillRect({5, 0, 10, 6}, Color32(0, 0, 255, 255));
    test::SaveBytes(sources / "b.png", test::EncodePngWithAlpha(picture));
    test::SaveBytes(sources / "a.psd", test::EncodePsd(picture, true));
    test::SaveBytes(sources / "c.png", "broken");
    auto run = RunLixoraCli({"--program-dir", program.Path(), "import-costumes", sources.Path(), "--group", "Новые",
                             "--numbered", "--quality", "90"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "{\"group\":\"Новые\",\"imported\":[\"Template0.jpg\",\"Template1.jpg\"],\"skipped\":[\"c.png\"]}\n");
    const std::string styles = program / "Docs/Styles/Новые";
    for (const char* file : {"Template0.jpg", "Template0.jpg.jpeg", "Template1.jpg", "Template1.jpg.jpeg"})
        EXPECT_TRUE(fs::is_regular_file(styles + "/" + file)) << file;
    EXPECT_FALSE(fs::exists(styles + "/Template2.jpg"));
    // Template1 is b.png: composed over white at quality 90.
    test::TempFolder scratch;
    TBitmap32 overWhite(10, 6, clWhite32);
    overWhite.FillRect({5, 0, 10, 6}, Color32(0, 0, 255));
    WriteImage(overWhite, scratch / "reference.jpg", 90);
    EXPECT_EQ(test::ReadBytes(styles + "/Template1.jpg"), test::ReadBytes(scratch / "reference.jpg"));

    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* inMessage;
    } cases[] = {
        {{"import-costumes", sources.Path(), "--group", ""}, 2, "--group"},
        {{"import-costumes", sources.Path(), "--group", "../Docs"}, 2, "--group"},
        {{"import-costumes", sources.Path(), "--group", "a/b"}, 2, "--group"},
        {{"import-costumes", sources.Path(), "--group", ".."}, 2, "--group"},
        {{"import-costumes", sources.Path()}, 2, "--group"},
        {{"import-costumes", sources.Path(), "--group", "G", "--quality", "19"}, 2, "--quality"},
        {{"import-costumes", sources.Path(), "--group", "G", "--quality", "101"}, 2, "--quality"},
        {{"import-costumes", sources / "missing", "--group", "G"}, 1, "missing"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--program-dir", program.Path()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        run = RunLixoraCli(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << ::testing::PrintToString(c.args) << run.err;
        EXPECT_NE(run.err.find(c.inMessage), std::string::npos) << run.err;
    }
    // Only the one catalogue was made; nothing landed in Docs/Styles itself or beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(program / "Docs/Styles"), {}), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(program / "Docs"), {}), 1);
}

TEST(CliImportCostumes, TwoSourcesOfOneNameKeepTheirOwnFilesAndTheRenameIsReported) {
    test::TempFolder program, sources;
    test::SaveBytes(sources / "suit.png", test::EncodePngWithAlpha(TBitmap32(5, 4, Color32(250, 0, 0))));
    test::SaveBytes(sources / "suit.psd", test::EncodePsd(TBitmap32(6, 4, Color32(0, 250, 0)), false));
    const auto run = RunLixoraCli({"--program-dir", program.Path(), "import-costumes", sources.Path(), "--group", "G"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "{\"group\":\"G\",\"imported\":[\"suit.jpg\",\"suit (2).jpg\"],\"skipped\":[],"
              "\"renamed\":[{\"source\":\"suit.psd\",\"picture\":\"suit (2).jpg\"}]}\n");
    EXPECT_EQ(ReadImage(program / "Docs/Styles/G/suit.jpg").Width(), 5);
    EXPECT_EQ(ReadImage(program / "Docs/Styles/G/suit (2).jpg").Width(), 6);
}
