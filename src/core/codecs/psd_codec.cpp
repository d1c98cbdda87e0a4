// Photoshop documents: the merged composite at the end of the file (8- or 16-bit RGB,
// greyscale or indexed, raw or PackBits), with the first extra channel as alpha.
// Layers are not read.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/codecs/codec_internal.h"

namespace lixora::codecs {

namespace {

constexpr int kModeGray = 1, kModeIndexed = 2, kModeRgb = 3;

struct PsdHeader {
    int version = 1;  // 2: large document format
    int channels = 0;
    int64_t width = 0, height = 0;
    int depth = 8;
    int mode = kModeRgb;
};

class Reader {
public:
    Reader(std::string_view bytes, const std::string& name)
        : p_(reinterpret_cast<const unsigned char*>(bytes.data())), size_(bytes.size()), name_(name) {}
    void Need(uint64_t n) const {
        if (n > size_ - pos_) ThrowReadError(name_, "файл обрезан");
    }
    uint32_t U16() {
        Need(2);
        pos_ += 2;
        return Be16(p_ + pos_ - 2);
    }
    uint32_t U32() {
        Need(4);
        pos_ += 4;
        return Be32(p_ + pos_ - 4);
    }
    uint64_t U64() {
        const uint64_t high = U32();
        return (high << 32) | U32();
    }
    void Skip(uint64_t n) {
        Need(n);
        pos_ += n;
    }
    const unsigned char* Take(uint64_t n) {
        Need(n);
        pos_ += n;
        return p_ + pos_ - n;
    }

private:
    const unsigned char* p_;
    size_t size_;
    size_t pos_ = 0;
    const std::string& name_;
};

PsdHeader ReadHeader(Reader& r, const std::string& name) {
    const unsigned char* sig = r.Take(4);
    if (std::memcmp(sig, "8BPS", 4) != 0) ThrowReadError(name, "файл повреждён");
    PsdHeader h;
    h.version = static_cast<int>(r.U16());
    if (h.version != 1 && h.version != 2) ThrowReadError(name, "неизвестная версия PSD");
    r.Skip(6);
    h.channels = static_cast<int>(r.U16());
    h.height = r.U32();
    h.width = r.U32();
    h.depth = static_cast<int>(r.U16());
    h.mode = static_cast<int>(r.U16());
    CheckImageSize(name, h.width, h.height);
    const int needed = h.mode == kModeRgb ? 3 : 1;
    if ((h.mode != kModeRgb && h.mode != kModeGray && h.mode != kModeIndexed) || (h.depth != 8 && h.depth != 16) ||
        (h.mode == kModeIndexed && h.depth != 8) || h.channels < needed || h.channels > 56)
        ThrowReadError(name, "такой вид PSD не поддерживается (режим " + std::to_string(h.mode) + ", " +
                                 std::to_string(h.depth) + " бит, каналов " + std::to_string(h.channels) +
                                 "); читаются RGB, градации серого и индексированные цвета");
    return h;
}

// PackBits: a byte n < 128 copies n + 1 bytes, n > 128 repeats the next byte 257 - n times.
void UnpackBits(const unsigned char* src, size_t srcSize, unsigned char* dst, size_t dstSize,
                const std::string& name) {
    size_t i = 0, o = 0;
    while (o < dstSize) {
        if (i >= srcSize) ThrowReadError(name, "файл повреждён (строка сжатых данных короче нужного)");
        const int n = src[i++];
        if (n < 128) {
            const size_t count = size_t(n) + 1;
            if (i + count > srcSize || o + count > dstSize) ThrowReadError(name, "файл повреждён (ошибка в сжатых данных)");
            std::memcpy(dst + o, src + i, count);
            i += count;
            o += count;
        } else if (n > 128) {
            const size_t count = 257 - size_t(n);
            if (i >= srcSize || o + count > dstSize) ThrowReadError(name, "файл повреждён (ошибка в сжатых данных)");
            std::memset(dst + o, src[i++], count);
            o += count;
        }
    }
}

}  // namespace

TBitmap32 DecodePsd(std::string_view bytes, const std::string& name) {
    Reader r(bytes, name);
    const PsdHeader h = ReadHeader(r, name);
    const uint32_t colorDataSize = r.U32();
    std::vector<TColor32> palette;
    if (h.mode == kModeIndexed) {
        if (colorDataSize < 768) ThrowReadError(name, "файл повреждён (нет палитры)");
        const unsigned char* table = r.Take(768);  // all reds, then greens, then blues
        for (int i = 0; i < 256; ++i) palette.push_back(Color32(table[i], table[256 + i], table[512 + i]));
        r.Skip(colorDataSize - 768);
    } else {
        r.Skip(colorDataSize);
    }
    r.Skip(r.U32());                                // image resources
    r.Skip(h.version == 2 ? r.U64() : r.U32());     // layers and masks
    const uint32_t compression = r.U16();
    if (compression != 0 && compression != 1)
        ThrowReadError(name, "такое сжатие PSD не поддерживается (" + std::to_string(compression) + ")");

    const int width = static_cast<int>(h.width), height = static_cast<int>(h.height);
    const int colorChannels = h.mode == kModeRgb ? 3 : 1;
    const bool hasAlpha = h.mode != kModeIndexed && h.channels > colorChannels;
    const int used = colorChannels + (hasAlpha ? 1 : 0);
    const int bytesPerSample = h.depth / 8;
    const size_t rowBytes = size_t(width) * bytesPerSample;

    // The composite's channels one after another; only the first `used` are kept.
    std::vector<uint64_t> rowSizes;
    if (compression == 1) {
        const uint64_t rows = uint64_t(h.channels) * height;
        r.Need(rows * (h.version == 2 ? 4 : 2));
        rowSizes.resize(rows);
        for (auto& s : rowSizes) s = h.version == 2 ? r.U32() : r.U16();
    }
    {  // the data must be there before memory is taken for it
        uint64_t total = 0;
        for (size_t i = 0; i < size_t(used) * height; ++i) total += compression == 0 ? rowBytes : rowSizes[i];
        r.Need(total);
    }
    std::vector<std::vector<uint8_t>> planes(used, std::vector<uint8_t>(size_t(width) * height));
    std::vector<unsigned char> row(rowBytes);
    for (int c = 0; c < used; ++c) {
        for (int y = 0; y < height; ++y) {
            const unsigned char* src;
            if (compression == 0) {
                src = r.Take(rowBytes);
            } else {
                const uint64_t packed = rowSizes[size_t(c) * height + y];
                UnpackBits(r.Take(packed), packed, row.data(), rowBytes, name);
                src = row.data();
            }
            uint8_t* dst = planes[c].data() + size_t(y) * width;
            if (bytesPerSample == 1) {
                std::memcpy(dst, src, size_t(width));
            } else {
                for (int x = 0; x < width; ++x) dst[x] = static_cast<uint8_t>((Be16(src + 2 * x) * 255 + 32767) / 65535);
            }
        }
    }

    TBitmap32 bitmap(width, height);
    TColor32* out = bitmap.Bits();
    const size_t n = bitmap.PixelCount();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t a = hasAlpha ? planes[used - 1][i] : 255;
        if (h.mode == kModeRgb)
            out[i] = Color32(planes[0][i], planes[1][i], planes[2][i], a);
        else if (h.mode == kModeGray)
            out[i] = Color32(planes[0][i], planes[0][i], planes[0][i], a);
        else
            out[i] = palette[planes[0][i]];
    }
    return bitmap;
}

ImageInfo PsdInfo(std::string_view bytes, const std::string& name) {
    Reader r(bytes, name);
    const PsdHeader h = ReadHeader(r, name);
    return {static_cast<int>(h.width), static_cast<int>(h.height), ImageFormat::Psd, 1};
}

}  // namespace lixora::codecs
