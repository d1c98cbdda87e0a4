// The photo for an online application: size, quality search, refusal, plain baseline file.
#include "core/output/web_export.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "core/codecs/codec_test_util.h"
#include "core/error.h"
#include "core/workflow/doc_format.h"

using namespace lixora;
using namespace lixora::testing;

namespace {

// Smooth shading with grain over it, so that the file size falls steadily with the quality.
TBitmap32 GrainyPortrait(int width, int height) {
    // A linear congruential generator with a fixed seed, so the same picture, and the same file
    // sizes, come out on every run.
    TBitmap32 picture(width, height);
    uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        TColor32* row = picture.Row(y);
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            // The top 5 bits give 0..31, so the grain runs from −16 to 15.
            const int grain = static_cast<int>(state >> 27) - 16;
            auto channel = [&](int base) { return static_cast<uint8_t>(std::clamp(base + grain, 0, 255)); };
            // Red ramps with x from 60 to just under 210, green with y from 90 to just under 190,
            // and blue stays at 140, each with the grain added and then clamped to 0..255.
            row[x] = Color32(channel(60 + 150 * x / width), channel(90 + 100 * y / height), channel(140));
        }
    }
    return picture;
}

// The file size at one quality and sampling, used to check which steps would still fit a limit.
size_t Size(const TBitmap32& picture, int quality, ChromaSubsampling sampling) {
    return EncodePlainJpeg(picture, quality, sampling).size();
}

// The other of the two samplings, so that a test can check that neither of them fits one quality
// step higher.
ChromaSubsampling Other(ChromaSubsampling sampling) {
    return sampling == ChromaSubsampling::Full444 ? ChromaSubsampling::Half420 : ChromaSubsampling::Full444;
}

// The marker codes of a JPEG file up to its first scan.
std::vector<int> MarkersBeforeScan(const std::string& bytes) {
    std::vector<int> markers;
    // The search starts after the two bytes of the start-of-image marker. Each segment is FF, a
    // code, then a big-endian length that counts its own two bytes, so the next marker lies 2 +
    // length further on. The walk stops at the scan (DA), since coded data follows it, or at a
    // byte that is not FF.
    size_t at = 2;
    while (at + 4 <= bytes.size() && uint8_t(bytes[at]) == 0xFF) {
        const int code = uint8_t(bytes[at + 1]);
        markers.push_back(code);
        if (code == 0xDA) break;
        at += 2 + Be16At(bytes, at + 2);
    }
    return markers;
}

}  // namespace

TEST(WebExport, TakesTheHighestQualityThatFitsAndTheBetterSampling) {
    const TBitmap32 photo = GrainyPortrait(240, 300);
    const long long full = static_cast<long long>(Size(photo, 100, ChromaSubsampling::Full444));
    // A limit of 0 means no limit, giving quality 100 in 4:4:4. The other limits run from the
    // full-quality size down to an eighth of it.
    for (const long long limit : {0LL, full, full * 3 / 4, full / 2, full / 4, full / 8}) {
        SCOPED_TRACE(limit);
        const WebJpeg result = EncodeWebJpeg(photo, {240, 300, limit});
        if (limit == 0) {
            EXPECT_EQ(result.quality, 100);
            EXPECT_EQ(result.sampling, ChromaSubsampling::Full444);
            continue;
        }
        EXPECT_LE(static_cast<long long>(result.bytes.size()), limit);
        EXPECT_EQ(result.bytes, EncodePlainJpeg(photo, result.quality, result.sampling));
        if (result.quality < 100) {
            // One step up no longer fits, in either sampling.
            EXPECT_GT(static_cast<long long>(Size(photo, result.quality + 1, result.sampling)), limit);
            EXPECT_GT(static_cast<long long>(Size(photo, result.quality + 1, Other(result.sampling))), limit);
        }
        // 4:2:0 is taken only for a higher quality than 4:4:4 reaches.
        if (result.sampling == ChromaSubsampling::Half420)
            EXPECT_GT(static_cast<long long>(Size(photo, result.quality, ChromaSubsampling::Full444)), limit);
    }
}

