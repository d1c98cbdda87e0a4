// A photo carrying an EXIF orientation comes back upright, in full and reduced reads.
#include <gtest/gtest.h>

#include "core/codecs/codec_test_util.h"
#include "core/codecs/image_io.h"
#include "core/imaging/pixel_ops.h"

using namespace lixora;
using namespace lixora::testing;

namespace {

// Puts an APP1 block holding only the orientation tag right after the SOI marker.
std::string WithOrientation(const std::string& jpeg, int orientation, bool bigEndian) {
    std::string tiff;
    auto u16 = [&](uint32_t v) {
        if (bigEndian) {
            tiff += char(v >> 8);
            tiff += char(v & 0xFF);
        } else {
            tiff += char(v & 0xFF);
            tiff += char(v >> 8);
        }
    };
    auto u32 = [&](uint32_t v) {
        if (bigEndian) {
            u16(v >> 16);
            u16(v & 0xFFFF);
        } else {
            u16(v & 0xFFFF);
            u16(v >> 16);
        }
    };
    tiff += bigEndian ? "MM" : "II";
    u16(42);
    u32(8);
    u16(1);                // one entry
    u16(0x0112);           // Orientation
    u16(3);                // SHORT
    u32(1);                // count
    u16(uint32_t(orientation));
    u16(0);
    u32(0);                // no next IFD
    const std::string payload = std::string("Exif\0\0", 6) + tiff;
    const size_t length = payload.size() + 2;
    std::string marker = {char(0xFF), char(0xE1), char(length >> 8), char(length & 0xFF)};
    return jpeg.substr(0, 2) + marker + payload + jpeg.substr(2);
}

constexpr TColor32 R = clRed32, G = 0xFF00FF00u, B = clBlue32, W = clWhite32;

struct OrientationCase {
    int orientation;
    TColor32 topLeft, topRight, bottomLeft, bottomRight;  // as the photo is to be seen
};

// The stored picture is 64 × 32: red | green over blue | white.
const OrientationCase kCases[] = {
    {1, R, G, B, W},  // as stored
    {2, G, R, W, B},  // mirrored left-right
    {3, W, B, G, R},  // turned 180
    {4, B, W, R, G},  // mirrored top-bottom
    {5, R, B, G, W},  // transposed
    {6, B, R, W, G},  // turned a quarter clockwise
    {7, W, G, B, R},  // transversed
    {8, G, W, R, B},  // turned a quarter anticlockwise
};

void ExpectQuadrants(const TBitmap32& b, const OrientationCase& c) {
    const int w = b.Width(), h = b.Height();
    EXPECT_TRUE(Near(b.Pixel(w / 4, h / 4), c.topLeft, 24));
    EXPECT_TRUE(Near(b.Pixel(3 * w / 4, h / 4), c.topRight, 24));
    EXPECT_TRUE(Near(b.Pixel(w / 4, 3 * h / 4), c.bottomLeft, 24));
    EXPECT_TRUE(Near(b.Pixel(3 * w / 4, 3 * h / 4), c.bottomRight, 24));
}

}  // namespace

TEST(JpegOrientation, EveryOrientationReadsUprightInFullAndReducedReads) {
    TBitmap32 stored(64, 32, R);
    stored.FillRect({32, 0, 64, 16}, G);
    stored.FillRect({0, 16, 32, 32}, B);
    stored.FillRect({32, 16, 64, 32}, W);
    const std::string plain = EncodeJpeg(stored, 100);
    TempDir dir;
    for (const OrientationCase& c : kCases) {
        SCOPED_TRACE(c.orientation);
        const std::string jpeg = WithOrientation(plain, c.orientation, c.orientation % 2 == 0);
        const bool turned = c.orientation >= 5;
        const std::string path = dir.File("o" + std::to_string(c.orientation) + ".jpg");
        WriteBytes(path, jpeg);

        const TBitmap32 full = ReadImage(path);
        EXPECT_EQ(full.Width(), turned ? 32 : 64);
        EXPECT_EQ(full.Height(), turned ? 64 : 32);
        ExpectQuadrants(full, c);

        // Upright minimums: a turned photo needs its stored height for the asked width.
        const TBitmap32 half = ReadImage(path, {.minWidth = turned ? 16 : 32, .minHeight = turned ? 32 : 16});
        EXPECT_EQ(half.Width(), turned ? 16 : 32);
        EXPECT_EQ(half.Height(), turned ? 32 : 16);
        ExpectQuadrants(half, c);

        const ImageInfo info = ReadImageInfo(path);
        EXPECT_EQ(info.orientation, c.orientation);
        EXPECT_EQ(info.width, full.Width());
        EXPECT_EQ(info.height, full.Height());
    }
}

