#pragma once
// Small helpers shared by the codec tests: a temporary folder, file bytes, pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "core/imaging/bitmap32.h"
#include "core/imaging/color.h"

namespace lixora::testing {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lixora-codecs-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A JPEG of `components` channels (1 grey, 3 colour, 4 Adobe CMYK), progressive or not,
// made with libjpeg directly: the program writes only baseline colour files.
inline void WriteRawJpeg(const std::string& path, const TBitmap32& picture, int components,
                         bool progressive = false) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = picture.Width();
    cinfo.image_height = picture.Height();
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 85, TRUE);
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(picture.Width()) * components);
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const TColor32 c = picture.Pixel(x, y);
            if (components == 1) {
                row[x] = static_cast<JSAMPLE>(GreenOf(c));
            } else if (components == 3) {
                row[x * 3 + 0] = static_cast<JSAMPLE>(RedOf(c));
                row[x * 3 + 1] = static_cast<JSAMPLE>(GreenOf(c));
                row[x * 3 + 2] = static_cast<JSAMPLE>(BlueOf(c));
            } else {  // inverted inks, as Adobe writes them
                const JSAMPLE k = static_cast<JSAMPLE>(200 + (x + y) % 56);
                row[x * 4 + 0] = static_cast<JSAMPLE>(RedOf(c));
                row[x * 4 + 1] = static_cast<JSAMPLE>(GreenOf(c));
                row[x * 4 + 2] = static_cast<JSAMPLE>(BlueOf(c));
                row[x * 4 + 3] = k;
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(file);
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline uint32_t Le16At(const std::string& b, size_t at) {
    return uint8_t(b[at]) | (uint32_t(uint8_t(b[at + 1])) << 8);
}
inline uint32_t Le32At(const std::string& b, size_t at) { return Le16At(b, at) | (Le16At(b, at + 2) << 16); }
inline uint32_t Be16At(const std::string& b, size_t at) { return (uint32_t(uint8_t(b[at])) << 8) | uint8_t(b[at + 1]); }
inline uint32_t Be32At(const std::string& b, size_t at) { return (Be16At(b, at) << 16) | Be16At(b, at + 2); }

// The resolution a written file records, in dots per inch on both axes (0, 0 when
// the header holds none), read from the header bytes of JPEG (JFIF), BMP, PNG or TIFF.
inline std::pair<double, double> RecordedDpi(const std::string& b) {
    if (b.size() > 20 && uint8_t(b[0]) == 0xFF && uint8_t(b[2]) == 0xFF && uint8_t(b[3]) == 0xE0 &&
        b.compare(6, 5, std::string("JFIF\0", 5)) == 0 && b[13] == 1)
        return {Be16At(b, 14), Be16At(b, 16)};
    if (b.size() > 46 && b[0] == 'B' && b[1] == 'M') return {Le32At(b, 38) * 0.0254, Le32At(b, 42) * 0.0254};
    if (b.size() > 8 && b.compare(1, 3, "PNG") == 0) {
        const size_t at = b.find("pHYs");
        if (at != std::string::npos && b[at + 12] == 1) return {Be32At(b, at + 4) * 0.0254, Be32At(b, at + 8) * 0.0254};
    }
    if (b.size() > 8 && b.compare(0, 4, std::string("II*\0", 4)) == 0) {
        const size_t ifd = Le32At(b, 4);
        double x = 0, y = 0;
        uint32_t unit = 2;
        for (uint32_t i = 0, n = Le16At(b, ifd); i < n; ++i) {
            const size_t e = ifd + 2 + 12 * i;
            const uint32_t tag = Le16At(b, e), value = Le32At(b, e + 8);
            if (tag == 282) x = double(Le32At(b, value)) / Le32At(b, value + 4);
            if (tag == 283) y = double(Le32At(b, value)) / Le32At(b, value + 4);
            if (tag == 296) unit = Le16At(b, e + 8);
        }
        if (unit == 3) return {x * 2.54, y * 2.54};
        return {x, y};
    }
    return {0, 0};
}

// A deterministic picture with edges, gradients and every channel busy.
inline TBitmap32 TestPattern(int width, int height, bool withAlpha = false) {
    TBitmap32 b(width, height);
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            const uint32_t r = (x * 255) / std::max(1, width - 1);
            const uint32_t g = (y * 255) / std::max(1, height - 1);
            const uint32_t bl = ((x / 4 + y / 4) % 2) ? 200 : (seed >> 24);
            const uint32_t a = withAlpha ? (seed >> 16) & 0xFF : 255;
            b.Pixel(x, y) = Color32(r, g, bl, a);
        }
    return b;
}

// The largest difference of one colour channel between two pictures of the same size.
inline int MaxChannelDifference(const TBitmap32& a, const TBitmap32& b) {
    int worst = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const TColor32 p = a.Pixel(x, y), q = b.Pixel(x, y);
            worst = std::max({worst, std::abs(int(RedOf(p)) - int(RedOf(q))),
                              std::abs(int(GreenOf(p)) - int(GreenOf(q))), std::abs(int(BlueOf(p)) - int(BlueOf(q)))});
        }
    return worst;
}

inline bool Near(TColor32 a, TColor32 b, int tolerance) {
    return std::abs(int(RedOf(a)) - int(RedOf(b))) <= tolerance &&
           std::abs(int(GreenOf(a)) - int(GreenOf(b))) <= tolerance &&
           std::abs(int(BlueOf(a)) - int(BlueOf(b))) <= tolerance;
}

// The same picture, fully opaque (what a 24-bit file gives back).
inline TBitmap32 Opaque(TBitmap32 b) {
    for (size_t i = 0; i < b.PixelCount(); ++i) b.Bits()[i] |= 0xFF000000u;
    return b;
}

}  // namespace lixora::testing
