// Writes the seed corpus of every fuzz target: small valid files of the kinds each
// reader knows (colour types, depths, compressions, byte orders, encodings), so the
// fuzzer starts from the readers' main roads instead of finding the magic numbers.
// Usage: fuzz_make_seeds OUTPUT_DIR   (one sub-folder per target)
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include "core/codecs/exif.h"
#include "core/codecs/image_io.h"
#include "core/storage/text_encoding.h"

using namespace lixora;

namespace {

// The output root, set by main from its argument; Put writes under it, so it must be set before
// any Make*Seeds call.
std::string g_out;

// Creates the target's folder and any parents, then writes the bytes in binary as one file,
// replacing a file of the same name.
void Put(const std::string& target, const std::string& name, const std::string& bytes) {
    const std::string dir = g_out + "/" + target;
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/" + name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A small picture with some structure: gradients, an edge and a few alpha levels.
TBitmap32 Picture(int width, int height) {
    // Channel values for a width of 8: the first component is x * 255 / 7, so 0 at x 0 and 255 at
    // x 7; the third is 200 for x 5..7. std::max(1, …) keeps a width or height of 1 from dividing
    // by zero. The fourth component is 128 in rows above height / 3 and 255 below.
    TBitmap32 image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.Pixel(x, y) = Color32((x * 255) / std::max(1, width - 1), (y * 255) / std::max(1, height - 1),
                                        x > width / 2 ? 200 : 40, y < height / 3 ? 128 : 255);
    return image;
}

// Appends the low 16 bits of v, low byte first: 0x1234 gives 0x34, then 0x12.
void Le16(std::string& s, uint32_t v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
// Two Le16 halves, low half first: 0x11223344 gives 44 33 22 11.
void Le32(std::string& s, uint32_t v) {
    Le16(s, v & 0xFFFF);
    Le16(s, v >> 16);
}
// High byte first: 0x1234 gives 0x12, then 0x34.
void Be16(std::string& s, uint32_t v) {
    s += char((v >> 8) & 0xFF);
    s += char(v & 0xFF);
}
void Be32(std::string& s, uint32_t v) {
    Be16(s, v >> 16);
    Be16(s, v & 0xFFFF);
}

// ---- JPEG ---------------------------------------------------------------------------

struct JpegKind {
    // Passed to libjpeg as the input colour space and samples per pixel, so the two must agree,
    // such as JCS_GRAYSCALE with 1 or JCS_CMYK with 4.
    J_COLOR_SPACE space = JCS_RGB;
    int components = 3;
    bool progressive = false;
    bool arithmetic = false;
    // libjpeg's restart interval in MCUs; 0 writes no restart markers.
    int restart = 0;
    int quality = 75;
    bool adobe = false;
};

// Encodes into memory through jpeg_mem_dest. libjpeg allocates the buffer, which is copied into
// the string and then released with std::free. The error manager is libjpeg's standard one, so a
// libjpeg error ends the whole process.
std::string Jpeg(const JpegKind& kind, int width, int height, const std::string& app1 = {}) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = kind.components;
    cinfo.in_color_space = kind.space;
    // Must follow in_color_space, because jpeg_set_defaults reads it to choose the stored colour
    // space. The settings after it must follow it, or they would be reset.
    jpeg_set_defaults(&cinfo);
    // TRUE keeps the quantisation tables within baseline limits.
    jpeg_set_quality(&cinfo, kind.quality, TRUE);
    if (kind.progressive) jpeg_simple_progression(&cinfo);
    cinfo.arith_code = kind.arithmetic ? TRUE : FALSE;
    cinfo.restart_interval = kind.restart;
    if (kind.adobe) cinfo.write_Adobe_marker = TRUE;
    // libjpeg accepts markers only between jpeg_start_compress and the first scanline, so the APP1
    // block is written here.
    jpeg_start_compress(&cinfo, TRUE);
    if (!app1.empty())
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(app1.data()), app1.size());
    // One row buffer, refilled for each scanline.
    std::vector<JSAMPLE> row(size_t(width) * kind.components);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Each sample is (x * 37 + row * 11 + c * 80) & 0xFF; for example, x 2, row 1, component 1
        // gives 74 + 11 + 80 = 165.
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < kind.components; ++c)
                row[size_t(x) * kind.components + c] = JSAMPLE((x * 37 + cinfo.next_scanline * 11 + c * 80) & 0xFF);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return out;
}

