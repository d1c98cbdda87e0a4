// Progressive JPEG files with an absurd number of scans are refused instead of being
// decoded pass after pass; ordinary progressive files read as before.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "core/codecs/codec_test_util.h"
#include "core/codecs/image_io.h"
#include "core/error.h"

using namespace lixora;
using namespace lixora::testing;

namespace {

// A 32 × 32 grey progressive JPEG: a DC scan, then every AC coefficient on its own,
// first at `bits` bits of approximation and refined one bit per scan (1 + 63 × (bits + 1) scans).
std::string ProgressiveGrey(int bits) {
    std::vector<jpeg_scan_info> scans;
    scans.push_back({1, {0}, 0, 0, 0, 0});
    for (int k = 1; k <= 63; ++k) {
        scans.push_back({1, {0}, k, k, 0, bits});
        for (int a = bits; a >= 1; --a) scans.push_back({1, {0}, k, k, a, a - 1});
    }
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = 32;
    cinfo.image_height = 32;
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    cinfo.scan_info = scans.data();
    cinfo.num_scans = static_cast<int>(scans.size());
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(32);
    while (cinfo.next_scanline < 32) {
        for (int x = 0; x < 32; ++x) row[x] = JSAMPLE((x * 7 + cinfo.next_scanline * 3) & 0xFF);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

}  // namespace

TEST(JpegReader, RefusesProgressiveFilesWithHundredsOfScans) {
    const std::string ordinary = ProgressiveGrey(1);  // 127 scans: read as usual
    const TBitmap32 image = DecodeImage(ordinary, "ordinary.jpg");
    EXPECT_EQ(image.Width(), 32);
    EXPECT_EQ(image.Height(), 32);
    EXPECT_TRUE(Near(image.Pixel(5, 2), Color32(41, 41, 41), 4));

    const std::string many = ProgressiveGrey(9);  // 631 scans
    try {
        DecodeImage(many, "many.jpg");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("many.jpg"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("500"), std::string::npos) << e.what();
    }
    // The header alone still reads: the limit guards only the decode.
    EXPECT_EQ(DecodeImageInfo(many, "many.jpg").width, 32);
}
