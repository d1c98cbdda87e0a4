// The adjustment pipeline: order of steps, what the automatic corrections skip, and the
// presets that store its eight controls.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "core/error.h"
#include "core/storage/ini_file.h"
#include "core/storage/storage_test_util.h"
#include "core/tonal/adjustment_pipeline.h"
#include "core/tonal/adjustments.h"
#include "core/tonal/best_filters.h"
#include "core/tonal/presets.h"

using namespace lixora;

namespace {

TBitmap32 Photo(int width, int height, unsigned seed, bool opaque = true) {
    TBitmap32 image(width, height);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // A soft gradient with noise, like a face, so the automatic corrections have work.
            const uint32_t r = std::min<uint32_t>(255, 40 + x + random() % 30);
            const uint32_t g = std::min<uint32_t>(255, 30 + y + random() % 30);
            const uint32_t b = std::min<uint32_t>(255, 60 + (x + y) / 3 + random() % 20);
            image.Pixel(x, y) = Color32(r, g, b, opaque ? 255 : random() % 256);
        }
    return image;
}

TBitmap32 Opaque(TBitmap32 image) {
    for (size_t i = 0; i < image.PixelCount(); ++i) image.Bits()[i] |= 0xFF000000u;
    return image;
}

AdjustmentSettings With(std::initializer_list<std::pair<int AdjustmentSettings::*, int>> values) {
    AdjustmentSettings s;
    for (auto [field, value] : values) s.*field = value;
    return s;
}

}  // namespace

TEST(AdjustmentPipeline, NeutralSettingsGiveTheWorkingImage) {
    const TBitmap32 work = Photo(40, 30, 1, false);
    EXPECT_TRUE(AdjustmentSettings{}.IsNeutral());
    // The 24-bit copy makes every pixel opaque; the colours stay.
    EXPECT_EQ(ApplyAdjustments(work, {}), Opaque(work));
    EXPECT_TRUE(ApplyAdjustments(TBitmap32(), With({{&AdjustmentSettings::brig, 90}})).Empty());
}

TEST(AdjustmentPipeline, StepsInOrder) {
    const TBitmap32 work = Photo(64, 48, 2, false);
    struct Case {
        AdjustmentSettings settings;
    } cases[] = {
        {With({{&AdjustmentSettings::brig, 80}, {&AdjustmentSettings::cont, 20}, {&AdjustmentSettings::sat, 65}})},
        {With({{&AdjustmentSettings::red, 0}, {&AdjustmentSettings::green, 100}, {&AdjustmentSettings::blue, 63}})},
        {With({{&AdjustmentSettings::brig, 100}, {&AdjustmentSettings::cont, 100}, {&AdjustmentSettings::sat, 0},
               {&AdjustmentSettings::red, 70}, {&AdjustmentSettings::sharp, 3}})},
        {With({{&AdjustmentSettings::sharp, 1}, {&AdjustmentSettings::best, 1}, {&AdjustmentSettings::red, 30}})},
        {With({{&AdjustmentSettings::sharp, 2}, {&AdjustmentSettings::best, 2}})},
        {With({{&AdjustmentSettings::sharp, 3}, {&AdjustmentSettings::best, 2}, {&AdjustmentSettings::blue, 90}})},
    };
    for (const Case& c : cases) {
        const AdjustmentSettings& s = c.settings;
        TBitmap32 expected = Opaque(work);
        if (s.best == 0) AdjustBrightnessContrastSaturation(expected, s.brig - 50, s.cont - 50, s.sat - 50);
        if (s.best != 2) IntensityRGBall(expected, s.red - 50, s.green - 50, s.blue - 50);
        if (s.sharp > 0) Sharpen(expected, SharpenIntensity(s.sharp), 4);
        if (s.best == 1) AutoContrast(expected);
        if (s.best == 2) AutoLevels(expected);
        EXPECT_EQ(ApplyAdjustments(work, s), expected) << "sharp " << s.sharp << " best " << s.best;
    }
    EXPECT_EQ(SharpenIntensity(1), 7);
    EXPECT_EQ(SharpenIntensity(2), 10);
    EXPECT_EQ(SharpenIntensity(3), 15);
}

TEST(AdjustmentPipeline, AutomaticCorrectionsReplaceSliders) {
    const TBitmap32 work = Photo(50, 40, 3);
    const AdjustmentSettings autoContrast = With({{&AdjustmentSettings::best, 1}});
    // "Авто контраст": brightness, contrast and saturation have no effect, the colour shift has.
    EXPECT_EQ(ApplyAdjustments(work, With({{&AdjustmentSettings::best, 1}, {&AdjustmentSettings::brig, 100},
                                           {&AdjustmentSettings::cont, 0}, {&AdjustmentSettings::sat, 100}})),
              ApplyAdjustments(work, autoContrast));
    EXPECT_NE(ApplyAdjustments(work, With({{&AdjustmentSettings::best, 1}, {&AdjustmentSettings::red, 100}})),
              ApplyAdjustments(work, autoContrast));
    // "Авто уровни": neither brightness nor the colour shift.
    EXPECT_EQ(ApplyAdjustments(work, With({{&AdjustmentSettings::best, 2}, {&AdjustmentSettings::brig, 100},
                                           {&AdjustmentSettings::red, 100}, {&AdjustmentSettings::blue, 0}})),
              ApplyAdjustments(work, With({{&AdjustmentSettings::best, 2}})));
}