// Builds an EXIF block with the program's BuildExifBlock from a small encoded JPEG, then
// overwrites the two-byte orientation field in the block's own byte order: little-endian puts the
// value first and 0 after it, big-endian the reverse. If no field is found, the block is returned
// unchanged. The value must fit in one byte; callers pass 6.
std::string ExifWithOrientation(int orientation) {
    std::string exif = BuildExifBlock(EncodeJpeg(Picture(8, 6), 50));
    if (const auto field = FindExifOrientationField(exif)) {
        exif[field->offset] = char(field->littleEndian ? orientation : 0);
        exif[field->offset + 1] = char(field->littleEndian ? 0 : orientation);
    }
    return exif;
}

// A minimal big-endian EXIF block: IFD0 with the orientation only.
std::string BigEndianExif(int orientation) {
    // The length argument is needed because the literal's NUL bytes would otherwise end the string
    // after "Exif".
    std::string s("Exif\0\0", 6);
    // A TIFF header: "MM" for big-endian, 42, and IFD0 at offset 8 counted from the "MM".
    s += "MM";
    Be16(s, 42);
    Be32(s, 8);
    Be16(s, 1);                       // one entry
    Be16(s, 0x0112);                  // Orientation
    Be16(s, 3);                       // SHORT
    Be32(s, 1);
    // A SHORT sits left-justified in the four-byte value field, so the value is followed by two
    // zero bytes.
    Be16(s, uint32_t(orientation));
    Be16(s, 0);
    Be32(s, 0);                       // no next IFD
    return s;
}

// Also writes the exif target's seeds, which reuse the EXIF builders above.
void MakeJpegSeeds() {
    JpegKind rgb;
    // Default kind: RGB, 3 components, quality 75. 33 × 17 leaves partly filled blocks at the
    // right and bottom edges.
    Put("jpeg", "baseline_420.jpg", Jpeg(rgb, 33, 17));
    Put("jpeg", "saved_result.jpg", EncodeJpeg(Picture(24, 32), 100, true));
    // Aggregate initialisation sets only the space and the count; the other fields keep their
    // defaults.
    JpegKind gray{JCS_GRAYSCALE, 1};
    Put("jpeg", "gray.jpg", Jpeg(gray, 20, 13));
    JpegKind progressive = rgb;
    progressive.progressive = true;
    Put("jpeg", "progressive.jpg", Jpeg(progressive, 40, 24));
    JpegKind arith = rgb;
    arith.arithmetic = true;
    Put("jpeg", "arithmetic.jpg", Jpeg(arith, 16, 16));
    JpegKind restart = rgb;
    // A restart marker after every MCU.
    restart.restart = 1;
    Put("jpeg", "restart.jpg", Jpeg(restart, 48, 16));
    JpegKind cmyk{JCS_CMYK, 4};
    cmyk.adobe = true;
    Put("jpeg", "cmyk_adobe.jpg", Jpeg(cmyk, 16, 12));
    // The same CMYK input without the Adobe marker.
    JpegKind ycck{JCS_CMYK, 4};
    Put("jpeg", "cmyk.jpg", Jpeg(ycck, 9, 7));
    // Orientation in a little-endian block from the program's builder and, below, in hand-made
    // big-endian blocks, one of them on a greyscale picture.
    Put("jpeg", "exif_orientation6.jpg", Jpeg(rgb, 20, 10, ExifWithOrientation(6)));
    Put("jpeg", "exif_orientation3_be.jpg", Jpeg(rgb, 12, 8, BigEndianExif(3)));
    Put("jpeg", "exif_orientation8_be.jpg", Jpeg(gray, 8, 16, BigEndianExif(8)));

    // Bare EXIF blocks, the input the exif target parses.
    Put("exif", "saved_result.exif", BuildExifBlock(EncodeJpeg(Picture(16, 12), 60)));
    Put("exif", "orientation6.exif", ExifWithOrientation(6));
    Put("exif", "big_endian.exif", BigEndianExif(5));
}

// ---- PNG ----------------------------------------------------------------------------

