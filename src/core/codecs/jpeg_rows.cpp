// The row reader over libjpeg(-turbo). As in jpeg_codec.cpp, libjpeg leaves a fatal error
// with longjmp: every function that calls into it sets the jump point first and holds no
// C++ object the jump could skip; the error is thrown after the jump has landed.
#include "core/codecs/jpeg_rows.h"

#include <sys/stat.h>

#include <algorithm>
#include <csetjmp>

#include <cstdio>
#include <string>

#include "core/codecs/codec_internal.h"
#include "core/codecs/exif.h"
#include "core/codecs/jpeg_internal.h"

namespace lixora {

// Holds everything one reader needs across calls: the open file, libjpeg's decompressor and error
// manager, the header's sizes and the decoded window. The functions that call setjmp reach it
// through a pointer, so they hold no C++ objects a jump could skip. The destructor destroys the
// decompressor only while `created` is set, so a reader that failed before jpeg_create_decompress
// just closes its file.
struct JpegRowReader::State {
    std::string path;
    std::FILE* file = nullptr;
    jpeg_decompress_struct cinfo{};
    codecs::JpegError err{};
    jpeg_progress_mgr progress{};
    bool created = false;
    bool tooManyScans = false;
    int width = 0, height = 0, orientation = 1;
    // The stored-orientation rectangle the current decode covers, set by StartDecode or
    // StartReducedDecode; Read refuses rows below its bottom.
    IntRect window;
    bool cmyk = false;
    // One row of CMYK samples from libjpeg's image pool, freed with the decompressor; set only for
    // CMYK or YCCK files.
    JSAMPARRAY cmykRow = nullptr;

    ~State() {
        if (created) jpeg_destroy_decompress(&cinfo);
        if (file) std::fclose(file);
    }

    // After a jump: libjpeg is let go, and the failure thrown as the whole-picture reader
    // reports it.
    [[noreturn]] void Fail() {
        // Clearing `created` keeps the destructor from destroying the decompressor a second time.
        jpeg_destroy_decompress(&cinfo);
        created = false;
        if (tooManyScans)
            codecs::ThrowReadError(path, "слишком много проходов прогрессивного JPEG (больше " +
                                             std::to_string(codecs::kMaxJpegScans) + ")");
        codecs::ThrowReadError(path, std::string("файл повреждён или обрезан (") + err.message + ")");
    }
};

namespace {

// The flag is reached through client_data, which ReadHeader points at State::tooManyScans. Past
// kMaxJpegScans the flag is set before the jump, so Fail reports the scan limit instead of
// libjpeg's message.
void OnProgress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number <= codecs::kMaxJpegScans) return;
    *static_cast<bool*>(cinfo->client_data) = true;
    cinfo->err->error_exit(cinfo);
}

// A JPEG starts with the SOI marker FF D8 followed by another marker's FF; a file shorter than
// three bytes fails the test. The rewind lets libjpeg read the file from its start.
bool BeginsAsJpeg(std::FILE* file) {
    unsigned char head[3] = {};
    const bool jpeg = std::fread(head, 1, 3, file) == 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
    std::rewind(file);
    return jpeg;
}

// Each returns false after a jump.
bool ReadHeader(JpegRowReader::State* s) noexcept {
    // setjmp returns non-zero only when a libjpeg error jumps back here; the caller then calls
    // Fail.
    if (setjmp(s->err.jump)) return false;
    jpeg_create_decompress(&s->cinfo);
    s->created = true;
    s->cinfo.client_data = &s->tooManyScans;
    s->progress.progress_monitor = OnProgress;
    s->cinfo.progress = &s->progress;
    jpeg_stdio_src(&s->cinfo, s->file);
    jpeg_save_markers(&s->cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&s->cinfo, TRUE);
    s->width = static_cast<int>(s->cinfo.image_width);
    s->height = static_cast<int>(s->cinfo.image_height);
    s->orientation = codecs::OrientationFromMarkers(&s->cinfo);
    return true;
}

