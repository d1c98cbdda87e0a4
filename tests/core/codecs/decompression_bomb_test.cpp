// Small files that claim large pictures (within the 250-megapixel limit) fail before the
// picture's memory is taken: the memory a child process reaches while reading one is
// measured. Real large pictures that compress very well still read.
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "core/codecs/codec_test_util.h"
#include "core/codecs/image_io.h"
#include "core/error.h"

using namespace lixora;
using namespace lixora::testing;

namespace {

// The claim of every bomb here: 15000 × 15000, 225 megapixels, 900 MB of pixels.
constexpr uint32_t kSide = 15000;

// What reading a file gave in a child process: the error's message ("" when it read),
// and the child's peak resident memory in megabytes above that of a child that reads
// nothing. The parent never reads a bomb, so freed pixel buffers it keeps for reuse
// cannot hide the memory a read takes.
struct ChildRead {
    std::string message;
    long extraMegabytes = 0;
};

ChildRead ReadInChild(const std::string& bytes, const std::string& name) {
    auto run = [&](bool read, std::string& message) -> long {
        int out[2];
        if (pipe(out) != 0) return -1;
        const pid_t pid = fork();
        if (pid == 0) {
            close(out[0]);
            std::string said = "read without error";
            if (read) {
                try {
                    DecodeImage(bytes, name);
                } catch (const Error& e) {
                    said = e.what();
                }
            }
            [[maybe_unused]] const ssize_t written = write(out[1], said.data(), said.size());
            _exit(0);
        }
        close(out[1]);
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) message.append(buffer, size_t(n));
        close(out[0]);
        int status = 0;
        rusage usage{};
        if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) return -1;
        return usage.ru_maxrss / 1024;
    };
    ChildRead result;
    std::string ignored;
    const long idle = run(false, ignored);
    const long busy = run(true, result.message);
    result.extraMegabytes = idle < 0 || busy < 0 ? 1 << 20 : busy - idle;
    return result;
}

void PutBe32(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xFF);
}

std::string PngChunk(const std::string& type, const std::string& data) {
    std::string chunk;
    PutBe32(chunk, uint32_t(data.size()));
    chunk += type + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.data() + 4), uInt(chunk.size() - 4));
    PutBe32(chunk, uint32_t(crc));
    return chunk;
}

// An 8-bit RGB PNG of width × height whose IDAT holds `idat`.
std::string Png(uint32_t width, uint32_t height, const std::string& idat) {
    std::string header;
    PutBe32(header, width);
    PutBe32(header, height);
    header += std::string("\x08\x02\x00\x00\x00", 5);
    return "\x89PNG\r\n\x1A\n" + PngChunk("IHDR", header) + PngChunk("IDAT", idat) + PngChunk("IEND", "");
}

std::string Deflate(const std::string& raw) {
    uLongf size = compressBound(uLong(raw.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
              uLong(raw.size()), 9);
    out.resize(size);
    return out;
}

// A deflate-compressed RGB TIFF of width × height with only its first strip written.
std::string TiffWithOneStrip(uint32_t width, uint32_t height, const std::string& path) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 16);
    std::string strip(size_t(width) * 3 * 16, '\x7F');
    TIFFWriteEncodedStrip(t, 0, strip.data(), tmsize_t(strip.size()));
    TIFFClose(t);
    return ReadBytes(path);
}

// An RLE8 BMP of width × height whose data only skips rows (escape 0, 2: move by
// 0 columns and 255 rows) and then ends the picture: valid, and nearly empty.
std::string SkippingRleBmp(uint32_t width, uint32_t height) {
    auto le32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
    };
    std::string data;
    for (uint32_t row = 0; row < height; row += 255) data += std::string("\x00\x02\x00\xFF", 4);
    data += std::string("\x00\x01", 2);
    std::string info;
    for (uint32_t v : {40u, width, height}) le32(info, v);
    info += std::string("\x01\x00\x08\x00", 4);  // one plane, 8 bits
    for (uint32_t v : {1u, uint32_t(data.size()), 11811u, 11811u, 2u, 0u}) le32(info, v);
    const std::string palette("\x00\x00\x00\x00\xFF\xFF\xFF\x00", 8);
    std::string bmp = "BM";
    le32(bmp, uint32_t(14 + info.size() + palette.size() + data.size()));
    le32(bmp, 0);
    le32(bmp, uint32_t(14 + info.size() + palette.size()));
    return bmp + info + palette + data;
}

// A small grey picture as a JPEG, progressive (libjpeg's simple progression) or
// arithmetic-coded.
enum class JpegCoding { Progressive, Arithmetic };
std::string GreyJpeg(int width, int height, JpegCoding coding) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    if (coding == JpegCoding::Progressive) jpeg_simple_progression(&cinfo);
    cinfo.arith_code = coding == JpegCoding::Arithmetic;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(size_t(width) * 3, 128);
    JSAMPROW rows[1] = {row.data()};
    while (cinfo.next_scanline < cinfo.image_height) jpeg_write_scanlines(&cinfo, rows, 1);
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return out;
}

// A copy of `jpeg` whose frame header claims width × height.
std::string JpegClaiming(std::string jpeg, uint32_t width, uint32_t height) {
    for (size_t at = 2; at + 9 < jpeg.size();) {
        const int marker = uint8_t(jpeg[at + 1]);
        if ((marker >= 0xC0 && marker <= 0xC2) || marker == 0xC9 || marker == 0xCA) {
            jpeg[at + 5] = char(height >> 8);
            jpeg[at + 6] = char(height & 0xFF);
            jpeg[at + 7] = char(width >> 8);
            jpeg[at + 8] = char(width & 0xFF);
            break;
        }
        at += 2 + Be16At(jpeg, at + 2);
    }
    return jpeg;
}

}  // namespace

