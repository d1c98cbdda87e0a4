// Writing and reading back: round trips, 300 dpi in every written type, the EXIF block,
// broken input and failing writes.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <csignal>
#include <map>
#include <vector>

#include "core/codecs/codec_test_util.h"
#include "core/codecs/image_io.h"
#include "core/error.h"

using namespace lixora;
using namespace lixora::testing;

namespace {

struct JpegSegment {
    int marker;
    std::string payload;
};

// The marker segments of a JPEG file up to the start of scan.
std::vector<JpegSegment> JpegSegments(const std::string& jpeg) {
    std::vector<JpegSegment> segments;
    size_t at = 2;
    while (at + 4 <= jpeg.size() && uint8_t(jpeg[at]) == 0xFF) {
        const int marker = uint8_t(jpeg[at + 1]);
        const size_t length = Be16At(jpeg, at + 2);
        segments.push_back({marker, jpeg.substr(at + 4, length - 2)});
        if (marker == 0xDA) break;
        at += 2 + length;
    }
    return segments;
}

// IFD entries of a little-endian TIFF structure: tag -> (type, count, value/offset).
struct IfdEntry {
    uint32_t type, count, value;
};
std::map<uint32_t, IfdEntry> ReadIfd(const std::string& tiff, size_t at, size_t* next = nullptr) {
    std::map<uint32_t, IfdEntry> entries;
    const uint32_t count = Le16At(tiff, at);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t e = at + 2 + 12 * i;
        const uint32_t type = Le16At(tiff, e + 2);
        entries[Le16At(tiff, e)] = {type, Le32At(tiff, e + 4), type == 3 ? Le16At(tiff, e + 8) : Le32At(tiff, e + 8)};
    }
    if (next) *next = Le32At(tiff, at + 2 + 12 * count);
    return entries;
}
double Rational(const std::string& tiff, const IfdEntry& e) {
    return double(Le32At(tiff, e.value)) / Le32At(tiff, e.value + 4);
}

const std::vector<std::string> kExtensions = {".bmp", ".tif", ".tiff", ".png", ".jpg", ".jpeg"};

}  // namespace

TEST(ImageIo, RoundTripsKeepPixels) {
    TempDir dir;
    // Odd sizes catch row padding; the alpha channel is not written (24-bit files).
    const TBitmap32 image = TestPattern(37, 23, /*withAlpha=*/true);
    for (const std::string& ext : kExtensions) {
        SCOPED_TRACE(ext);
        const std::string path = dir.File("round" + ext);
        WriteImage(image, path);
        const TBitmap32 back = ReadImage(path);
        ASSERT_EQ(back.Width(), 37);
        ASSERT_EQ(back.Height(), 23);
        const ImageInfo info = ReadImageInfo(path);
        EXPECT_EQ(info.width, 37);
        EXPECT_EQ(info.height, 23);
        EXPECT_EQ(info.format, FormatFromExtension(path));
        if (ext == ".jpg" || ext == ".jpeg") {
            // Quality 100 without chroma subsampling: close, and every pixel opaque.
            EXPECT_LE(MaxChannelDifference(back, image), 12);
            EXPECT_EQ(AlphaOf(back.Pixel(5, 5)), 255u);
        } else {
            EXPECT_EQ(back, Opaque(image));
        }
    }
}

TEST(ImageIo, ContentDecidesTheTypeNotTheExtension) {
    TempDir dir;
    const TBitmap32 image = TestPattern(8, 6);
    WriteBytes(dir.File("really-a-png.jpg"), EncodeImage(image, ImageFormat::Png));
    WriteBytes(dir.File("really-a-bmp.tif"), EncodeImage(image, ImageFormat::Bmp));
    EXPECT_EQ(ReadImage(dir.File("really-a-png.jpg")), image);
    EXPECT_EQ(ReadImage(dir.File("really-a-bmp.tif")), image);
    EXPECT_EQ(ReadImageInfo(dir.File("really-a-png.jpg")).format, ImageFormat::Png);
}

