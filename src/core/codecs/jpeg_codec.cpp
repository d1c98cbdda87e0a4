// JPEG through libjpeg(-turbo). libjpeg reports fatal errors through error_exit and
// expects it not to return; it is C code without unwinding, so we leave it with
// longjmp. The functions that call setjmp keep their state in structures reached
// through a pointer and hold no C++ objects that a jump could skip; exceptions are
// thrown only after libjpeg's objects have been destroyed.
#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <string>

#include "core/codecs/codec_internal.h"
#include "core/codecs/exif.h"
#include "core/codecs/jpeg_internal.h"

static_assert(std::endian::native == std::endian::little,
              "0xAARRGGBB pixels are B, G, R, A bytes only on a little-endian machine");

namespace lixora {

namespace codecs {

namespace {

[[noreturn]] void OnErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    err->pub.format_message(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings about damaged data mean the picture is incomplete or wrong: they end the
// decode like errors. Harmless ones (stray bytes between markers, odd JFIF or Adobe
// versions, a broken ICC profile) are let through. Trace messages are ignored.
void OnEmitMessage(j_common_ptr cinfo, int level) {
    if (level != -1) return;
    switch (cinfo->err->msg_code) {
        case JWRN_ARITH_BAD_CODE:
        case JWRN_BOGUS_PROGRESSION:
        case JWRN_HIT_MARKER:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_JPEG_EOF:
        case JWRN_MUST_RESYNC:
        case JWRN_NOT_SEQUENTIAL:
            OnErrorExit(cinfo);
        default:
            cinfo->err->num_warnings++;
    }
}

void OnOutputMessage(j_common_ptr) {}  // never print

}  // namespace

void InitError(JpegError& err) {
    jpeg_std_error(&err.pub);
    err.pub.error_exit = OnErrorExit;
    err.pub.emit_message = OnEmitMessage;
    err.pub.output_message = OnOutputMessage;
    err.message[0] = '\0';
}

void CmykRowToArgb(const JSAMPLE* cmyk, TColor32* out, int width, bool inverted) {
    for (int x = 0; x < width; ++x, cmyk += 4) {
        uint32_t c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // Adobe stores the inks inverted: value = 255 - ink, so R = value(C) · value(K) / 255.
        out[x] = Color32((c * k + 127) / 255, (m * k + 127) / 255, (y * k + 127) / 255);
    }
}

bool TooLittleDataForPicture(const jpeg_decompress_struct& cinfo, uint64_t fileBytes) {
    if (cinfo.progressive_mode && !cinfo.arith_code) return false;
    uint64_t blocks = 0;
    for (int c = 0; c < cinfo.num_components; ++c)
        blocks += uint64_t(cinfo.comp_info[c].width_in_blocks) * cinfo.comp_info[c].height_in_blocks;
    if (cinfo.arith_code) {
        const uint64_t pictureBytes = uint64_t(cinfo.image_width) * cinfo.image_height * 4;
        return pictureBytes > kProveAboveBytes && fileBytes * 2 < blocks;
    }
    return fileBytes * 4 < blocks;
}

std::string TooLittleDataReason(uint64_t fileBytes, int width, int height, bool arithmetic) {
    if (arithmetic)
        return "арифметически сжатый JPEG из " + std::to_string(fileBytes) + " байт не читается как изображение " +
               std::to_string(width) + " × " + std::to_string(height) + " (нужно не меньше полубайта на блок 8 × 8)";
    return "файл повреждён или обрезан (" + std::to_string(fileBytes) + " байт не могут содержать изображение " +
           std::to_string(width) + " × " + std::to_string(height) + ")";
}

int OrientationFromMarkers(j_decompress_ptr cinfo) {
    for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next) {
        if (m->marker != JPEG_APP0 + 1) continue;
        const std::string_view payload(reinterpret_cast<const char*>(m->data), m->data_length);
        if (payload.size() >= 6 && std::memcmp(payload.data(), "Exif\0\0", 6) == 0)
            return ParseExifOrientation(payload);
    }
    return 1;
}

}  // namespace codecs

namespace {

using codecs::InitError;
using codecs::JpegError;
using codecs::kMaxJpegScans;

enum class DecodeFailure { None, Library, TooLarge, OutOfMemory, TooManyScans, TooLittleData };

struct DecodeJob {
    // input
    const unsigned char* data = nullptr;
    size_t size = 0;
    bool headerOnly = false;
    ReadOptions options;
    const IntRect* window = nullptr;  // when set: only these stored rows and columns, full scale
    // output
    int width = 0, height = 0;  // as stored
    int orientation = 1;
    int windowLeft = 0, windowTop = 0;  // where the decoded part lies (a window read)
    TBitmap32* bitmap = nullptr;
    DecodeFailure failure = DecodeFailure::None;
    bool arithmetic = false;  // the file's entropy coding (for the reason of TooLittleData)
    char message[JMSG_LENGTH_MAX] = {};
};

struct ScanLimit {
    jpeg_progress_mgr pub;
    DecodeJob* job;
};

void OnProgress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number <= kMaxJpegScans) return;
    reinterpret_cast<ScanLimit*>(cinfo->progress)->job->failure = DecodeFailure::TooManyScans;
    cinfo->err->error_exit(cinfo);
}

