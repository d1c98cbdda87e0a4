#include "core/tonal/calibration.h"

#include <gtest/gtest.h>

#include "core/codecs/image_io.h"
#include "core/imaging/color.h"
#include "core/storage/storage_test_util.h"
#include "core/tonal/adjustments.h"
#include "core/workflow/crop_render.h"
#include "core/workflow/photo_intake.h"

namespace lixora {
namespace {

TBitmap32 Noise(int w, int h) {
    TBitmap32 b(w, h);
    uint32_t seed = 4242;
    for (int i = 0; i < b.PixelCount(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        b.Bits()[i] = seed | 0xFF000000u;
    }
    return b;
}

TEST(Calibration, GammaLevelsAndNeutralSettings) {
    // gamma 2 (position 100): 64 -> round(255 * sqrt(64/255)) = round(127.75) = 128;
    // gamma 0.5 (position 25): 128 -> round(255 * (128/255)^2) = round(64.25) = 64.
    TBitmap32 levels(4, 1);
    levels.Pixel(0, 0) = Color32(0, 64, 255);
    levels.Pixel(1, 0) = Color32(128, 128, 128, 77);
    TBitmap32 bright = levels, dark = levels;
    Calibration c;
    c.gamma = 100;
    ApplyCalibration(bright, c);
    EXPECT_EQ(bright.Pixel(0, 0), Color32(0, 128, 255));
    c.gamma = 25;
    ApplyCalibration(dark, c);
    EXPECT_EQ(dark.Pixel(1, 0), Color32(64, 64, 64, 77));  // alpha kept

    const TBitmap32 photo = Noise(37, 23);
    TBitmap32 neutral = photo;
    ApplyCalibration(neutral, Calibration{});
    EXPECT_TRUE(neutral == photo);
}

TEST(Calibration, GammaThenToneThenColourShift) {
    const TBitmap32 photo = Noise(41, 29);
    Calibration c;
    c.brightness = 61;
    c.contrast = 33;
    c.gamma = 70;
    c.red = 45;
    c.green = 58;
    c.blue = 50;
    TBitmap32 expected = photo;
    GammaCorrect(expected, 70 / 50.0);
    AdjustBrightnessContrastSaturation(expected, 11, -17, 0);
    IntensityRGBall(expected, -5, 8, 0);
    TBitmap32 calibrated = photo;
    ApplyCalibration(calibrated, c);
    EXPECT_TRUE(calibrated == expected);
}

TEST(Calibration, StoredPositionsAreKeptWithinTheirSliders) {
    const Calibration c = CalibrationFromStored(true, {500, -3, -7, 50, 101, 100});
    EXPECT_EQ(c.brightness, 100);
    EXPECT_EQ(c.contrast, 0);
    EXPECT_EQ(c.gamma, 0);
    EXPECT_EQ(c.green, 100);
}

TEST(Calibration, PhotosReadForWorkAreCalibratedWhileItIsOn) {
    test::TempFolder dir;
    const ProgramFolder folder(dir.Path());
    const std::string photoPath = dir / "photo.jpg";
    WriteImage(Noise(320, 240), photoPath, 90);
    const TBitmap32 asRead = ReadImage(photoPath);
    EXPECT_TRUE(ReadPhotoForWork(photoPath, folder) == asRead);  // no Confyg.ini: off

    test::WriteBytes(folder.ConfigFile(),
                     "[Calibrate]\r\nMode=1\r\nBrig=60\r\nCont=45\r\nSat=75\r\nRed=40\r\nGreen=50\r\nBlue=55\r\n");
    const Calibration c = LoadCalibration(folder);
    ASSERT_TRUE(c.on);
    EXPECT_EQ(c.gamma, 75);
    TBitmap32 expected = asRead;
    ApplyCalibration(expected, c);
    EXPECT_TRUE(ReadPhotoForWork(photoPath, folder) == expected);

    // The render reads only part of the file, calibrated the same.
    CropInput in;
    in.manAng = 2.5f;
    in.cropRect = {60, 20, 200, 200};
    in.previewWidth = 320;
    in.format.width = 35;
    in.format.color = true;
    EXPECT_TRUE(RenderPhotoCrop(photoPath, folder, in) == RenderCrop(expected, in));
    // The preview too (it fits the view already: the whole photo).
    EXPECT_TRUE(ReadSourcePreview(photoPath, folder, 1000, 1000) == expected);
}

}  // namespace
}  // namespace lixora
