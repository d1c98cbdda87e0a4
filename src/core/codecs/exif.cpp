/*
 * Reads and writes the part of EXIF the program uses. FindExifOrientationField walks the TIFF
 * header and IFD0 of an APP1 payload to locate the orientation value, ParseExifOrientation reads
 * the value through that location, and ApplyOrientation turns the stored pixels upright. For
 * saving, MakeThumbnail box-averages a picture down to a small one. BuildExifBlock then uses
 * TiffWriter to lay out a little-endian TIFF structure with fixed offsets that points at the
 * thumbnail JPEG the caller passes in.
 */
#include "core/codecs/exif.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/codecs/codec_internal.h"
#include "core/imaging/transform.h"

namespace lixora {

namespace {

// TIFF tag numbers used for reading and writing. IFD entries must be written in ascending tag
// order.
constexpr uint16_t kTagOrientation = 0x0112;
constexpr uint16_t kTagXResolution = 0x011A;
constexpr uint16_t kTagYResolution = 0x011B;
constexpr uint16_t kTagResolutionUnit = 0x0128;
constexpr uint16_t kTagYCbCrPositioning = 0x0213;
constexpr uint16_t kTagCompression = 0x0103;
constexpr uint16_t kTagJpegOffset = 0x0201;
constexpr uint16_t kTagJpegLength = 0x0202;
// TIFF field type codes.
constexpr uint16_t kTypeShort = 3;
constexpr uint16_t kTypeLong = 4;
constexpr uint16_t kTypeRational = 5;

// Little-endian TIFF structure writer.
class TiffWriter {
public:
    // Always little-endian, whatever the host, to match the "II" header BuildExifBlock writes.
    void U16(uint32_t v) {
        bytes_.push_back(char(v & 0xFF));
        bytes_.push_back(char((v >> 8) & 0xFF));
    }
    void U32(uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    // Writes one 12-byte IFD entry. A single SHORT sits at the start of the 4-byte value field
    // with zero padding after it; other values fill the field, which for a RATIONAL holds an
    // offset.
    void Entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        U16(tag);
        U16(type);
        U32(count);
        if (type == kTypeShort && count == 1) {
            U16(value);
            U16(0);
        } else {
            U32(value);
        }
    }
    void Raw(std::string_view b) { bytes_.append(b); }
    size_t Size() const { return bytes_.size(); }
    std::string& Bytes() { return bytes_; }

private:
    std::string bytes_;
};

}  // namespace

std::optional<ExifOrientationField> FindExifOrientationField(std::string_view app1) {
    using codecs::Be16;
    using codecs::Be32;
    using codecs::Le16;
    using codecs::Le32;
    constexpr size_t kHeader = 6;  // "Exif\0\0"; the TIFF structure follows
    // The 8 extra bytes make the byte-order mark, the 42 and the IFD offset all readable before
    // any other check.
    if (app1.size() < kHeader + 8 || std::memcmp(app1.data(), "Exif\0\0", kHeader) != 0) return std::nullopt;
    const auto* tiff = reinterpret_cast<const unsigned char*>(app1.data()) + kHeader;
    const size_t size = app1.size() - kHeader;
    bool little;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        little = true;
    else if (tiff[0] == 'M' && tiff[1] == 'M')
        little = false;
    else
        return std::nullopt;
    auto u16 = [&](size_t at) { return little ? Le16(tiff + at) : Be16(tiff + at); };
    auto u32 = [&](size_t at) { return little ? Le32(tiff + at) : Be32(tiff + at); };
    if (u16(2) != 42) return std::nullopt;
    const size_t ifd = u32(4);
    // IFD0 must start past the 8-byte header and leave room for its 2-byte entry count. Since size
    // ≥ 8 the subtraction cannot wrap.
    if (ifd > size - 2 || ifd < 8) return std::nullopt;
    const size_t count = u16(ifd);
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = ifd + 2 + i * 12;
        // A truncated entry ends the search instead of being skipped.
        if (entry + 12 > size) return std::nullopt;
        if (u16(entry) != kTagOrientation) continue;
        // An orientation entry of another type gives nothing rather than a search for a later one,
        // so the reader and the code that resets the tag agree.
        if (u16(entry + 2) != kTypeShort) return std::nullopt;
        // The value field is at entry offset 8. The 6-byte header is added so the offset counts
        // from the payload start.
        return ExifOrientationField{kHeader + entry + 8, little};
    }
    return std::nullopt;
}

int ParseExifOrientation(std::string_view app1) {
    const std::optional<ExifOrientationField> field = FindExifOrientationField(app1);
    if (!field) return 1;
    const auto* at = reinterpret_cast<const unsigned char*>(app1.data()) + field->offset;
    const int value = static_cast<int>(field->littleEndian ? codecs::Le16(at) : codecs::Be16(at));
    // Values outside 1..8 count as 1, so ApplyOrientation leaves the picture as stored.
    return (value >= 1 && value <= 8) ? value : 1;
}

TBitmap32 ApplyOrientation(const TBitmap32& stored, int orientation) {
    switch (orientation) {
        case 2: return MirrorLeftRight(stored);
        case 3: return Rotate180(stored);
        case 4: return MirrorTopBottom(stored);
        case 5: return MirrorLeftRight(Rotate90Clockwise(stored));      // transposed
        case 6: return Rotate90Clockwise(stored);
        case 7: return MirrorLeftRight(Rotate90Anticlockwise(stored));  // transversed
        case 8: return Rotate90Anticlockwise(stored);
        // Orientation 1 or any unknown value returns a copy of the stored picture.
        default: return stored;
    }
}