using codecs::CmykRowToArgb;
using codecs::OrientationFromMarkers;

// Runs libjpeg over job->data. Returns false with job->failure set on any failure.
bool RunDecode(DecodeJob* job) noexcept {
    jpeg_decompress_struct cinfo;
    JpegError err;
    InitError(err);
    cinfo.err = &err.pub;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::memcpy(job->message, err.message, sizeof job->message);
        if (job->failure == DecodeFailure::None) job->failure = DecodeFailure::Library;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    ScanLimit scanLimit{{OnProgress, 0, 0, 0, 0}, job};
    cinfo.progress = &scanLimit.pub;
    jpeg_mem_src(&cinfo, job->data, static_cast<unsigned long>(job->size));
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    job->width = static_cast<int>(cinfo.image_width);
    job->height = static_cast<int>(cinfo.image_height);
    job->orientation = OrientationFromMarkers(&cinfo);
    if (job->headerOnly) {
        jpeg_destroy_decompress(&cinfo);
        return true;
    }
    if (!IsAcceptableImageSize(job->width, job->height)) {
        jpeg_destroy_decompress(&cinfo);
        job->failure = DecodeFailure::TooLarge;
        return false;
    }
    if (codecs::TooLittleDataForPicture(cinfo, job->size)) {
        job->arithmetic = cinfo.arith_code;
        jpeg_destroy_decompress(&cinfo);
        job->failure = DecodeFailure::TooLittleData;
        return false;
    }

    int denom = job->options.scaleDenom;
    if (denom != 1 && denom != 2 && denom != 4 && denom != 8) {
        const bool swap = OrientationSwapsSides(job->orientation);
        denom = ChooseJpegScaleDenom(job->width, job->height,
                                     swap ? job->options.minHeight : job->options.minWidth,
                                     swap ? job->options.minWidth : job->options.minHeight);
    }
    cinfo.scale_num = 1;
    cinfo.scale_denom = static_cast<unsigned int>(denom);
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    if (job->window) cinfo.scale_denom = 1;
    jpeg_start_decompress(&cinfo);

    // A window read: libjpeg widens the columns to whole blocks, skips the rows above
    // and stops after the last row wanted.
    JDIMENSION lastRow = cinfo.output_height;
    if (job->window) {
        const IntRect& wanted = *job->window;
        JDIMENSION left = static_cast<JDIMENSION>(std::clamp(wanted.left, 0, job->width - 1));
        JDIMENSION right = static_cast<JDIMENSION>(std::clamp(wanted.right, static_cast<int>(left) + 1, job->width));
        JDIMENSION top = static_cast<JDIMENSION>(std::clamp(wanted.top, 0, job->height - 1));
        lastRow = static_cast<JDIMENSION>(std::clamp(wanted.bottom, static_cast<int>(top) + 1, job->height));
        JDIMENSION width = right - left;
        if (width < cinfo.output_width) jpeg_crop_scanline(&cinfo, &left, &width);
        if (top > 0) jpeg_skip_scanlines(&cinfo, top);
        job->windowLeft = static_cast<int>(left);
        job->windowTop = static_cast<int>(cinfo.output_scanline);
    }

    TBitmap32& bitmap = *job->bitmap;
    try {
        bitmap.SetSize(static_cast<int>(cinfo.output_width),
                       static_cast<int>(lastRow - cinfo.output_scanline));
    } catch (...) {
        jpeg_destroy_decompress(&cinfo);
        job->failure = DecodeFailure::OutOfMemory;
        return false;
    }
    const int width = bitmap.Width();
    if (cmyk) {
        JSAMPARRAY buffer = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                       cinfo.output_width * 4, 1);
        const bool inverted = cinfo.saw_Adobe_marker;
        while (cinfo.output_scanline < lastRow) {
            const int y = static_cast<int>(cinfo.output_scanline) - job->windowTop;
            jpeg_read_scanlines(&cinfo, buffer, 1);
            CmykRowToArgb(buffer[0], bitmap.Row(y), width, inverted);
        }
    } else {
        // Decode straight into the bitmap: JCS_EXT_BGRA bytes are 0xAARRGGBB words.
        JSAMPROW rows[16];
        while (cinfo.output_scanline < lastRow) {
            const int y = static_cast<int>(cinfo.output_scanline) - job->windowTop;
            const int n = std::min<int>(16, static_cast<int>(lastRow - cinfo.output_scanline));
            for (int i = 0; i < n; ++i) rows[i] = reinterpret_cast<JSAMPROW>(bitmap.Row(y + i));
            jpeg_read_scanlines(&cinfo, rows, static_cast<JDIMENSION>(n));
        }
    }
    // A window read leaves the rows below unread; finishing would demand them.
    if (cinfo.output_scanline == cinfo.output_height) jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// The compressed bytes go to one malloc'ed buffer, sized for a typical file and grown with
