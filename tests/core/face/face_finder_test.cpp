// The automatic markup on the fixture portrait and on pictures made from it: turned,
// mirrored, scaled, on another background, with a double chin, a bun or grey hair on a
// light backdrop, lit from one side, dark-skinned before white, stored with an EXIF
// orientation or lying on its side, two faces, no face, a head cut by the top edge; and
// a machine without the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/cli_runner.h"
#include "core/codecs/codec_test_util.h"
#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/face/face_clicks.h"
#include "core/face/face_finder.h"
#include "core/imaging/pixel_ops.h"
#include "core/imaging/resample.h"
#include "core/imaging/transform.h"

using namespace lixora;
using namespace lixora::testing;

namespace {

const std::string kPortrait = std::string(LIXORA_SOURCE_DIR) + "/tests/fixtures/portrait.png";

// The fixture's points as marked by hand.
struct Marks {
    FacePoint eye1{203, 101}, eye2{247, 103}, chin{222, 177}, top{226, 17};
};

bool FinderReady() { return FaceFinderAvailable() && std::filesystem::exists(kFaceModelPath); }

#define SKIP_WITHOUT_FINDER() \
    if (!FinderReady()) GTEST_SKIP() << "no face finder in this build or no model at " << kFaceModelPath

// Errors at print scale: 32 mm from the chin to the head top. The head top counts by its
// height square to the eye line; it is also held to the centre line within 2 mm. Gives
// the errors of the pupils, the chin and the head top's height, in millimetres.
std::vector<double> ExpectWithinPrintLimits(const FaceMarkup& found, const Marks& truth) {
    const double mmPerPixel = 32.0 / std::hypot(truth.chin.x - truth.top.x, truth.chin.y - truth.top.y);
    auto mm = [&](FacePoint a, FacePoint b) { return std::hypot(a.x - b.x, a.y - b.y) * mmPerPixel; };
    const double ex = truth.eye2.x - truth.eye1.x, ey = truth.eye2.y - truth.eye1.y, e = std::hypot(ex, ey);
    const double topHeight = std::fabs((found.top.x - truth.top.x) * -ey + (found.top.y - truth.top.y) * ex) / e;
    const std::vector<double> errors = {mm(found.eye1, truth.eye1), mm(found.eye2, truth.eye2),
                                        mm(found.chin, truth.chin), topHeight * mmPerPixel};
    EXPECT_LT(errors[0], 0.7) << "eye1 " << found.eye1.x << "," << found.eye1.y;
    EXPECT_LT(errors[1], 0.7) << "eye2 " << found.eye2.x << "," << found.eye2.y;
    EXPECT_LT(errors[2], 1.5) << "chin " << found.chin.x << "," << found.chin.y;
    EXPECT_TRUE(found.topInside);
    EXPECT_LT(errors[3], 1.5) << "top " << found.top.x << "," << found.top.y;
    EXPECT_LT(mm(found.top, truth.top), 2.0) << "top " << found.top.x << "," << found.top.y;
    return errors;
}

double Median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

Marks MapMarks(const Marks& m, const std::function<FacePoint(FacePoint)>& f) {
    return {f(m.eye1), f(m.eye2), f(m.chin), f(m.top)};
}

TColor32 Bilinear(const TBitmap32& b, double x, double y, TColor32 outside) {
    if (x < 0 || y < 0 || x > b.Width() - 1 || y > b.Height() - 1) return outside;
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    const int x1 = std::min(x0 + 1, b.Width() - 1), y1 = std::min(y0 + 1, b.Height() - 1);
    const double fx = x - x0, fy = y - y0;
    auto ch = [&](uint32_t (*c)(TColor32)) {
        const double v = (c(b.Pixel(x0, y0)) * (1 - fx) + c(b.Pixel(x1, y0)) * fx) * (1 - fy) +
                         (c(b.Pixel(x0, y1)) * (1 - fx) + c(b.Pixel(x1, y1)) * fx) * fy;
        return static_cast<uint32_t>(std::lround(v));
    };
    return Color32(ch(RedOf), ch(GreenOf), ch(BlueOf));
}

// The picture turned by `degrees` (clockwise on the screen) about its centre, same size.
TBitmap32 Turned(const TBitmap32& src, double degrees, FacePoint& centre) {
    const double r = degrees * M_PI / 180, c = std::cos(r), s = std::sin(r);
    centre = {(src.Width() - 1) / 2.0, (src.Height() - 1) / 2.0};
    TBitmap32 out(src.Width(), src.Height());
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) {
            const double dx = x - centre.x, dy = y - centre.y;
            out.Pixel(x, y) = Bilinear(src, centre.x + c * dx + s * dy, centre.y - s * dx + c * dy, Gray32(128));
        }
    return out;
}

