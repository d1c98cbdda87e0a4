// The processing state of a session: a picture that already holds the adjustments starts
// again from neutral, so nothing is applied twice; levels confirmed with "OK" are a step
// applied with the sliders until undo-all or another photo.
#include <gtest/gtest.h>

#include "core/codecs/image_io.h"
#include "core/imaging/color.h"
#include "core/storage/storage_test_util.h"
#include "core/tonal/levels_tool.h"
#include "core/tonal/processing_state.h"
#include "core/workflow/photo_session.h"
#include "core/workflow/step_flow.h"

namespace lixora {
namespace {

TBitmap32 Picture(int width, int height, int shift) {
    TBitmap32 b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.Pixel(x, y) = Color32((x * 9 + shift) % 256, (y * 7 + shift) % 256, (x + y + shift) % 256);
    return b;
}

AdjustmentSettings Brightness(int position) {
    AdjustmentSettings s;
    s.brig = position;
    return s;
}

// What the levels dialog shows over `shown` with `set` applied to its tool, and the step
// it confirms with "OK".
std::pair<TBitmap32, LevelsStep> Levelled(const TBitmap32& shown, void (*set)(TGimpLevelsTool32&)) {
    TGimpLevelsTool32 tool(shown);
    set(tool);
    TBitmap32 result;
    tool.ApplyTo(result);
    return {result, LevelsStep::FromLut(tool.Lut())};
}

TEST(ProcessingState, APictureHoldingTheAdjustmentsStartsFromNeutral) {
    PhotoSession session(ProgramFolder("/nonexistent-lixora-folder"));
    int resets = 0;
    const int listener = session.OnProcessingReset([&]() { ++resets; });
    const TBitmap32 base = Picture(24, 16, 0);
    session.AcceptEditedPhoto(base);
    session.ApplyAdjustments(Brightness(80));
    const TBitmap32 brightened = session.Shown();
    EXPECT_EQ(session.Processing().settings, Brightness(80));

    // An editor hands back the shown picture: the view stays, the state is neutral.
    resets = 0;
    session.AcceptEditedPhoto(brightened);
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(session.Processing().IsNeutral());
    EXPECT_EQ(session.Shown(), brightened);
    // Brightness nudged: the picture is brightened once, by the nudge alone.
    session.ApplyAdjustments(Brightness(55));
    EXPECT_EQ(session.Shown(), ApplyAdjustments(brightened, Brightness(55)));

    // A slider being dragged shows its result without making it the state's.
    session.PreviewAdjustments(Brightness(90));
    EXPECT_EQ(session.Shown(), ApplyAdjustments(brightened, Brightness(90)));
    EXPECT_EQ(session.Processing().settings, Brightness(55));

    session.RemoveProcessingListener(listener);
    session.AcceptEditedPhoto(base);
    EXPECT_EQ(resets, 1);
}

TEST(ProcessingState, ConfirmedLevelsStayWithTheSlidersUntilUndoAllOrAnotherPhoto) {
    test::TempFolder dir;
    PhotoSession session(ProgramFolder(dir / ""));
    const TBitmap32 base = Picture(40, 30, 17);
    session.AcceptEditedPhoto(base);
    session.ApplyAdjustments(Brightness(65));

    const auto [dark, darkStep] = Levelled(session.Shown(), [](TGimpLevelsTool32& t) { t.SetLowInput(40); });
    session.ConfirmLevels(darkStep);
    EXPECT_EQ(session.Shown(), dark);
    // A second confirmation works on what the first one showed.
    const auto [both, gammaStep] = Levelled(dark, [](TGimpLevelsTool32& t) {
        t.SetChannel(1);
        t.SetGamma(1.6);
    });
    session.ConfirmLevels(gammaStep);
    EXPECT_EQ(session.Shown(), both);

    // A slider released afterwards keeps both levels.
    session.ApplyAdjustments(Brightness(70));
    TBitmap32 expected = ApplyAdjustments(base, Brightness(70));
    darkStep.Then(gammaStep).Apply(expected);
    EXPECT_EQ(session.Shown(), expected);
    EXPECT_NE(session.Shown(), ApplyAdjustments(base, Brightness(70)));

    // Undo-all: neutral, levels gone.
    session.UndoAllEdits();
    EXPECT_TRUE(session.Processing().IsNeutral());
    EXPECT_EQ(session.Shown(), ApplyAdjustments(base, {}));

    // Another photo: the levels go, the sliders keep their settings.
    session.ApplyAdjustments(Brightness(60));
    session.ConfirmLevels(darkStep);
    const std::string path = dir / "ready.png";
    WriteImage(Picture(20, 20, 3), path);
    session.OpenPhoto(path, kReadyPhoto, {});
    EXPECT_TRUE(session.Processing().levels.IsIdentity());
    EXPECT_EQ(session.Processing().settings, Brightness(60));
}

}  // namespace
}  // namespace lixora
