// The EXIF orientation: which entry of a (possibly malformed) block counts, and how each
// of the eight values places the stored pixels.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/codecs/exif.h"
#include "core/imaging/color.h"

using namespace lixora;

namespace {

struct Entry {
    uint16_t tag, type;
    uint32_t value;  // a SHORT sits in the first two bytes of the value field
};

// An APP1 payload: "Exif\0\0", a TIFF header, `gap` bytes, then IFD0 with `count` as its
// entry count (default: as many as there are) and `entries`.
std::string ExifPayload(bool little, const std::vector<Entry>& entries, uint32_t gap = 0,
                        std::optional<uint32_t> count = std::nullopt) {
    std::string t = little ? std::string("II", 2) : std::string("MM", 2);
    auto u16 = [&](uint32_t v) {
        const char lo = char(v & 0xFF), hi = char((v >> 8) & 0xFF);
        t += little ? lo : hi;
        t += little ? hi : lo;
    };
    auto u32 = [&](uint32_t v) {
        u16(little ? v & 0xFFFF : v >> 16);
        u16(little ? v >> 16 : v & 0xFFFF);
    };
    u16(42);
    u32(8 + gap);
    t.append(gap, '\0');
    u16(count.value_or(uint32_t(entries.size())));
    for (const Entry& e : entries) {
        u16(e.tag);
        u16(e.type);
        u32(1);
        if (e.type == 3) {
            u16(e.value);
            u16(0);
        } else {
            u32(e.value);
        }
    }
    u32(0);
    return std::string("Exif\0\0", 6) + t;
}

constexpr uint16_t kOrientation = 0x0112, kDescription = 0x010E, kShort = 3, kLong = 4;

struct ParseCase {
    const char* name;
    std::string payload;
    int expected;
};

}  // namespace

TEST(ExifOrientation, TheFirstShortEntryOfIfd0CountsAndMalformedBlocksReadAsUpright) {
    const Entry six{kOrientation, kShort, 6};
    std::string badOrder = ExifPayload(true, {six});
    badOrder[6] = 'X';
    std::string badMagic = ExifPayload(true, {six});
    badMagic[8] = 41;
    std::string noExif = ExifPayload(true, {six});
    noExif[0] = 'x';
    std::string ifdInHeader = ExifPayload(true, {six});
    ifdInHeader[10] = 4;  // IFD0's offset, little-endian
    std::string ifdBeyond = ExifPayload(true, {six});
    ifdBeyond[11] = 0x10;  // 4104
    const ParseCase cases[] = {
        {"little-endian", ExifPayload(true, {{kDescription, kShort, 9}, six}), 6},
        {"big-endian", ExifPayload(false, {{kOrientation, kShort, 8}}), 8},
        {"IFD0 further on", ExifPayload(false, {{kOrientation, kShort, 5}}, 12), 5},
        {"value 0", ExifPayload(true, {{kOrientation, kShort, 0}}), 1},
        {"value 9", ExifPayload(true, {{kOrientation, kShort, 9}}), 1},
        {"not a SHORT", ExifPayload(true, {{kOrientation, kLong, 6}}), 1},
        {"first of two entries", ExifPayload(true, {six, {kOrientation, kShort, 3}}), 6},
        {"first one not a SHORT", ExifPayload(true, {{kOrientation, kLong, 6}, {kOrientation, kShort, 3}}), 1},
        {"no orientation entry", ExifPayload(true, {{kDescription, kShort, 6}}), 1},
        {"entry count beyond the block", ExifPayload(true, {{kDescription, kShort, 6}}, 0, 40), 1},
        {"entry found before the count runs out", ExifPayload(true, {six}, 0, 40), 6},
        {"IFD0 inside the header", ifdInHeader, 1},
        {"IFD0 beyond the block", ifdBeyond, 1},
        {"byte order mark", badOrder, 1},
        {"TIFF magic", badMagic, 1},
        {"no Exif header", noExif, 1},
        {"too short", std::string("Exif\0\0II*\0", 10), 1},
        {"empty", std::string(), 1},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseExifOrientation(c.payload), c.expected);
        // The entry the tag reset writes to is the one read: writing 3 there reads back 3.
        const std::optional<ExifOrientationField> field = FindExifOrientationField(c.payload);
        if (c.expected != 1) ASSERT_TRUE(field.has_value());
        if (!field) continue;
        ASSERT_LE(field->offset + 2, c.payload.size());
        std::string changed = c.payload;
        changed[field->offset] = char(field->littleEndian ? 3 : 0);
        changed[field->offset + 1] = char(field->littleEndian ? 0 : 3);
        EXPECT_EQ(ParseExifOrientation(changed), 3);
    }
}

TEST(ExifOrientation, EveryOrientationPlacesTheStoredPixelsAsTheTagDefines) {
    const int w = 4, h = 3;  // stored size (odd and even sides); pixel value = 10 * stored x + stored y
    TBitmap32 stored(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) stored.Pixel(x, y) = Gray32(uint32_t(10 * x + y));
    struct Placement {
        int orientation;
        bool swaps;
        // Where stored pixel (sx, sy) is seen.
        int (*x)(int sx, int sy);
        int (*y)(int sx, int sy);
    };
    const Placement placements[] = {
        {1, false, [](int sx, int) { return sx; }, [](int, int sy) { return sy; }},
        {2, false, [](int sx, int) { return w - 1 - sx; }, [](int, int sy) { return sy; }},
        {3, false, [](int sx, int) { return w - 1 - sx; }, [](int, int sy) { return h - 1 - sy; }},
        {4, false, [](int sx, int) { return sx; }, [](int, int sy) { return h - 1 - sy; }},
        {5, true, [](int, int sy) { return sy; }, [](int sx, int) { return sx; }},
        {6, true, [](int, int sy) { return h - 1 - sy; }, [](int sx, int) { return sx; }},
        {7, true, [](int, int sy) { return h - 1 - sy; }, [](int sx, int) { return w - 1 - sx; }},
        {8, true, [](int, int sy) { return sy; }, [](int sx, int) { return w - 1 - sx; }},
        {0, false, [](int sx, int) { return sx; }, [](int, int sy) { return sy; }},  // unknown: as stored
        {9, false, [](int sx, int) { return sx; }, [](int, int sy) { return sy; }},
    };
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.orientation);
        const TBitmap32 shown = ApplyOrientation(stored, p.orientation);
        EXPECT_EQ(OrientationSwapsSides(p.orientation), p.swaps);
        ASSERT_EQ(shown.Width(), p.swaps ? h : w);
        ASSERT_EQ(shown.Height(), p.swaps ? w : h);
        for (int sy = 0; sy < h; ++sy)
            for (int sx = 0; sx < w; ++sx)
                EXPECT_EQ(shown.Pixel(p.x(sx, sy), p.y(sx, sy)), stored.Pixel(sx, sy)) << sx << "," << sy;
    }
}