TBitmap32 Mirrored(const TBitmap32& src) {
    TBitmap32 out(src.Width(), src.Height());
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x) out.Pixel(src.Width() - 1 - x, y) = src.Pixel(x, y);
    return out;
}

// The grey studio backdrop around the head replaced by a dark blue one: pixels of low
// saturation above the shoulders and away from the face.
TBitmap32 OnBlueBackground(const TBitmap32& src) {
    TBitmap32 out = src;
    for (int y = 0; y < 150; ++y)
        for (int x = 100; x < 360; ++x) {
            const double ex = (x - 224) / 50.0, ey = (y - 125) / 75.0;
            if (ex * ex + ey * ey < 1) continue;
            const TColor32 p = src.Pixel(x, y);
            const int r = RedOf(p), g = GreenOf(p), b = BlueOf(p);
            const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
            if (hi - lo < 28 && hi > 120) out.Pixel(x, y) = Color32(20, 40, 110 + (hi - 120) / 4);
        }
    return out;
}

// A double chin under the fixture's chin: a lobe of lit skin below the jaw's edge (which
// meets the centre line at (222, 177)), 9 pixels deep on the centre line (1.8 mm at
// print scale), ending in a soft, darker fold against the neck. The jaw's edge stays the
// chin.
TBitmap32 WithDoubleChin(const TBitmap32& src) {
    TBitmap32 out = src;
    for (int x = 186; x <= 258; ++x) {
        const double dx = (x - 222) / 36.0;
        const double jaw = 177.5 - 0.012 * (x - 222) * (x - 222);  // the jaw's edge
        const double fold = jaw + 9 * std::sqrt(std::max(0.0, 1 - dx * dx));
        for (int y = static_cast<int>(jaw) + 1; y <= fold + 3; ++y) {
            // Lighter than the shaded neck in the lobe, darker in the fold, the neck below.
            const double gain = y < fold - 1.5 ? 1.25 - 0.15 * (y - jaw) / (fold - jaw) : y < fold + 1.5 ? 0.85 : 0.93;
            const TColor32 p = src.Pixel(x, y);
            auto ch = [&](uint32_t (*c)(TColor32)) { return std::min<uint32_t>(255, std::lround(c(p) * gain)); };
            out.Pixel(x, y) = Color32(ch(RedOf), ch(GreenOf), ch(BlueOf));
        }
    }
    return out;
}

// The portrait with 70 rows of its backdrop above it and a bun of its own hair on the
// top of the head, 26 pixels high (5 mm at print scale). The head top stays where the
// hair's outline is without the bun.
TBitmap32 WithABun(const TBitmap32& src) {
    constexpr int kPad = 70;
    TBitmap32 out(src.Width(), src.Height() + kPad);
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) out.Pixel(x, y) = src.Pixel(x, std::max(0, y - kPad));
    for (int y = 40; y < 110; ++y)
        for (int x = 200; x <= 252; ++x) {
            const double ex = (x - 226) / 20.0, ey = (y - 79) / 18.0;
            if (ex * ex + ey * ey > 1) continue;
            out.Pixel(x, y) = src.Pixel(x, 28 + (y % 12));  // the hair above the forehead
        }
    return out;
}

