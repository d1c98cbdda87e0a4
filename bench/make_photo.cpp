// make_photo WIDTH HEIGHT OUT.jpg: a camera-like JPEG (4:2:0, quality 92, smooth
// gradients, sensor noise and edges, no restart markers; the picture of bench_photo.h)
// for the whole-process benchmarks. Made on the spot, row by row, so no large picture is
// kept in the sources and a 100-megapixel file needs no 400 MB to make.
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_photo WIDTH HEIGHT OUT.jpg\n");
        return 2;
    }
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    if (width <= 0 || height <= 0 || width > 40000 || height > 40000) {
        std::fprintf(stderr, "make_photo: bad size\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[3], "wb");
    if (!file) {
        std::perror(argv[3]);
        return 1;
    }
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 92, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
    uint32_t seed = 12345;
    auto ch = [](int v) { return static_cast<JSAMPLE>(v < 0 ? 0 : v > 255 ? 255 : v); };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = static_cast<int>(seed >> 28) - 8;
            const int edge = ((x / 97 + y / 131) & 1) ? 40 : 0;
            row[x * 3 + 0] = ch(static_cast<int>(int64_t{x} * 200 / width) + noise + edge);
            row[x * 3 + 1] = ch(static_cast<int>(int64_t{y} * 180 / height) + noise);
            row[x * 3 + 2] = ch(static_cast<int>(int64_t{x + y} * 120 / (width + height)) + 60 + noise - edge);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(file) == 0 ? 0 : 1;
}
