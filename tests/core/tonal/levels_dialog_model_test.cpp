// The rules of the levels dialog without a window: marker drags and their limits, the
// gamma marker and up-down, the guard during a refresh, channels, buttons and bars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/error.h"
#include "core/tonal/levels_dialog_model.h"

using namespace lixora;

namespace {

// A small colour photo: a diagonal gradient with a colour cast (red never below 40,
// blue never above 171).
TBitmap32 CastPhoto() {
    TBitmap32 b(64, 48);
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            b.Pixel(x, y) = Color32(static_cast<uint32_t>(40 + x + y), static_cast<uint32_t>(x * 4),
                                    static_cast<uint32_t>(y * 3 + 30));
    return b;
}

struct Recorder {
    int results = 0;
    TBitmap32 shown;
    int lastFlags = 0;
};

void Connect(LevelsDialogModel& model, Recorder& r) {
    model.SetResultSink([&r](const TBitmap32& result) {
        ++r.results;
        r.shown = result;
    });
    model.SetControlWriter([&r](const LevelsControls&, int flags) { r.lastFlags = flags; });
}

}  // namespace

TEST(LevelsDialogModel, OpeningAndOkLeaveThePictureUnchanged) {
    LevelsDialogModel model;
    Recorder r;
    Connect(model, r);
    const TBitmap32 photo = CastPhoto();
    model.Open(photo);
    EXPECT_EQ(r.results, 0);  // nothing written into the shown picture yet
    EXPECT_EQ(r.lastFlags, kRefreshAll | kHistogramRendered);
    EXPECT_EQ(model.Channel(), 0);
    EXPECT_EQ(model.Controls().gammaPosition, 10);
    EXPECT_EQ(model.Controls().highInput, 255);
    // The histogram of the copy, channel 0, in black columns.
    TGimpHistogram32 expected;
    expected.SetBarColor(clBlack32);
    expected.Calculate(photo);
    expected.Render(0);
    EXPECT_EQ(model.HistogramPicture(), expected.Picture());
    // Pressing and releasing the low marker without moving it applies the same levels.
    model.InputBarMouseDown(model.Tool().SliderPosition(kLowInputSlider));
    model.InputBarMouseUp();
    EXPECT_EQ(r.results, 1);
    EXPECT_EQ(r.shown, photo);
}

TEST(LevelsDialogModel, InputMarkersStopAtEachOther) {
    LevelsDialogModel model;
    model.Open(CastPhoto());
    model.HighInputUpDownChanged(100);
    const int highAt = model.Tool().SliderPosition(kHighInputSlider);
    ASSERT_EQ(highAt, 3 + 123);  // rnd(314 · 100 / 256) = rnd(122.66)
    model.InputBarMouseDown(2);  // the low marker, nearest
    EXPECT_EQ(model.Tool().ActiveSlider(), kLowInputSlider);
    model.InputBarMouseMove(300);  // far past the high marker
    EXPECT_EQ(model.Tool().GetLowInput(), 100);
    model.InputBarMouseMove(-40);
    EXPECT_EQ(model.Tool().GetLowInput(), 0);
    model.InputBarMouseMove(3 + 157);  // d = 157 / 314 · 255 = 127.5 -> 128, limited to 100
    EXPECT_EQ(model.Tool().GetLowInput(), 100);
    model.InputBarMouseMove(3 + 61);  // 61 / 314 · 255 = 49.54 -> 50
    EXPECT_EQ(model.Tool().GetLowInput(), 50);
    model.InputBarMouseUp();
    EXPECT_EQ(model.Controls().lowInput, 50);
    // And the high marker stops at the low one.
    model.InputBarMouseDown(highAt + 1);
    EXPECT_EQ(model.Tool().ActiveSlider(), kHighInputSlider);
    model.InputBarMouseMove(0);
    EXPECT_EQ(model.Tool().GetHighInput(), 50);
    model.InputBarMouseMove(1000);
    EXPECT_EQ(model.Tool().GetHighInput(), 255);
    model.InputBarMouseUp();
    // A move with the button up does nothing.
    model.InputBarMouseMove(3);
    EXPECT_EQ(model.Tool().GetHighInput(), 255);
}

