// lixora-cli sheet and print: the numbers, the files, the refusals.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/cli_runner.h"
#include "core/codecs/image_io.h"
#include "core/output/pdf_probe.h"
#include "core/storage/storage_test_util.h"
#include "core/tonal/adjustments.h"
#include "core/tonal/calibration.h"

using namespace lixora;
using lixora::test::TempFolder;
using lixora::test::WriteBytes;
using lixora::testing::RunLixoraCli;

namespace {
const std::string kPortrait = std::string(LIXORA_SOURCE_DIR) + "/tests/fixtures/portrait.png";

std::vector<std::string> Sheet(std::vector<std::string> args) {
    args.insert(args.begin(), {"--program-dir", LIXORA_PROGRAM_DIR, "sheet"});
    return args;
}
}  // namespace

TEST(CliSheet, WorkedExampleAndTheShippedPapers) {
    TempFolder dir;
    const std::string photo = dir / "photo.bmp";
    WriteImage(TBitmap32(413, 531, Color32(30, 60, 90)), photo);
    struct Case {
        std::vector<std::string> options;
        int width, height;
        const char* json;
    } cases[] = {
        {{"--paper", "2"}, 2482, 3511,
         R"({"width":2482,"height":3511,"columns":5,"rows":6,"gx":28,"gy":11,"capacity":30,"placed":6})"},
        {{"--paper", "1", "--count", "8"}, 1182, 1773,
         R"({"width":1182,"height":1773,"columns":2,"rows":3,"gx":79,"gy":16,"capacity":6,"placed":6})"},
        {{"--paper", "1", "--count", "8", "--rotate", "--cut-lines"}, 1182, 1773,
         R"({"width":1182,"height":1773,"columns":2,"rows":4,"gx":1,"gy":1,"capacity":8,"placed":8})"},
        {{"--paper", "1", "--landscape", "--count", "1"}, 1773, 1182,
         R"({"width":1773,"height":1182,"columns":3,"rows":1,"gx":89,"gy":237,"capacity":3,"placed":1})"},
        {{"--paper", "2", "--count", "max"}, 2482, 3511,
         R"({"width":2482,"height":3511,"columns":5,"rows":6,"gx":28,"gy":11,"capacity":30,"placed":30})"},
    };
    for (const Case& c : cases) {
        const std::string out = dir / "sheet.jpg";
        std::vector<std::string> args = {photo, "-o", out};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto run = RunLixoraCli(Sheet(args));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, std::string(c.json) + "\n");
        const ImageInfo info = ReadImageInfo(out);
        EXPECT_EQ(info.format, ImageFormat::Jpeg);
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
    }
}