struct PngKind {
    int colorType = PNG_COLOR_TYPE_RGB;
    int depth = 8;
    bool interlace = false;
    bool trns = false;
};

// libpng's write callback: appends each chunk to the std::string given as the io pointer in
// png_set_write_fn. PngFlush has nothing to flush.
void PngWrite(png_structp png, png_bytep data, png_size_t n) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), n);
}
void PngFlush(png_structp) {}

std::string Png(const PngKind& kind, int width, int height) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    png_set_IHDR(png, info, width, height, kind.depth, kind.colorType,
                 kind.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Sixteen colours; 4-bit indices cannot exceed 15, and 8-bit rows are masked below so every
    // index stays within the palette.
    if (kind.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[16];
        for (int i = 0; i < 16; ++i) palette[i] = {png_byte(i * 16), png_byte(255 - i * 16), png_byte(i * 7)};
        png_set_PLTE(png, info, palette, 16);
    }
    // libpng takes the four alpha values for a palette image (for its first four entries) and the
    // key colour for grey or RGB, each from this same call.
    if (kind.trns) {
        png_byte alpha[4] = {0, 80, 160, 255};
        png_color_16 key{};
        key.gray = 1;
        key.red = 1;
        key.green = 2;
        key.blue = 3;
        png_set_tRNS(png, info, alpha, 4, &key);
    }
    // Gives the file a pHYs chunk, so the reader's resolution path is reached.
    png_set_pHYs(png, info, 11811, 11811, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    // Samples per pixel from the colour type: 3 for RGB, 4 for RGBA, 2 for grey with alpha, 1 for
    // grey or palette.
    const int channels = png_get_channels(png, info);
    // Bits rounded up to whole bytes: 1-bit grey 17 wide is 17 bits, so 3 bytes; 16-bit RGB 5 wide
    // is 240 bits, so 30 bytes.
    const size_t rowBytes = (size_t(width) * channels * kind.depth + 7) / 8;
    std::vector<png_byte> row(rowBytes);
    // For Adam7 libpng returns 7, and every full row is written in each pass while libpng keeps
    // that pass's pixels.
    const int passes = kind.interlace ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y) {
            for (size_t i = 0; i < rowBytes; ++i) row[i] = png_byte((i * 29 + y * 13) & 0xFF);
            if (kind.colorType == PNG_COLOR_TYPE_PALETTE && kind.depth == 8)
                for (auto& b : row) b &= 0x0F;
            png_write_row(png, row.data());
        }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

void MakePngSeeds() {
    Put("png", "rgb8.png", Png({PNG_COLOR_TYPE_RGB, 8}, 13, 9));
    // Fields left out of the braces keep their defaults: no interlace, no tRNS.
    Put("png", "rgba8.png", Png({PNG_COLOR_TYPE_RGBA, 8}, 10, 7));
    Put("png", "rgb16.png", Png({PNG_COLOR_TYPE_RGB, 16}, 5, 4));
    Put("png", "rgba16_interlaced.png", Png({PNG_COLOR_TYPE_RGBA, 16, true}, 9, 9));
    Put("png", "gray1.png", Png({PNG_COLOR_TYPE_GRAY, 1}, 17, 5));
    Put("png", "gray4_trns.png", Png({PNG_COLOR_TYPE_GRAY, 4, false, true}, 7, 3));
    Put("png", "gray8_interlaced.png", Png({PNG_COLOR_TYPE_GRAY, 8, true}, 11, 10));
    Put("png", "gray16.png", Png({PNG_COLOR_TYPE_GRAY, 16}, 4, 4));
    Put("png", "gray_alpha8.png", Png({PNG_COLOR_TYPE_GRAY_ALPHA, 8}, 6, 5));
    Put("png", "palette4.png", Png({PNG_COLOR_TYPE_PALETTE, 4}, 9, 6));
    Put("png", "palette8_trns.png", Png({PNG_COLOR_TYPE_PALETTE, 8, false, true}, 8, 8));
    Put("png", "rgb8_trns.png", Png({PNG_COLOR_TYPE_RGB, 8, false, true}, 4, 4));
    Put("png", "saved_result.png", EncodeImage(Picture(12, 10), ImageFormat::Png));
}

// ---- TIFF ---------------------------------------------------------------------------

struct TiffKind {
    int samples = 3;
    int bits = 8;
    int photometric = PHOTOMETRIC_RGB;
    int compression = COMPRESSION_NONE;
    int predictor = 0;
    bool tiled = false;
    int orientation = ORIENTATION_TOPLEFT;
    int extra = -1;  // EXTRASAMPLE_* of a fourth sample
    bool bigEndian = false;
    bool planar = false;
};

// libtiff writes to a named file, so the picture goes to a temporary file, is read back into
// memory, and the file is removed. The result is empty if the temporary file cannot be made.
std::string Tiff(const TiffKind& kind, int width, int height) {
    char name[] = "/tmp/lixora-seed-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return {};
    close(fd);
    // "b" writes big-endian, "l" little-endian.
    TIFF* t = TIFFOpen(name, kind.bigEndian ? "wb" : "wl");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, kind.bits);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, kind.samples);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, kind.photometric);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, kind.planar ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, kind.compression);
    TIFFSetField(t, TIFFTAG_ORIENTATION, kind.orientation);
    if (kind.predictor) TIFFSetField(t, TIFFTAG_PREDICTOR, kind.predictor);
    // One extra sample, the fourth, described by the kind's EXTRASAMPLE_* value.
    if (kind.extra >= 0) {
        uint16_t kinds[1] = {uint16_t(kind.extra)};
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, kinds);
    }
    // A colour map of 1 << bits entries per channel: 16 for 4 bits, where the largest red value is
    // 15 × 4000 = 60000, within 16 bits.
    if (kind.photometric == PHOTOMETRIC_PALETTE) {
        std::vector<uint16_t> r(size_t(1) << kind.bits), g(r.size()), b(r.size());
        for (size_t i = 0; i < r.size(); ++i) {
            r[i] = uint16_t(i * 4000);
            g[i] = uint16_t(65535 - i * 3000);
            b[i] = uint16_t(i * 1000);
        }
        TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    }
    // JPEGCOLORMODE_RGB lets libtiff take RGB rows and convert them to YCbCr itself.
    if (kind.compression == COMPRESSION_JPEG) {
        TIFFSetField(t, TIFFTAG_JPEGQUALITY, 75);
        TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    }
    // Separate planes hold one sample per pixel each, one plane per sample; contiguous data is one
    // plane with all samples.
    const int perPixel = kind.planar ? 1 : kind.samples;
    const int planes = kind.planar ? kind.samples : 1;
    // 16 × 16 tiles, all holding the same bytes; the loops include partial edge tiles, so 20 × 18
    // gives 2 × 2 tiles.
    if (kind.tiled) {
        TIFFSetField(t, TIFFTAG_TILEWIDTH, 16);
        TIFFSetField(t, TIFFTAG_TILELENGTH, 16);
        std::vector<unsigned char> tile(TIFFTileSize(t));
        for (size_t i = 0; i < tile.size(); ++i) tile[i] = (unsigned char)(i * 7);
        for (int p = 0; p < planes; ++p)
            for (int y = 0; y < height; y += 16)
                for (int x = 0; x < width; x += 16) TIFFWriteTile(t, tile.data(), x, y, 0, uint16_t(p));
    } else {
        // JPEG strips take whole 16-row blocks; otherwise 3 rows, so a 7-row picture spans strips
        // of 3, 3 and 1.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, kind.compression == COMPRESSION_JPEG ? 16 : 3);
        // Bits rounded up to bytes: 1-bit 19 wide gives 3 bytes.
        std::vector<unsigned char> row((size_t(width) * perPixel * kind.bits + 7) / 8);
        for (int p = 0; p < planes; ++p)
            for (int y = 0; y < height; ++y) {
                for (size_t i = 0; i < row.size(); ++i) row[i] = (unsigned char)(i * 13 + y * 5);
                // Rows go in order, plane after plane; the sample index picks the plane when
                // planes are separate.
                TIFFWriteScanline(t, row.data(), uint32_t(y), uint16_t(p));
            }
    }
    // Closing writes the directory, so the bytes read next form a complete file.
    TIFFClose(t);
    std::ifstream in(name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(name);
    return bytes;
}