TEST(LevelsDialogModel, NearestMarkerTiesGoToTheLowerNumber) {
    LevelsDialogModel model;
    model.Open(CastPhoto());
    // Markers at 3, 160, 316: x = 81 is 78 from the low marker and 79 from gamma.
    model.InputBarMouseDown(81);
    EXPECT_EQ(model.Tool().ActiveSlider(), kLowInputSlider);
    model.InputBarMouseUp();
    model.ResetAllChannels();
    model.InputBarMouseDown(238);  // 78 from gamma, 78 from high: gamma
    EXPECT_EQ(model.Tool().ActiveSlider(), kGammaSlider);
    model.InputBarMouseUp();
    model.OutputBarMouseDown(159);  // 156 from 3, 157 from 316
    EXPECT_EQ(model.Tool().ActiveSlider(), kLowOutputSlider);
}

TEST(LevelsDialogModel, GammaMarker) {
    LevelsDialogModel model;
    model.Open(CastPhoto());
    struct Case {
        int x;
        double gamma;
    } cases[] = {
        {3, 10.0},     // on the low marker
        {316, 0.1},    // on the high marker
        {-50, 10.0},   // limited to the markers
        {400, 0.1},
        {160, 0.99},   // 1 / 10^(0.5 / 156.5) = 0.9927 -> 0.99
        {100, 2.4},    // 1 / 10^(−59.5 / 156.5) = 2.3999 -> 2.40
    };
    for (const Case& c : cases) {
        model.ResetAllChannels();
        model.InputBarMouseDown(model.Tool().SliderPosition(kGammaSlider));
        ASSERT_EQ(model.Tool().ActiveSlider(), kGammaSlider);
        model.InputBarMouseMove(c.x);
        const double expected = std::nearbyint(1 / std::pow(10.0, (std::clamp(c.x, 3, 316) - 159.5) / 156.5) * 100) / 100;
        EXPECT_DOUBLE_EQ(model.Tool().GetGamma(), expected) << c.x;
        EXPECT_NEAR(model.Tool().GetGamma(), c.gamma, 1e-12) << c.x;
        model.InputBarMouseUp();
    }
    // Markers that coincide leave no span: gamma stays as it was, no division by zero.
    EXPECT_EQ(LevelsDialogModel::GammaFromMarker(37, 37, 37, 2.5), 2.5);
    EXPECT_EQ(LevelsDialogModel::GammaFromMarker(90, 37, 37, 0.7), 0.7);
    // Low input above high input (the up-downs allow it): still a finite gamma.
    const double crossed = LevelsDialogModel::GammaFromMarker(150, 200, 100, 1.0);
    EXPECT_TRUE(std::isfinite(crossed));
}

TEST(LevelsDialogModel, GammaUpDownAndTheGuard) {
    LevelsDialogModel model;
    LevelsControls written;
    // The window writes the controls it is handed; its up-downs report the change back,
    // as a real up-down does when its position is set. The guard must swallow it.
    model.SetControlWriter([&](const LevelsControls& controls, int) {
        written = controls;
        EXPECT_FALSE(model.Guard());
        model.GammaUpDownChanged(controls.gammaPosition);
        model.LowInputUpDownChanged(controls.lowInput);
    });
    model.Open(CastPhoto());
    EXPECT_TRUE(model.Guard());
    struct Case {
        int position;
        double gamma;
        const char* text;
    } cases[] = {{1, 0.1, "0,1"}, {100, 10.0, "10"}, {10, 1.0, "1"}, {25, 2.5, "2,5"}};
    for (const Case& c : cases) {
        model.GammaUpDownChanged(c.position);
        EXPECT_NEAR(model.Tool().GetGamma(), c.gamma, 1e-12) << c.position;
        EXPECT_EQ(written.gammaText, c.text);
        EXPECT_EQ(written.gammaPosition, c.position);
    }
    // A marker gamma of two decimals survives the refresh that shows it as position 14.
    model.ResetAllChannels();
    model.InputBarMouseDown(model.Tool().SliderPosition(kGammaSlider));
    model.InputBarMouseMove(135);
    const double dragged = model.Tool().GetGamma();
    model.InputBarMouseUp();
    EXPECT_EQ(model.Tool().GetGamma(), dragged);
    EXPECT_EQ(written.gammaPosition, LevelsDialogModel::UpDownFromGamma(dragged));
    EXPECT_NE(LevelsDialogModel::GammaFromUpDown(written.gammaPosition), dragged);
}

