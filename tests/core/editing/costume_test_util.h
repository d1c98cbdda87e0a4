#pragma once
// Small costume files made by the tests: PNG with alpha (through libpng), PSD composites
// with or without an alpha channel, and a program folder with a costume catalogue.
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/imaging/bitmap32.h"

namespace lixora::test {

inline void SaveBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// An 8-bit RGBA (or RGB) PNG of `image`.
inline std::string EncodePngWithAlpha(const TBitmap32& image, bool withAlpha = true) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep d, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(d), n);
        },
        nullptr);
    png_set_IHDR(png, info, image.Width(), image.Height(), 8, withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int channels = withAlpha ? 4 : 3;
    std::vector<png_byte> row(static_cast<size_t>(image.Width()) * channels);
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const TColor32 p = image.Pixel(x, y);
            png_byte* o = row.data() + static_cast<size_t>(x) * channels;
            o[0] = png_byte(RedOf(p));
            o[1] = png_byte(GreenOf(p));
            o[2] = png_byte(BlueOf(p));
            if (withAlpha) o[3] = png_byte(AlphaOf(p));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A raw (uncompressed) 8-bit RGB PSD whose composite is `image`, with its alpha as the
// extra channel when `withAlpha`.
inline std::string EncodePsd(const TBitmap32& image, bool withAlpha) {
    auto be = [](std::string& s, uint32_t v, int bytes) {
        for (int i = bytes - 1; i >= 0; --i) s += char((v >> (8 * i)) & 0xFF);
    };
    std::string psd = "8BPS";
    be(psd, 1, 2);
    psd.append(6, '\0');
    be(psd, withAlpha ? 4 : 3, 2);
    be(psd, image.Height(), 4);
    be(psd, image.Width(), 4);
    be(psd, 8, 2);
    be(psd, 3, 2);  // RGB
    be(psd, 0, 4);  // colour mode data
    be(psd, 0, 4);  // image resources
    be(psd, 0, 4);  // layer and mask information
    be(psd, 0, 2);  // raw composite
    const int shifts[] = {16, 8, 0, 24};
    for (int c = 0; c < (withAlpha ? 4 : 3); ++c)
        for (size_t i = 0; i < image.PixelCount(); ++i) psd += char((image.Bits()[i] >> shifts[c]) & 0xFF);
    return psd;
}

}  // namespace lixora::test