// realloc, which moves large blocks without copying; libjpeg's own memory destination
// copies on every doubling.
struct GrowingDest {
    jpeg_destination_mgr pub;
    unsigned char* buffer = nullptr;
    size_t capacity = 0;
    size_t used = 0;
};

void DestInit(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<GrowingDest*>(cinfo->dest);
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = d->capacity;
}

boolean DestGrow(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<GrowingDest*>(cinfo->dest);
    const size_t full = d->capacity;  // called only when the whole buffer is written
    auto* bigger = static_cast<unsigned char*>(std::realloc(d->buffer, full * 2));
    if (!bigger) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 10);
    d->buffer = bigger;
    d->capacity = full * 2;
    d->pub.next_output_byte = bigger + full;
    d->pub.free_in_buffer = d->capacity - full;
    return TRUE;
}

void DestTerm(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<GrowingDest*>(cinfo->dest);
    d->used = d->capacity - d->pub.free_in_buffer;
}

struct EncodeJob {
    const TBitmap32* image = nullptr;
    int quality = 100;
    std::string_view exif;
    // Forced chroma sampling for the plain encoder; otherwise 4:2:0 below quality 100.
    std::optional<ChromaSubsampling> sampling;
    GrowingDest dest;
    char message[JMSG_LENGTH_MAX] = {};
};

