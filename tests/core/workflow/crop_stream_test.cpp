// The render of "Обработка" streams a JPEG photo band by band; its bytes must be those of
// the whole-picture path (the photo read whole, turned, cut and scaled in one piece) for
// every angle, frame and kind of file. Photos tall enough that the ring of rows wraps
// many times, frames running off the picture, crops that are reduced and enlarged,
// subsampled and full colour, grey, CMYK and progressive files, the calibration on.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/codecs/codec_test_util.h"
#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/imaging/color.h"
#include "core/imaging/resample.h"
#include "core/storage/storage_test_util.h"
#include "core/workflow/crop_render.h"
#include "core/workflow/crop_stream.h"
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

// The ring holds every row from the lowest one a later output row still reads to the
// highest one read so far; the decoder must reach the lowest end any row reads.
TEST(CropStreamParts, RingDepthSpansWhatLaterRowsStillRead) {
    struct RingCase {
        const char* name;
        std::vector<IntRect> needs;
        int firstRow, endRow;
        int depth, lastRow;
        std::vector<int> lowestFrom;
    };
    const RingCase cases[] = {
        {"slant", {{0, 0, 9, 3}, {0, 1, 9, 4}, {0, 2, 9, 5}}, 0, 5, 3, 5, {0, 1, 2, 5}},
        {"gap", {{0, 0, 9, 2}, {}, {0, 5, 9, 6}}, 0, 8, 2, 6, {0, 5, 5, 8}},
        {"reaching back", {{0, 4, 9, 6}, {0, 0, 9, 2}}, 0, 6, 6, 6, {0, 0, 6}},
        {"window below the top", {{0, 12, 9, 14}, {0, 13, 9, 15}}, 10, 20, 2, 15, {12, 13, 20}},
        {"nothing read", {{}, {}}, 3, 7, 1, 3, {7, 7, 7}},
    };
    for (const RingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RingPlan plan = PlanRing(c.needs, c.firstRow, c.endRow);
        EXPECT_EQ(plan.depth, c.depth);
        EXPECT_EQ(plan.lastRow, c.lastRow);
        EXPECT_EQ(plan.lowestFrom, c.lowestFrom);
    }
}

namespace {

// Row y of the made-up picture holds y * 1000 + x in every pixel x.
TColor32 At(int x, int y) { return static_cast<TColor32>(y * 1000 + x); }

// Decodes the made-up picture's rows top down from `first`; fails at `failAt`.
RowRing::Decode MadeUpRows(int width, int first, int failAt = -1) {
    return [width, next = first, failAt](TColor32* const* rows, int n) mutable {
        for (int i = 0; i < n; ++i, ++next) {
            if (next == failAt) throw Error("Не удалось прочитать изображение made-up.jpg: damaged");
            for (int x = 0; x < width; ++x) rows[i][x] = At(x, next);
        }
    };
}

}  // namespace

// Read as the turn reads it, each output row finds the picture rows it needs, whether the
// ring is filled when asked or by its own thread running ahead; a failure of the decoding
// reaches the reader, and a reader that stops early does not wait for the decoder.
TEST(CropStreamParts, RowRingDeliversEveryRowAnOutputRowReads) {
    constexpr int kWidth = 5, kHeight = 400, kFirst = 7;
    std::vector<IntRect> needs;
    for (int i = 0; i < 300; ++i) needs.push_back({0, kFirst + i, kWidth, kFirst + i + 1 + (i % 9)});
    needs.push_back({});
    needs.push_back({0, kFirst + 290, kWidth, kFirst + 310});
    const RingPlan plan = PlanRing(needs, kFirst, kHeight);
    for (const bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "own thread" : "when asked");
        RowRing ring(kWidth, kHeight, kFirst, plan.depth + (threaded ? 4 : 0), MadeUpRows(kWidth, kFirst));
        if (threaded) ring.StartThread(plan.lastRow, plan.lowestFrom[0]);
        for (size_t i = 0; i < needs.size(); ++i) {
            const IntRect& need = needs[i];
            if (need.top >= need.bottom) continue;
            ring.RowsThrough(need.bottom, plan.lowestFrom[i]);
            for (int y = need.top; y < need.bottom; ++y)
                for (int x = 0; x < kWidth; ++x) ASSERT_EQ(ring.Rows()[y][x], At(x, y)) << "row " << y;
        }
        ring.Join();

        RowRing failing(kWidth, kHeight, kFirst, 64, MadeUpRows(kWidth, kFirst, 40));
        if (threaded) failing.StartThread(200, kFirst);
        EXPECT_THROW(failing.RowsThrough(41, kFirst), Error);

        // Asking for more rows than the ring holds is refused, not a wait for ever.
        RowRing shallow(kWidth, kHeight, 0, 4, MadeUpRows(kWidth, 0));
        if (threaded) shallow.StartThread(100, 0);
        EXPECT_THROW(shallow.RowsThrough(20, 0), std::logic_error);
    }
    // The decoder waits for room in a ring of 4 rows that nobody reads; the ring's end
    // stops it.
    RowRing abandoned(kWidth, kHeight, 0, 4, MadeUpRows(kWidth, 0));
    abandoned.StartThread(kHeight, 0);
}

// The row pipeline scales rows made one at a time as the draft resampler scales the whole
// picture: reduced, enlarged, and unchanged at the same size; each row is made once, in order.
TEST(CropStreamParts, RowsScaledAsMadeAreTheWholePictureScaled) {
    const TBitmap32 picture = Photo(37, 23);
    for (const int outWidth : {37, 20, 60, 1}) {
        SCOPED_TRACE(outWidth);
        TBitmap32 expected = picture;
        ResampleTo(expected, outWidth, "Biline", -1);
        int next = 0;
        const TBitmap32 scaled =
            ScaleRowsAsMade(picture.Width(), picture.Height(), expected.Width(), expected.Height(),
                            [&](int row, TColor32* out) {
                                EXPECT_EQ(row, next++);
                                std::copy(picture.Row(row), picture.Row(row) + picture.Width(), out);
                            });
        EXPECT_TRUE(scaled == expected);
        EXPECT_LE(next, picture.Height());
    }
}
