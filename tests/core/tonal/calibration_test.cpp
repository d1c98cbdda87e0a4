#include "core/tonal/calibration.h"

#include <gtest/gtest.h>

#include "core/codecs/image_io.h"
#include "core/imaging/color.h"
#include "core/storage/storage_test_util.h"
#include "core/tonal/adjustments.h"
#include "core/workflow/crop_render.h"
#include "core/workflow/photo_intake.h"
#include "core/workflow/photo_session.h"
#include "core/workflow/program_settings.h"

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
    EXPECT_EQ(c.gamma, Calibration::kGammaMin);  // the gamma slider's range is 1..100
    EXPECT_EQ(c.green, 100);
    // A stored gamma of 0 is the lowest position, gamma 0.02: dark, never black.
    const Calibration zero = CalibrationFromStored(true, {50, 50, 0, 50, 50, 50});
    EXPECT_EQ(zero.gamma, 1);
    TBitmap32 light(1, 1, Color32(250, 250, 250));
    ApplyCalibration(light, zero);
    EXPECT_NE(light.Pixel(0, 0), Color32(0, 0, 0));
}

TEST(Calibration, PhotosReadForWorkAreCalibratedWhileItIsOn) {
    test::TempFolder dir;
    const std::string photoPath = dir / "photo.jpg";
    WriteImage(Noise(320, 240), photoPath, 90);
    const TBitmap32 asRead = ReadImage(photoPath);
    Calibration c = CalibrationFromStored(false, {60, 45, 75, 40, 50, 55});
    EXPECT_TRUE(ReadPhotoForWork(photoPath, c) == asRead);  // moved but off: as read

    c.on = true;
    TBitmap32 expected = asRead;
    ApplyCalibration(expected, c);
    EXPECT_TRUE(ReadPhotoForWork(photoPath, c) == expected);
    // The render reads only part of the file, calibrated the same.
    CropInput in;
    in.manAng = 2.5f;
    in.cropRect = {60, 20, 200, 200};
    in.previewWidth = 320;
    in.format.width = 35;
    in.format.color = true;
    EXPECT_TRUE(RenderPhotoCrop(photoPath, c, in) == RenderCrop(expected, in));
    // The preview too (it fits the view already: the whole photo).
    EXPECT_TRUE(ReadSourcePreview(photoPath, c, 1000, 1000) == expected);
}

TEST(Calibration, StoredInConfygIniWhateverTheSwitch) {
    test::TempFolder dir;
    const ProgramFolder folder(dir.Path());
    EXPECT_FALSE(LoadCalibration(folder).on);  // no Confyg.ini: off and neutral
    test::WriteBytes(folder.ConfigFile(),
                     "[Calibrate]\r\nMode=1\r\nBrig=60\r\nCont=45\r\nSat=75\r\nRed=40\r\nGreen=50\r\nBlue=55\r\n");
    Calibration c = LoadCalibration(folder);
    ASSERT_TRUE(c.on);
    EXPECT_EQ(c.gamma, 75);  // "Sat" holds the gamma slider
    EXPECT_EQ(c.brightness, 60);
    EXPECT_EQ(c.blue, 55);

    // Switched off with the sliders moved: "Mode" 0, and the positions kept for the next
    // start.
    test::TempFolder fresh;
    const ProgramFolder other(fresh.Path());
    ProgramSettings settings;
    settings.calibration = false;
    settings.calibrationValues = {10, 20, 90, 30, 40, 60};
    SaveProgramSettings(other.ConfigFile(), settings);
    const std::string written = test::ReadBytes(other.ConfigFile());
    EXPECT_NE(written.find("Mode=0"), std::string::npos);
    EXPECT_NE(written.find("Sat=90"), std::string::npos) << written;
    c = LoadCalibration(other);
    EXPECT_FALSE(c.on);
    EXPECT_EQ(c.gamma, 90);
    EXPECT_EQ(c.red, 30);
}

TEST(Calibration, TheSessionReadsTheNextPhotoWithItsLiveCalibration) {
    test::TempFolder dir;
    const ProgramFolder folder(dir.Path());
    test::WriteBytes(folder.ConfigFile(), "[Calibrate]\r\nMode=1\r\nSat=100\r\n");
    PhotoSession session(folder);
    EXPECT_TRUE(session.MonitorCalibration().on);  // starts as Confyg.ini stores it
    EXPECT_EQ(session.MonitorCalibration().gamma, 100);

    const std::string photoPath = dir / "photo.png";
    TBitmap32 grey(40, 30, Color32(64, 64, 64));
    WriteImage(grey, photoPath);
    session.SetCalibration(Calibration{});  // switched off
    session.OpenPhoto(photoPath, kSourcePhoto, {1000, 1000});
    EXPECT_EQ(session.Shown().Pixel(5, 5), Color32(64, 64, 64));

    // Switched on with gamma 2 while the photo is open: the open photo stays as it is, the
    // next one read (a ready photo here: read whole) is calibrated: 64 -> 128.
    Calibration on;
    on.on = true;
    on.gamma = 100;
    session.SetCalibration(on);
    EXPECT_EQ(session.Shown().Pixel(5, 5), Color32(64, 64, 64));
    EXPECT_EQ(session.SourcePreview().Pixel(5, 5), Color32(64, 64, 64));
    session.OpenPhoto(photoPath, kReadyPhoto, {1000, 1000});
    EXPECT_EQ(session.Shown().Pixel(5, 5), Color32(128, 128, 128));
    session.OpenPhoto(photoPath, kSourcePhoto, {1000, 1000});
    EXPECT_EQ(session.SourcePreview().Pixel(5, 5), Color32(128, 128, 128));
}

}  // namespace
}  // namespace lixora
