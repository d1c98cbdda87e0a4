// TIFF through libtiff, from and to memory. libtiff's messages are collected per
// file (never printed); its failures come back as return values.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <tiffio.h>

#include "core/codecs/codec_internal.h"
#include "core/codecs/exif.h"

namespace lixora::codecs {

namespace {

struct TiffMemory {
    const unsigned char* data = nullptr;  // reading
    std::string* out = nullptr;           // writing
    size_t size = 0;
    size_t pos = 0;
    char message[256] = {};
    int warnings = 0;
};

TiffMemory* Mem(thandle_t h) { return static_cast<TiffMemory*>(h); }

tmsize_t OnRead(thandle_t h, void* buffer, tmsize_t count) {
    TiffMemory* m = Mem(h);
    if (!m->data || count < 0 || m->pos >= m->size) return 0;
    const size_t n = std::min(static_cast<size_t>(count), m->size - m->pos);
    std::memcpy(buffer, m->data + m->pos, n);
    m->pos += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t OnWrite(thandle_t h, void* buffer, tmsize_t count) {
    TiffMemory* m = Mem(h);
    if (!m->out || count < 0) return -1;
    try {
        const size_t end = m->pos + static_cast<size_t>(count);
        if (end > m->out->size()) m->out->resize(end);
        std::memcpy(m->out->data() + m->pos, buffer, static_cast<size_t>(count));
        m->pos = end;
        m->size = m->out->size();
    } catch (...) {
        return -1;
    }
    return count;
}

toff_t OnSeek(thandle_t h, toff_t offset, int whence) {
    TiffMemory* m = Mem(h);
    int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<int64_t>(m->pos);
    if (whence == SEEK_END) base = static_cast<int64_t>(m->size);
    const int64_t target = base + static_cast<int64_t>(offset);
    if (target < 0) return static_cast<toff_t>(-1);
    m->pos = static_cast<size_t>(target);
    return static_cast<toff_t>(target);
}

int OnClose(thandle_t) { return 0; }
toff_t OnSize(thandle_t h) { return Mem(h)->size; }

int OnMap(thandle_t h, void** base, toff_t* size) {
    TiffMemory* m = Mem(h);
    if (!m->data) return 0;
    *base = const_cast<unsigned char*>(m->data);
    *size = m->size;
    return 1;
}
void OnUnmap(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void* user, const char* module, const char* format, va_list args) {
    auto* m = static_cast<TiffMemory*>(user);
    if (m && m->message[0] == '\0') {  // the first error is the cause
        char text[200];
        std::vsnprintf(text, sizeof text, format, args);
        std::snprintf(m->message, sizeof m->message, "%s%s%s", module ? module : "", module ? ": " : "", text);
    }
    return 1;  // handled: nothing reaches stderr
}

int OnWarning(TIFF*, void* user, const char*, const char*, va_list) {
    if (auto* m = static_cast<TiffMemory*>(user)) ++m->warnings;
    return 1;  // counted, never printed
}

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

TiffPtr Open(TiffMemory& memory, const char* mode, const std::string& name) {
    static std::once_flag silenceGlobalHandlers;
    std::call_once(silenceGlobalHandlers, [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) throw Error("Недостаточно памяти для файла " + name);
    TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, &memory);
    TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, &memory);
    TIFF* tif = TIFFClientOpenExt(name.c_str(), mode, &memory, OnRead, OnWrite, OnSeek, OnClose, OnSize, OnMap,
                                  OnUnmap, options);
    TIFFOpenOptionsFree(options);
    return TiffPtr(tif);
}

std::string Reason(const TiffMemory& memory) {
    return memory.message[0] ? std::string("файл повреждён или обрезан (") + memory.message + ")"
                             : std::string("файл повреждён или обрезан");
}

// The Orientation tag (1..8, same meaning as in EXIF); 1 when absent or out of range.
int FileOrientation(TIFF* tif) {
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

TiffPtr OpenForReading(TiffMemory& memory, std::string_view bytes, const std::string& name, int64_t& width,
                       int64_t& height) {
    memory.data = reinterpret_cast<const unsigned char*>(bytes.data());
    memory.size = bytes.size();
    TiffPtr tif = Open(memory, "r", name);
    if (!tif) ThrowReadError(name, Reason(memory));
    uint32_t w = 0, h = 0;
    if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h))
        ThrowReadError(name, Reason(memory));
    width = w;
    height = h;
    CheckImageSize(name, width, height);
    return tif;
}

// The most a compression can expand its data by, as samples out per byte in; 0 where
// there is no useful bound (bilevel fax codes, LZMA, Zstandard): there only the
// strips' presence in the file is checked here, and their decoding proven below.
uint64_t MaxExpansion(uint16_t compression) {
    switch (compression) {
        case COMPRESSION_NONE: return 1;
        case COMPRESSION_PACKBITS: return 64;  // two bytes give at most 128
        case COMPRESSION_ADOBE_DEFLATE:
        case COMPRESSION_DEFLATE: return 1032;
        case COMPRESSION_LZW: return 4096;  // a 12-bit code stands for at most ~3,800 bytes
        case COMPRESSION_JPEG: return 1024;  // at least two bits per block of 64 samples
        default: return 0;
    }
}

// Throws the read error unless the file holds the data its header claims: every strip
// or tile lies inside the file, and together they are large enough to expand to the
// picture. Checked before memory is taken for the pixels, so a small file claiming a
// large picture fails without taking it.
void CheckStripsHoldPicture(TIFF* tif, size_t fileSize, int64_t width, int64_t height, const std::string& name) {
    const uint32_t count = TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    if (count == 0) ThrowReadError(name, "файл повреждён (нет данных изображения)");
    uint64_t stored = 0;
    for (uint32_t i = 0; i < count; ++i) {
        int error = 0;
        const uint64_t offset = TIFFGetStrileOffsetWithErr(tif, i, &error);
        const uint64_t bytes = TIFFGetStrileByteCountWithErr(tif, i, &error);
        if (error) ThrowReadError(name, "файл повреждён (таблица полос)");
        if (offset > fileSize || bytes > fileSize - offset) ThrowReadError(name, "файл обрезан");
        stored += bytes;
    }
    uint16_t compression = COMPRESSION_NONE, bitsPerSample = 1, samples = 1, photometric = PHOTOMETRIC_RGB;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    const uint64_t expansion = MaxExpansion(compression);
    if (expansion == 0) return;
    // Subsampled YCbCr stores less than a sample per channel and pixel: count one.
    const uint64_t bitsPerPixel = uint64_t(bitsPerSample) * (photometric == PHOTOMETRIC_YCBCR ? 1 : samples);
    const uint64_t needed = (uint64_t(width) * uint64_t(height) * bitsPerPixel + 7) / 8;
    if (stored * expansion < needed)
        ThrowReadError(name, "файл повреждён или обрезан (данных " + std::to_string(stored) + " байт на изображение " +
                                 std::to_string(width) + " × " + std::to_string(height) + ")");
}

// The largest strip or tile decoded whole while proving; a larger strip is read row by row.
constexpr uint64_t kMaxProofBuffer = 64u << 20;

// Throws the read error unless every strip or tile of the file decodes (for a claim that
// ClaimWantsProof). It catches what the ratios of CheckStripsHoldPicture cannot: bilevel
// fax codes (a blank row costs a bit), LZMA and Zstandard, and LZW or deflate data that
// ends early. libtiff's fax decoder pads the rows it finds no data for with white and
// only warns: while proving, a warning is a failure too, so a few bytes cannot stand for
// a blank page of any size.
void ProveStripsDecode(std::string_view bytes, const std::string& name) {
    TiffMemory memory;
    int64_t width = 0, height = 0;
    TiffPtr tif = OpenForReading(memory, bytes, name, width, height);
    TIFF* t = tif.get();
    memory.warnings = 0;  // those of the header do not count
    auto check = [&](bool decoded) {
        if (decoded && memory.message[0] == '\0' && memory.warnings == 0) return;
        ThrowReadError(name, memory.message[0] ? Reason(memory)
                                               : "файл повреждён или обрезан (данных меньше, чем изображения " +
                                                     std::to_string(width) + " × " + std::to_string(height) + ")");
    };
    std::vector<unsigned char> buffer;
    if (TIFFIsTiled(t)) {
        const uint64_t size = TIFFTileSize64(t);
        if (size == 0 || size > kMaxProofBuffer)
            ThrowReadError(name, "такой вид TIFF не поддерживается (плитки по " + std::to_string(size >> 20) + " МБ)");
        buffer.resize(size);
        for (uint32_t i = 0, n = TIFFNumberOfTiles(t); i < n; ++i)
            check(TIFFReadEncodedTile(t, i, buffer.data(), static_cast<tmsize_t>(size)) >= 0);
        return;
    }
    const uint64_t stripSize = TIFFStripSize64(t);
    if (stripSize > 0 && stripSize <= kMaxProofBuffer) {
        buffer.resize(stripSize);
        for (uint32_t i = 0, n = TIFFNumberOfStrips(t); i < n; ++i)
            check(TIFFReadEncodedStrip(t, i, buffer.data(), static_cast<tmsize_t>(stripSize)) >= 0);
        return;
    }
    const uint64_t lineSize = TIFFScanlineSize64(t);
    if (lineSize == 0 || lineSize > kMaxProofBuffer) check(false);
    buffer.resize(lineSize);
    uint16_t planar = PLANARCONFIG_CONTIG, samples = 1;
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &samples);
    const uint16_t planes = planar == PLANARCONFIG_SEPARATE ? samples : 1;
    for (uint16_t plane = 0; plane < planes; ++plane)
        for (uint32_t row = 0; row < static_cast<uint32_t>(height); ++row)
            check(TIFFReadScanline(t, buffer.data(), row, plane) >= 0);
}

}  // namespace

