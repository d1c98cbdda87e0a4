// lixora-cli render on the studio portrait: the numbers, the file, the refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/cli_runner.h"
#include "core/codecs/codec_test_util.h"
#include "core/codecs/image_io.h"

using namespace lixora;
using lixora::testing::RunLixoraCli;
using lixora::testing::TempDir;

namespace {
const std::string kPortrait = std::string(LIXORA_SOURCE_DIR) + "/tests/fixtures/portrait.png";
// Files in a folder of this run's own, so that runs side by side do not meet.
std::string Out(const char* name) {
    static const TempDir folder;
    return folder.File(name);
}
std::vector<std::string> Clicks(std::vector<std::string> args, const char* top = "224,45") {
    for (const char* a : {"--program-dir", LIXORA_PROGRAM_DIR, "--eye1", "203,101", "--eye2", "247,103", "--chin",
                          "224,182", "--top"})
        args.push_back(a);
    args.push_back(top);
    return args;
}
}  // namespace

TEST(CliRender, MarksThePortraitAndWritesTheFormatsSize) {
    const std::string out = Out("lixora-render.bmp");
    const auto run = RunLixoraCli(Clicks({"render", kPortrait, "-o", out, "--format", "Паспорт РФ"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Eyes at (203, 101) and (247, 103): the first is higher, so the picture turns back
    // by arctan(2 / 44) × 57.295 = 2.60 degrees. Eye to chin 78 pixels over 12 mm.
    EXPECT_EQ(run.out,
              "{\"angle\":-2.60,\"k\":6.5,\"preview\":[512,512],\"frame\":[110.25,12.5,337.75,305],"
              "\"width\":414,\"height\":530}\n");
    const ImageInfo info = ReadImageInfo(out);
    EXPECT_EQ(info.width, 414);
    EXPECT_EQ(info.height, 530);
    std::filesystem::remove(out);
}

TEST(CliRender, ViewShrinksThePreviewAndRefusals) {
    const std::string out = Out("lixora-render.jpg");
    // In a 256 × 300 view the 512 × 512 photo becomes a 256 × 256 preview.
    auto run = RunLixoraCli({"render", kPortrait, "-o", out, "--format", "Паспорт РФ", "--program-dir",
                             LIXORA_PROGRAM_DIR, "--view", "256x300", "--eye1", "101,50", "--eye2", "124,51",
                             "--chin", "112,91", "--top", "112,25"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"preview\":[256,256]"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"width\":414"), std::string::npos);

    std::filesystem::remove(out);
    run = RunLixoraCli(Clicks({"render", kPortrait, "-o", out, "--format", "Паспорт РФ"}, "224,14"));
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.err, "За пределы фото выходит: верхняя сторона \n");
    EXPECT_FALSE(std::filesystem::exists(out));

    run = RunLixoraCli(Clicks({"render", kPortrait, "-o", out, "--format", "Паспорт РФ"}, "224,130"));
    EXPECT_EQ(run.exitCode, 2);  // head top 52 pixels from the chin: ignored
    EXPECT_NE(run.err.find("--top"), std::string::npos) << run.err;
    run = RunLixoraCli(Clicks({"render", kPortrait, "-o", out, "--format", "Нет такого"}));
    EXPECT_EQ(run.exitCode, 2);
    run = RunLixoraCli(Clicks({"render", "/nonexistent/photo.jpg", "-o", out, "--format", "Паспорт РФ"}));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("/nonexistent/photo.jpg"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(CliRender, CornerValueOutsideTheTypesGivesNoCornerAMissingCornerPictureNoFile) {
    // A format file whose "Corner" names no corner type selects none on the format page,
    // so the render lays no mask, as with "Corner" 0 (a folder without corner masks).
    const TempDir folder;
    const std::filesystem::path dir = folder.Path();
    std::filesystem::create_directories(dir / "Docs");
    auto writeFormat = [&](const char* name, int corner) {
        std::ofstream(dir / "Docs" / (std::string(name) + ".ini"))
            << "[Base]\r\nWidth=35\r\nHeight=45\r\nTop=5\r\nFace=12\r\nColor=1\r\nCorner=" << corner << "\r\n";
    };
    writeFormat("plain", 0);
    writeFormat("odd", 7);
    writeFormat("negative", -2);
    auto render = [&](const char* format, const std::string& out) {
        return RunLixoraCli({"render", kPortrait, "-o", out, "--format", format, "--program-dir", dir.string(),
                             "--eye1", "203,101", "--eye2", "247,103", "--chin", "224,182", "--top", "224,45"});
    };
    const std::string plain = (dir / "plain.bmp").string();
    ASSERT_EQ(render("plain", plain).exitCode, 0);
    for (const char* format : {"odd", "negative"}) {
        const std::string out = (dir / (std::string(format) + ".bmp")).string();
        const auto run = render(format, out);
        ASSERT_EQ(run.exitCode, 0) << format << ": " << run.err;
        EXPECT_TRUE(ReadImage(out) == ReadImage(plain)) << format;
    }
    // A corner type whose picture the folder lacks: a clear failure and no file.
    writeFormat("cornered", 2);
    const std::string cornered = (dir / "cornered.bmp").string();
    const auto run = render("cornered", cornered);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("уголка"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Corners"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(cornered));
}