// Grey hair on a light backdrop: the backdrop around the head lightened (as
// OnBlueBackground finds it), the hair above the face turned light grey.
TBitmap32 GreyHairOnALightBackground(const TBitmap32& src) {
    TBitmap32 out = src;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < src.Width(); ++x) {
            const double ex = (x - 224) / 50.0, ey = (y - 125) / 75.0;
            if (ex * ex + ey * ey < 1) continue;
            const TColor32 p = src.Pixel(x, y);
            const int r = RedOf(p), g = GreenOf(p), b = BlueOf(p);
            const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
            if (hi - lo < 28 && hi > 120) {
                out.Pixel(x, y) = Gray32(std::min(255, 228 + (hi - 160) / 6));
            } else if (y < 135 && x > 140 && x < 310) {
                const int grey = 120 + (r + g + b) / 6;
                out.Pixel(x, y) = Color32(grey + 4, grey + 2, grey);
            }
        }
    return out;
}

// Lit from the left of the picture only: brightness falling from full at the left edge
// of the face to a third at its right.
TBitmap32 LitFromOneSide(const TBitmap32& src) {
    TBitmap32 out = src;
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x) {
            const double gain = std::clamp(1.0 - (x - 180) / 90.0 * 0.67, 0.33, 1.0);
            const TColor32 p = src.Pixel(x, y);
            out.Pixel(x, y) = Color32(static_cast<uint32_t>(RedOf(p) * gain), static_cast<uint32_t>(GreenOf(p) * gain),
                                      static_cast<uint32_t>(BlueOf(p) * gain));
        }
    return out;
}

// A dark-skinned face before a white backdrop: the backdrop around the head (as
// OnBlueBackground finds it) made white, everything else darkened to 40 %.
TBitmap32 DarkSkinOnWhite(const TBitmap32& src) {
    TBitmap32 out = src;
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x) {
            const TColor32 p = src.Pixel(x, y);
            const int r = RedOf(p), g = GreenOf(p), b = BlueOf(p);
            const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
            const double ex = (x - 224) / 50.0, ey = (y - 125) / 75.0;
            if (y < 150 && ex * ex + ey * ey >= 1 && hi - lo < 28 && hi > 120)
                out.Pixel(x, y) = Gray32(std::min(255, 245 + (hi - 160) / 8));
            else
                out.Pixel(x, y) = Color32(r * 2 / 5, g * 2 / 5, b * 2 / 5);
        }
    return out;
}

struct MadeCase {
    const char* name;
    std::function<TBitmap32(const TBitmap32&, Marks&)> make;  // the picture, and the marks moved with it
};