void MakeTiffSeeds() {
    // Default kind: uncompressed 8-bit RGB, little-endian, top-left, in strips.
    Put("tiff", "rgb.tif", Tiff({}, 10, 7));
    TiffKind s;
    s.compression = COMPRESSION_LZW;
    s.predictor = PREDICTOR_HORIZONTAL;
    Put("tiff", "rgb_lzw_predictor.tif", Tiff(s, 12, 9));
    // Resets every field between seeds; the associated-alpha seed below deliberately keeps the
    // four samples of the one before it.
    s = {};
    s.compression = COMPRESSION_ADOBE_DEFLATE;
    s.bigEndian = true;
    Put("tiff", "rgb_deflate_be.tif", Tiff(s, 9, 9));
    s = {};
    s.compression = COMPRESSION_PACKBITS;
    s.samples = 1;
    s.photometric = PHOTOMETRIC_MINISBLACK;
    Put("tiff", "gray_packbits.tif", Tiff(s, 11, 6));
    s = {};
    s.samples = 1;
    s.bits = 16;
    s.photometric = PHOTOMETRIC_MINISWHITE;
    Put("tiff", "gray16_white.tif", Tiff(s, 5, 5));
    s = {};
    s.samples = 1;
    s.bits = 1;
    s.photometric = PHOTOMETRIC_MINISWHITE;
    s.compression = COMPRESSION_CCITTFAX4;
    Put("tiff", "bilevel_g4.tif", Tiff(s, 19, 8));
    s = {};
    s.samples = 4;
    s.extra = EXTRASAMPLE_UNASSALPHA;
    Put("tiff", "rgba_unassociated.tif", Tiff(s, 6, 6));
    s.extra = EXTRASAMPLE_ASSOCALPHA;
    s.planar = true;
    Put("tiff", "rgba_associated_planar.tif", Tiff(s, 5, 4));
    s = {};
    s.tiled = true;
    s.compression = COMPRESSION_LZW;
    Put("tiff", "rgb_tiled.tif", Tiff(s, 20, 18));
    s = {};
    s.orientation = ORIENTATION_LEFTBOT;
    Put("tiff", "rgb_orientation8.tif", Tiff(s, 8, 4));
    s = {};
    s.samples = 1;
    s.bits = 4;
    s.photometric = PHOTOMETRIC_PALETTE;
    Put("tiff", "palette4.tif", Tiff(s, 7, 5));
    s = {};
    s.compression = COMPRESSION_JPEG;
    s.photometric = PHOTOMETRIC_YCBCR;
    Put("tiff", "jpeg_ycbcr.tif", Tiff(s, 16, 16));
    s = {};
    s.samples = 4;
    s.photometric = PHOTOMETRIC_SEPARATED;
    Put("tiff", "cmyk.tif", Tiff(s, 4, 4));
    Put("tiff", "saved_result.tif", EncodeImage(Picture(9, 8), ImageFormat::Tiff));
}