bool RunEncode(EncodeJob* job) noexcept {
    jpeg_compress_struct cinfo;
    JpegError err;
    InitError(err);
    cinfo.err = &err.pub;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::memcpy(job->message, err.message, sizeof job->message);
        return false;
    }
    jpeg_create_compress(&cinfo);
    job->dest.pub.init_destination = DestInit;
    job->dest.pub.empty_output_buffer = DestGrow;
    job->dest.pub.term_destination = DestTerm;
    cinfo.dest = &job->dest.pub;
    const TBitmap32& image = *job->image;
    cinfo.image_width = static_cast<JDIMENSION>(image.Width());
    cinfo.image_height = static_cast<JDIMENSION>(image.Height());
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;  // the alpha byte is skipped: 24-bit output
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, job->quality, TRUE);
    const bool fullChroma = job->sampling ? *job->sampling == ChromaSubsampling::Full444 : job->quality >= 100;
    if (fullChroma) {  // no chroma subsampling at the top quality
        cinfo.comp_info[0].h_samp_factor = 1;
        cinfo.comp_info[0].v_samp_factor = 1;
    }
    // Tables fitted to the picture: a smaller file of the same pixels, still baseline.
    if (job->sampling) cinfo.optimize_coding = TRUE;
    cinfo.write_JFIF_header = TRUE;
    cinfo.density_unit = 1;  // dots per inch
    cinfo.X_density = kDpi;
    cinfo.Y_density = kDpi;
    jpeg_start_compress(&cinfo, TRUE);
    if (!job->exif.empty())
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(job->exif.data()),
                          static_cast<unsigned int>(job->exif.size()));
    JSAMPROW rows[16];
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        const int n = std::min<int>(16, image.Height() - y);
        for (int i = 0; i < n; ++i)
            rows[i] = const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE*>(image.Row(y + i)));
        jpeg_write_scanlines(&cinfo, rows, static_cast<JDIMENSION>(n));
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

struct EncodedJpeg {
    unsigned char* data = nullptr;
    size_t size = 0;
    EncodedJpeg() = default;
    EncodedJpeg(const EncodedJpeg&) = delete;
    EncodedJpeg& operator=(const EncodedJpeg&) = delete;
    ~EncodedJpeg() { std::free(data); }
    std::string_view View() const { return {reinterpret_cast<const char*>(data), size}; }
};

void EncodeJpegInto(EncodedJpeg& out, const TBitmap32& image, int quality, std::string_view exif,
                    std::optional<ChromaSubsampling> sampling = std::nullopt) {
    if (image.Empty()) throw Error("Нельзя записать пустое изображение в JPEG");
    EncodeJob job;
    job.image = &image;
    job.quality = std::clamp(quality, 1, 100);
    job.exif = exif;
    job.sampling = sampling;
    // Half a byte per pixel holds a photo at the usual qualities; noisier pictures and the
    // top quality grow it. Starting at the raw size would have the allocator hand out
    // (and the kernel zero) memory many times the file's size.
    size_t capacity = image.PixelCount() / 2 + exif.size() + 65536;
    job.dest.buffer = static_cast<unsigned char*>(std::malloc(capacity));
    if (!job.dest.buffer) {
        capacity = 1 << 20;
        job.dest.buffer = static_cast<unsigned char*>(std::malloc(capacity));
        if (!job.dest.buffer) throw std::bad_alloc();
    }
    job.dest.capacity = capacity;
    const bool ok = RunEncode(&job);
    out.data = job.dest.buffer;
    out.size = ok ? job.dest.used : 0;
    if (!ok) throw Error(std::string("Ошибка кодирования JPEG: ") + job.message);
}

std::string EncodeJpegBytes(const TBitmap32& image, int quality, std::string_view exif) {
    EncodedJpeg jpeg;
    EncodeJpegInto(jpeg, image, quality, exif);
    return std::string(jpeg.View());
}

std::string ExifFor(const TBitmap32& image) {
    const TBitmap32 thumbnail = MakeThumbnail(image, 160);
    std::string exif;
    // One APP1 marker holds at most 65533 bytes; a 160-pixel thumbnail fits easily,
    // but noisy pictures get a lower thumbnail quality if it would not.
    for (int q : {90, 75, 50, 25}) {
        exif = BuildExifBlock(EncodeJpegBytes(thumbnail, q, {}));
        if (exif.size() <= 65533) break;
    }
    return exif;
}