TEST(FaceFinder, FindsTheFixturePointsWithinPrintLimitsOnPicturesMadeFromIt) {
    SKIP_WITHOUT_FINDER();
    const TBitmap32 portrait = ReadImage(kPortrait);
    const MadeCase cases[] = {
        {"as it is", [](const TBitmap32& p, Marks&) { return p; }},
        {"mirrored",
         [](const TBitmap32& p, Marks& m) {
             const int w = p.Width();
             m = MapMarks(m, [w](FacePoint q) { return FacePoint{w - 1 - q.x, q.y}; });
             std::swap(m.eye1, m.eye2);
             return Mirrored(p);
         }},
        {"turned 9 degrees clockwise",
         [](const TBitmap32& p, Marks& m) {
             FacePoint c;
             TBitmap32 out = Turned(p, 9, c);
             const double r = 9 * M_PI / 180;
             m = MapMarks(m, [&](FacePoint q) {
                 const double dx = q.x - c.x, dy = q.y - c.y;
                 return FacePoint{c.x + std::cos(r) * dx - std::sin(r) * dy, c.y + std::sin(r) * dx + std::cos(r) * dy};
             });
             return out;
         }},
        {"turned 12 degrees anticlockwise",
         [](const TBitmap32& p, Marks& m) {
             FacePoint c;
             TBitmap32 out = Turned(p, -12, c);
             const double r = -12 * M_PI / 180;
             m = MapMarks(m, [&](FacePoint q) {
                 const double dx = q.x - c.x, dy = q.y - c.y;
                 return FacePoint{c.x + std::cos(r) * dx - std::sin(r) * dy, c.y + std::sin(r) * dx + std::cos(r) * dy};
             });
             return out;
         }},
        {"enlarged 5 times (2560 pixels)",
         [](const TBitmap32& p, Marks& m) {
             m = MapMarks(m, [](FacePoint q) { return FacePoint{q.x * 5 + 2, q.y * 5 + 2}; });
             return Stretch(p, p.Width() * 5, p.Height() * 5, Resampler::Draft);
         }},
        {"reduced to 60 %",
         [](const TBitmap32& p, Marks& m) {
             m = MapMarks(m, [](FacePoint q) { return FacePoint{(q.x + 0.5) * 0.6 - 0.5, (q.y + 0.5) * 0.6 - 0.5}; });
             return Stretch(p, p.Width() * 3 / 5, p.Height() * 3 / 5, Resampler::Draft);
         }},
        {"on a blue background", [](const TBitmap32& p, Marks&) { return OnBlueBackground(p); }},
        {"with a double chin", [](const TBitmap32& p, Marks&) { return WithDoubleChin(p); }},
        {"grey hair on a light background", [](const TBitmap32& p, Marks&) { return GreyHairOnALightBackground(p); }},
        {"lit from one side", [](const TBitmap32& p, Marks&) { return LitFromOneSide(p); }},
        {"dark skin on white", [](const TBitmap32& p, Marks&) { return DarkSkinOnWhite(p); }},
        {"with a bun",
         [](const TBitmap32& p, Marks& m) {
             m = MapMarks(m, [](FacePoint q) { return FacePoint{q.x, q.y + 70}; });
             return WithABun(p);
         }},
    };
    std::vector<double> errors;
    for (const MadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Marks truth;
        const TBitmap32 picture = c.make(portrait, truth);
        const std::optional<FaceMarkup> found = FindFace(picture);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->faces, 1);
        EXPECT_GT(found->confidence, 0.3);
        const std::vector<double> e = ExpectWithinPrintLimits(*found, truth);
        errors.insert(errors.end(), e.begin(), e.end());
    }
    EXPECT_LT(Median(errors), 0.35);
}

// Puts an APP1 block holding only the orientation tag right after the SOI marker.
std::string WithOrientation(const std::string& jpeg, int orientation) {
    std::string tiff = "MM";
    auto u16 = [&](uint32_t v) {
        tiff += char(v >> 8);
        tiff += char(v & 0xFF);
    };
    auto u32 = [&](uint32_t v) {
        u16(v >> 16);
        u16(v & 0xFFFF);
    };
    u16(42);
    u32(8);
    u16(1);       // one entry
    u16(0x0112);  // Orientation
    u16(3);       // SHORT
    u32(1);
    u16(static_cast<uint32_t>(orientation));
    u16(0);
    u32(0);
    const std::string payload = std::string("Exif\0\0", 6) + tiff;
    const size_t length = payload.size() + 2;
    const std::string marker = {char(0xFF), char(0xE1), char(length >> 8), char(length & 0xFF)};
    return jpeg.substr(0, 2) + marker + payload + jpeg.substr(2);
}

