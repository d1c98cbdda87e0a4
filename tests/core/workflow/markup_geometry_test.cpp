#include <gtest/gtest.h>

#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/imaging/pixel_ops.h"
#include "core/imaging/resample.h"
#include "core/imaging/transform.h"
#include "core/workflow/crop_render.h"
#include "core/workflow/markup_geometry.h"

using namespace lixora;

TEST(Markup, EyeAngleSignAndTwoDecimals) {
    // First eye (left of the picture) lower than the second: positive, clockwise.
    const auto angle = EyeAngleOf(MarkerAt(300, 250), MarkerAt(400, 240));
    ASSERT_TRUE(angle);
    EXPECT_NEAR(*angle, 5.7105, 1e-3);
    EXPECT_EQ(FormatAngle(*angle), "5.71");
    EXPECT_FLOAT_EQ(TwoDecimals(*angle), 5.71f);
    EXPECT_NEAR(*EyeAngleOf(MarkerAt(300, 240), MarkerAt(400, 250)), -5.7105, 1e-3);
    EXPECT_EQ(*EyeAngleOf(MarkerAt(300, 250), MarkerAt(400, 250)), 0.0f);
    EXPECT_FALSE(EyeAngleOf(MarkerAt(300, 250), MarkerAt(300, 200)));  // one above the other
}

TEST(Markup, ClicksTooCloseAreIgnored) {
    EXPECT_FALSE(SecondEyeClickTaken(303, 300));
    EXPECT_TRUE(SecondEyeClickTaken(305, 300));
    EXPECT_FALSE(ChinClickTaken(244, 240));
    EXPECT_TRUE(ChinClickTaken(235, 240));
    EXPECT_FALSE(TopClickTaken(400 - 52, 400));
    EXPECT_TRUE(TopClickTaken(400 - 53, 400));
    EXPECT_TRUE(TopClickTaken(400 + 53, 400));
}

TEST(Markup, RotatePointFollowsThePicture) {
    const PointF2 same = RotatePoint(120, 80, 0.0f, 640, 480);
    EXPECT_DOUBLE_EQ(same.x, 120);
    EXPECT_DOUBLE_EQ(same.y, 80);
    // The picture turns the way RotatePoint maps points: a dark dot at the first eye
    // lands where RotatePoint puts the eye.
    TBitmap32 preview(640, 480, clWhite32);
    preview.FillRect({298, 248, 303, 253}, clBlack32);
    const auto level = LevelEyes(preview, MarkerAt(300, 250), MarkerAt(400, 240));
    ASSERT_TRUE(level);
    EXPECT_EQ(preview.Width(), 640);
    EXPECT_EQ(preview.Height(), 480);
    const PointF2 eye = RotatePoint(300.5, 250.5, level->eyeAngle, 640, 480);
    double sumX = 0, sumY = 0, count = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (Intensity(preview.Pixel(x, y)) < 128) sumX += x + 0.5, sumY += y + 0.5, ++count;
    ASSERT_GT(count, 0);
    EXPECT_NEAR(sumX / count, eye.x - level->ox, 1.0);
    EXPECT_NEAR(sumY / count, eye.y - level->oy, 1.0);
    // The marker's corners are mapped as they are: its top-left corner follows RotatePoint.
    const PointF2 corner = RotatePoint(275, 225, level->eyeAngle, 640, 480);
    EXPECT_FLOAT_EQ(level->eyeLine.left, static_cast<float>(corner.x - level->ox));
    EXPECT_FLOAT_EQ(level->eyeLine.top, static_cast<float>(corner.y - level->oy));
    EXPECT_EQ(level->chinLine.top, level->eyeLine.top + 100);
    EXPECT_FLOAT_EQ(level->manAng, 5.71f);

    TBitmap32 flat(200, 100, Color32(1, 2, 3));
    const TBitmap32 before = flat;
    const auto zero = LevelEyes(flat, MarkerAt(50, 50), MarkerAt(150, 50));
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->eyeAngle, 0.0f);
    EXPECT_EQ(flat, before);
}

TEST(Markup, FrameFromMarkersAndFormat) {
    DocFormat f;
    f.width = 35;
    f.height = 45;
    f.top = 5;
    f.face = 12;
    const FloatRect eye = MarkerAt(300, 250), chin = MarkerAt(320, 370), top = MarkerAt(310, 120);
    const Frame frame = UpdateFrame(eye, chin, top, f);
    EXPECT_DOUBLE_EQ(frame.k, 10.0);
    EXPECT_FLOAT_EQ(frame.rect.right - frame.rect.left, 350.0f);
    EXPECT_FLOAT_EQ(frame.rect.bottom - frame.rect.top, 450.0f);
    EXPECT_FLOAT_EQ(frame.rect.top, 120 - 50);       // 5 mm above the head-top line
    EXPECT_FLOAT_EQ(frame.rect.left, 320 - 175);     // centred on the face centre line
    // The eye-to-chin distance is rounded to whole pixels first, halves to even.
    const struct { float distance; double k; } cases[] = {{120.5f, 10.0}, {121.5f, 122.0 / 12}, {119.6f, 10.0}};
    for (auto c : cases) EXPECT_DOUBLE_EQ(UpdateFrame(eye, eye.Moved(0, c.distance), top, f).k, c.k) << c.distance;
}