TEST(ImageIo, EveryWrittenTypeRecords300Dpi) {
    const TBitmap32 image = TestPattern(20, 10);

    const std::string bmp = EncodeImage(image, ImageFormat::Bmp);
    EXPECT_EQ(Le16At(bmp, 28), 24u);  // 24 bits per pixel
    EXPECT_EQ(Le32At(bmp, 38), 11811u);
    EXPECT_EQ(Le32At(bmp, 42), 11811u);

    const std::string png = EncodeImage(image, ImageFormat::Png);
    EXPECT_EQ(uint8_t(png[25]), 2);  // colour type RGB: no alpha
    const size_t phys = png.find("pHYs");
    ASSERT_NE(phys, std::string::npos);
    EXPECT_EQ(Be32At(png, phys + 4), 11811u);
    EXPECT_EQ(Be32At(png, phys + 8), 11811u);
    EXPECT_EQ(uint8_t(png[phys + 12]), 1);  // per metre

    const std::string tif = EncodeImage(image, ImageFormat::Tiff);
    ASSERT_EQ(tif.substr(0, 4), std::string("II*\0", 4));
    const auto tags = ReadIfd(tif, Le32At(tif, 4));
    EXPECT_EQ(Rational(tif, tags.at(282)), 300.0);  // XResolution
    EXPECT_EQ(Rational(tif, tags.at(283)), 300.0);  // YResolution
    EXPECT_EQ(tags.at(296).value, 2u);              // ResolutionUnit: inch
    EXPECT_EQ(tags.at(277).value, 3u);              // three samples: RGB, no alpha
    EXPECT_EQ(tags.at(258).count, 3u);

    const std::string jpg = EncodeImage(image, ImageFormat::Jpeg);
    const auto segments = JpegSegments(jpg);
    ASSERT_GE(segments.size(), 2u);
    ASSERT_EQ(segments[0].marker, 0xE0);
    const std::string& jfif = segments[0].payload;
    ASSERT_EQ(jfif.substr(0, 5), std::string("JFIF\0", 5));
    EXPECT_EQ(uint8_t(jfif[7]), 1);  // dots per inch
    EXPECT_EQ(Be16At(jfif, 8), 300u);
    EXPECT_EQ(Be16At(jfif, 10), 300u);
}

TEST(ImageIo, JpegCarriesExifWithA160PixelThumbnailOfThePicture) {
    // Left half red, right half blue, 400 × 250: the thumbnail is 160 × 100.
    TBitmap32 image(400, 250, clRed32);
    image.FillRect({200, 0, 400, 250}, clBlue32);
    const std::string jpg = EncodeJpeg(image, 100, true);
    const auto segments = JpegSegments(jpg);
    const JpegSegment* app1 = nullptr;
    for (const auto& s : segments)
        if (s.marker == 0xE1) app1 = &s;
    ASSERT_NE(app1, nullptr);
    ASSERT_EQ(app1->payload.substr(0, 6), std::string("Exif\0\0", 6));
    const std::string tiff = app1->payload.substr(6);
    size_t ifd1 = 0;
    const auto ifd0 = ReadIfd(tiff, Le32At(tiff, 4), &ifd1);
    EXPECT_EQ(ifd0.at(0x0112).value, 1u);  // orientation: upright
    EXPECT_EQ(Rational(tiff, ifd0.at(0x011A)), 300.0);
    EXPECT_EQ(Rational(tiff, ifd0.at(0x011B)), 300.0);
    EXPECT_EQ(ifd0.at(0x0128).value, 2u);
    ASSERT_NE(ifd1, 0u);
    const auto thumbTags = ReadIfd(tiff, ifd1);
    const std::string thumb = tiff.substr(thumbTags.at(0x0201).value, thumbTags.at(0x0202).value);
    const TBitmap32 t = DecodeJpeg(thumb, "thumbnail");
    EXPECT_EQ(t.Width(), 160);
    EXPECT_EQ(t.Height(), 100);
    EXPECT_TRUE(Near(t.Pixel(20, 50), clRed32, 16));
    EXPECT_TRUE(Near(t.Pixel(140, 50), clBlue32, 16));

    // Portrait pictures get a thumbnail 160 pixels high; the file still reads upright.
    const std::string tall = EncodeJpeg(TestPattern(90, 300), 100, true);
    EXPECT_EQ(DecodeJpeg(tall, "tall").Width(), 90);
    for (const auto& s : JpegSegments(tall))
        if (s.marker == 0xE1) {
            const std::string t2 = s.payload.substr(6);
            size_t next = 0;
            ReadIfd(t2, Le32At(t2, 4), &next);
            const auto tags2 = ReadIfd(t2, next);
            const TBitmap32 thumb2 = DecodeJpeg(t2.substr(tags2.at(0x0201).value, tags2.at(0x0202).value), "t");
            EXPECT_EQ(thumb2.Height(), 160);
            EXPECT_EQ(thumb2.Width(), 48);
        }
}

