#include "core/codecs/jpeg_transform.h"

#include <turbojpeg.h>

#include <array>
#include <cstring>
#include <memory>

#include "core/codecs/exif.h"
#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/imaging/transform.h"
#include "core/storage/atomic_file.h"

namespace lixora {

namespace {

// Where the payload of the first APP1 block starting with "Exif\0\0" lies in `jpeg`
// (offset, size), or size 0 when there is none before the scan data.
std::pair<size_t, size_t> FindExifPayload(std::string_view jpeg) {
    const auto* b = reinterpret_cast<const unsigned char*>(jpeg.data());
    const size_t n = jpeg.size();
    if (n < 4 || b[0] != 0xFF || b[1] != 0xD8) return {0, 0};
    size_t pos = 2;
    while (pos + 4 <= n) {
        if (b[pos] != 0xFF) return {0, 0};
        while (pos < n && b[pos] == 0xFF) ++pos;  // fill bytes
        if (pos >= n) return {0, 0};
        const unsigned char marker = b[pos++];
        if (marker == 0xDA || marker == 0xD9) return {0, 0};   // scan data or the end
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (pos + 2 > n) return {0, 0};
        const size_t length = (size_t(b[pos]) << 8) | b[pos + 1];
        if (length < 2 || pos + length > n) return {0, 0};
        if (marker == 0xE1 && length - 2 >= 6 && std::memcmp(b + pos + 2, "Exif\0\0", 6) == 0)
            return {pos + 2, length - 2};
        pos += length;
    }
    return {0, 0};
}

// Sets the orientation tag of IFD0 to 1 in an EXIF payload, in the entry the reader
// takes it from.
void ResetOrientationTag(char* payload, size_t size) {
    const std::optional<ExifOrientationField> field = FindExifOrientationField(std::string_view(payload, size));
    if (!field) return;
    payload[field->offset] = char(field->littleEndian ? 1 : 0);
    payload[field->offset + 1] = char(field->littleEndian ? 0 : 1);
}

// The eight turns and mirrors of a picture as 2 × 2 matrices on pixel offsets from
// the centre (x to the right, y down), indexed like TurboJPEG's TJXOP values.
using Matrix = std::array<int, 4>;  // {a, b, c, d}: x' = a x + b y, y' = c x + d y
constexpr Matrix kOps[TJ_NUMXOP] = {
    {1, 0, 0, 1},    // TJXOP_NONE
    {-1, 0, 0, 1},   // TJXOP_HFLIP
    {1, 0, 0, -1},   // TJXOP_VFLIP
    {0, 1, 1, 0},    // TJXOP_TRANSPOSE
    {0, -1, -1, 0},  // TJXOP_TRANSVERSE
    {0, -1, 1, 0},   // TJXOP_ROT90 (clockwise)
    {-1, 0, 0, -1},  // TJXOP_ROT180
    {0, 1, -1, 0},   // TJXOP_ROT270
};

// The operation that turns a stored picture upright for each EXIF orientation.
int OrientationOp(int orientation) {
    switch (orientation) {
        case 2: return TJXOP_HFLIP;
        case 3: return TJXOP_ROT180;
        case 4: return TJXOP_VFLIP;
        case 5: return TJXOP_TRANSPOSE;
        case 6: return TJXOP_ROT90;
        case 7: return TJXOP_TRANSVERSE;
        case 8: return TJXOP_ROT270;
        default: return TJXOP_NONE;
    }
}

int TurnOp(QuarterTurn turn) {
    switch (turn) {
        case QuarterTurn::Clockwise: return TJXOP_ROT90;
        case QuarterTurn::Anticlockwise: return TJXOP_ROT270;
        case QuarterTurn::Half: return TJXOP_ROT180;
    }
    return TJXOP_NONE;
}

// `second` after `first`, as one operation.
int Compose(int first, int second) {
    const Matrix& a = kOps[second];
    const Matrix& b = kOps[first];
    const Matrix m = {a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2],
                      a[2] * b[1] + a[3] * b[3]};
    for (int op = 0; op < TJ_NUMXOP; ++op)
        if (kOps[op] == m) return op;
    return TJXOP_NONE;  // unreachable: the eight form a group
}

TBitmap32 Turned(const TBitmap32& picture, QuarterTurn turn) {
    switch (turn) {
        case QuarterTurn::Clockwise: return Rotate90Clockwise(picture);
        case QuarterTurn::Anticlockwise: return Rotate90Anticlockwise(picture);
        case QuarterTurn::Half: return Rotate180(picture);
    }
    return picture;
}

bool HasTransparency(const TBitmap32& picture) {
    const TColor32* p = picture.Bits();
    for (size_t i = 0, n = picture.PixelCount(); i < n; ++i)
        if ((p[i] >> 24) != 0xFF) return true;
    return false;
}

[[noreturn]] void ThrowTurnError(const std::string& path, const std::string& reason) {
    throw Error("Не удалось повернуть " + path + ": " + reason);
}

}  // namespace

int JpegExifOrientation(std::string_view jpeg) {
    const auto [at, size] = FindExifPayload(jpeg);
    return size ? ParseExifOrientation(jpeg.substr(at, size)) : 1;
}

std::optional<std::string> TurnJpegLossless(std::string_view jpeg, QuarterTurn turn) {
    const int op = Compose(OrientationOp(JpegExifOrientation(jpeg)), TurnOp(turn));
    std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitTransform(), tjDestroy);
    if (!handle) return std::nullopt;
    tjtransform transform{};
    transform.op = op;
    transform.options = TJXOPT_PERFECT;  // all markers are copied (no TJXOPT_COPYNONE)
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    const int rc = tjTransform(handle.get(), reinterpret_cast<const unsigned char*>(jpeg.data()),
                               static_cast<unsigned long>(jpeg.size()), 1, &out, &outSize, &transform,
                               TJFLAG_STOPONWARNING);  // damaged data: let the decoder report it
    std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(out, tjFree);
    if (rc != 0 || !out || outSize == 0) return std::nullopt;
    std::string result(reinterpret_cast<const char*>(out), outSize);
    const auto [at, size] = FindExifPayload(result);
    if (size) ResetOrientationTag(result.data() + at, size);
    return result;
}

TurnMethod TurnImageFile(const std::string& path, QuarterTurn turn) {
    const std::string bytes = ReadWholeFile(path);
    const ImageFormat format = DetectImageFormat(bytes);
    if (format == ImageFormat::Jpeg) {
        if (std::optional<std::string> turned = TurnJpegLossless(bytes, turn)) {
            WriteFileAtomically(path, *turned);
            return TurnMethod::Lossless;
        }
    }
    if (format == ImageFormat::Psd) ThrowTurnError(path, "файлы PSD программа не записывает");
    // Decoding reports unreadable data and types we do not read with its own message.
    const TBitmap32 picture = DecodeImage(bytes, path);
    if (format != ImageFormat::Jpeg && HasTransparency(picture))
        ThrowTurnError(path, "прозрачность рисунка при записи пропала бы");
    WriteFileAtomically(path, EncodeImage(Turned(picture, turn), format, 95));
    return TurnMethod::Reencoded;
}

}  // namespace lixora