TEST(Markup, FrameLeavingThePhotoNamesTheSides) {
    EXPECT_EQ(CheckFrame({0.5f, 10, 100, 100}, 200, 200).WarningText(), "За пределы фото выходит: левая сторона ");
    EXPECT_FALSE(CheckFrame({1, 1, 198, 198}, 200, 200).Outside());  // exactly width − 2 is inside
    EXPECT_EQ(CheckFrame({-3, -3, 199, 199}, 200, 200).WarningText(),
              "За пределы фото выходит: левая сторона верхняя сторона правая сторона нижняя сторона ");
}

TEST(CropRender, OutputSizeColourAndCorner) {
    EXPECT_EQ(MillimetresToPixels(35), 414);
    EXPECT_EQ(MillimetresToPixels(37), 437);
    EXPECT_EQ(MillimetresToPixels(45), 532);

    // A preview 500 wide of a photo 1000 wide: the frame doubles on the full photo.
    const CropPlan plan = PlanCrop({100.2f, 50.0f, 450.2f, 500.0f}, 1000, 500, 35);
    EXPECT_EQ(plan.frameWidth, 350);
    EXPECT_EQ(plan.frameHeight, 450);
    EXPECT_EQ(plan.source, (IntRect{200, 100, 900, 1000}));

    TBitmap32 photo(1000, 1100, Color32(200, 100, 50));
    CropInput in;
    in.cropRect = {100, 50, 450, 500};
    in.previewWidth = 500;
    in.format.width = 35;
    in.format.color = true;
    TBitmap32 colour = RenderCrop(photo, in);
    EXPECT_EQ(colour.Width(), 414);
    EXPECT_EQ(colour.Height(), 532);
    EXPECT_EQ(colour.Pixel(200, 200), Color32(200, 100, 50));

    in.format.color = false;
    in.format.corner = 1;
    TBitmap32 mask(10, 10, clWhite32);
    mask.FillRect({0, 0, 10, 1}, clBlack32);  // the top edge whitens
    in.cornerMask = &mask;
    int lastStage = 0;
    TBitmap32 grey = RenderCrop(photo, in, [&](int s) { lastStage = s; });
    EXPECT_EQ(lastStage, 6);
    const uint32_t level = Intensity(Color32(200, 100, 50));
    EXPECT_EQ(grey.Pixel(200, 300), Gray32(level));
    EXPECT_EQ(grey.Pixel(200, 0), clWhite32);
}

TEST(CropRender, SameAsTurningTheWholePhotoThenCutting) {
    TBitmap32 photo(300, 400);
    uint32_t seed = 7;
    for (int i = 0; i < photo.PixelCount(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        photo.Bits()[i] = seed | 0xFF000000u;
    }
    CropInput in;
    in.manAng = 5.71f;
    in.previewWidth = 150;
    in.format.width = 35;
    in.format.color = true;
    // A frame well inside, and one running off the top left.
    for (FloatRect frame : {FloatRect{20.5f, 30, 110.5f, 146}, FloatRect{-12, -9.5f, 60, 80}}) {
        in.cropRect = frame;
        TBitmap32 turned = photo;
        RotateOnCanvas(turned, in.manAng);
        const int ox = CentreOffset(turned.Width(), 300), oy = CentreOffset(turned.Height(), 400);
        const TBitmap32 levelled = CopyRect(turned, {ox, oy, ox + 300, oy + 400});
        const CropPlan plan = PlanCrop(frame, 300, 150, 35);
        TBitmap32 expected = CopyRect(levelled, plan.source);
        ResampleTo(expected, plan.outputWidth, "Biline", -1);
        EXPECT_EQ(RenderCrop(photo, in), expected);
    }
}

TEST(CropRender, FromTheFileReadsOnlyWhatTheFrameNeedsWithTheSameResult) {
    const std::string folder = ::testing::TempDir();
    TBitmap32 photo(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) photo.Pixel(x, y) = Color32(x * 255 / 640, y * 255 / 480, (x * y) % 251);
    CropInput in;
    in.manAng = 5.71f;
    in.previewWidth = 320;
    in.format.width = 35;
    in.format.color = true;
    for (const char* name : {"crop-src.jpg", "crop-src.png"}) {
        const std::string path = folder + "/" + name;
        WriteImage(photo, path, 90);
        const TBitmap32 full = ReadImage(path);
        for (FloatRect frame : {FloatRect{100.5f, 40, 190.5f, 156}, FloatRect{-12, -9.5f, 60, 80},
                                FloatRect{250, 200, 330, 300}}) {
            SCOPED_TRACE(::testing::Message() << name << " " << frame.left << "," << frame.top);
            in.cropRect = frame;
            int last = 0;
            EXPECT_TRUE(RenderPhotoCrop(path, Calibration{}, in, [&](int s) { last = s; }) ==
                        RenderCrop(full, in));
            EXPECT_EQ(last, 6);
        }
    }
    EXPECT_THROW(RenderPhotoCrop(folder + "/none.jpg", Calibration{}, in), Error);
}
