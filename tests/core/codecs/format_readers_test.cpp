// Files written by other programs: PSD composites, BMP of every depth, PNG of every
// colour type. The files are built here, byte by byte (PNG through libpng).
#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>

#include <vector>

#include "core/codecs/codec_test_util.h"
#include "core/codecs/image_io.h"
#include "core/error.h"

using namespace lixora;
using namespace lixora::testing;

namespace {

using Plane = std::vector<uint8_t>;

void AppendBe(std::string& s, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) s += char((v >> (8 * i)) & 0xFF);
}
void AppendLe(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
}

// PackBits with runs and literals.
std::string PackBits(const uint8_t* row, size_t n) {
    std::string out;
    size_t i = 0;
    while (i < n) {
        size_t run = 1;
        while (i + run < n && run < 128 && row[i + run] == row[i]) ++run;
        if (run >= 2) {
            out += char(257 - run);
            out += char(row[i]);
            i += run;
        } else {
            size_t lit = 1;
            while (i + lit < n && lit < 128 && !(i + lit + 1 < n && row[i + lit] == row[i + lit + 1])) ++lit;
            out += char(lit - 1);
            out.append(reinterpret_cast<const char*>(row + i), lit);
            i += lit;
        }
    }
    return out;
}

// A PSD (version 1) with the given channel planes as its composite, 8 or 16 bits.
std::string BuildPsd(int mode, int width, int height, const std::vector<Plane>& planes, bool rle, int depth = 8) {
    std::string psd = "8BPS";
    AppendBe(psd, 1, 2);
    psd.append(6, '\0');
    AppendBe(psd, uint32_t(planes.size()), 2);
    AppendBe(psd, height, 4);
    AppendBe(psd, width, 4);
    AppendBe(psd, depth, 2);
    AppendBe(psd, mode, 2);
    AppendBe(psd, 0, 4);                 // colour mode data
    AppendBe(psd, 6, 4);                 // image resources: some bytes to skip
    psd += "8BIMxx";
    AppendBe(psd, 4, 4);                 // layer and mask information
    psd += "abcd";
    AppendBe(psd, rle ? 1 : 0, 2);
    const int bytes = depth / 8;
    std::vector<std::string> rows;
    for (const Plane& p : planes)
        for (int y = 0; y < height; ++y) {
            std::string row;
            for (int x = 0; x < width; ++x) AppendBe(row, bytes == 1 ? p[y * width + x] : p[y * width + x] * 257u, bytes);
            rows.push_back(rle ? PackBits(reinterpret_cast<const uint8_t*>(row.data()), row.size()) : row);
        }
    if (rle)
        for (const auto& r : rows) AppendBe(psd, uint32_t(r.size()), 2);
    for (const auto& r : rows) psd += r;
    return psd;
}

Plane MakePlane(int w, int h, int salt) {
    Plane p(size_t(w) * h);
    for (int i = 0; i < w * h; ++i) p[i] = uint8_t(i < w * h / 2 ? 40 + salt : (i * 37 + salt * 11) & 0xFF);  // runs, then noise
    return p;
}

}  // namespace