TEST(AdjustmentPipeline, ListsWithNoEntrySelected) {
    const TBitmap32 work = Photo(30, 30, 4);
    // No sharpening entry: nothing sharpened. No correction entry: no tone sliders and no
    // automatic correction, but the colour shift.
    TBitmap32 expected = work;
    IntensityRGBall(expected, 20, 0, 0);
    EXPECT_EQ(ApplyAdjustments(work, With({{&AdjustmentSettings::sharp, -1}, {&AdjustmentSettings::best, -1},
                                           {&AdjustmentSettings::brig, 90}, {&AdjustmentSettings::red, 70}})),
              expected);
    EXPECT_EQ(ApplyAdjustments(work, With({{&AdjustmentSettings::sharp, 4}})), work);
}

TEST(AdjustmentPipeline, PositionsOutsideTheSliderRefused) {
    const TBitmap32 work = Photo(4, 4, 5);
    EXPECT_THROW(ApplyAdjustments(work, With({{&AdjustmentSettings::brig, 101}})), Error);
    EXPECT_THROW(ApplyAdjustments(work, With({{&AdjustmentSettings::blue, -1}})), Error);
}

// ---- Presets -------------------------------------------------------------------------

TEST(Presets, SaveAndLoadBackInKeyOrder) {
    test::TempFolder dir;
    std::filesystem::create_directories(dir / "Docs/Presets");
    const ProgramFolder folder(dir.Path());
    const AdjustmentSettings look = {61, 40, 55, 48, 52, 70, 2, 1};
    SavePresetFile(folder, "Светлее", look);
    EXPECT_EQ(test::ReadBytes(dir / "Docs/Presets/Светлее.ini"),
              "[Base]\r\nBrig=61\r\nCont=40\r\nSat=55\r\nRed=48\r\nGreen=52\r\nBlue=70\r\nSharp=2\r\nBest=1\r\n");
    EXPECT_EQ(LoadPresetFile(folder, "Светлее"), look);

    // An existing name is overwritten without asking; other keys of the file stay.
    test::WriteBytes(dir / "Docs/Presets/Old.ini", "[Base]\r\nBrig=10\r\nNote=7\r\n");
    SavePresetFile(folder, "Old", {});
    EXPECT_EQ(LoadPresetFile(folder, "Old"), AdjustmentSettings{});
    EXPECT_EQ(IniFile(dir / "Docs/Presets/Old.ini").ReadInteger("Base", "Note", 0), 7);
}

TEST(Presets, DefaultsAndLimits) {
    test::TempFolder dir;
    std::filesystem::create_directories(dir / "Docs/Presets");
    const ProgramFolder folder(dir.Path());
    test::WriteBytes(dir / "Docs/Presets/Brig.ini", "[Base]\r\nBrig=80\r\n");
    EXPECT_EQ(LoadPresetFile(folder, "Brig"), With({{&AdjustmentSettings::brig, 80}}));
    EXPECT_EQ(LoadPresetFile(folder, "Нет такой"), AdjustmentSettings{});
    test::WriteBytes(dir / "Docs/Presets/Wild.ini",
                     "[Base]\nBrig=150\nCont=-5\nSat=abc\nRed=100\nGreen=0\nSharp=4\nBest=-2\n");
    const AdjustmentSettings wild = LoadPresetFile(folder, "wild");  // found without regard to case
    EXPECT_EQ(wild, (AdjustmentSettings{100, 0, 50, 100, 0, 50, -1, -1}));
}

TEST(Presets, NamesThatLeaveTheFolderAreRefused) {
    test::TempFolder dir;
    const ProgramFolder folder(dir.Path());
    for (const char* name : {"", "../escape", "a/b", "a\\b", "..", "x..y"}) {
        EXPECT_THROW(SavePresetFile(folder, name, {}), Error) << name;
        EXPECT_THROW(LoadPresetFile(folder, name), Error) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "Docs/escape.ini"));
    try {
        CheckPresetName("../x");
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("«/»"), std::string::npos);
    }
    EXPECT_NO_THROW(CheckPresetName("Мягкий портрет, v.2"));
}

TEST(Presets, MissingFolderCreatedOnFirstSave) {
    test::TempFolder dir;
    const ProgramFolder folder(dir.Path());
    EXPECT_TRUE(ListPresetNames(folder).empty());
    SavePresetFile(folder, "Первая", With({{&AdjustmentSettings::sat, 30}}));
    EXPECT_EQ(LoadPresetFile(folder, "Первая").sat, 30);
}

TEST(Presets, UnwritableFileReportedAndNothingWritten) {
    // "Docs/Presets" taken by a plain file: no folder can be made, the write fails.
    test::TempFolder dir;
    std::filesystem::create_directories(dir / "Docs");
    test::WriteBytes(dir / "Docs/Presets", "not a folder");
    const ProgramFolder folder(dir.Path());
    try {
        SavePresetFile(folder, "Kept", {});
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + dir / "Docs/Presets/Kept.ini");
    }
    EXPECT_EQ(test::ReadBytes(dir / "Docs/Presets"), "not a folder");
}

TEST(Presets, ListingStripsTheExtension) {
    test::TempFolder dir;
    std::filesystem::create_directories(dir / "Docs/Presets/sub.ini");
    test::WriteBytes(dir / "Docs/Presets/Тёплый тон.ini", "");
    test::WriteBytes(dir / "Docs/Presets/Cold.INI", "");
    test::WriteBytes(dir / "Docs/Presets/notes.txt", "");
    EXPECT_EQ(ListPresetNames(ProgramFolder(dir.Path())), (std::vector<std::string>{"Cold", "Тёплый тон"}));
}