TEST(CliSheet, DefaultsArePaperZeroPortraitSixCopiesAndPixelsFollowTheFactor) {
    // 425 mm × 0.0394 × 300 is 5023.4999... in double precision: 5023 pixels, not 5024.
    TempFolder dir;
    WriteBytes(dir / "Paper.ini", "[0]\r\nName=Long\r\nWidth=425\r\nHeight=125\r\n");
    const std::string photo = dir / "photo.bmp";
    WriteImage(TBitmap32(413, 531, Color32(30, 60, 90)), photo);
    const std::string out = dir / "sheet.bmp";
    const auto run = RunLixoraCli({"--program-dir", dir.Path(), "sheet", photo, "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, R"({"width":1478,"height":5023,"columns":3,"rows":9,"gx":23,"gy":10,"capacity":27,"placed":6})"
                       "\n");
    const TBitmap32 sheet = ReadImage(out);
    ASSERT_EQ(sheet.Width(), 1478);
    ASSERT_EQ(sheet.Height(), 5023);
    // The sixth copy ends the second row at (969, 615); the seventh place stays white.
    EXPECT_EQ(sheet.Pixel(97, 74), Color32(30, 60, 90));
    EXPECT_EQ(sheet.Pixel(96, 74), clWhite32);
    EXPECT_EQ(sheet.Pixel(969 + 412, 615 + 530), Color32(30, 60, 90));
    EXPECT_EQ(sheet.Pixel(97, 615 + 531 + 10), clWhite32);
}

TEST(CliSheet, RefusalsLeaveNoFile) {
    TempFolder dir;
    const std::string out = dir / "sheet.png";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* says;
    } cases[] = {
        {{kPortrait, "-o", out, "--count", "5"}, 2, "--count"},
        {{kPortrait, "-o", out, "--count", "most"}, 2, "--count"},
        {{kPortrait + ":0", "-o", out}, 2, "portrait.png:0"},
        // Ten copies of a large photo on 10 × 15 cm: each copy that does not fit is named.
        {{kPortrait + ":1", kPortrait + ":10", "-o", out, "--paper", "1"}, 1, "portrait.png — "},
        {{kPortrait, "-o", out, "--paper", "21"}, 2, "--paper"},
        {{kPortrait, "-o", out, "--paper", "-1"}, 2, "--paper"},
        {{kPortrait, "-o", dir / "sheet.gif"}, 2, "-o"},
        {{kPortrait}, 2, "-o"},
        {{dir / "missing.jpg", "-o", out}, 1, "missing.jpg"},
    };
    for (const Case& c : cases) {
        const auto run = RunLixoraCli(Sheet(c.args));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST(CliSheet, SeveralPhotosAndTheRulerReadBack) {
    TempFolder dir;
    const std::string passport = dir / "passport.bmp", visa = dir / "visa.bmp", out = dir / "sheet.png";
    WriteImage(TBitmap32(413, 531, Color32(200, 30, 30)), passport);
    WriteImage(TBitmap32(602, 602, Color32(30, 200, 30)), visa);
    const auto run = RunLixoraCli(Sheet({passport + ":4", visa + ":2", "-o", out, "--paper", "2", "--ruler"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              R"({"width":2482,"height":3511,"copies":[{"photo":0,"rect":[240,124,413,531]},)"
              R"({"photo":0,"rect":[769,124,413,531]},{"photo":0,"rect":[1298,124,413,531]},)"
              R"({"photo":0,"rect":[1827,124,413,531]},{"photo":1,"rect":[467,1365,602,602]},)"
              R"({"photo":1,"rect":[1412,1365,602,602]}],"gy":710,"placed":6})"
              "\n");
    const TBitmap32 sheet = ReadImage(out);
    struct Copy {
        int x, y, w, h;
        TColor32 colour;
    } copies[] = {{240, 124, 413, 531, Color32(200, 30, 30)}, {1827, 124, 413, 531, Color32(200, 30, 30)},
                  {1412, 1365, 602, 602, Color32(30, 200, 30)}};
    for (const Copy& c : copies) {
        EXPECT_EQ(sheet.Pixel(c.x, c.y), c.colour);
        EXPECT_EQ(sheet.Pixel(c.x + c.w - 1, c.y + c.h - 1), c.colour);
        EXPECT_EQ(sheet.Pixel(c.x + c.w, c.y + c.h - 1), clWhite32);
        EXPECT_EQ(sheet.Pixel(c.x + c.w - 1, c.y + c.h), clWhite32);
    }
    // The ruler's base line in the bottom margin: 591 pixels from end to end.
    int longest = 0;
    for (int y = 3511 - 124; y < 3511; ++y)
        for (int x = 0, run = 0; x < 2482; ++x) {
            run = sheet.Pixel(x, y) == clBlack32 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    EXPECT_EQ(longest, 592);
}

TEST(CliSheet, CalibrationCompensatesAndGamma100SkipsTheGammaStep) {
    TempFolder dir;
    std::filesystem::copy_file(std::string(LIXORA_PROGRAM_DIR) + "/Paper.ini", dir / "Paper.ini");
    const std::string photo = dir / "grey.bmp";
    WriteImage(TBitmap32(413, 531, Color32(64, 64, 64)), photo);
    const std::string out = dir / "sheet.bmp";
    auto run = [&]() { return RunLixoraCli({"--program-dir", dir.Path(), "sheet", photo, "-o", out, "--paper", "1"}); };

    // A stored 0 is the gamma slider's lowest position, 1: print gamma |−99 / 50| = 1.98.
    WriteBytes(dir / "Confyg.ini", "[Calibrate]\r\nMode=1\r\nSat=0\r\n");
    auto done = run();
    ASSERT_EQ(done.exitCode, 0) << done.err;
    TBitmap32 lowest(1, 1, Color32(64, 64, 64));
    GammaCorrect(lowest, 1.98);
    EXPECT_EQ(ReadImage(out).Pixel(138, 59), lowest.Pixel(0, 0));
    std::filesystem::remove(out);

    // Every slider from its key: Brig 40, Cont 70, Sat (gamma) 25, Red 45, Green 55, Blue 60
    // give gamma 1.5, brightness and contrast (10, −20), colour shift (5, −5, −10).
    WriteBytes(dir / "Confyg.ini",
               "[Calibrate]\r\nMode=1\r\nBrig=40\r\nCont=70\r\nSat=25\r\nRed=45\r\nGreen=55\r\nBlue=60\r\n");
    done = run();
    ASSERT_EQ(done.exitCode, 0) << done.err;
    TBitmap32 expected(1, 1, Color32(64, 64, 64));
    GammaCorrect(expected, 1.5);
    AdjustBrightnessContrastSaturation(expected, 10, -20, 0);
    IntensityRGBall(expected, 5, -5, -10);
    EXPECT_EQ(ReadImage(out).Pixel(138, 59), expected.Pixel(0, 0));
    std::filesystem::remove(out);

    // Gamma slider at 100: no gamma step, the rest of the compensation (brightness −10).
    WriteBytes(dir / "Confyg.ini", "[Calibrate]\r\nMode=1\r\nBrig=60\r\nSat=100\r\n");
    done = run();
    ASSERT_EQ(done.exitCode, 0) << done.err;
    TBitmap32 darker(1, 1, Color32(64, 64, 64));
    AdjustBrightnessContrastSaturation(darker, -10, 0, 0);
    EXPECT_EQ(ReadImage(out).Pixel(138, 59), darker.Pixel(0, 0));
    std::filesystem::remove(out);

    // Calibration off: the slider does not matter.
    WriteBytes(dir / "Confyg.ini", "[Calibrate]\r\nMode=0\r\nSat=100\r\n");
    EXPECT_EQ(run().exitCode, 0);
    EXPECT_EQ(ReadImage(out).Pixel(138, 59), Color32(64, 64, 64));
}

TEST(CliPrint, PdfAtTrueSizeCentredWithOnePagePerCopy) {
    TempFolder dir;
    const std::string sheet = dir / "sheet.png";
    WriteImage(TBitmap32(1182, 1773, Color32(200, 30, 30)), sheet);
    const std::string pdf = dir / "out.pdf";
    const auto run = RunLixoraCli({"print", sheet, "--pdf", pdf, "--copies", "2"});
    if (run.err.find("without printing") != std::string::npos) GTEST_SKIP() << "built without the Qt parts";
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "{\"page_mm\":[209.91,297.03],\"image_mm\":[100.08,150.11],\"offset_mm\":[54.92,73.46],\"copies\":2}\n");
    const auto placed = lixora::testing::ProbePdf(pdf);
    ASSERT_TRUE(placed.found);
    EXPECT_EQ(placed.pages, 2);
    EXPECT_EQ(placed.pixelWidth, 1182);
    EXPECT_NEAR(placed.widthMm, 100.076, 0.03);
    EXPECT_NEAR(placed.heightMm, 150.114, 0.03);
    // Centred: the same space on either side, within the page's rounding to whole points.
    EXPECT_NEAR(placed.leftMm, placed.pageWidthMm - placed.leftMm - placed.widthMm, 0.5);
    EXPECT_NEAR(placed.topMm, placed.pageHeightMm - placed.topMm - placed.heightMm, 0.5);
    // No temporary file stays behind.
    int files = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(dir.Path())) ++files;
    EXPECT_EQ(files, 2);
}

TEST(CliPrint, Refusals) {
    TempFolder dir;
    const std::string sheet = dir / "sheet.png";
    WriteImage(TBitmap32(100, 100, clWhite32), sheet);
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* says;
    } cases[] = {
        {{"print", sheet, "--pdf", dir / "a.pdf", "--printer", "x"}, 2, "--printer"},
        {{"print", sheet, "--copies", "0", "--pdf", dir / "a.pdf"}, 2, "--copies"},
        {{"print", sheet, "--printer", "Нет такого"}, 1, "Нет такого"},
        {{"print", dir / "missing.png", "--pdf", dir / "a.pdf"}, 1, "missing.png"},
        {{"print", sheet, "--pdf", dir / "no/folder/a.pdf"}, 1, "a.pdf"},
    };
    for (const Case& c : cases) {
        const auto run = RunLixoraCli(c.args);
        // Built without the Qt parts, only the refusals of the arguments come before that.
        if (run.err.find("without printing") != std::string::npos) continue;
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "a.pdf"));
    }
}
