// PNG through libpng. Every colour type and bit depth becomes 8-bit ARGB. libpng's
// errors leave through longjmp to the one setjmp of each job; nothing is printed.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>
#include <zlib.h>

#include "core/codecs/codec_internal.h"

namespace lixora::codecs {

namespace {

struct PngJob {
    // reading
    const unsigned char* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    TBitmap32* bitmap = nullptr;
    std::vector<png_bytep> rows;
    // writing
    const TBitmap32* image = nullptr;
    std::string* out = nullptr;
    // result
    int width = 0, height = 0;
    bool tooLarge = false;
    char message[256] = {};
};

void OnError(png_structp png, png_const_charp message) {
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    std::snprintf(job->message, sizeof job->message, "%s", message ? message : "");
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}  // warnings are about harmless chunks

void OnRead(png_structp png, png_bytep to, png_size_t count) {
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (count > job->size - job->pos) png_error(png, "unexpected end of file");
    std::memcpy(to, job->data + job->pos, count);
    job->pos += count;
}

void OnWrite(png_structp png, png_bytep from, png_size_t count) {
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    bool failed = false;
    try {
        job->out->append(reinterpret_cast<const char*>(from), count);
    } catch (...) {
        failed = true;
    }
    if (failed) png_error(png, "out of memory");
}

void OnFlush(png_structp) {}

// Ancillary chunks the reader has no use for. libpng would otherwise allocate and
// inflate them (a text chunk may claim gigabytes); ignored, they are only skipped.
constexpr png_byte kIgnoredChunks[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0"
                                      "sCAL\0sBIT\0sPLT\0sRGB\0tEXt\0tIME\0zTXt\0";
// Chunks that are kept get no more memory than this.
constexpr png_alloc_size_t kMaxChunkBytes = 1u << 20;

// Deflate turns one byte into at most 1032 (a 258-byte match from about two bits).
constexpr uint64_t kDeflateMaxRatio = 1032;

// The bytes of the IDAT chunks, in order, as far as the file holds them.
std::vector<std::string_view> IdatParts(const PngJob& job) {
    std::vector<std::string_view> parts;
    size_t pos = 8;
    while (job.size - pos >= 8) {
        const uint64_t length = Be32(job.data + pos);
        const unsigned char* type = job.data + pos + 4;
        const size_t available = job.size - pos - 8;
        if (std::memcmp(type, "IDAT", 4) == 0)
            parts.emplace_back(reinterpret_cast<const char*>(job.data + pos + 8),
                               static_cast<size_t>(std::min<uint64_t>(length, available)));
        if (std::memcmp(type, "IEND", 4) == 0 || length + 4 > available) break;
        pos += 8 + static_cast<size_t>(length) + 4;
    }
    return parts;
}

// Whether the compressed stream inflates to at least `needed` bytes.
bool InflatesTo(const std::vector<std::string_view>& parts, uint64_t needed) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    unsigned char sink[1 << 16];
    uint64_t produced = 0;
    int status = Z_OK;
    for (size_t i = 0; i < parts.size() && produced < needed && status == Z_OK; ++i) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(parts[i].data()));
        z.avail_in = static_cast<uInt>(parts[i].size());
        while (produced < needed && status == Z_OK && (z.avail_in > 0 || z.avail_out == 0)) {
            z.next_out = sink;
            z.avail_out = sizeof sink;
            status = inflate(&z, Z_NO_FLUSH);
            produced += sizeof sink - z.avail_out;
            if (status == Z_BUF_ERROR && z.avail_in == 0) status = Z_OK;  // wants the next part
        }
    }
    inflateEnd(&z);
    return produced >= needed;
}