TEST(JpegWindow, ReadsOnlyTheWantedPartWithTheSamePixels) {
    TempDir dir;
    const TBitmap32 picture = TestPattern(301, 203);
    for (int quality : {90, 100}) {
        const std::string path = dir.File("w" + std::to_string(quality) + ".jpg");
        WriteBytes(path, EncodeJpeg(picture, quality));
        const TBitmap32 full = ReadImage(path);
        for (IntRect wanted : {IntRect{37, 21, 180, 150}, IntRect{0, 0, 301, 203}, IntRect{250, 190, 301, 203},
                               IntRect{5, 100, 6, 101}, IntRect{-10, -10, 20, 400}}) {
            SCOPED_TRACE(::testing::Message() << "q" << quality << " " << wanted.left << "," << wanted.top << " "
                                              << wanted.right << "," << wanted.bottom);
            int askedW = 0, askedH = 0;
            const ImageWindow w = ReadImageWindow(path, [&](int width, int height) {
                askedW = width;
                askedH = height;
                return wanted;
            });
            EXPECT_EQ(askedW, 301);
            EXPECT_EQ(askedH, 203);
            EXPECT_EQ(w.fullWidth, 301);
            EXPECT_EQ(w.fullHeight, 203);
            // Covers the wanted part inside the picture...
            EXPECT_LE(w.left, std::max(wanted.left, 0));
            EXPECT_LE(w.top, std::max(wanted.top, 0));
            EXPECT_GE(w.left + w.pixels.Width(), std::min(wanted.right, 301));
            EXPECT_GE(w.top + w.pixels.Height(), std::min(wanted.bottom, 203));
            // ... with the pixels of the whole decode there.
            const IntRect inside{std::max(wanted.left, 0), std::max(wanted.top, 0), std::min(wanted.right, 301),
                                 std::min(wanted.bottom, 203)};
            EXPECT_TRUE(CopyRect(w.pixels, {inside.left - w.left, inside.top - w.top, inside.right - w.left,
                                            inside.bottom - w.top}) == CopyRect(full, inside));
        }
    }
    // Turned by EXIF: read whole, upright.
    const std::string turned = dir.File("turned.jpg");
    WriteBytes(turned, WithOrientation(EncodeJpeg(picture, 90), 6, false));
    const ImageWindow w = ReadImageWindow(turned, [](int, int) { return IntRect{10, 10, 20, 20}; });
    EXPECT_EQ(w.left, 0);
    EXPECT_EQ(w.pixels.Width(), 203);
    EXPECT_EQ(w.fullWidth, 203);
    EXPECT_EQ(w.fullHeight, 301);
    EXPECT_TRUE(w.pixels == ReadImage(turned));

    // The same window from the bytes in memory; nothing for a turned JPEG or another type.
    const auto middle = [](int, int) { return IntRect{37, 21, 180, 150}; };
    const std::string bytes = EncodeJpeg(picture, 90);
    const std::optional<ImageWindow> inMemory = DecodeJpegWindow(bytes, "w.jpg", middle);
    ASSERT_TRUE(inMemory.has_value());
    const ImageWindow fromFile = ReadImageWindow(dir.File("w90.jpg"), middle);
    EXPECT_EQ(inMemory->left, fromFile.left);
    EXPECT_EQ(inMemory->top, fromFile.top);
    EXPECT_EQ(inMemory->fullWidth, 301);
    EXPECT_TRUE(inMemory->pixels == fromFile.pixels);
    EXPECT_FALSE(DecodeJpegWindow(WithOrientation(bytes, 6, false), "turned.jpg", middle).has_value());
    EXPECT_FALSE(DecodeJpegWindow(EncodeImage(picture, ImageFormat::Png), "w.png", middle).has_value());
}