// The part is widened by kWindowMargin on each side, e.g. a part starting at column 100 asks for
// column 84. The clamps keep at least one column and one row inside the picture, even for an empty
// or outside part.
bool StartDecode(JpegRowReader::State* s, IntRect part) noexcept {
    if (setjmp(s->err.jump)) return false;
    const IntRect wanted{part.left - codecs::kWindowMargin, part.top - codecs::kWindowMargin,
                         part.right + codecs::kWindowMargin, part.bottom + codecs::kWindowMargin};
    jpeg_decompress_struct& cinfo = s->cinfo;
    s->cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = s->cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    cinfo.scale_num = 1;
    cinfo.scale_denom = 1;
    jpeg_start_decompress(&cinfo);
    // As the window read of jpeg_codec.cpp: the same calls, so the same pixels.
    JDIMENSION left = static_cast<JDIMENSION>(std::clamp(wanted.left, 0, s->width - 1));
    JDIMENSION right = static_cast<JDIMENSION>(std::clamp(wanted.right, static_cast<int>(left) + 1, s->width));
    JDIMENSION top = static_cast<JDIMENSION>(std::clamp(wanted.top, 0, s->height - 1));
    const int bottom = std::clamp(wanted.bottom, static_cast<int>(top) + 1, s->height);
    JDIMENSION width = right - left;
    // jpeg_crop_scanline may move `left` back to a block boundary and widen `width`; the window
    // below takes these adjusted values and output_width, not the ones asked for.
    if (width < cinfo.output_width) jpeg_crop_scanline(&cinfo, &left, &width);
    if (top > 0) jpeg_skip_scanlines(&cinfo, top);
    // After the skip, output_scanline is the first row to be read. The bottom is the clamped one:
    // rows below it are never read, so the decode is not finished.
    s->window = {static_cast<int>(left), static_cast<int>(cinfo.output_scanline),
                 static_cast<int>(left) + static_cast<int>(cinfo.output_width), bottom};
    if (s->cmyk)
        s->cmykRow = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                cinfo.output_width * 4, 1);
    return true;
}

bool StartReducedDecode(JpegRowReader::State* s, int denom) noexcept {
    if (setjmp(s->err.jump)) return false;
    jpeg_decompress_struct& cinfo = s->cinfo;
    s->cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = s->cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    cinfo.scale_num = 1;
    cinfo.scale_denom = static_cast<unsigned int>(denom);
    jpeg_start_decompress(&cinfo);
    // The window is the whole scaled picture, e.g. 4000 × 3000 at 1/8 gives 0, 0, 500, 375.
    s->window = {0, 0, static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height)};
    if (s->cmyk)
        s->cmykRow = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                cinfo.output_width * 4, 1);
    return true;
}

// CMYK rows pass one at a time through cmykRow and are converted. Other rows are decoded straight
// into the caller's rows; jpeg_read_scanlines may return fewer rows than asked, so the loop
// advances by the count it returns.
bool ReadRows(JpegRowReader::State* s, TColor32* const* rows, int n) noexcept {
    if (setjmp(s->err.jump)) return false;
    jpeg_decompress_struct& cinfo = s->cinfo;
    const int width = s->window.Width();
    for (int i = 0; i < n;) {
        if (s->cmyk) {
            jpeg_read_scanlines(&cinfo, s->cmykRow, 1);
            codecs::CmykRowToArgb(s->cmykRow[0], rows[i], width, cinfo.saw_Adobe_marker);
            ++i;
        } else {
            // JCS_EXT_BGRA bytes are 0xAARRGGBB words.
            i += static_cast<int>(jpeg_read_scanlines(&cinfo, reinterpret_cast<JSAMPARRAY>(const_cast<TColor32**>(rows + i)),
                                                      static_cast<JDIMENSION>(n - i)));
        }
    }
    return true;
}

}  // namespace

JpegRowReader::JpegRowReader(std::unique_ptr<State> state) : state_(std::move(state)) {}
JpegRowReader::~JpegRowReader() = default;