TEST(LevelsDialogModel, OutputMarkersMayCross) {
    LevelsDialogModel model;
    model.Open(CastPhoto());
    model.OutputBarMouseDown(10);
    model.OutputBarMouseMove(319);
    EXPECT_EQ(model.Tool().GetLowOutput(), 255);
    model.OutputBarMouseUp();
    model.OutputBarMouseDown(316);  // both markers here now: the low one wins the tie
    EXPECT_EQ(model.Tool().ActiveSlider(), kLowOutputSlider);
    EXPECT_EQ(model.Tool().GetLowOutput(), 254);  // rnd(313 / 314 · 255) = rnd(254.19)
    model.OutputBarMouseUp();
    model.HighOutputUpDownChanged(0);
    EXPECT_EQ(model.Tool().GetHighOutput(), 0);
    EXPECT_EQ(model.Tool().GetLowOutput(), 254);
    // The up-downs do not limit each other either.
    model.LowInputUpDownChanged(200);
    model.HighInputUpDownChanged(20);
    EXPECT_EQ(model.Tool().GetLowInput(), 200);
    EXPECT_EQ(model.Tool().GetHighInput(), 20);
}

TEST(LevelsDialogModel, AutoLevelsOnAColourPhoto) {
    LevelsDialogModel model;
    Recorder r;
    Connect(model, r);
    const TBitmap32 photo = CastPhoto();
    model.Open(photo);
    model.SetChannelLevels(0, {30, 2.0, 200, 10, 240});
    model.AutoLevels();
    EXPECT_EQ(model.GetChannelLevels(0), ChannelLevels{});
    TGimpHistogram32 histogram;
    histogram.Calculate(photo);
    TLevels expected;
    expected.AutoInputLevels(histogram, true);
    for (int c = 1; c <= 3; ++c) {
        const ChannelLevels got = model.GetChannelLevels(c);
        EXPECT_EQ(got.lowInput, expected.lowInput[static_cast<size_t>(c)]) << c;
        EXPECT_EQ(got.highInput, expected.highInput[static_cast<size_t>(c)]) << c;
    }
    EXPECT_GE(model.GetChannelLevels(1).lowInput, 40);  // the red cast found
    EXPECT_LE(model.GetChannelLevels(3).highInput, 171);
    ASSERT_EQ(r.results, 1);
    TGimpLut lut;
    lut.Setup(expected, 3);
    TBitmap32 mapped;
    lut.Apply(photo, mapped);
    EXPECT_EQ(r.shown, mapped);
    // The controls show channel 0, the value channel: 0, 1, 255.
    EXPECT_EQ(model.Controls().lowInput, 0);
    EXPECT_EQ(model.Controls().gammaText, "1");
    EXPECT_EQ(model.Controls().highInput, 255);
    // Switching to red shows red's values and histogram.
    model.SelectChannel(1);
    EXPECT_EQ(model.Controls().lowInput, expected.lowInput[1]);
    EXPECT_EQ(r.lastFlags, kRefreshAll | kHistogramRendered);
    TGimpHistogram32 red;
    red.SetBarColor(clBlack32);
    red.Calculate(photo);
    red.Render(1);
    EXPECT_EQ(model.HistogramPicture(), red.Picture());
    // "Сбросить канал" resets red only, "Сброс уровней" everything.
    model.ResetChannel();
    EXPECT_EQ(model.GetChannelLevels(1), ChannelLevels{});
    EXPECT_NE(model.GetChannelLevels(2), ChannelLevels{});
    model.ResetAllChannels();
    EXPECT_EQ(model.GetChannelLevels(2), ChannelLevels{});
    EXPECT_EQ(r.shown, photo);
    EXPECT_THROW(model.SelectChannel(4), Error);
}