TEST(ImageIo, ReducedJpegReadTakesTheStrongestReductionThatStillFits) {
    EXPECT_EQ(ChooseJpegScaleDenom(1000, 600, 0, 0), 1);
    EXPECT_EQ(ChooseJpegScaleDenom(1000, 600, 125, 75), 8);
    EXPECT_EQ(ChooseJpegScaleDenom(1000, 600, 126, 0), 4);
    EXPECT_EQ(ChooseJpegScaleDenom(1000, 600, 0, 151), 2);
    EXPECT_EQ(ChooseJpegScaleDenom(1000, 600, 501, 0), 1);
    EXPECT_EQ(ChooseJpegScaleDenom(1001, 601, 126, 76), 8);  // libjpeg rounds scaled sides up

    const std::string jpg = EncodeJpeg(TestPattern(1000, 600), 90);
    TBitmap32 small = DecodeJpeg(jpg, "p.jpg", {.minWidth = 200, .minHeight = 100});
    EXPECT_EQ(small.Width(), 250);
    EXPECT_EQ(small.Height(), 150);
    small = DecodeJpeg(jpg, "p.jpg", {.scaleDenom = 8});
    EXPECT_EQ(small.Width(), 125);
    EXPECT_EQ(small.Height(), 75);
    // Other types ignore the reduction.
    const std::string png = EncodeImage(TestPattern(100, 60), ImageFormat::Png);
    EXPECT_EQ(DecodeImage(png, "p.png", {.minWidth = 10, .minHeight = 10}).Width(), 100);
}

namespace {

std::string WithCrc(std::string png, size_t chunkStart) {
    // chunkStart: offset of the chunk's length field; recompute the CRC over type + data.
    const uint32_t length = Be32At(png, chunkStart);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + chunkStart + 4), length + 4);
    for (int i = 0; i < 4; ++i) png[chunkStart + 8 + length + i] = char((crc >> (24 - 8 * i)) & 0xFF);
    return png;
}

void PutBe(std::string& b, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + i] = char((v >> (8 * (bytes - 1 - i))) & 0xFF);
}
void PutLe(std::string& b, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// A copy of `jpeg` whose frame header claims width × height.
std::string JpegClaiming(std::string jpeg, uint32_t width, uint32_t height) {
    for (size_t at = 2; at + 9 < jpeg.size();) {
        const int marker = uint8_t(jpeg[at + 1]);
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            PutBe(jpeg, at + 5, height, 2);
            PutBe(jpeg, at + 7, width, 2);
            return jpeg;
        }
        at += 2 + Be16At(jpeg, at + 2);
    }
    return jpeg;
}

std::string PngClaiming(std::string png, uint32_t width, uint32_t height) {
    PutBe(png, 16, width, 4);
    PutBe(png, 20, height, 4);
    return WithCrc(png, 8);
}

std::string BmpClaiming(std::string bmp, uint32_t width, uint32_t height) {
    PutLe(bmp, 18, width, 4);
    PutLe(bmp, 22, height, 4);
    return bmp;
}

std::string PsdHeaderClaiming(uint32_t width, uint32_t height) {
    std::string psd("8BPS\0\1\0\0\0\0\0\0\0\3", 14);
    psd.resize(26 + 4 * 4 + 2 + 3 * width, '\0');  // a little of everything, far too little data
    PutBe(psd, 14, height, 4);
    PutBe(psd, 18, width, 4);
    PutBe(psd, 22, 8, 2);
    PutBe(psd, 24, 3, 2);
    return psd;
}

}  // namespace