// Returns nullptr without an error when the file cannot be opened or does not begin as a JPEG,
// leaving the caller to read it another way. Every failure after that throws. The error manager
// must be installed before ReadHeader creates the decompressor.
std::unique_ptr<JpegRowReader> JpegRowReader::Open(const std::string& path) {
    auto state = std::make_unique<State>();
    state->path = path;
    state->file = std::fopen(path.c_str(), "rb");
    if (!state->file || !BeginsAsJpeg(state->file)) return nullptr;
    codecs::InitError(state->err);
    state->cinfo.err = &state->err.pub;
    if (!ReadHeader(state.get())) state->Fail();
    codecs::CheckImageSize(path, state->width, state->height);
    struct stat st {};
    // Both checks run before any pixel memory is taken. When fstat fails, the too-little-data
    // check is skipped.
    if (::fstat(::fileno(state->file), &st) == 0 && codecs::TooLittleDataForPicture(state->cinfo, uint64_t(st.st_size)))
        codecs::ThrowReadError(path, codecs::TooLittleDataReason(uint64_t(st.st_size), state->width, state->height,
                                                                state->cinfo.arith_code));
    return std::unique_ptr<JpegRowReader>(new JpegRowReader(std::move(state)));
}

int JpegRowReader::Width() const { return state_->width; }
int JpegRowReader::Height() const { return state_->height; }
int JpegRowReader::Orientation() const { return state_->orientation; }
IntRect JpegRowReader::Window() const { return state_->window; }
int JpegRowReader::NextRow() const { return static_cast<int>(state_->cinfo.output_scanline); }

void JpegRowReader::Start(IntRect part) {
    if (!StartDecode(state_.get(), part)) state_->Fail();
}

void JpegRowReader::StartReduced(int denom) {
    // Any other value falls back to full size.
    if (denom != 1 && denom != 2 && denom != 4 && denom != 8) denom = 1;
    if (!StartReducedDecode(state_.get(), denom)) state_->Fail();
}

void JpegRowReader::Read(TColor32* const* rows, int n) {
    if (n <= 0) return;
    // Rejects rows past the window's bottom before libjpeg is asked for them.
    if (!state_->created || NextRow() + n > state_->window.bottom) throw Error("JpegRowReader: rows beyond the window");
    if (!ReadRows(state_.get(), rows, n)) state_->Fail();
}

namespace codecs {

TBitmap32 ReadJpegFile(JpegRowReader& reader, const std::string& path, const ReadOptions& options) {
    const int orientation = reader.Orientation();
    int denom = options.scaleDenom;
    // The minimums are upright sizes. For an orientation that swaps sides they are swapped to
    // match the stored picture. For example, a minimum of 200 × 100 on a file stored turned
    // becomes 100 × 200.
    if (denom != 1 && denom != 2 && denom != 4 && denom != 8) {
        const bool swap = OrientationSwapsSides(orientation);
        denom = ChooseJpegScaleDenom(reader.Width(), reader.Height(), swap ? options.minHeight : options.minWidth,
                                     swap ? options.minWidth : options.minHeight);
    }
    reader.StartReduced(denom);
    const IntRect size = reader.Window();
    TBitmap32 stored;
    try {
        stored.SetSize(size.Width(), size.Height());
    } catch (...) {
        ThrowReadError(path, "недостаточно памяти для изображения " + std::to_string(reader.Width()) + " × " +
                                 std::to_string(reader.Height()));
    }
    TColor32* rows[16];
    for (int y = 0; y < size.Height();) {
        const int n = std::min(16, size.Height() - y);
        for (int i = 0; i < n; ++i) rows[i] = stored.Row(y + i);
        reader.Read(rows, n);
        y += n;
    }
    // The decode works in stored orientation; the EXIF turn is applied to the finished picture.
    if (orientation == 1) return stored;
    return ApplyOrientation(stored, orientation);
}

}  // namespace codecs

}  // namespace lixora