TEST(LevelsDialogModel, InputBarGradientKeepsTheOpeningGradientBelow) {
    LevelsDialogModel model;
    model.Open(CastPhoto());
    const TBitmap32& bar = model.InputBar();
    ASSERT_EQ(bar.Width(), 320);
    ASSERT_EQ(bar.Height(), 20);
    // Column 3 + j shows level j·256 div 314; level 100 sits at j = 123.
    EXPECT_EQ(bar.Pixel(3 + 123, 0), Gray32(100));
    EXPECT_EQ(bar.Pixel(0, 0), LevelsDialogModel::kButtonFace);
    model.LowInputUpDownChanged(128);
    EXPECT_EQ(bar.Pixel(3 + 123, 0), Gray32(0));    // upper half: the new curve
    EXPECT_EQ(bar.Pixel(3 + 123, 5), Gray32(0));
    EXPECT_EQ(bar.Pixel(3 + 123, 6), Gray32(100));  // lower half: the opening's gradient
    EXPECT_EQ(bar.Pixel(3 + 123, 11), Gray32(100));
    // The marker rows were cleared and redrawn: the low marker's tip at 3 + rnd(157).
    EXPECT_EQ(bar.Pixel(3 + 157, 12), clBlack32);
    EXPECT_EQ(bar.Pixel(3, 13), LevelsDialogModel::kButtonFace);
    // The output bar shows the plain gradient of the channel, whole.
    model.SelectChannel(3);
    EXPECT_EQ(model.OutputBar().Pixel(3 + 313, 11), Color32(0, 0, 255));
    EXPECT_EQ(model.OutputBar().Pixel(3 + 313, 0), Color32(0, 0, 255));
}

TEST(LevelsDialogModel, EmptyPictureAndClosing) {
    LevelsDialogModel model;
    model.Open(TBitmap32());
    model.AutoLevels();
    EXPECT_TRUE(model.Result().Empty());
    EXPECT_EQ(model.GetChannelLevels(1).highInput, 0);
    EXPECT_EQ(model.HistogramPicture(), TBitmap32(256, 256, clWhite32));
    model.Close();
    EXPECT_FALSE(model.IsOpen());
    EXPECT_THROW(model.InputBarMouseDown(5), Error);
    // Reopening starts from reset levels.
    model.Open(CastPhoto());
    EXPECT_EQ(model.GetChannelLevels(1), ChannelLevels{});
}

TEST(LevelsDialogPlacement, BesideTheMainViewAndOnTheScreen) {
    const ScreenRect screen{0, 0, 1600, 1000};
    struct Case {
        ScreenRect view;
        int left, top;
    } cases[] = {
        {{100, 50, 800, 700}, 908, 50},   // room on the right
        {{600, 50, 900, 700}, 142, 50},   // only on the left
        {{0, 50, 1400, 700}, 1150, 50},   // neither: against the edge with more room
        {{300, 800, 700, 150}, 1008, 600},  // the bottom kept on the screen
    };
    for (const Case& c : cases) {
        const ScreenRect placed = PlaceBesideView(c.view, 450, 400, screen);
        EXPECT_EQ(placed.left, c.left) << c.view.left << "," << c.view.top;
        EXPECT_EQ(placed.top, c.top) << c.view.left << "," << c.view.top;
        EXPECT_EQ(placed.width, 450);
    }
    // A dialog larger than the screen shows its top-left corner.
    const ScreenRect huge = PlaceBesideView({100, 100, 200, 200}, 2000, 1200, screen);
    EXPECT_EQ(huge.left, 0);
    EXPECT_EQ(huge.top, 0);
}
