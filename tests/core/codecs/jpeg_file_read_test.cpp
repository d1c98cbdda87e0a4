// JPEG files are read straight from the file, a few rows at a time: the pixels and the
// failures must be those of decoding the file's bytes, for every kind of JPEG and every
// reduction.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/codecs/codec_test_util.h"
#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/imaging/color.h"

using namespace lixora;
using namespace lixora::testing;

namespace {

TBitmap32 Detail(int w, int h) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.Pixel(x, y) = Color32((x * 7 + y * 3) & 0xFF, (x * y) % 251, ((x / 9 + y / 7) & 1) ? 200 : 40);
    return b;
}

std::string ErrorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(JpegFileRead, ReadsEveryKindAsItsBytesDecode) {
    TempDir dir;
    const TBitmap32 picture = Detail(157, 93);
    struct Kind {
        const char* name;
        int components;  // 0: the program's own writer at `quality`
        int quality;
        bool progressive;
    };
    for (const Kind& k : {Kind{"420", 0, 90, false}, Kind{"444", 0, 100, false}, Kind{"grey", 1, 0, false},
                          Kind{"cmyk", 4, 0, false}, Kind{"progressive", 3, 0, true}}) {
        SCOPED_TRACE(k.name);
        const std::string path = dir.File(std::string(k.name) + ".jpg");
        if (k.components == 0)
            WriteImage(picture, path, k.quality);
        else
            WriteRawJpeg(path, picture, k.components, k.progressive);
        const std::string bytes = ReadBytes(path);
        for (int denom : {1, 2, 4, 8}) {
            const ReadOptions options{0, 0, denom};
            EXPECT_TRUE(ReadImage(path, options) == DecodeImage(bytes, path, options)) << "1/" << denom;
        }
        const ReadOptions fit{60, 30, 0};
        EXPECT_TRUE(ReadImage(path, fit) == DecodeImage(bytes, path, fit));
        const ImageInfo fromFile = ReadImageInfo(path), fromBytes = DecodeImageInfo(bytes, path);
        EXPECT_EQ(fromFile.width, fromBytes.width);
        EXPECT_EQ(fromFile.height, fromBytes.height);
        EXPECT_EQ(fromFile.format, ImageFormat::Jpeg);
        // A cut file fails with the same message, naming the file.
        const std::string cutPath = dir.File(std::string(k.name) + "-cut.jpg");
        WriteBytes(cutPath, bytes.substr(0, bytes.size() * 2 / 3));
        const std::string fromCutFile = ErrorOf([&] { ReadImage(cutPath); });
        EXPECT_EQ(fromCutFile, ErrorOf([&] { DecodeImage(bytes.substr(0, bytes.size() * 2 / 3), cutPath); }));
        EXPECT_NE(fromCutFile.find(cutPath), std::string::npos) << fromCutFile;
    }
}
