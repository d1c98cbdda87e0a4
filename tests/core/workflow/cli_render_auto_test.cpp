// lixora-cli render --auto: the automatic markup clicks where the finder's points say, and
// the rest of the road is the operator's.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/cli_runner.h"
#include "core/codecs/codec_test_util.h"
#include "core/codecs/image_io.h"
#include "core/face/face_clicks.h"
#include "core/face/face_finder.h"
#include "core/imaging/pixel_ops.h"
#include "core/imaging/resample.h"

using namespace lixora;
using lixora::testing::RunLixoraCli;
using lixora::testing::TempDir;

namespace {
std::string Point(ClickPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
}  // namespace

TEST(CliRenderAuto, SameAsTheFourClicksTheFinderGives) {
    if (!FaceFinderAvailable() || !std::filesystem::exists(kFaceModelPath))
        GTEST_SKIP() << "no face finder in this build or no model at " << kFaceModelPath;
    // The studio portrait with room above the hair, so that the passport frame fits.
    const TempDir folder;  // this run's own
    const std::filesystem::path dir = folder.Path();
    const TBitmap32 portrait = ReadImage(std::string(LIXORA_SOURCE_DIR) + "/tests/fixtures/portrait.png");
    TBitmap32 padded(portrait.Width(), portrait.Height() + 160, clWhite32);
    DrawOpaque(padded, 0, 160, portrait);
    const std::string photo = (dir / "padded.png").string();
    WriteImage(padded, photo);

    const std::string automatic = (dir / "auto.png").string(), clicked = (dir / "clicked.png").string();
    const auto run = RunLixoraCli({"--program-dir", LIXORA_PROGRAM_DIR, "render", photo, "-o", automatic, "--format",
                                   "Паспорт РФ", "--auto"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::optional<FaceMarkup> face = FindFaceInFile(photo);
    ASSERT_TRUE(face);
    const std::optional<MarkupClicks> clicks =
        ClicksForFace(*face, padded.Width(), padded.Height(), padded.Width(), padded.Height());
    ASSERT_TRUE(clicks);
    const auto byHand = RunLixoraCli({"--program-dir", LIXORA_PROGRAM_DIR, "render", photo, "-o", clicked, "--format",
                                      "Паспорт РФ", "--eye1", Point(clicks->eye1), "--eye2", Point(clicks->eye2),
                                      "--chin", Point(clicks->chin), "--top", Point(clicks->top)});
    ASSERT_EQ(byHand.exitCode, 0) << byHand.err;
    EXPECT_EQ(run.out, byHand.out);
    EXPECT_TRUE(ReadImage(automatic) == ReadImage(clicked));

    // --auto and clicks exclude each other; a picture without a face is a failure, no file.
    EXPECT_EQ(RunLixoraCli({"--program-dir", LIXORA_PROGRAM_DIR, "render", photo, "-o", automatic, "--format",
                            "Паспорт РФ", "--auto", "--eye1", "1,1"})
                  .exitCode,
              2);
    const std::string plain = (dir / "plain.png").string(), none = (dir / "none.png").string();
    WriteImage(TBitmap32(400, 500, Color32(200, 210, 220)), plain);
    const auto noFace = RunLixoraCli(
        {"--program-dir", LIXORA_PROGRAM_DIR, "render", plain, "-o", none, "--format", "Паспорт РФ", "--auto"});
    EXPECT_EQ(noFace.exitCode, 1);
    EXPECT_NE(noFace.err.find(std::string(plain) + ": " + kNoFaceMessage), std::string::npos) << noFace.err;  // the window's words
    EXPECT_FALSE(std::filesystem::exists(none));

    // Two faces: the larger is marked, the photo written, and standard error says so.
    const TBitmap32 smaller = Stretch(padded, padded.Width() * 9 / 10, padded.Height() * 9 / 10, Resampler::Draft);
    TBitmap32 pair(padded.Width() + smaller.Width(), padded.Height(), clWhite32);
    DrawOpaque(pair, 0, 0, padded);
    DrawOpaque(pair, padded.Width(), padded.Height() - smaller.Height(), smaller);
    const std::string twoFaces = (dir / "two.png").string(), twoOut = (dir / "two-out.png").string();
    WriteImage(pair, twoFaces);
    const auto two = RunLixoraCli(
        {"--program-dir", LIXORA_PROGRAM_DIR, "render", twoFaces, "-o", twoOut, "--format", "Паспорт РФ", "--auto"});
    EXPECT_EQ(two.exitCode, 0) << two.err;
    EXPECT_NE(two.err.find(twoFaces + ": На фото 2 лиц: размечено самое крупное."), std::string::npos) << two.err;
    EXPECT_TRUE(std::filesystem::exists(twoOut));
}