// ---- BMP ----------------------------------------------------------------------------

std::string Bmp(int width, int height, int bpp, uint32_t compression, const std::string& pixels, int infoSize = 40,
                const std::string& extra = {}, int paletteCount = 0) {
    // Assembles a BMP from a 14-byte file header, an info header, a palette and the given pixel
    // bytes. infoSize 12 gives the OS/2 core header with 16-bit fields. Any other size gives the
    // Windows field layout, with extra appended and the header padded with zeros or cut to
    // infoSize.
    std::string info;
    Le32(info, uint32_t(infoSize));
    if (infoSize == 12) {
        Le16(info, uint32_t(width));
        Le16(info, uint32_t(height));
        Le16(info, 1);
        Le16(info, uint32_t(bpp));
    } else {
        Le32(info, uint32_t(width));
        Le32(info, uint32_t(height));
        Le16(info, 1);
        Le16(info, uint32_t(bpp));
        Le32(info, compression);
        Le32(info, uint32_t(pixels.size()));
        Le32(info, 11811);
        Le32(info, 11811);
        // Colours used; 0 means the full 1 << bpp entries.
        Le32(info, uint32_t(paletteCount));
        Le32(info, 0);
        info += extra;
        info.resize(size_t(infoSize), '\0');
    }
    std::string palette;
    // BMP palette entries are blue, green, red, plus a reserved byte except in the 12-byte form.
    if (bpp <= 8) {
        const int count = paletteCount ? paletteCount : 1 << bpp;
        for (int i = 0; i < count; ++i) {
            palette += char(i * 17);
            palette += char(255 - i * 9);
            palette += char(i * 3);
            if (infoSize != 12) palette += '\0';
        }
    }
    std::string out = "BM";
    // Pixel offset: 14 + header + palette, such as 14 + 40 + 64 = 118 for 4 bpp with a 40-byte
    // header.
    const uint32_t offset = uint32_t(14 + info.size() + palette.size());
    Le32(out, uint32_t(offset + pixels.size()));
    Le32(out, 0);
    Le32(out, offset);
    return out + info + palette + pixels;
}