TEST(WebExport, WritesAPlainBaselineJpegOfTheExactSize) {
    TempDir dir;
    const std::string path = dir.File("visa_web.jpg");
    // A 414 × 532 picture goes to a 600 × 600 target with a 240 KB limit; the file on disk must be
    // exactly the returned bytes, at the target size and 300 dpi.
    const WebJpeg result = ExportWebJpeg(GrainyPortrait(414, 532), {600, 600, 240 * 1024}, path);
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes, result.bytes);
    const ImageInfo info = ReadImageInfo(path);
    EXPECT_EQ(info.width, 600);
    EXPECT_EQ(info.height, 600);
    EXPECT_EQ(RecordedDpi(bytes), std::make_pair(300.0, 300.0));
    const std::vector<int> markers = MarkersBeforeScan(bytes);
    ASSERT_FALSE(markers.empty());
    EXPECT_EQ(markers.front(), 0xE0);  // JFIF
    for (int code : markers) {
        EXPECT_FALSE(code >= 0xE1 && code <= 0xEF) << std::hex << code;  // no EXIF, XMP, ICC or other data
        EXPECT_NE(code, 0xFE) << "comment";
        // Frame markers C1 to CF other than C4, C8 and CC are non-baseline frame types. Together
        // with the required C0, this means the file is a baseline JPEG.
        EXPECT_FALSE(code >= 0xC1 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC)
            << "not baseline: " << std::hex << code;
    }
    EXPECT_NE(std::find(markers.begin(), markers.end(), 0xC0), markers.end());
}

TEST(WebExport, RefusesALimitNothingMeetsAndWritesNothing) {
    TempDir dir;
    const std::string fresh = dir.File("fresh.jpg"), older = dir.File("older.jpg");
    WriteBytes(older, "an older file");
    // A 2 KB limit cannot be met for a new path or for an existing file. The message names quality
    // 30 as the lowest tried; the new file is not created and the old one keeps its bytes.
    for (const std::string& path : {fresh, older}) {
        try {
            ExportWebJpeg(GrainyPortrait(300, 300), {600, 600, 2 * 1024}, path);
            ADD_FAILURE() << "a 2 KB limit was met";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Фотографию 600 × 600 нельзя записать в 2 КБ даже с качеством 30. Файл не записан.");
        }
    }
    EXPECT_FALSE(std::filesystem::exists(fresh));
    EXPECT_EQ(ReadBytes(older), "an older file");
    // No temporary file left behind either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);
}

TEST(WebExport, TargetOfAFormatAndTheMessage) {
    // The shipped US visa format carries its web size; a format without one gives its 300 dpi size.
    const DocFormat visa = LoadDocFormat(std::string(LIXORA_SOURCE_DIR) + "/data/Docs/Виза США.ini");
    EXPECT_EQ(WebTargetFor(visa), (WebTarget{600, 600, 240 * 1024}));
    DocFormat passport;
    passport.width = 35;
    passport.height = 45;
    // With no web size, 35 × 45 mm becomes 35 × 0.0394 × 300 = 413.7 → 414 and 45 × 0.0394 × 300 =
    // 531.9 → 532, with no size limit.
    EXPECT_EQ(WebTargetFor(passport), (WebTarget{414, 532, 0}));
    passport.webWidth = 600;  // one side alone is no size
    passport.webMaxKB = 100;
    // Width alone does not replace the size, while the kilobyte limit still applies: 100 × 1024
    // bytes.
    EXPECT_EQ(WebTargetFor(passport), (WebTarget{414, 532, 100 * 1024}));

    WebJpeg result;
    result.width = result.height = 600;
    result.quality = 87;
    // The size in KB is rounded up: 236000 / 1024 = 230.47 is shown as 231, while 235520 and
    // 245760 divide exactly to 230 and 240, and a single byte shows as 1.
    for (const auto& [bytes, kilobytes] : {std::pair{236000, "231"}, {235520, "230"}, {245760, "240"}, {1, "1"}}) {
        result.bytes.assign(bytes, 'x');
        EXPECT_EQ(WebExportSummary(result), std::string("Файл 600 × 600, ") + kilobytes + " КБ, качество 87");
    }

    // The name offered: never the photo's own, a photo already named "_web" included.
    for (const auto& [photo, offered] : {std::pair{"/фото/Иванов.png", "Иванов_web.jpg"},
                                         {"/фото/Иванов_web.jpg", "Иванов_web_web.jpg"},
                                         {"", "фото_web.jpg"}})
        EXPECT_EQ(SuggestedWebExportName(photo), offered);
}