TBitmap32 DecodeTiff(std::string_view bytes, const std::string& name) {
    TiffMemory memory;
    int64_t width = 0, height = 0;
    TiffPtr tif = OpenForReading(memory, bytes, name, width, height);
    // libtiff multiplies colour by an unassociated alpha, which cannot be undone exactly
    // (faint pixels lose their colour); marked as associated in memory, the samples come
    // through as stored.
    bool straightAlpha = false;
    uint16_t extraCount = 0;
    const uint16_t* extraKinds = nullptr;
    if (TIFFGetField(tif.get(), TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds) && extraCount > 0 &&
        extraKinds[0] == EXTRASAMPLE_UNASSALPHA) {
        std::vector<uint16_t> kinds(extraKinds, extraKinds + extraCount);
        kinds[0] = EXTRASAMPLE_ASSOCALPHA;
        straightAlpha = TIFFSetField(tif.get(), TIFFTAG_EXTRASAMPLES, extraCount, kinds.data()) == 1;
    }
    char why[1024] = {};
    if (!TIFFRGBAImageOK(tif.get(), why))
        ThrowReadError(name, std::string("такой вид TIFF не поддерживается (") + why + ")");
    CheckStripsHoldPicture(tif.get(), bytes.size(), width, height, name);
    const uint64_t pictureBytes = uint64_t(width) * uint64_t(height) * sizeof(TColor32);
    if (ClaimWantsProof(pictureBytes, bytes.size()))
        ProveStripsDecode(bytes, name);
    TBitmap32 bitmap;
    try {
        bitmap.SetSize(static_cast<int>(width), static_cast<int>(height));
    } catch (const std::bad_alloc&) {
        ThrowReadError(name, "недостаточно памяти");
    }
    // libtiff only flips, so a file turned by a quarter (orientations 5 to 8) would come
    // out mirrored but not turned: the rows are read as stored and turned upright here.
    const int orientation = FileOrientation(tif.get());
    auto* raster = reinterpret_cast<uint32_t*>(bitmap.Bits());
    if (!TIFFReadRGBAImageOriented(tif.get(), static_cast<uint32_t>(width), static_cast<uint32_t>(height), raster,
                                   orientation, 1) ||
        memory.message[0] != '\0')
        ThrowReadError(name, Reason(memory));
    // libtiff gives A, B, G, R from the top byte down, with colour multiplied by alpha
    // unless the alpha was unassociated (see above).
    TColor32* p = bitmap.Bits();
    for (size_t i = 0, n = bitmap.PixelCount(); i < n; ++i) {
        const uint32_t v = p[i];
        const uint32_t a = v >> 24;
        uint32_t r = v & 0xFF, g = (v >> 8) & 0xFF, b = (v >> 16) & 0xFF;
        if (!straightAlpha && a != 255 && a != 0) {
            r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
            g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
            b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
        }
        p[i] = Color32(r, g, b, a);
    }
    return orientation == 1 ? bitmap : ApplyOrientation(bitmap, orientation);
}