TEST(FaceFinder, PhotoStoredWithOrientation6GivesTheSamePointsAsTheUprightPhoto) {
    SKIP_WITHOUT_FINDER();
    TempDir dir;
    // Large enough that the file is searched on a reduced decode and refined on windows.
    const TBitmap32 portrait = Stretch(ReadImage(kPortrait), 2048, 2048, Resampler::Draft);
    const std::string upright = dir.File("upright.jpg"), turned = dir.File("turned.jpg");
    WriteBytes(upright, EncodeJpeg(portrait, 95));
    // Orientation 6: the stored picture is turned a quarter anticlockwise; the reader turns it back.
    WriteBytes(turned, WithOrientation(EncodeJpeg(Rotate90Anticlockwise(portrait), 95), 6));
    ASSERT_EQ(ReadImageInfo(turned).orientation, 6);

    const std::optional<FaceMarkup> a = FindFaceInFile(upright), b = FindFaceInFile(turned);
    const std::optional<FaceMarkup> whole = FindFace(ReadImage(upright));
    ASSERT_TRUE(a && b && whole);
    // Both files hold the same pixels up to JPEG's rounding.
    for (const auto& [p, q] : {std::pair{a->eye1, b->eye1}, {a->eye2, b->eye2}, {a->chin, b->chin}, {a->top, b->top},
                              {a->eye1, whole->eye1}, {a->chin, whole->chin}, {a->top, whole->top}}) {
        EXPECT_NEAR(p.x, q.x, 4.0);
        EXPECT_NEAR(p.y, q.y, 4.0);
    }
    Marks truth = MapMarks(Marks{}, [](FacePoint q) { return FacePoint{(q.x + 0.5) * 4 - 0.5, (q.y + 0.5) * 4 - 0.5}; });
    ExpectWithinPrintLimits(*b, truth);

    // The tool prints the same as the core.
    const CliRun run = RunLixoraCli({"detect", turned});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto r = [](double v) { return std::to_string(std::lround(v)); };
    const std::string points = "{\"eye1\":[" + r(b->eye1.x) + "," + r(b->eye1.y) + "],\"eye2\":[" + r(b->eye2.x) +
                               "," + r(b->eye2.y) + "],\"chin\":[" + r(b->chin.x) + "," + r(b->chin.y) +
                               "],\"top\":[" + r(b->top.x) + "," + r(b->top.y) + "],\"faces\":1,\"boxes\":[[";
    EXPECT_EQ(run.out.substr(0, points.size()), points);
    EXPECT_NE(run.out.find("\"confidence\":"), std::string::npos);
    EXPECT_NE(run.out.find("\"pose\":{\"yaw\":"), std::string::npos);
}

// The crop's scale from render's line: "k":K.
double FrameScale(const std::string& line) {
    const size_t at = line.find("\"k\":");
    return at == std::string::npos ? 0 : std::atof(line.c_str() + at + 4);
}

// Over the part the two pictures share from their top left corners.
double MeanChannelDifference(const TBitmap32& a, const TBitmap32& b) {
    const int w = std::min(a.Width(), b.Width()), h = std::min(a.Height(), b.Height());
    double sum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const TColor32 p = a.Pixel(x, y), q = b.Pixel(x, y);
            sum += std::abs(static_cast<int>(RedOf(p)) - static_cast<int>(RedOf(q))) +
                   std::abs(static_cast<int>(GreenOf(p)) - static_cast<int>(GreenOf(q))) +
                   std::abs(static_cast<int>(BlueOf(p)) - static_cast<int>(BlueOf(q)));
        }
    return sum / (3.0 * w * h);
}

