// Turning image files: lossless JPEG turns relative to the picture as shown, the
// re-encoded fallback, the other types in their own type, and failures that leave the
// file alone.
#include <gtest/gtest.h>
#include <png.h>

#include <vector>

#include "core/codecs/codec_test_util.h"
#include "core/codecs/exif.h"
#include "core/codecs/image_io.h"
#include "core/codecs/jpeg_transform.h"
#include "core/error.h"
#include "core/imaging/transform.h"

using namespace lixora;
using namespace lixora::testing;

namespace {

// An APP1 block holding an orientation tag (little-endian) and a second, unrelated tag
// (ImageDescription "cam"), put right after the SOI marker.
std::string WithOrientation(const std::string& jpeg, int orientation) {
    std::string tiff("II*\0\x08\0\0\0", 8);
    auto u16 = [&](uint32_t v) {
        tiff += char(v & 0xFF);
        tiff += char(v >> 8);
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    u16(2);
    u16(0x010E), u16(2), u32(4), tiff += std::string("cam\0", 4);  // ImageDescription
    u16(0x0112), u16(3), u32(1), u16(uint32_t(orientation)), u16(0);
    u32(0);
    const std::string payload = std::string("Exif\0\0", 6) + tiff;
    const size_t length = payload.size() + 2;
    const std::string marker = {char(0xFF), char(0xE1), char(length >> 8), char(length & 0xFF)};
    return jpeg.substr(0, 2) + marker + payload + jpeg.substr(2);
}

// Four flat quadrants with a gradient across: every turn and mirror looks different.
TBitmap32 Quadrants(int w, int h) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool right = x >= w / 2, bottom = y >= h / 2;
            const uint32_t base = right ? (bottom ? 0x2040C0u : 0x30B040u) : (bottom ? 0xE0E020u : 0xC03020u);
            b.Pixel(x, y) = 0xFF000000u | base | uint32_t(x * 40 / w);
        }
    return b;
}

TBitmap32 TurnedPicture(const TBitmap32& b, QuarterTurn turn) {
    switch (turn) {
        case QuarterTurn::Clockwise: return Rotate90Clockwise(b);
        case QuarterTurn::Anticlockwise: return Rotate90Anticlockwise(b);
        case QuarterTurn::Half: return Rotate180(b);
    }
    return b;
}

bool SamePixels(const TBitmap32& a, const TBitmap32& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::equal(a.Bits(), a.Bits() + a.PixelCount(), b.Bits());
}

// A 4 × 4 RGBA PNG, half of it transparent.
std::string PngWithAlpha() {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 4;
    image.height = 4;
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> rgba(4 * 4 * 4, 200);
    for (size_t i = 3; i < rgba.size() / 2; i += 4) rgba[i] = 0;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::string out(size, '\0');
    png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr);
    out.resize(size);
    return out;
}

double MeanChannelDifference(const TBitmap32& a, const TBitmap32& b) {
    double sum = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const TColor32 p = a.Pixel(x, y), q = b.Pixel(x, y);
            sum += std::abs(int(RedOf(p)) - int(RedOf(q))) + std::abs(int(GreenOf(p)) - int(GreenOf(q))) +
                   std::abs(int(BlueOf(p)) - int(BlueOf(q)));
        }
    return sum / (3.0 * a.PixelCount());
}

constexpr QuarterTurn kTurns[] = {QuarterTurn::Clockwise, QuarterTurn::Anticlockwise, QuarterTurn::Half};

}  // namespace

TEST(TurnImageFile, JpegTurnsLosslesslyAsShownForEveryOrientation) {
    TempDir dir;
    // 64 × 48 in 4:2:0: whole 16 × 16 blocks, so every transform is perfect.
    const std::string plain = EncodeJpeg(Quadrants(64, 48), 90);
    for (int orientation = 1; orientation <= 8; ++orientation)
        for (QuarterTurn turn : kTurns) {
            SCOPED_TRACE("orientation " + std::to_string(orientation) + ", turn " + std::to_string(int(turn)));
            const std::string path = dir.File("p.jpg");
            WriteBytes(path, WithOrientation(plain, orientation));
            const TBitmap32 shown = ReadImage(path);
            EXPECT_EQ(TurnImageFile(path, turn), TurnMethod::Lossless);
            const std::string after = ReadBytes(path);
            EXPECT_EQ(JpegExifOrientation(after), 1);
            EXPECT_NE(after.find(std::string("cam\0", 4)), std::string::npos) << "the EXIF block is kept";
            const TBitmap32 expected = TurnedPicture(shown, turn);
            const TBitmap32 turned = ReadImage(path);
            ASSERT_EQ(turned.Width(), expected.Width());
            ASSERT_EQ(turned.Height(), expected.Height());
            EXPECT_LE(MaxChannelDifference(turned, expected), 3);
        }
}