TEST(DecompressionBomb, SmallFilesClaimingLargePicturesFailWithoutTakingTheirMemory) {
    TempDir dir;
    // Found by fuzzing, the BMP: RLE escapes that skip rows make any picture from a few
    // bytes. A stream that inflates to 64 MB of rows and then turns to noise, in an IDAT large
    // enough for the claim by the deflate ratio: only inflating it shows the lie.
    std::string noisyTail = Deflate(std::string(64u << 20, '\0'));
    noisyTail.resize(size_t(kSide) * (1 + 3 * kSide) / 1032 + 4096, '\x5A');

    struct Case {
        std::string name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"tiny-idat.png", Png(kSide, kSide, Deflate(std::string(3 * kSide + 1, '\0')))},
        {"noisy-tail.png", Png(kSide, kSide, noisyTail)},
        {"one-strip.tif", TiffWithOneStrip(kSide, kSide, dir.File("one-strip.tif"))},
        {"baseline.jpg", JpegClaiming(EncodeJpeg(TestPattern(64, 48), 90), kSide, kSide)},
        {"progressive.jpg", JpegClaiming(GreyJpeg(64, 48, JpegCoding::Progressive), kSide, kSide)},
        {"arithmetic.jpg", JpegClaiming(GreyJpeg(64, 48, JpegCoding::Arithmetic), kSide, kSide)},
        {"skipping-rle.bmp", SkippingRleBmp(kSide, kSide)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.bytes.size(), 1u << 20);
        const ChildRead read = ReadInChild(c.bytes, c.name);
        EXPECT_NE(read.message.find("Не удалось прочитать изображение " + c.name), std::string::npos) << read.message;
        EXPECT_LT(read.extraMegabytes, 200);
    }
}

TEST(DecompressionBomb, LargePicturesThatCompressWellStillRead) {
    // 4000 × 3000 of one colour: 36 MB of rows from a few kilobytes, proven by
    // inflating before the picture's memory is taken.
    const TBitmap32 flat(4000, 3000, Color32(200, 100, 50));
    for (ImageFormat format : {ImageFormat::Png, ImageFormat::Tiff}) {
        SCOPED_TRACE(FormatName(format));
        const std::string bytes = EncodeImage(flat, format);
        ASSERT_LT(bytes.size(), 36u << 20 >> 4);
        EXPECT_EQ(DecodeImage(bytes, "flat"), flat);
    }
    // An arithmetic-coded JPEG of a size no bound applies to reads.
    const TBitmap32 grey = DecodeImage(GreyJpeg(64, 48, JpegCoding::Arithmetic), "arithmetic.jpg");
    EXPECT_EQ(grey.Width(), 64);
    EXPECT_EQ(grey.Pixel(10, 10), Color32(128, 128, 128));

    // A blank fax page of 6000 × 4000 in Group 4 code, a bit per row: the whole file is
    // decoded once before 96 MB are taken for its picture, and it reads. The same page
    // with only its first 100 rows coded is padded by the decoder with a warning: not read.
    TempDir dir;
    auto faxPage = [&dir](uint32_t rowsCoded) {
        const std::string path = dir.File("blank-g4.tif");
        TIFF* t = TIFFOpen(path.c_str(), "w");
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 6000u);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 4000u);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 4000u);
        const std::string row(6000 / 8, '\0');
        for (uint32_t y = 0; y < rowsCoded; ++y) TIFFWriteScanline(t, const_cast<char*>(row.data()), y, 0);
        TIFFClose(t);
        return ReadBytes(path);
    };
    const std::string fax = faxPage(4000);
    ASSERT_LT(fax.size(), 96u << 20 >> 4);
    const TBitmap32 page = DecodeImage(fax, "blank-g4.tif");
    ASSERT_EQ(page.Width(), 6000);
    ASSERT_EQ(page.Height(), 4000);
    EXPECT_EQ(page.Pixel(0, 0), Color32(255, 255, 255));
    EXPECT_EQ(page.Pixel(5999, 3999), Color32(255, 255, 255));
    EXPECT_THROW(DecodeImage(faxPage(100), "short-g4.tif"), Error);
}

TEST(DecompressionBomb, InputsFoundByFuzzingFailWithoutTakingMemory) {
    // tests/fixtures/fuzz holds the pictures the fuzz targets found slow or hungry:
    //   png-itxt-claims-1.7-gb.png: a text chunk whose length made libpng allocate and
    //     clear 1.7 GB before noticing the file ends;
    //   bmp-rle4-skips-to-227-megapixels.bmp: RLE escapes that skip rows, a 227-megapixel
    //     picture from 160 bytes;
    //   tiff-g4-claims-217-megapixels.tif: 206 bytes of Group 4 fax code that libtiff
    //     pads to a white page of 15635 × 13877 with only a warning;
    //   jpeg-arithmetic-claims-81-megapixels.jpg: 238 bytes of arithmetic-coded JPEG that
    //     libjpeg decodes to 19728 × 4096 (zeros once the data meets its end marker), then
    //     turned by its EXIF orientation: seconds and 650 MB for one small file.
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(LIXORA_SOURCE_DIR) + "/tests/fixtures/fuzz")) {
        const std::string name = entry.path().filename().string();
        if (DetectImageFormat(ReadBytes(entry.path().string())) == ImageFormat::Unknown) continue;
        SCOPED_TRACE(name);
        ++found;
        const ChildRead read = ReadInChild(ReadBytes(entry.path().string()), name);
        EXPECT_NE(read.message.find("Не удалось прочитать изображение " + name), std::string::npos) << read.message;
        EXPECT_LT(read.extraMegabytes, 200);
    }
    EXPECT_GE(found, 4);
}