// Rows padded to a multiple of 4 bytes: 5 pixels at 24 bpp are 15 bytes, so the stride is 16.
std::string Rows(int width, int height, int bpp) {
    const size_t stride = ((size_t(width) * bpp + 31) / 32) * 4;
    std::string s(stride * height, '\0');
    for (size_t i = 0; i < s.size(); ++i) s[i] = char(i * 31 + 7);
    return s;
}

void MakeBmpSeeds() {
    Put("bmp", "rgb24.bmp", EncodeImage(Picture(7, 5), ImageFormat::Bmp));
    Put("bmp", "rgb32.bmp", Bmp(5, 4, 32, 0, Rows(5, 4, 32)));
    // A negative height is stored as its two's complement, which BMP readers take as rows stored
    // top-down.
    Put("bmp", "rgb24_top_down.bmp", Bmp(6, -3, 24, 0, Rows(6, 3, 24)));
    Put("bmp", "pal8.bmp", Bmp(9, 4, 8, 0, Rows(9, 4, 8), 40, {}, 16));
    Put("bmp", "pal4.bmp", Bmp(9, 4, 4, 0, Rows(9, 4, 4)));
    Put("bmp", "pal1.bmp", Bmp(17, 3, 1, 0, Rows(17, 3, 1)));
    Put("bmp", "os2_pal8.bmp", Bmp(4, 4, 8, 0, Rows(4, 4, 8), 12));
    // RLE8: a run, a literal, a move, end of line, end of picture.
    std::string rle8("\x03\x05\x00\x03\x01\x02\x03\x00\x00\x02\x01\x01\x00\x00\x04\x07\x00\x01", 18);
    // Compression 1 is RLE8 in BMP; the stream stands in for the pixel data.
    Put("bmp", "rle8.bmp", Bmp(8, 3, 8, 1, rle8));
    std::string rle4("\x05\x12\x00\x03\x34\x50\x00\x00\x04\x67\x00\x01", 12);
    // Compression 2 is RLE4, at 4 bpp.
    Put("bmp", "rle4.bmp", Bmp(8, 2, 4, 2, rle4));
    std::string masks565;
    Le32(masks565, 0xF800);
    Le32(masks565, 0x07E0);
    Le32(masks565, 0x001F);
    // BI_BITFIELDS with a 40-byte header: the three masks lead the pixel argument, so they sit
    // right after the header, before the rows. The offset and size fields count them as pixel
    // data.
    Put("bmp", "rgb565_bitfields.bmp", Bmp(5, 3, 16, 3, masks565 + Rows(5, 3, 16)));
    // 16 bpp without masks, which BMP readers take as 5-5-5.
    Put("bmp", "rgb555.bmp", Bmp(5, 3, 16, 0, Rows(5, 3, 16)));
    std::string v5masks;  // inside the V5 header: red, green, blue, alpha
    Le32(v5masks, 0x00FF0000);
    Le32(v5masks, 0x0000FF00);
    Le32(v5masks, 0x000000FF);
    Le32(v5masks, 0xFF000000);
    // The masks, appended after the 40 bytes of common fields, land where the 124-byte header
    // holds them; the rest of that header is zero.
    Put("bmp", "argb32_v5.bmp", Bmp(4, 4, 32, 3, Rows(4, 4, 32), 124, v5masks));
    // Compression 6 with a 40-byte header and four masks ahead of the rows.
    Put("bmp", "argb32_alpha_bitfields.bmp", Bmp(3, 2, 32, 6, v5masks + Rows(3, 2, 32)));
}

