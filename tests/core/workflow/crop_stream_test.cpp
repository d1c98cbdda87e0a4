// The render of "Обработка" streams a JPEG photo band by band; its bytes must be those of
// the whole-picture path (the photo read whole, turned, cut and scaled in one piece) for
// every angle, frame and kind of file. Photos tall enough that the ring of rows wraps
// many times, frames running off the picture, crops that are reduced and enlarged,
// subsampled and full colour, grey, CMYK and progressive files, the calibration on.
#include <gtest/gtest.h>

#include <string>

#include "core/codecs/codec_test_util.h"
#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/imaging/color.h"
#include "core/storage/storage_test_util.h"
#include "core/workflow/crop_render.h"
#include "core/workflow/photo_intake.h"

using namespace lixora;

namespace {

// Gradients, block edges and noise: JPEG detail in every block, and any shift shows.
TBitmap32 Photo(int w, int h) {
    TBitmap32 b(w, h);
    uint32_t seed = 99;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = static_cast<int>(seed >> 27) - 16;
            const int edge = ((x / 37 + y / 53) & 1) ? 50 : 0;
            auto ch = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
            b.Pixel(x, y) = Color32(ch(x * 255 / w + noise), ch(y * 200 / h + edge + noise), ch((x ^ y) & 0xFF));
        }
    return b;
}

struct Case {
    const char* name;
    int width, height;
    int kind;  // 90: colour 4:2:0, 100: colour 4:4:4, 1: grey, 3: progressive colour, 4: CMYK
    float angle;
    FloatRect frame;  // on the levelled preview
    int previewWidth, formatWidthMm;
    bool color = true;
};

}  // namespace

TEST(CropStream, JpegRenderIsTheWholePicturesRenderByteForByte) {
    const Case cases[] = {
        // Tall photo, small angle: the ring is a few dozen rows and wraps many times.
        {"tall-420", 900, 1600, 90, 3.37f, {40, 60, 260, 420}, 300, 35},
        {"tall-444", 900, 1600, 100, -5.71f, {20.5f, 100, 250.5f, 380}, 300, 35},
        {"level", 900, 1600, 90, 0, {33, 47, 200, 300}, 300, 35},
        // A steep turn and frames running off the picture's corners.
        {"steep", 1000, 700, 90, 44.2f, {100, 50, 260, 260}, 500, 35},
        {"off-top-left", 1000, 700, 90, -21, {-30, -20, 120, 170}, 500, 35},
        {"off-bottom-right", 1000, 700, 100, 7.5f, {390, 250, 530, 400}, 500, 35},
        // A frame smaller than the output: enlarged, not averaged; and one output pixel
        // per frame pixel (nothing resampled: 413 × 531 frame pixels at m = 1).
        {"enlarged", 640, 480, 90, 2.25f, {100, 100, 220, 260}, 640, 35, false},
        {"one-to-one", 1200, 1100, 90, -1.5f, {300, 200, 713, 731}, 1200, 35},
        // Grey, CMYK and progressive files.
        {"grey", 800, 1100, 1, 4.1f, {50, 60, 230, 300}, 400, 30},
        {"cmyk", 800, 1100, 4, -3.9f, {50, 60, 230, 300}, 400, 30},
        {"progressive", 800, 1100, 3, 6.3f, {50, 60, 230, 300}, 400, 30},
    };
    test::TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / (std::string(c.name) + ".jpg");
        const TBitmap32 picture = Photo(c.width, c.height);
        if (c.kind == 1 || c.kind == 3 || c.kind == 4)
            lixora::testing::WriteRawJpeg(path, picture, c.kind, c.kind == 3);
        else
            WriteImage(picture, path, c.kind);
        CropInput in;
        in.manAng = c.angle;
        in.cropRect = c.frame;
        in.previewWidth = c.previewWidth;
        in.format.width = c.formatWidthMm;
        in.format.color = c.color;
        for (bool calibrated : {false, true}) {
            const Calibration calibration = CalibrationFromStored(calibrated, {60, 45, 70, 40, 50, 55});
            const TBitmap32 whole = RenderCrop(ReadPhotoForWork(path, calibration), in);
            const TBitmap32 streamed = RenderPhotoCrop(path, calibration, in);
            ASSERT_EQ(streamed.Width(), whole.Width());
            ASSERT_EQ(streamed.Height(), whole.Height());
            EXPECT_TRUE(streamed == whole) << (calibrated ? "calibrated" : "as read");
        }
    }
}

TEST(CropStream, DamagedJpegIsAnErrorNamingTheFile) {
    test::TempFolder dir;
    const std::string path = dir / "cut.jpg";
    WriteImage(Photo(600, 900), path, 90);
    std::string bytes = ReadImageFileBytes(path);
    bytes.resize(bytes.size() / 2);  // the rows below the middle are missing
    test::WriteBytes(path, bytes);
    CropInput in;
    in.manAng = 2;
    in.cropRect = {10, 150, 290, 440};  // large enough to be decoded on a core of its own
    in.previewWidth = 300;
    in.format.width = 35;
    in.format.color = true;
    try {
        RenderPhotoCrop(path, Calibration{}, in);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}