TEST(TurnImageFile, LosslessTurnsUndoExactly) {
    TempDir dir;
    const std::string path = dir.File("p.jpg");
    WriteBytes(path, EncodeJpeg(TestPattern(96, 64), 85));
    const TBitmap32 original = ReadImage(path);
    TurnImageFile(path, QuarterTurn::Clockwise);
    TurnImageFile(path, QuarterTurn::Anticlockwise);
    EXPECT_TRUE(SamePixels(ReadImage(path), original));
    for (int i = 0; i < 2; ++i) TurnImageFile(path, QuarterTurn::Half);
    for (int i = 0; i < 4; ++i) TurnImageFile(path, QuarterTurn::Clockwise);
    EXPECT_TRUE(SamePixels(ReadImage(path), original)) << "a re-encode would have changed the pixels";
}

TEST(TurnImageFile, JpegWithPartialEdgeBlocksIsReencodedAsShown) {
    TempDir dir;
    const std::string path = dir.File("odd.JPG");
    // 101 × 75 leaves partial blocks on both edges; orientation 6 shows it 75 × 101.
    WriteBytes(path, WithOrientation(EncodeJpeg(Quadrants(101, 75), 95), 6));
    const TBitmap32 shown = ReadImage(path);
    ASSERT_EQ(shown.Width(), 75);
    // Stored pixels turned by 180°: partial blocks would move to the other edges.
    EXPECT_EQ(TurnImageFile(path, QuarterTurn::Clockwise), TurnMethod::Reencoded);
    const std::string after = ReadBytes(path);
    EXPECT_EQ(DetectImageFormat(after), ImageFormat::Jpeg);
    EXPECT_EQ(JpegExifOrientation(after), 1);
    const TBitmap32 turned = ReadImage(path);
    ASSERT_EQ(turned.Width(), 101);
    ASSERT_EQ(turned.Height(), 75);
    // Chroma subsampling blurs the colour edges differently once turned: compare the
    // average difference, and the quadrants' middles closely.
    const TBitmap32 expected = TurnedPicture(shown, QuarterTurn::Clockwise);
    EXPECT_LE(MeanChannelDifference(turned, expected), 2.0);
    for (auto [x, y] : {std::pair{25, 18}, {75, 18}, {25, 56}, {75, 56}})
        EXPECT_TRUE(Near(turned.Pixel(x, y), expected.Pixel(x, y), 6)) << x << "," << y;
}

TEST(TurnImageFile, OtherTypesStayInTheirTypeWithExactPixels) {
    TempDir dir;
    const TBitmap32 picture = Opaque(TestPattern(37, 21));
    // The content decides the type: a PNG named .bmp stays a PNG.
    const std::pair<std::string, ImageFormat> cases[] = {
        {"a.png", ImageFormat::Png}, {"a.bmp", ImageFormat::Bmp}, {"a.tif", ImageFormat::Tiff}, {"png.bmp", ImageFormat::Png}};
    for (const auto& [name, format] : cases)
        for (QuarterTurn turn : kTurns) {
            SCOPED_TRACE(name + " turn " + std::to_string(int(turn)));
            const std::string path = dir.File(name);
            WriteBytes(path, EncodeImage(picture, format));
            EXPECT_EQ(TurnImageFile(path, turn), TurnMethod::Reencoded);
            EXPECT_EQ(DetectImageFormat(ReadBytes(path)), format);
            EXPECT_TRUE(SamePixels(ReadImage(path), TurnedPicture(picture, turn)));
        }
}

TEST(TurnImageFile, FailuresLeaveTheFileAsItWas) {
    TempDir dir;
    struct Case {
        std::string name;
        std::string bytes;
    };
    std::string truncated = EncodeJpeg(Quadrants(64, 48), 90);
    truncated.resize(truncated.size() / 3);
    const Case cases[] = {
        {"broken.jpg", truncated},
        {"text.jpg", "not a picture"},
        {"empty.png", ""},
        {"alpha.png", PngWithAlpha()},  // our PNG writer stores 24 bits: turning would lose it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        WriteBytes(path, c.bytes);
        try {
            TurnImageFile(path, QuarterTurn::Clockwise);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
            if (c.name == "alpha.png") EXPECT_NE(std::string(e.what()).find("прозрачность"), std::string::npos);
        }
        EXPECT_EQ(ReadBytes(path), c.bytes);
    }
    EXPECT_THROW(TurnImageFile(dir.File("missing.jpg"), QuarterTurn::Half), Error);
}
