// Windows BMP: reads 1, 4, 8 (also RLE), 16, 24 and 32 bits per pixel, bottom-up and
// top-down; writes 24-bit bottom-up files with 300 dpi.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/codecs/codec_internal.h"

namespace lixora::codecs {

namespace {

// Compression codes the reader accepts. ParseHeader rejects any other value, and also any of these
// at a depth it does not pair them with.
constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6;
// RLE data of pictures above kRleTrustedPixels must hold a byte per kRleMaxPixelsPerByte
// pixels (a run codes at most 255 pixels in two bytes).
constexpr uint64_t kRleTrustedPixels = 1u << 20;
// A two-byte run gives at most 255 pixels, about 127.5 per byte, rounded up to 128. The check in
// DecodeBmp uses this rate to size up the compressed data.
constexpr uint64_t kRleMaxPixelsPerByte = 128;

// What ParseHeader takes from the file and info headers. Every offset counts from the first byte
// of the file.
struct BmpHeader {
    // In the 40-byte and longer headers the width is read as a signed 32-bit value, so a negative
    // width reaches CheckImageSize and fails there.
    int64_t width = 0, height = 0;  // height > 0 once parsed; topDown says the row order
    bool topDown = false;
    int bpp = 0;
    uint32_t compression = kBiRgb;
    uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    bool hasMasks = false;
    // Where the colour table starts: after the info header and after any mask words that follow
    // it.
    size_t paletteOffset = 0;
    // 4 bytes (B, G, R, unused) per entry for the 40-byte and longer headers, 3 bytes (B, G, R)
    // for the 12-byte OS/2 header.
    int paletteEntrySize = 4;
    // After parsing: the declared count clamped to 1 << bpp for depths up to 8, and 0 above 8.
    size_t paletteCount = 0;
    size_t dataOffset = 0;
};

// A non-owning view of the whole file. The caller's bytes must outlive it.
struct Bytes {
    const unsigned char* p;
    size_t size;
};

// The 26-byte minimum covers the 14-byte file header plus a 12-byte core header, so every fixed
// read of the core branch stays in bounds. The longer branch checks its own size before reading up
// to offset 50.
BmpHeader ParseHeader(Bytes b, const std::string& name) {
    const unsigned char* p = b.p;
    if (b.size < 14 + 12 || p[0] != 'B' || p[1] != 'M') ThrowReadError(name, "файл повреждён или обрезан");
    BmpHeader h;
    h.dataOffset = Le32(p + 10);
    const size_t infoSize = Le32(p + 14);
    // The core header has unsigned 16-bit sides and no compression or masks, so the compression
    // stays at BI_RGB.
    if (infoSize == 12) {  // OS/2 BITMAPCOREHEADER
        h.width = Le16(p + 18);
        h.height = Le16(p + 20);
        h.bpp = static_cast<int>(Le16(p + 24));
        h.paletteEntrySize = 3;
    } else if (infoSize >= 40 && infoSize <= 1024) {
        if (b.size < 14 + infoSize) ThrowReadError(name, "файл повреждён или обрезан");
        h.width = static_cast<int32_t>(Le32(p + 18));
        const int32_t height = static_cast<int32_t>(Le32(p + 22));
        h.topDown = height < 0;
        // Negating in 64 bits keeps a height of INT32_MIN from overflowing. Its size then fails in
        // CheckImageSize.
        h.height = h.topDown ? -int64_t(height) : int64_t(height);
        h.bpp = static_cast<int>(Le16(p + 28));
        h.compression = Le32(p + 30);
        // A declared colour count of 0 means a full table; the clamp further down turns it into 1
        // << bpp.
        h.paletteCount = Le32(p + 46);
        size_t after = 14 + infoSize;
        if (h.compression == kBiBitfields || h.compression == kBiAlphaBitfields) {
            const int count = h.compression == kBiAlphaBitfields ? 4 : 3;
            // Headers of 52 bytes or more hold the masks as their own fields at info offset 40. A
            // 40-byte header has them right after it, which moves the palette: with BI_BITFIELDS
            // they take bytes 54..65 and the palette starts at 66.
            const size_t at = infoSize >= 52 ? 14 + 40 : after;  // inside a V2+ header, or just after it
            if (b.size < at + 4 * count) ThrowReadError(name, "файл повреждён или обрезан");
            for (int i = 0; i < count; ++i) h.masks[i] = Le32(p + at + 4 * i);
            // Headers of 56 bytes or more carry an alpha mask at info offset 52 even with plain
            // BI_BITFIELDS. It lies inside the header size already checked.
            if (infoSize >= 56 && count == 3) h.masks[3] = Le32(p + 14 + 52);
            if (infoSize < 52) after += 4 * count;
            h.hasMasks = true;
        }
        h.paletteOffset = after;
    } else {
        ThrowReadError(name, "неизвестный вид заголовка BMP");
    }
    // The core branch never set the palette offset. Its table follows the 12-byte header directly.
    if (infoSize == 12) h.paletteOffset = 14 + 12;
    // Runs before any pixel memory is taken, so an absurd size fails cheaply.
    CheckImageSize(name, h.width, h.height);
    const bool depthOk = h.bpp == 1 || h.bpp == 4 || h.bpp == 8 || h.bpp == 16 || h.bpp == 24 || h.bpp == 32;
    const bool compressionOk = h.compression == kBiRgb || (h.compression == kBiRle8 && h.bpp == 8) ||
                               (h.compression == kBiRle4 && h.bpp == 4) ||
                               ((h.compression == kBiBitfields || h.compression == kBiAlphaBitfields) &&
                                (h.bpp == 16 || h.bpp == 32));
    if (!depthOk || !compressionOk)
        ThrowReadError(name, "такой вид BMP не поддерживается (" + std::to_string(h.bpp) + " бит, сжатие " +
                                 std::to_string(h.compression) + ")");
    // DecodeRle fills rows from the bottom, so it cannot serve a negative height.
    if ((h.compression == kBiRle8 || h.compression == kBiRle4) && h.topDown)
        ThrowReadError(name, "файл повреждён (сжатый BMP не может идти сверху вниз)");
    // Example: at 8 bpp a declared count of 0 or 300 becomes 256, while 10 stays 10 and the rest
    // of DecodeBmp's 256-entry table stays black.
    if (h.bpp <= 8) {
        const size_t full = size_t(1) << h.bpp;
        if (h.paletteCount == 0 || h.paletteCount > full) h.paletteCount = full;
    } else {
        h.paletteCount = 0;
    }
    return h;
}

// One channel of a bit-field pixel scaled to 0..255.
struct Field {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;
    // shift is the position of the mask's lowest set bit, and max is the mask moved down to bit 0.
    // For 0x03E0 that gives shift 5 and max 31. A zero mask leaves max at 0, so Get yields 0.
    explicit Field(uint32_t m) : mask(m) {
        if (!m) return;
        while (!((m >> shift) & 1)) ++shift;
        max = m >> shift;
    }
    uint32_t Get(uint32_t v) const {
        // Scales to 0..255 with rounding. A 5-bit value of 16 gives (16·255 + 15) / 31 = 132. The
        // 64-bit product keeps wide masks from overflowing.
        return max ? static_cast<uint32_t>((uint64_t((v & mask) >> shift) * 255 + max / 2) / max) : 0;
    }
};

// Writes palette indices into `index` top-down. It stops at the end-of-picture escape, once y
// passes the height, or when the data runs out after every row is done; running out earlier
// throws.
void DecodeRle(Bytes b, const BmpHeader& h, std::vector<uint8_t>& index, const std::string& name) {
    const int w = static_cast<int>(h.width), height = static_cast<int>(h.height);
    size_t i = h.dataOffset;
    int x = 0, y = 0;  // y counts rows from the bottom
    auto put = [&](int value) {
        // Pixels past the width or height are dropped while x still advances, so long lines and
        // moves outside the picture write nothing.
        if (x < w && y < height) index[size_t(height - 1 - y) * w + x] = static_cast<uint8_t>(value);
        ++x;
    };
    const bool four = h.compression == kBiRle4;
    while (true) {
        if (i + 2 > b.size) {
            if (y >= height) return;
            ThrowReadError(name, "файл обрезан");
        }
        // With count > 0 this is a run of count pixels. For RLE4 the two nibbles alternate, high
        // one first: count 5 with value 0x12 gives 1, 2, 1, 2, 1.
        const int count = b.p[i], value = b.p[i + 1];
        i += 2;
        if (count > 0) {
            for (int k = 0; k < count; ++k) put(four ? ((k & 1) ? value & 0x0F : value >> 4) : value);
        } else if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of picture
            return;
        } else if (value == 2) {  // move by (dx, dy)
            if (i + 2 > b.size) ThrowReadError(name, "файл обрезан");
            x += b.p[i];
            y += b.p[i + 1];
            i += 2;
        } else {  // `value` literal pixels, padded to an even byte count
            // Absolute mode with RLE4 packs two pixels per byte, so 5 pixels take 3 bytes.
            const size_t bytes = four ? (size_t(value) + 1) / 2 : size_t(value);
            if (i + bytes > b.size) ThrowReadError(name, "файл обрезан");
            for (int k = 0; k < value; ++k) put(four ? ((k & 1) ? b.p[i + k / 2] & 0x0F : b.p[i + k / 2] >> 4) : b.p[i + k]);
            // The odd byte count is padded by one so the next code starts on an even offset.
            i += bytes + (bytes & 1);
        }
        // y equals the height after the last end-of-line, so the loop still reads a trailing
        // end-of-picture code.
        if (y > height) return;
    }
}

}  // namespace