TEST(FaceFinder, PhotoLyingOnItsSideIsMarkedInItsOwnPixelsAndCroppedUpright) {
    SKIP_WITHOUT_FINDER();
    // The portrait enlarged twice with room above the hair for the passport frame, stored
    // as it is and lying on either side or upside down, with no EXIF turn.
    TempDir dir;
    const TBitmap32 portrait = Stretch(ReadImage(kPortrait), 1024, 1024, Resampler::Draft);
    TBitmap32 padded(1024, 1344, clWhite32);
    DrawOpaque(padded, 0, 320, portrait);
    const int w = padded.Width(), h = padded.Height();
    const Marks upright = MapMarks(Marks{}, [](FacePoint q) { return FacePoint{q.x * 2 + 0.5, q.y * 2 + 0.5 + 320}; });
    auto render = [&](const std::string& photo, const std::string& out) {
        return RunLixoraCli(
            {"--program-dir", LIXORA_PROGRAM_DIR, "render", photo, "-o", out, "--format", "Паспорт РФ", "--auto"});
    };
    const std::string uprightFile = dir.File("upright.jpg"), uprightCrop = dir.File("upright-crop.png");
    WriteBytes(uprightFile, EncodeJpeg(padded, 95));
    const CliRun reference = render(uprightFile, uprightCrop);
    ASSERT_EQ(reference.exitCode, 0) << reference.err;

    const struct {
        const char* name;
        TBitmap32 (*turn)(const TBitmap32&);
        std::function<FacePoint(FacePoint)> moved;  // where a point of the upright photo lies
        bool levelled;  // whether the markup can stand it upright
    } cases[] = {
        // The portrait's face leans a little clockwise: lying with its head to the left it
        // is levelled by a little less than a quarter turn, with its head to the right by a
        // little more, which the markup's levelling cannot do.
        {"head to the left", Rotate90Anticlockwise, [w](FacePoint q) { return FacePoint{q.y, w - 1 - q.x}; }, true},
        {"head to the right", Rotate90Clockwise, [h](FacePoint q) { return FacePoint{h - 1 - q.y, q.x}; }, false},
        {"upside down", Rotate180, [w, h](FacePoint q) { return FacePoint{w - 1 - q.x, h - 1 - q.y}; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.File(std::string(c.name) + ".jpg"), crop = dir.File(std::string(c.name) + ".png");
        WriteBytes(file, EncodeJpeg(c.turn(padded), 95));
        const std::optional<FaceMarkup> found = FindFaceInFile(file);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->faces, 1);
        ExpectWithinPrintLimits(*found, MapMarks(upright, c.moved));

        const CliRun run = render(file, crop);
        if (!c.levelled) {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_NE(run.err.find(kPhotoOnItsSideMessage), std::string::npos) << run.err;
            EXPECT_FALSE(std::filesystem::exists(crop));
            continue;
        }
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NEAR(FrameScale(run.out), FrameScale(reference.out), 0.01 * FrameScale(reference.out)) << run.out;
        const TBitmap32 a = ReadImage(uprightCrop), b = ReadImage(crop);
        // The same crop, up to a pixel's rounding of its size.
        EXPECT_NEAR(a.Width(), b.Width(), 1);
        EXPECT_NEAR(a.Height(), b.Height(), 1);
        EXPECT_LT(MeanChannelDifference(a, b), 8.0);
    }
}

TEST(FaceFinder, TwoFacesGiveTheLargerOneAndSaySo) {
    SKIP_WITHOUT_FINDER();
    const TBitmap32 portrait = ReadImage(kPortrait);
    // The head of the portrait twice: enlarged 1.3 times on the left, as it is on the right.
    constexpr int kLeft = 110, kWidth = 230, kHeight = 260;
    TBitmap32 head(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) head.Pixel(x, y) = portrait.Pixel(kLeft + x, y);
    const TBitmap32 large = Stretch(head, 299, 338, Resampler::Draft);
    TBitmap32 both(580, 360, Gray32(200));
    for (int y = 0; y < large.Height(); ++y)
        for (int x = 0; x < large.Width(); ++x) both.Pixel(10 + x, 10 + y) = large.Pixel(x, y);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) both.Pixel(330 + x, 50 + y) = head.Pixel(x, y);
    const std::optional<FaceMarkup> found = FindFace(both);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->faces, 2);
    ExpectWithinPrintLimits(*found, MapMarks(Marks{}, [](FacePoint q) {
        return FacePoint{(q.x - kLeft + 0.5) * 1.3 - 0.5 + 10, (q.y + 0.5) * 1.3 - 0.5 + 10};
    }));
}

