// The bytes of written files as other programs read them: JPEG quantisation and EXIF
// tags, the BMP row layout, and a BMP reader case with very wide bit-field masks.
#include <gtest/gtest.h>

#include <vector>

#include "core/codecs/codec_test_util.h"
#include "core/codecs/image_io.h"

using namespace lixora;
using namespace lixora::testing;

namespace {

void PutLe(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}

}  // namespace

TEST(WrittenLayout, JpegAtQuality100HasUnitQuantisationAndTheExifTagsReadersRequire) {
    const std::string jpg = EncodeImage(TestPattern(33, 17), ImageFormat::Jpeg, 100);
    int tables = 0;
    std::string exif;
    for (size_t at = 2; at + 4 <= jpg.size() && uint8_t(jpg[at]) == 0xFF;) {
        const int marker = uint8_t(jpg[at + 1]);
        const size_t length = Be16At(jpg, at + 2);
        const std::string payload = jpg.substr(at + 4, length - 2);
        if (marker == 0xDB) {  // DQT: one or more tables of 64 entries, 8 or 16 bits each
            for (size_t p = 0; p < payload.size();) {
                const bool wide = (uint8_t(payload[p]) >> 4) != 0;
                for (int i = 0; i < 64; ++i)
                    EXPECT_EQ(wide ? Be16At(payload, p + 1 + 2 * i) : uint8_t(payload[p + 1 + i]), 1u)
                        << "table " << tables << " entry " << i;
                p += 1 + 64 * (wide ? 2 : 1);
                ++tables;
            }
        }
        if (marker == 0xE1 && payload.compare(0, 6, std::string("Exif\0\0", 6)) == 0) exif = payload.substr(6);
        if (marker == 0xDA) break;
        at += 2 + length;
    }
    EXPECT_EQ(tables, 2);  // luminance and chrominance
    ASSERT_FALSE(exif.empty());
    // IFD0: tags in ascending order, YCbCrPositioning present (required for a YCbCr picture).
    const size_t ifd0 = Le32At(exif, 4);
    const uint32_t count = Le16At(exif, ifd0);
    uint32_t previous = 0, positioning = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t tag = Le16At(exif, ifd0 + 2 + 12 * i);
        EXPECT_GT(tag, previous);
        previous = tag;
        if (tag == 0x0213) positioning = Le16At(exif, ifd0 + 2 + 12 * i + 8);
    }
    EXPECT_EQ(positioning, 1u);
}

TEST(WrittenLayout, BmpRowsGoBottomUpPaddedToFourBytes) {
    // 5 pixels of 3 bytes: 15 bytes a row, one zero byte of padding.
    TBitmap32 image(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) image.Pixel(x, y) = Color32(10 * x + 1, 50 * y + 2, 200 + x + y, 0x40);
    const std::string bmp = EncodeImage(image, ImageFormat::Bmp);
    ASSERT_EQ(bmp.size(), 54u + 3 * 16);
    EXPECT_EQ(Le32At(bmp, 2), bmp.size());
    EXPECT_EQ(Le32At(bmp, 10), 54u);
    EXPECT_EQ(Le32At(bmp, 14), 40u);
    EXPECT_EQ(Le32At(bmp, 22), 3u);  // positive height: bottom-up
    EXPECT_EQ(Le32At(bmp, 30), 0u);  // no compression
    EXPECT_EQ(Le32At(bmp, 34), 48u);
    for (int row = 0; row < 3; ++row) {
        const int y = 2 - row;
        const size_t start = 54 + 16 * size_t(row);
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(uint8_t(bmp[start + 3 * x]), BlueOf(image.Pixel(x, y)));
            EXPECT_EQ(uint8_t(bmp[start + 3 * x + 1]), GreenOf(image.Pixel(x, y)));
            EXPECT_EQ(uint8_t(bmp[start + 3 * x + 2]), RedOf(image.Pixel(x, y)));
        }
        EXPECT_EQ(bmp[start + 15], '\0');
    }
}

TEST(BmpReader, BitFieldMasksWiderThan24BitsScaleWithoutOverflow) {
    // 32-bit BI_BITFIELDS: red takes 28 bits, green 2, blue 2.
    std::string bmp = "BM";
    PutLe(bmp, 14 + 40 + 12 + 8, 4);
    PutLe(bmp, 0, 4);
    PutLe(bmp, 14 + 40 + 12, 4);
    for (uint32_t v : {40u, 2u, 1u}) PutLe(bmp, v, 4);
    PutLe(bmp, 1, 2);
    PutLe(bmp, 32, 2);
    PutLe(bmp, 3, 4);  // BI_BITFIELDS
    for (int i = 0; i < 5; ++i) PutLe(bmp, 0, 4);
    for (uint32_t mask : {0xFFFFFFF0u, 0x0000000Cu, 0x00000003u}) PutLe(bmp, mask, 4);
    for (uint32_t v : {0xFFFFFFF0u, 0x8000000Fu}) PutLe(bmp, v, 4);
    const TBitmap32 image = DecodeImage(bmp, "masks.bmp");
    ASSERT_EQ(image.Width(), 2);
    EXPECT_EQ(image.Pixel(0, 0), Color32(255, 0, 0));
    EXPECT_EQ(image.Pixel(1, 0), Color32(128, 255, 255));
}