// Parses the header, loads the palette, then decodes either through DecodeRle or row by row from
// the uncompressed data.
TBitmap32 DecodeBmp(std::string_view bytes, const std::string& name) {
    const Bytes b{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
    const BmpHeader h = ParseHeader(b, name);
    const int w = static_cast<int>(h.width), height = static_cast<int>(h.height);

    // Always 256 entries, so any 8-bit index, even one past the declared count, reads black
    // instead of out of bounds.
    std::vector<TColor32> palette(256, clBlack32);
    if (h.paletteCount) {
        if (h.paletteOffset + h.paletteCount * h.paletteEntrySize > b.size) ThrowReadError(name, "файл обрезан");
        for (size_t i = 0; i < h.paletteCount; ++i) {
            const unsigned char* e = b.p + h.paletteOffset + i * h.paletteEntrySize;
            // Palette entries are stored B, G, R.
            palette[i] = Color32(e[2], e[1], e[0]);
        }
    }
    // Both paths below rely on this: DecodeRle starts reading at dataOffset, and the size check
    // below subtracts it from the file size.
    if (h.dataOffset >= b.size) ThrowReadError(name, "файл обрезан");

    if (h.compression == kBiRle8 || h.compression == kBiRle4) {
        // Two bytes code at most 255 pixels; with the escapes that skip rows a few bytes
        // could claim any picture, so a large one needs data for its pixels first.
        const uint64_t pixels = uint64_t(w) * uint64_t(height);
        // Example: 2000 × 1000 is 2,000,000 pixels, above 1 << 20 = 1,048,576, so at least
        // 2,000,000 / 128 = 15,625 bytes of data must follow dataOffset.
        if (pixels > kRleTrustedPixels && (b.size - h.dataOffset) * kRleMaxPixelsPerByte < pixels)
            ThrowReadError(name, "файл повреждён или обрезан (сжатых данных " + std::to_string(b.size - h.dataOffset) +
                                     " байт на изображение " + std::to_string(w) + " × " + std::to_string(height) + ")");
        TBitmap32 bitmap(w, height);
        // Starts at zero, so pixels the codes skip take palette entry 0.
        std::vector<uint8_t> index(size_t(w) * height, 0);
        DecodeRle(b, h, index, name);
        TColor32* out = bitmap.Bits();
        for (size_t i = 0; i < index.size(); ++i) out[i] = palette[index[i]];
        return bitmap;
    }

    // Rows are padded to 4 bytes. At 24 bpp, w = 3 gives 72 bits, a stride of 12 bytes and a
    // lastRow of 9 bytes, so the check below needs dataOffset + 12·(height − 1) + 9 bytes.
    const size_t stride = ((size_t(w) * h.bpp + 31) / 32) * 4;
    const size_t lastRow = (size_t(w) * h.bpp + 7) / 8;  // the last row's padding may be missing
    if (h.dataOffset + stride * (height - 1) + lastRow > b.size) ThrowReadError(name, "файл обрезан");
    TBitmap32 bitmap(w, height);

    uint32_t masks[4] = {h.masks[0], h.masks[1], h.masks[2], h.masks[3]};
    // A 16-bit BI_RGB file is 5-5-5 with no alpha mask, so masks[3] stays 0 and every pixel gets
    // alpha 255.
    if (!h.hasMasks && h.bpp == 16) {  // 5-5-5
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    }
    const Field red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
    bool anyAlpha = false;  // 32-bit BI_RGB: the fourth byte is alpha unless it is all zero

    for (int row = 0; row < height; ++row) {
        const unsigned char* src = b.p + h.dataOffset + stride * row;
        // In a bottom-up file the first stored row is the bottom of the picture.
        TColor32* out = bitmap.Row(h.topDown ? row : height - 1 - row);
        switch (h.bpp) {
            case 1:
            case 4:
            case 8: {
                const int perByte = 8 / h.bpp;
                const int mask = (1 << h.bpp) - 1;
                for (int x = 0; x < w; ++x) {
                    // Packed indices go most significant bits first. At 4 bpp, pixel x = 3 is in
                    // byte 1 with shift 0, which is the low nibble.
                    const int shift = (perByte - 1 - x % perByte) * h.bpp;
                    out[x] = palette[(src[x / perByte] >> shift) & mask];
                }
                break;
            }
            case 16:
                for (int x = 0; x < w; ++x) {
                    const uint32_t v = Le16(src + 2 * x);
                    out[x] = Color32(red.Get(v), green.Get(v), blue.Get(v), alpha.mask ? alpha.Get(v) : 255);
                }
                break;
            case 24:
                // 24-bit pixels are stored B, G, R.
                for (int x = 0; x < w; ++x) out[x] = Color32(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
                break;
            case 32:
                if (h.hasMasks) {
                    for (int x = 0; x < w; ++x) {
                        const uint32_t v = Le32(src + 4 * x);
                        out[x] = Color32(red.Get(v), green.Get(v), blue.Get(v), alpha.mask ? alpha.Get(v) : 255);
                    }
                } else {
                    for (int x = 0; x < w; ++x) {
                        // Read little-endian, the fourth byte lands in bits 24..31, which this
                        // code treats as alpha.
                        out[x] = Le32(src + 4 * x);
                        anyAlpha |= (out[x] >> 24) != 0;
                    }
                }
                break;
        }
    }
    // If every fourth byte was zero, the file carried no alpha, so the pixels are made opaque
    // instead of fully transparent.
    if (h.bpp == 32 && !h.hasMasks && !anyAlpha)
        for (size_t i = 0; i < bitmap.PixelCount(); ++i) bitmap.Bits()[i] |= 0xFF000000u;
    return bitmap;
}

// Parses only the header and reads no pixels. The last field is the orientation, which is 1
// because BMP carries none.
ImageInfo BmpInfo(std::string_view bytes, const std::string& name) {
    const BmpHeader h = ParseHeader({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}, name);
    return {static_cast<int>(h.width), static_cast<int>(h.height), ImageFormat::Bmp, 1};
}

// Writes a 54-byte header followed by 24-bit rows. Alpha is dropped.
std::string EncodeBmp(const TBitmap32& image) {
    if (image.Empty()) throw Error("Нельзя записать пустое изображение в BMP");
    const int w = image.Width(), h = image.Height();
    // Each row is rounded up to 4 bytes: w = 5 needs 15 bytes and gets a stride of 16.
    const size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
    const size_t dataSize = stride * h;
    const size_t fileSize = 14 + 40 + dataSize;
    // The file-size field holds 32 bits, so a larger file cannot be described.
    if (fileSize > 0xFFFFFFFFu) throw Error("Изображение слишком велико для BMP");
    std::string out(fileSize, '\0');
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    auto put16 = [&](size_t at, uint32_t v) {
        p[at] = v & 0xFF;
        p[at + 1] = (v >> 8) & 0xFF;
    };
    auto put32 = [&](size_t at, uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    p[0] = 'B';
    p[1] = 'M';
    put32(2, static_cast<uint32_t>(fileSize));
    // Pixel data starts right after the 14-byte file header and the 40-byte info header. The
    // colour-count fields stay zero from the zero-filled string.
    put32(10, 14 + 40);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));  // positive: bottom-up
    put16(26, 1);
    put16(28, 24);
    put32(30, kBiRgb);
    put32(34, static_cast<uint32_t>(dataSize));
    put32(38, kPixelsPerMetre);
    put32(42, kPixelsPerMetre);
    for (int y = 0; y < h; ++y) {
        const TColor32* src = image.Row(y);
        // A positive height means bottom-up, so image row y goes to file row h − 1 − y.
        unsigned char* dst = p + 54 + stride * (h - 1 - y);
        for (int x = 0; x < w; ++x) {
            dst[3 * x] = static_cast<unsigned char>(BlueOf(src[x]));
            dst[3 * x + 1] = static_cast<unsigned char>(GreenOf(src[x]));
            dst[3 * x + 2] = static_cast<unsigned char>(RedOf(src[x]));
        }
    }
    return out;
}

}  // namespace lixora::codecs