void RunJpegJob(DecodeJob& job, std::string_view bytes, const std::string& name) {
    job.data = reinterpret_cast<const unsigned char*>(bytes.data());
    job.size = bytes.size();
    if (RunDecode(&job)) return;
    switch (job.failure) {
        case DecodeFailure::TooLarge:
            codecs::CheckImageSize(name, job.width, job.height);
            break;
        case DecodeFailure::TooManyScans:
            codecs::ThrowReadError(name, "слишком много проходов прогрессивного JPEG (больше " +
                                             std::to_string(kMaxJpegScans) + ")");
        case DecodeFailure::TooLittleData:
            codecs::ThrowReadError(name, codecs::TooLittleDataReason(bytes.size(), job.width, job.height, job.arithmetic));
        case DecodeFailure::OutOfMemory:
            codecs::ThrowReadError(name, "недостаточно памяти для изображения " + std::to_string(job.width) +
                                             " × " + std::to_string(job.height));
        default:
            break;
    }
    codecs::ThrowReadError(name, std::string("файл повреждён или обрезан (") + job.message + ")");
}

}  // namespace

int ChooseJpegScaleDenom(int width, int height, int minWidth, int minHeight) {
    if (minWidth <= 0 && minHeight <= 0) return 1;
    for (int denom : {8, 4, 2}) {
        // libjpeg's scaled size: ceil(side / denom)
        const int w = (width + denom - 1) / denom, h = (height + denom - 1) / denom;
        if (w >= minWidth && h >= minHeight) return denom;
    }
    return 1;
}

TBitmap32 DecodeJpeg(std::string_view bytes, const std::string& name, const ReadOptions& options) {
    TBitmap32 stored;
    DecodeJob job;
    job.options = options;
    job.bitmap = &stored;
    RunJpegJob(job, bytes, name);
    if (job.orientation == 1) return stored;
    return ApplyOrientation(stored, job.orientation);
}

namespace codecs {

bool DecodeJpegWindow(std::string_view bytes, const std::string& name,
                      const std::function<IntRect(int, int)>& wanted, ImageWindow& out) {
    const ImageInfo info = JpegInfo(bytes, name);
    if (info.orientation != 1) return false;  // stored rows are not the upright rows
    const IntRect part = wanted(info.width, info.height);
    const IntRect window{part.left - kWindowMargin, part.top - kWindowMargin, part.right + kWindowMargin,
                         part.bottom + kWindowMargin};
    DecodeJob job;
    job.window = &window;
    job.bitmap = &out.pixels;
    RunJpegJob(job, bytes, name);
    out.left = job.windowLeft;
    out.top = job.windowTop;
    out.fullWidth = job.width;
    out.fullHeight = job.height;
    return true;
}

}  // namespace codecs

std::string EncodeJpeg(const TBitmap32& image, int quality, bool withExif) {
    return EncodeJpegBytes(image, quality, withExif ? ExifFor(image) : std::string());
}

std::string EncodePlainJpeg(const TBitmap32& image, int quality, ChromaSubsampling sampling) {
    EncodedJpeg jpeg;
    EncodeJpegInto(jpeg, image, quality, {}, sampling);
    return std::string(jpeg.View());
}

namespace codecs {

void EncodeSavedJpeg(const TBitmap32& image, int quality, const std::function<void(std::string_view)>& sink) {
    EncodedJpeg jpeg;
    EncodeJpegInto(jpeg, image, quality, ExifFor(image));
    sink(jpeg.View());
}

ImageInfo JpegInfo(std::string_view bytes, const std::string& name) {
    DecodeJob job;
    job.headerOnly = true;
    RunJpegJob(job, bytes, name);
    CheckImageSize(name, job.width, job.height);
    const bool swap = OrientationSwapsSides(job.orientation);
    return {swap ? job.height : job.width, swap ? job.width : job.height, ImageFormat::Jpeg, job.orientation};
}

}  // namespace codecs
}  // namespace lixora
