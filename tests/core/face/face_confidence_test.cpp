// How sure the automatic markup is: a drawn face is found by the detector but not
// trusted, so both the finder's answer and lixora-cli detect say to mark it by hand; a
// real portrait is trusted; a head turned far away is not marked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "core/cli_runner.h"
#include "core/codecs/codec_test_util.h"
#include "core/codecs/image_io.h"
#include "core/face/face_clicks.h"
#include "core/face/face_confidence.h"
#include "core/face/face_finder.h"

using namespace lixora;
using namespace lixora::testing;

namespace {

// A face drawn in ink: an oval, two round eyes, a nose line and a smile.
TBitmap32 DrawnFace() {
    constexpr int kWidth = 600, kHeight = 800;
    constexpr double cx = 300, cy = 380, r = 165;
    TBitmap32 drawing(kWidth, kHeight, Gray32(235));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double oval = std::hypot(x - cx, (y - cy) / 1.25);
            auto eye = [&](double side) { return std::hypot(x - (cx + side * r), y - (cy - 0.25 * r)) < 0.12 * r; };
            const bool smile = std::fabs(std::hypot(x - cx, y - (cy + 0.05 * r)) - 0.55 * r) < 3 && y > cy + 0.25 * r;
            const bool nose = std::fabs(x - cx) < 2 && y > cy - 0.1 * r && y < cy + 0.2 * r;
            if (std::fabs(oval - r) < 3 || eye(-0.38) || eye(0.38) || smile || nose) drawing.Pixel(x, y) = Gray32(30);
        }
    return drawing;
}

TEST(FaceConfidence, ADrawnFaceIsNotTrustedAndAPortraitIs) {
    if (!FaceFinderAvailable() || !std::filesystem::exists(kFaceModelPath))
        GTEST_SKIP() << "no face finder in this build or no model at " << kFaceModelPath;
    const std::optional<FaceMarkup> portrait =
        FindFace(ReadImage(std::string(LIXORA_SOURCE_DIR) + "/tests/fixtures/portrait.png"));
    ASSERT_TRUE(portrait);
    EXPECT_GT(portrait->confidence, 0.85);

    const TempDir dir;
    const std::string drawingPath = dir.File("drawing.png");
    WriteImage(DrawnFace(), drawingPath);
    const std::optional<FaceMarkup> drawing = FindFace(ReadImage(drawingPath));
    ASSERT_TRUE(drawing) << "the detector takes the drawing for a face";
    EXPECT_LT(drawing->confidence, kSureFaceConfidence);
    EXPECT_EQ(FaceClicksFor(drawing, 600, 800, 600, 800).problem, kUnsureFaceMessage);

    // detect prints what it found and fails with the window's words.
    const CliRun run = RunLixoraCli({"detect", drawingPath});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("\"confidence\":"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(drawingPath + ": " + kUnsureFaceMessage), std::string::npos) << run.err;
}

// The portrait's head turned by `degrees` about the face's vertical line (to the
// picture's right for positive angles): the picture wrapped round a cylinder as wide as
// the head and the cylinder turned.
TBitmap32 TurnedHead(const TBitmap32& photo, const FaceMarkup& face, double degrees) {
    const double centre = (face.landmarks[27].x + face.landmarks[8].x) / 2 + 0.5;
    const double radius = (face.landmarks[16].x - face.landmarks[0].x) / 2 * 1.15;
    const double turn = degrees * M_PI / 180;
    TBitmap32 turned = photo;
    for (int y = 0; y < photo.Height(); ++y)
        for (int x = 0; x < photo.Width(); ++x) {
            const double across = (x + 0.5 - centre) / radius;
            if (std::fabs(across) >= 1) continue;
            const double angle = std::asin(across) + turn;
            if (std::fabs(angle) >= M_PI / 2) {
                turned.Pixel(x, y) = Gray32(90);  // the back of the head
                continue;
            }
            const int from = std::clamp(static_cast<int>(std::lround(centre + radius * std::sin(angle) - 0.5)), 0,
                                        photo.Width() - 1);
            turned.Pixel(x, y) = photo.Pixel(from, y);
        }
    return turned;
}

TEST(FaceConfidence, AHeadTurnedFarAwayIsNotMarked) {
    if (!FaceFinderAvailable() || !std::filesystem::exists(kFaceModelPath))
        GTEST_SKIP() << "no face finder in this build or no model at " << kFaceModelPath;
    const TBitmap32 portrait = ReadImage(std::string(LIXORA_SOURCE_DIR) + "/tests/fixtures/portrait.png");
    const std::optional<FaceMarkup> frontal = FindFace(portrait);
    ASSERT_TRUE(frontal);
    for (const double degrees : {-60.0, 60.0}) {
        SCOPED_TRACE(degrees);
        const TBitmap32 turned = TurnedHead(portrait, *frontal, degrees);
        const FaceClicksFound found = FaceClicksFor(FindFace(turned), turned.Width(), turned.Height(), 512, 512);
        EXPECT_FALSE(found.clicks.has_value());
        EXPECT_FALSE(found.problem.empty());
    }
}

}  // namespace