ImageInfo TiffInfo(std::string_view bytes, const std::string& name) {
    TiffMemory memory;
    int64_t width = 0, height = 0;
    TiffPtr tif = OpenForReading(memory, bytes, name, width, height);
    if (OrientationSwapsSides(FileOrientation(tif.get()))) std::swap(width, height);
    return {static_cast<int>(width), static_cast<int>(height), ImageFormat::Tiff, 1};
}

std::string EncodeTiff(const TBitmap32& image) {
    if (image.Empty()) throw Error("Нельзя записать пустое изображение в TIFF");
    std::string out;
    TiffMemory memory;
    memory.out = &out;
    TiffPtr tif = Open(memory, "w", "TIFF");
    auto fail = [&memory]() -> void {
        throw Error(std::string("Ошибка кодирования TIFF: ") + (memory.message[0] ? memory.message : "запись не удалась"));
    };
    if (!tif) fail();
    TIFF* t = tif.get();
    const auto width = static_cast<uint32_t>(image.Width()), height = static_cast<uint32_t>(image.Height());
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);  // lossless
    TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<float>(kDpi));
    TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<float>(kDpi));
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    for (uint32_t y = 0; y < height; ++y) {
        const TColor32* src = image.Row(static_cast<int>(y));
        for (uint32_t x = 0; x < width; ++x) {
            row[3 * x] = static_cast<unsigned char>(RedOf(src[x]));
            row[3 * x + 1] = static_cast<unsigned char>(GreenOf(src[x]));
            row[3 * x + 2] = static_cast<unsigned char>(BlueOf(src[x]));
        }
        if (TIFFWriteScanline(t, row.data(), y, 0) < 0) fail();
    }
    if (!TIFFWriteDirectory(t)) fail();
    tif.reset();
    if (memory.message[0]) fail();
    return out;
}

}  // namespace lixora::codecs