TEST(FaceFinder, PictureWithoutAFaceGivesNothingAndTheToolSaysSo) {
    SKIP_WITHOUT_FINDER();
    const TBitmap32 portrait = ReadImage(kPortrait);
    // The shuttle model and backdrop at the right of the fixture, and a plain grey field.
    TBitmap32 noFace(150, 250);
    for (int y = 0; y < noFace.Height(); ++y)
        for (int x = 0; x < noFace.Width(); ++x) noFace.Pixel(x, y) = portrait.Pixel(350 + x, y);
    EXPECT_FALSE(FindFace(noFace).has_value());
    EXPECT_FALSE(FindFace(TBitmap32(640, 480, Gray32(90))).has_value());
    EXPECT_FALSE(FindFace(TBitmap32(3, 2, Gray32(90))).has_value());
    EXPECT_FALSE(FindFace(TBitmap32()).has_value());

    TempDir dir;
    const std::string file = dir.File("noface.png");
    WriteImage(noFace, file);
    const CliRun run = RunLixoraCli({"detect", file});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find("не найдено лицо"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(file), std::string::npos) << run.err;
}

TEST(FaceFinder, HeadCutByTheTopEdgeIsReportedNotInvented) {
    SKIP_WITHOUT_FINDER();
    const TBitmap32 portrait = ReadImage(kPortrait);
    // The photo starts 40 pixels down, in the hair: the head's top is not on it.
    constexpr int kCut = 40;
    TBitmap32 cut(portrait.Width(), portrait.Height() - kCut);
    for (int y = 0; y < cut.Height(); ++y)
        for (int x = 0; x < cut.Width(); ++x) cut.Pixel(x, y) = portrait.Pixel(x, y + kCut);
    const std::optional<FaceMarkup> found = FindFace(cut);
    ASSERT_TRUE(found.has_value());
    EXPECT_FALSE(found->topInside);
    EXPECT_NEAR(found->top.y, 0, 1.0);
    const Marks truth;
    EXPECT_NEAR(found->eye1.x, truth.eye1.x, 5);
    EXPECT_NEAR(found->eye1.y, truth.eye1.y - kCut, 5);
    EXPECT_NEAR(found->chin.y, truth.chin.y - kCut, 10);

    TempDir dir;
    const std::string file = dir.File("cut.png");
    WriteImage(cut, file);
    const CliRun run = RunLixoraCli({"detect", file});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"top\":null"), std::string::npos) << run.out;

    // With the hair's top on the photo again (cut 10 pixels down, the hair starts at 17),
    // the top is found.
    TBitmap32 tight(portrait.Width(), portrait.Height() - 10);
    for (int y = 0; y < tight.Height(); ++y)
        for (int x = 0; x < tight.Width(); ++x) tight.Pixel(x, y) = portrait.Pixel(x, y + 10);
    const std::optional<FaceMarkup> whole = FindFace(tight);
    ASSERT_TRUE(whole.has_value());
    EXPECT_TRUE(whole->topInside);
    EXPECT_NEAR(whole->top.y, truth.top.y - 10, 10);
}

TEST(FaceFinder, MissingModelIsAClearErrorAndTheToolExitsWithOne) {
    if (!FaceFinderAvailable()) GTEST_SKIP() << "no face finder in this build";
    const std::string missing = "/nonexistent/lixora/face-model.dat";
    FaceFinderOptions options;
    options.modelPath = missing;
    try {
        FindFace(TBitmap32(64, 64, Gray32(90)), options);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }

    ::setenv("LIXORA_FACE_MODEL", missing.c_str(), 1);
    const CliRun run = RunLixoraCli({"detect", kPortrait});
    ::unsetenv("LIXORA_FACE_MODEL");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(missing), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("libdlib-data"), std::string::npos) << run.err;
}

TEST(FaceFinder, ToolRefusesWrongUseAndUnreadableFiles) {
    EXPECT_EQ(RunLixoraCli({"detect"}).exitCode, 2);
    EXPECT_EQ(RunLixoraCli({"detect", kPortrait, "--eyes"}).exitCode, 2);
    EXPECT_EQ(RunLixoraCli({"detect", kPortrait, kPortrait}).exitCode, 2);
    TempDir dir;
    const std::string broken = dir.File("broken.jpg");
    WriteBytes(broken, std::string("\xFF\xD8\xFF\xE0garbage", 10));
    const CliRun run = RunLixoraCli({"detect", broken});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(broken), std::string::npos) << run.err;
}

}  // namespace