TBitmap32 MakeThumbnail(const TBitmap32& image, int longSide) {
    const int w = image.Width(), h = image.Height();
    // An empty picture gives an empty thumbnail; no division by zero is reached.
    if (w == 0 || h == 0) return {};
    int tw, th;
    if (w >= h) {
        tw = longSide;
        // Example: 4000 × 3000 with longSide 160 gives 160 × 120. The short side is never below 1.
        th = std::max(1, static_cast<int>(std::nearbyint(double(h) * longSide / w)));
    } else {
        th = longSide;
        tw = std::max(1, static_cast<int>(std::nearbyint(double(w) * longSide / h)));
    }
    // Box average: thumbnail pixel (tx, ty) covers source columns [x0(tx), x1(tx)).
    std::vector<int> x0(tw), x1(tw);
    for (int tx = 0; tx < tw; ++tx) {
        x0[tx] = static_cast<int>(int64_t(tx) * w / tw);
        // Column ranges split the width evenly. When the picture is narrower than the thumbnail,
        // the max still gives each box one column: w = 100, tw = 160, tx = 1 gives [0, 1).
        x1[tx] = std::max(x0[tx] + 1, static_cast<int>(int64_t(tx + 1) * w / tw));
    }
    TBitmap32 thumb(tw, th);
    // Per-column channel sums over the current band of source rows, cleared for each thumbnail
    // row.
    std::vector<uint32_t> sums(size_t(w) * 3);
    for (int ty = 0; ty < th; ++ty) {
        const int y0 = static_cast<int>(int64_t(ty) * h / th);
        const int y1 = std::max(y0 + 1, static_cast<int>(int64_t(ty + 1) * h / th));
        std::fill(sums.begin(), sums.end(), 0u);
        for (int y = y0; y < y1; ++y) {
            const TColor32* row = image.Row(y);
            for (int x = 0; x < w; ++x) {
                sums[3 * x] += RedOf(row[x]);
                sums[3 * x + 1] += GreenOf(row[x]);
                sums[3 * x + 2] += BlueOf(row[x]);
            }
        }
        TColor32* out = thumb.Row(ty);
        for (int tx = 0; tx < tw; ++tx) {
            uint64_t r = 0, g = 0, b = 0;
            for (int x = x0[tx]; x < x1[tx]; ++x) {
                r += sums[3 * x];
                g += sums[3 * x + 1];
                b += sums[3 * x + 2];
            }
            // Pixels in the box; adding n / 2 rounds the average to nearest.
            const uint64_t n = uint64_t(x1[tx] - x0[tx]) * (y1 - y0);
            out[tx] = Color32(uint32_t((r + n / 2) / n), uint32_t((g + n / 2) / n), uint32_t((b + n / 2) / n));
        }
    }
    return thumb;
}

std::string BuildExifBlock(std::string_view thumbnailJpeg) {
    // Layout: header(8) | IFD0: 5 entries | IFD1: 6 entries | 4 rationals | thumbnail.
    // Entries go in ascending tag order.
    constexpr uint32_t kIfd0 = 8;
    // An IFD size is 2 bytes of count, 12 per entry and 4 for the next-IFD offset. That puts IFD0
    // at 8 (66 bytes), IFD1 at 74 (78 bytes), the rationals at 152 and the thumbnail at 184, all
    // counted from the TIFF header, not the "Exif\0\0" prefix.
    constexpr uint32_t kIfd0Size = 2 + 5 * 12 + 4;
    constexpr uint32_t kIfd1 = kIfd0 + kIfd0Size;
    constexpr uint32_t kIfd1Size = 2 + 6 * 12 + 4;
    constexpr uint32_t kRationals = kIfd1 + kIfd1Size;
    constexpr uint32_t kThumb = kRationals + 4 * 8;
    const uint32_t x0 = kRationals, y0 = kRationals + 8, x1 = kRationals + 16, y1 = kRationals + 24;

    TiffWriter t;
    t.Raw(std::string_view("II*\0", 4));
    t.U32(kIfd0);
    t.U16(5);
    t.Entry(kTagOrientation, kTypeShort, 1, 1);
    t.Entry(kTagXResolution, kTypeRational, 1, x0);
    t.Entry(kTagYResolution, kTypeRational, 1, y0);
    t.Entry(kTagResolutionUnit, kTypeShort, 1, 2);  // inch
    t.Entry(kTagYCbCrPositioning, kTypeShort, 1, 1);  // centred, as libjpeg samples; required for YCbCr JPEG
    // IFD0's next-IFD offset chains to IFD1.
    t.U32(kIfd1);
    t.U16(6);
    t.Entry(kTagCompression, kTypeShort, 1, 6);  // old-style JPEG: the thumbnail
    t.Entry(kTagXResolution, kTypeRational, 1, x1);
    t.Entry(kTagYResolution, kTypeRational, 1, y1);
    t.Entry(kTagResolutionUnit, kTypeShort, 1, 2);
    t.Entry(kTagJpegOffset, kTypeLong, 1, kThumb);
    t.Entry(kTagJpegLength, kTypeLong, 1, static_cast<uint32_t>(thumbnailJpeg.size()));
    // Zero marks IFD1 as the last IFD.
    t.U32(0);
    // Four equal rationals, kDpi / 1, stored in the order x0, y0, x1, y1 to match the offsets the
    // entries point at.
    for (int i = 0; i < 4; ++i) {
        t.U32(kDpi);
        t.U32(1);
    }
    t.Raw(thumbnailJpeg);
    return std::string("Exif\0\0", 6) + t.Bytes();
}

}  // namespace lixora