// ---- PSD ----------------------------------------------------------------------------

std::string PackBits(const std::string& row) {
    // Alternates a literal run and a repeat so both codes appear.
    std::string out;
    size_t i = 0;
    bool literal = true;
    while (i < row.size()) {
        // Chunks of 3 for a literal and 4 for a repeat, cut short at the row's end; a 9-byte row
        // gives a literal of 3, a repeat of 4, then a literal of 2.
        const size_t n = std::min<size_t>(literal ? 3 : 4, row.size() - i);
        // A repeat of one byte is written as a literal instead.
        if (literal || n < 2) {
            // Literal header n - 1, then the n bytes themselves.
            out += char(n - 1);
            out += row.substr(i, n);
        } else {
            // 257 - n is 1 - n as a signed byte; n 4 gives 253, that is -3, telling the decoder to
            // repeat row[i] four times.
            out += char(257 - n);
            out += row[i];
        }
        i += n;
        literal = !literal;
    }
    return out;
}

// Builds a PSD (version 1) or PSB (version 2) with a colour table only for mode 2, empty resource
// and layer sections, and one compression code for all image data.
std::string Psd(int version, int mode, int depth, int channels, int width, int height, bool packed) {
    std::string s = "8BPS";
    Be16(s, uint32_t(version));
    s += std::string(6, '\0');
    Be16(s, uint32_t(channels));
    Be32(s, uint32_t(height));
    Be32(s, uint32_t(width));
    Be16(s, uint32_t(depth));
    Be16(s, uint32_t(mode));
    if (mode == 2) {
        Be32(s, 768);
        for (int i = 0; i < 768; ++i) s += char(i * 5);
    } else {
        Be32(s, 0);
    }
    Be32(s, 0);  // image resources
    // PSB's layer section length is 8 bytes, so a second zero word precedes the next one.
    if (version == 2) Be32(s, 0);
    Be32(s, 0);  // layers and masks
    Be16(s, packed ? 1 : 0);
    // Bytes per row: 16-bit, 5 wide gives 10.
    const size_t rowBytes = size_t(width) * depth / 8;
    std::vector<std::string> rows;
    // Image data is planar: every row of channel 0, then of channel 1, and so on.
    for (int c = 0; c < channels; ++c)
        for (int y = 0; y < height; ++y) {
            std::string row(rowBytes, '\0');
            for (size_t x = 0; x < rowBytes; ++x) row[x] = char(x * 19 + y * 7 + c * 50);
            if (y % 2) std::fill(row.begin(), row.end(), char(c * 60));  // something to pack
            rows.push_back(packed ? PackBits(row) : row);
        }
    // PackBits data is preceded by one byte count per row of every channel, 4 bytes each in PSB
    // and 2 in PSD.
    if (packed)
        for (const auto& row : rows) version == 2 ? Be32(s, uint32_t(row.size())) : Be16(s, uint32_t(row.size()));
    for (const auto& row : rows) s += row;
    return s;
}

void MakePsdSeeds() {
    // Mode 3 is RGB, 1 greyscale, 2 indexed; the extra channel in the four-channel and two-channel
    // seeds is the alpha channel.
    Put("psd", "rgb8_raw.psd", Psd(1, 3, 8, 3, 6, 4, false));
    Put("psd", "rgb8_packbits.psd", Psd(1, 3, 8, 3, 9, 5, true));
    Put("psd", "rgba8_packbits.psd", Psd(1, 3, 8, 4, 7, 3, true));
    Put("psd", "gray16_raw.psd", Psd(1, 1, 16, 1, 5, 5, false));
    Put("psd", "gray8_alpha_psb.psd", Psd(2, 1, 8, 2, 6, 3, true));
    Put("psd", "indexed.psd", Psd(1, 2, 8, 1, 8, 4, true));
}

// ---- Text files ---------------------------------------------------------------------

void PutText(const std::string& target, const std::string& name, const std::string& utf8) {
    // Each text in three encodings: plain UTF-8, UTF-8 after a byte-order mark, and Windows-1251
    // through the program's converter.
    Put(target, name + ".utf8", utf8);
    Put(target, name + ".bom", "\xEF\xBB\xBF" + utf8);
    Put(target, name + ".cp1251", Utf8ToCp1251(utf8));
}