TEST(ImageIo, BrokenInputGivesOneErrorNamingTheFile) {
    TempDir dir;
    const TBitmap32 image = TestPattern(64, 48);
    const std::string jpg = EncodeJpeg(image, 90);
    const std::string png = EncodeImage(image, ImageFormat::Png);
    const std::string tif = EncodeImage(image, ImageFormat::Tiff);
    const std::string bmp = EncodeImage(image, ImageFormat::Bmp);
    std::string random(5000, '\0');
    uint32_t seed = 7;
    for (char& c : random) c = char((seed = seed * 1664525u + 1013904223u) >> 24);

    struct Case {
        std::string name;
        std::string bytes;
        std::string expectInMessage;
    };
    std::vector<Case> cases = {
        {"empty.jpg", "", "пуст"},
        {"random.jpg", random, "формат"},
        {"text.jpg", "This is not a picture.\n", "формат"},
        {"huge-wide.jpg", JpegClaiming(jpg, 50000, 10), "слишком большое"},
        {"huge-area.jpg", JpegClaiming(jpg, 20000, 20000), "слишком большое"},
        {"huge-wide.png", PngClaiming(png, 50000, 10), "слишком большое"},
        {"huge-area.png", PngClaiming(png, 20000, 20000), "слишком большое"},
        {"huge-wide.bmp", BmpClaiming(bmp, 50000, 10), "слишком большое"},
        {"huge-area.bmp", BmpClaiming(bmp, 20000, 20000), "слишком большое"},
        {"huge-area.psd", PsdHeaderClaiming(20000, 20000), "слишком большое"},
        {"truncated-header.psd", std::string("8BPS\0\1", 6), "обрезан"},
    };
    // Cut every type at a few places, from the middle of the header to the last byte.
    const std::pair<std::string, const std::string*> whole[] = {
        {"jpg", &jpg}, {"png", &png}, {"tif", &tif}, {"bmp", &bmp}};
    for (const auto& [ext, bytes] : whole)
        for (size_t cut : {size_t(4), size_t(30), bytes->size() / 3, bytes->size() / 2, bytes->size() - 1})
            cases.push_back({"cut" + std::to_string(cut) + "." + ext, bytes->substr(0, cut), ""});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        WriteBytes(path, c.bytes);
        try {
            ReadImage(path);
            ADD_FAILURE() << "read without error";
        } catch (const Error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(path), std::string::npos) << message;
            EXPECT_NE(message.find(c.expectInMessage), std::string::npos) << message;
        }
        if (!c.expectInMessage.empty()) EXPECT_THROW(ReadImageInfo(path), Error);
    }
    // A missing file and a folder are errors naming them too.
    for (const std::string& path : {dir.File("missing.jpg"), dir.Path()}) {
        try {
            ReadImage(path);
            ADD_FAILURE() << path;
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
}

TEST(ImageIo, FailedWritesLeaveNoFileAndTheOldFileIntact) {
    TempDir dir;
    const TBitmap32 image = TestPattern(100, 100);
    const std::string old = dir.File("result.bmp");
    WriteImage(TestPattern(4, 4), old);
    const std::string oldBytes = ReadBytes(old);

    // A folder that does not exist, a path that is a folder, an unknown type.
    for (const std::string& path : {dir.File("no-such-folder/result.jpg"), dir.Path() + "/", dir.File("result.gif"),
                                     std::string("/proc/result.tif")}) {
        SCOPED_TRACE(path);
        try {
            WriteImage(image, path);
            ADD_FAILURE() << "written";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(WriteImage(TBitmap32(), old), Error);  // nothing to write

    // A full disk: the file-size limit makes the writes fail halfway.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 2000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    for (const std::string& ext : kExtensions) {
        const std::string path = dir.File("result" + ext);
        if (ext != ".bmp") WriteBytes(path, oldBytes);  // an older file of that name in every case
        EXPECT_THROW(WriteImage(image, path), Error) << ext;
        EXPECT_EQ(ReadBytes(path), oldBytes) << ext;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    // Only the old files are left: no temporaries.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        EXPECT_EQ(entry.path().string().find(".bmp."), std::string::npos) << entry.path();
        ++files;
    }
    EXPECT_EQ(files, int(kExtensions.size()));
}