TEST(PsdReader, CompositeOfRgbGreyWithAndWithoutAlpha) {
    const int w = 13, h = 5;
    const Plane r = MakePlane(w, h, 1), g = MakePlane(w, h, 2), b = MakePlane(w, h, 3), a = MakePlane(w, h, 4);
    struct Case {
        const char* name;
        int mode;
        std::vector<Plane> planes;
        bool rle;
        int depth;
    };
    const Case cases[] = {
        {"rgb raw", 3, {r, g, b}, false, 8},
        {"rgb rle with alpha", 3, {r, g, b, a}, true, 8},
        {"rgb 16-bit rle", 3, {r, g, b}, true, 16},
        {"grey raw", 1, {r}, false, 8},
        {"grey rle with alpha", 1, {r, a}, true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TBitmap32 image = DecodeImage(BuildPsd(c.mode, w, h, c.planes, c.rle, c.depth), "t.psd");
        ASSERT_EQ(image.Width(), w);
        ASSERT_EQ(image.Height(), h);
        const bool grey = c.mode == 1;
        const bool alpha = c.planes.size() == (grey ? 2u : 4u);
        for (int i = 0; i < w * h; ++i) {
            const TColor32 expected = grey ? Color32(r[i], r[i], r[i], alpha ? a[i] : 255)
                                           : Color32(r[i], g[i], b[i], alpha ? a[i] : 255);
            ASSERT_EQ(image.Bits()[i], expected) << "pixel " << i;
        }
    }
    // Damaged PackBits data and an unsupported mode (CMYK) are errors, not pictures.
    std::string bad = BuildPsd(3, w, h, {r, g, b}, true);
    bad.resize(bad.size() - 3);
    EXPECT_THROW(DecodeImage(bad, "bad.psd"), Error);
    EXPECT_THROW(DecodeImage(BuildPsd(4, w, h, {r, g, b, a}, false), "cmyk.psd"), Error);
}

namespace {

// A BMP of `bpp` bits from palette indices (bpp <= 8) or colours.
std::string BuildBmp(int bpp, int width, int height, bool topDown, const std::vector<TColor32>& palette,
                     const std::vector<uint32_t>& values) {
    const size_t stride = ((size_t(width) * bpp + 31) / 32) * 4;
    std::string pixels(stride * height, '\0');
    for (int row = 0; row < height; ++row) {
        const int y = topDown ? row : height - 1 - row;
        char* dst = pixels.data() + stride * row;
        for (int x = 0; x < width; ++x) {
            const uint32_t v = values[size_t(y) * width + x];
            if (bpp <= 8) {
                const int perByte = 8 / bpp, shift = (perByte - 1 - x % perByte) * bpp;
                dst[x / perByte] = char(uint8_t(dst[x / perByte]) | (v << shift));
            } else {
                for (int k = 0; k < bpp / 8; ++k) dst[x * (bpp / 8) + k] = char((v >> (8 * k)) & 0xFF);
            }
        }
    }
    std::string bmp = "BM";
    const size_t offset = 14 + 40 + palette.size() * 4;
    AppendLe(bmp, uint32_t(offset + pixels.size()), 4);
    AppendLe(bmp, 0, 4);
    AppendLe(bmp, uint32_t(offset), 4);
    AppendLe(bmp, 40, 4);
    AppendLe(bmp, uint32_t(width), 4);
    AppendLe(bmp, uint32_t(topDown ? -height : height), 4);
    AppendLe(bmp, 1, 2);
    AppendLe(bmp, bpp, 2);
    AppendLe(bmp, 0, 4);
    AppendLe(bmp, uint32_t(pixels.size()), 4);
    AppendLe(bmp, 2835, 4);
    AppendLe(bmp, 2835, 4);
    AppendLe(bmp, uint32_t(palette.size()), 4);
    AppendLe(bmp, 0, 4);
    for (TColor32 c : palette) AppendLe(bmp, c & 0xFFFFFF, 4);
    return bmp + pixels;
}

}  // namespace

TEST(BmpReader, EveryDepthBothRowOrders) {
    const int w = 11, h = 3;
    std::vector<TColor32> palette;
    for (int i = 0; i < 256; ++i) palette.push_back(Color32(i, 255 - i, (i * 7) & 0xFF));
    for (int bpp : {1, 4, 8, 24, 32})
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(std::to_string(bpp) + (topDown ? " top-down" : " bottom-up"));
            std::vector<uint32_t> values(size_t(w) * h);
            std::vector<TColor32> expected(values.size());
            const std::vector<TColor32> pal(palette.begin(), palette.begin() + (bpp <= 8 ? (1 << bpp) : 0));
            for (size_t i = 0; i < values.size(); ++i) {
                if (bpp <= 8) {
                    values[i] = uint32_t(i * 5 + 1) % (1u << bpp);
                    expected[i] = pal[values[i]];
                } else {
                    values[i] = Color32(uint32_t(i * 20), uint32_t(255 - i * 3), uint32_t(i * 9 % 256), 0) & 0xFFFFFF;
                    expected[i] = values[i] | 0xFF000000u;  // 32-bit with an all-zero fourth byte: opaque
                }
            }
            const TBitmap32 image = DecodeImage(BuildBmp(bpp, w, h, topDown, pal, values), "t.bmp");
            ASSERT_EQ(image.Width(), w);
            ASSERT_EQ(image.Height(), h);
            for (size_t i = 0; i < values.size(); ++i) ASSERT_EQ(image.Bits()[i], expected[i]) << "pixel " << i;
        }
    // 32-bit with alpha in the fourth byte keeps it.
    const TBitmap32 alpha = DecodeImage(BuildBmp(32, 2, 1, false, {}, {0x80112233u, 0xFF445566u}), "a.bmp");
    EXPECT_EQ(alpha.Pixel(0, 0), 0x80112233u);
    EXPECT_EQ(alpha.Pixel(1, 0), 0xFF445566u);
}