void MakeTextSeeds() {
    // Comment line, quoted and hex values, a line without '=', a section repeated in another case,
    // and an empty last section.
    PutText("ini", "settings",
            "; настройки\r\n[Main]\r\nPath=/home/студия/Фото\r\nQuality=95\r\nHex=0x1F\r\nDollar=$ff\r\n"
            "Quoted=\"  с пробелами  \"\r\nSingle='x'\r\n\r\n[Паспорт]\r\nКлюч = значение\r\nnokey\r\n"
            "[main]\r\nPath=второй\r\n[Пустая]\r\n");
    // LF endings, a key before any section, a padded section name, an unclosed bracket, INT_MIN,
    // an empty value and an empty key.
    PutText("ini", "lf", "before=section\n[A]\nk=v\n  [ B ]  \n k2 =  -2147483648 \n[C\nk3=\n=empty key\n");
    Put("ini", "empty", "");

    PutText("doc_format", "passport",
            "[Base]\r\nWidth=35\r\nHeight=45\r\nTop=4\r\nFace=13\r\nColor=1\r\nCorner=2\r\nMat=1\r\n"
            "Back=Однородный светлый фон\r\n");
    // Out-of-range, non-numeric and hex values, and a quoted background, for LoadDocFormat's
    // clamping and reading.
    PutText("doc_format", "odd", "[base]\nWidth=9999\nHeight=-5\nTop=x\nFace=0x10\nCorner=7\nMat=-1\nBack='Белый'\n");

    // Numbered sections with gaps, and a section that has only a name.
    PutText("paper", "paper",
            "[0]\r\nName=Лист 9 x 12 см\r\nWidth=120\r\nHeight=90\r\n\r\n[1]\r\nName=Лист 10 x 15 см\r\n"
            "Width=150\r\nHeight=100\r\n[3]\r\nName=No\r\n[20]\r\nName=Последний\r\nWidth=800\r\nHeight=30\r\n");

    // Journal: the record's name, one byte of its length first, then its contents.
    auto journal = [](const std::string& name, const std::string& contents) {
        // Same layout journal_fuzzer reads: the name's length in one byte, so names stay below 256
        // bytes.
        return std::string(1, char(name.size())) + name + contents;
    };
    const std::string record =
        "[Base]\r\nFile=/home/студия/Фото/IMG_0001.JPG\r\nFormat=Паспорт РФ\r\nNumber=6\r\nAction=Печать\r\n";
    Put("journal", "record.utf8", journal("143005", record));
    Put("journal", "record_same_second.cp1251", journal("90507_2", Utf8ToCp1251(record)));
    Put("journal", "record_windows_path", journal("235959", "[Base]\r\nFile=C:\\Фото\\a.jpg\r\n"));

    // Costume: two bytes of the picture's length, the picture, then its mask.
    auto costume = [](const std::string& picture, const std::string& mask) {
        // Same layout costume_fuzzer reads: the picture's length in two little-endian bytes, so
        // the picture must stay below 65536 bytes.
        std::string s;
        Le16(s, uint32_t(picture.size()));
        return s + picture + mask;
    };
    // A two-tone mask the same 12 × 16 size as the first picture.
    TBitmap32 mask(12, 16, clWhite32);
    mask.FillRect({0, 0, 6, 16}, clBlack32);
    Put("costume", "same_size", costume(EncodeJpeg(Picture(12, 16), 60), EncodeJpeg(mask, 60)));
    // A mask half the picture's size.
    Put("costume", "stretched_mask", costume(EncodeJpeg(Picture(10, 14), 60), EncodeJpeg(Picture(5, 7), 40)));
    Put("costume", "png_picture", costume(EncodeImage(Picture(6, 8), ImageFormat::Png), EncodeJpeg(mask, 50)));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    g_out = argv[1];
    // Null handlers stop libtiff printing warnings and errors while seeds are written.
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
    // Any order works once g_out is set; each writes only its own sub-folders.
    MakeJpegSeeds();
    MakePngSeeds();
    MakeTiffSeeds();
    MakeBmpSeeds();
    MakePsdSeeds();
    MakeTextSeeds();
    return 0;
}