// Whether the file can hold the picture its header claims (see kDeflateMaxRatio and
// ClaimWantsProof: the filtered rows are inflated first); when not, job->message says why.
bool DataCanFill(PngJob* job, uint64_t bitsPerPixel, bool interlaced) {
    const std::vector<std::string_view> parts = IdatParts(*job);
    uint64_t compressed = 0;
    for (std::string_view part : parts) compressed += part.size();
    // The filtered rows: a filter byte and the packed pixels per row (per pass when
    // interlaced, which only adds to it).
    const uint64_t rowBytes = (uint64_t(job->width) * bitsPerPixel + 7) / 8;
    const uint64_t filtered = uint64_t(job->height) * ((interlaced ? 0 : 1) + rowBytes);
    if (compressed * kDeflateMaxRatio < filtered) {
        std::snprintf(job->message, sizeof job->message, "сжатых данных %llu байт, а для %d × %d нужно не меньше %llu",
                      static_cast<unsigned long long>(compressed), job->width, job->height,
                      static_cast<unsigned long long>((filtered + kDeflateMaxRatio - 1) / kDeflateMaxRatio));
        return false;
    }
    if (ClaimWantsProof(filtered, compressed) && !InflatesTo(parts, filtered)) {
        std::snprintf(job->message, sizeof job->message, "сжатые данные кончаются раньше изображения %d × %d",
                      job->width, job->height);
        return false;
    }
    return true;
}

bool RunDecode(PngJob* job) noexcept {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, job, OnRead);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks, int(sizeof kIgnoredChunks / 5));
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_read_info(png, info);
    job->width = static_cast<int>(png_get_image_width(png, info));
    job->height = static_cast<int>(png_get_image_height(png, info));
    if (!IsAcceptableImageSize(job->width, job->height)) {
        job->tooLarge = true;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    const int colorType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    bool canFill = false;
    try {
        canFill = DataCanFill(job, uint64_t(png_get_channels(png, info)) * depth,
                              png_get_interlace_type(png, info) != PNG_INTERLACE_NONE);
    } catch (...) {  // jump only once the exception is finished with
    }
    if (!canFill) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (hasTrns) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !hasTrns) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);  // B, G, R, A bytes: 0xAARRGGBB words
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(job->width) * 4) png_error(png, "unexpected row layout");
    bool allocated = true;
    try {
        job->bitmap->SetSize(job->width, job->height);
        job->rows.resize(static_cast<size_t>(job->height));
    } catch (...) {
        allocated = false;  // jump only once the exception is finished with
    }
    if (!allocated) png_error(png, "out of memory");
    for (int y = 0; y < job->height; ++y) job->rows[y] = reinterpret_cast<png_bytep>(job->bitmap->Row(y));
    png_read_image(png, job->rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool RunEncode(PngJob* job) noexcept {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, job, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    const TBitmap32& image = *job->image;
    png_set_write_fn(png, job, OnWrite, OnFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width()), static_cast<png_uint_32>(image.Height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(png, info, kPixelsPerMetre, kPixelsPerMetre, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);  // on writing: drop the alpha byte
    for (int y = 0; y < image.Height(); ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(image.Row(y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

TBitmap32 DecodePng(std::string_view bytes, const std::string& name) {
    TBitmap32 bitmap;
    PngJob job;
    job.data = reinterpret_cast<const unsigned char*>(bytes.data());
    job.size = bytes.size();
    job.bitmap = &bitmap;
    if (!RunDecode(&job)) {
        if (job.tooLarge) CheckImageSize(name, job.width, job.height);
        ThrowReadError(name, std::string("файл повреждён или обрезан (") + job.message + ")");
    }
    return bitmap;
}

ImageInfo PngInfo(std::string_view bytes, const std::string& name) {
    // Signature, then the IHDR chunk: length, "IHDR", width, height (big-endian).
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 8 + 8 + 8 || std::memcmp(p + 12, "IHDR", 4) != 0)
        ThrowReadError(name, "файл повреждён или обрезан");
    const int64_t width = Be32(p + 16), height = Be32(p + 20);
    CheckImageSize(name, width, height);
    return {static_cast<int>(width), static_cast<int>(height), ImageFormat::Png, 1};
}

std::string EncodePng(const TBitmap32& image) {
    if (image.Empty()) throw Error("Нельзя записать пустое изображение в PNG");
    std::string out;
    PngJob job;
    job.image = &image;
    job.out = &out;
    if (!RunEncode(&job)) throw Error(std::string("Ошибка кодирования PNG: ") + job.message);
    return out;
}

}  // namespace lixora::codecs