TEST(BmpReader, Rle8) {
    // 4 × 2, bottom row first: 3 × index 1, 1 × index 2, end of line, 4 × index 3, end of picture.
    const std::string data("\x03\x01\x01\x02\x00\x00\x04\x03\x00\x01", 10);
    std::vector<TColor32> palette = {clBlack32, clRed32, clBlue32, clWhite32};
    std::string bmp = BuildBmp(8, 4, 2, false, palette, std::vector<uint32_t>(8, 0));
    bmp.resize(14 + 40 + 4 * 4);
    bmp[30] = 1;  // BI_RLE8
    bmp += data;
    const TBitmap32 image = DecodeImage(bmp, "rle.bmp");
    EXPECT_EQ(image.Pixel(0, 1), clRed32);
    EXPECT_EQ(image.Pixel(2, 1), clRed32);
    EXPECT_EQ(image.Pixel(3, 1), clBlue32);
    EXPECT_EQ(image.Pixel(0, 0), clWhite32);
    EXPECT_EQ(image.Pixel(3, 0), clWhite32);
}

namespace {

struct PngCase {
    const char* name;
    int colorType;
    int depth;
    bool interlaced;
    bool transparentIndex1;  // tRNS: palette index 1 (or grey level 1) fully transparent
};

// Writes a 9 × 7 PNG whose sample at (x, y) is (x + 3·y + channel) mod 2^depth.
std::string BuildPng(const PngCase& c, std::vector<TColor32>& expected) {
    const int w = 9, h = 7;
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out, [](png_structp p, png_bytep d, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(d), n);
        },
        nullptr);
    png_set_IHDR(png, info, w, h, c.depth, c.colorType, c.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const int maxValue = (1 << c.depth) - 1;
    std::vector<png_color> palette;
    if (c.colorType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i <= maxValue; ++i)
            palette.push_back({png_byte(i * 16), png_byte(255 - i * 16), png_byte(i * 5)});
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    }
    png_byte trans[2] = {255, 0};
    png_color_16 transGrey{};
    transGrey.gray = 1;
    if (c.transparentIndex1 && c.colorType == PNG_COLOR_TYPE_PALETTE) png_set_tRNS(png, info, trans, 2, nullptr);
    if (c.transparentIndex1 && c.colorType == PNG_COLOR_TYPE_GRAY) png_set_tRNS(png, info, nullptr, 0, &transGrey);
    png_write_info(png, info);

    const int channels = png_get_channels(png, info);
    const int rowBytes = int(png_get_rowbytes(png, info));
    std::vector<std::vector<png_byte>> rows(h, std::vector<png_byte>(rowBytes));
    auto to8 = [&](int v) { return uint32_t((v * 255 + maxValue / 2) / maxValue); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int s[4];
            for (int ch = 0; ch < channels; ++ch) {
                s[ch] = (x + 3 * y + ch) & maxValue;
                if (c.depth == 16) s[ch] = (s[ch] * 997) & 0xFFFF;  // busy low and high bytes
                if (c.depth >= 8) {
                    for (int k = 0; k < c.depth / 8; ++k)
                        rows[y][(x * channels + ch) * (c.depth / 8) + k] = png_byte(s[ch] >> (8 * (c.depth / 8 - 1 - k)));
                } else {
                    const int perByte = 8 / c.depth, shift = (perByte - 1 - x % perByte) * c.depth;
                    rows[y][x / perByte] |= png_byte(s[ch] << shift);
                }
            }
            TColor32 e;
            switch (c.colorType) {
                case PNG_COLOR_TYPE_PALETTE:
                    e = Color32(palette[s[0]].red, palette[s[0]].green, palette[s[0]].blue,
                                c.transparentIndex1 && s[0] == 1 ? 0 : 255);
                    break;
                case PNG_COLOR_TYPE_GRAY:
                    e = Color32(to8(s[0]), to8(s[0]), to8(s[0]), c.transparentIndex1 && s[0] == 1 ? 0 : 255);
                    break;
                case PNG_COLOR_TYPE_GRAY_ALPHA: e = Color32(to8(s[0]), to8(s[0]), to8(s[0]), to8(s[1])); break;
                case PNG_COLOR_TYPE_RGB: e = Color32(to8(s[0]), to8(s[1]), to8(s[2])); break;
                default: e = Color32(to8(s[0]), to8(s[1]), to8(s[2]), to8(s[3])); break;
            }
            expected.push_back(e);
        }
    std::vector<png_bytep> pointers;
    for (auto& r : rows) pointers.push_back(r.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace

TEST(PngReader, EveryColourTypeAndDepthBecomes8BitArgb) {
    const PngCase cases[] = {
        {"grey 1", PNG_COLOR_TYPE_GRAY, 1, false, false},
        {"grey 2 interlaced", PNG_COLOR_TYPE_GRAY, 2, true, false},
        {"grey 4 with tRNS", PNG_COLOR_TYPE_GRAY, 4, false, true},
        {"grey 16", PNG_COLOR_TYPE_GRAY, 16, false, false},
        {"palette 2 with tRNS", PNG_COLOR_TYPE_PALETTE, 2, false, true},
        {"palette 4 interlaced", PNG_COLOR_TYPE_PALETTE, 4, true, false},
        {"grey-alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {"rgb 8 interlaced", PNG_COLOR_TYPE_RGB, 8, true, false},
        {"rgb 16", PNG_COLOR_TYPE_RGB, 16, false, false},
        {"rgba 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false},
        {"rgba 16", PNG_COLOR_TYPE_RGB_ALPHA, 16, true, false},
    };
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TColor32> expected;
        const std::string bytes = BuildPng(c, expected);
        const TBitmap32 image = DecodeImage(bytes, "t.png");
        ASSERT_EQ(image.Width(), 9);
        ASSERT_EQ(image.Height(), 7);
        for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(image.Bits()[i], expected[i]) << "pixel " << i;
    }
}

TEST(TiffReader, GreyAndUnassociatedAlphaFromOtherWriters) {
    TempDir dir;
    struct Case {
        const char* name;
        int samples;
    };
    for (const Case c : {Case{"grey.tif", 1}, Case{"rgba.tif", 4}}) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        const int w = 6, h = 3;
        TIFF* tif = TIFFOpen(path.c_str(), "w");
        ASSERT_NE(tif, nullptr);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, c.samples);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, c.samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        if (c.samples == 4) {
            uint16_t extra = EXTRASAMPLE_UNASSALPHA;
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
        }
        std::vector<TColor32> expected;
        for (int y = 0; y < h; ++y) {
            std::vector<uint8_t> row;
            for (int x = 0; x < w; ++x) {
                // Faint alpha too: its colour must survive as stored.
                const uint8_t v = uint8_t(x * 40 + y * 5), a = uint8_t(y == 0 ? 255 : y == 1 ? 3 : 130);
                if (c.samples == 1) {
                    row.push_back(v);
                    expected.push_back(Color32(v, v, v));
                } else {
                    row.insert(row.end(), {v, uint8_t(255 - v), 77, a});
                    expected.push_back(Color32(v, 255 - v, 77, a));
                }
            }
            TIFFWriteScanline(tif, row.data(), y, 0);
        }
        TIFFClose(tif);
        const TBitmap32 image = ReadImage(path);
        ASSERT_EQ(image.Width(), w);
        ASSERT_EQ(image.Height(), h);
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(image.Bits()[i], expected[i]) << i;  // unassociated alpha: colour kept exactly
        }
    }
}

TEST(TiffReader, OrientationTagTurnsThePictureUprightIncludingQuarterTurns) {
    TempDir dir;
    const int w = 3, h = 2;  // stored size; pixel value = 10 * stored x + stored y
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const std::string path = dir.File("o" + std::to_string(orientation) + ".tif");
        TIFF* tif = TIFFOpen(path.c_str(), "w");
        ASSERT_NE(tif, nullptr);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tif, TIFFTAG_ORIENTATION, orientation);
        for (int y = 0; y < h; ++y) {
            uint8_t row[w];
            for (int x = 0; x < w; ++x) row[x] = uint8_t(10 * x + y);
            TIFFWriteScanline(tif, row, y, 0);
        }
        TIFFClose(tif);
        const bool swap = orientation >= 5;
        const TBitmap32 image = ReadImage(path);
        const ImageInfo info = ReadImageInfo(path);
        ASSERT_EQ(image.Width(), swap ? h : w);
        ASSERT_EQ(image.Height(), swap ? w : h);
        EXPECT_EQ(info.width, image.Width());
        EXPECT_EQ(info.height, image.Height());
        for (int sy = 0; sy < h; ++sy)
            for (int sx = 0; sx < w; ++sx) {
                // Where stored pixel (sx, sy) is seen, by the tag's definition.
                const int ux[9] = {0, sx, w - 1 - sx, w - 1 - sx, sx, sy, h - 1 - sy, h - 1 - sy, sy};
                const int uy[9] = {0, sy, sy, h - 1 - sy, h - 1 - sy, sx, sx, w - 1 - sx, w - 1 - sx};
                const uint32_t v = uint32_t(10 * sx + sy);
                EXPECT_EQ(image.Pixel(ux[orientation], uy[orientation]), Color32(v, v, v)) << sx << "," << sy;
            }
    }
}
