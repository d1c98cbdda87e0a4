// The photo check on the fixture portrait: as shot it passes every measured item, with a
// lighter or a darker skin; each picture made to fail one item fails that item and no other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "core/codecs/image_io.h"
#include "core/face/face_clicks.h"
#include "core/face/photo_check.h"
#include "core/imaging/pixel_ops.h"
#include "core/imaging/resample.h"
#include "core/workflow/markup_session.h"

using namespace lixora;

namespace {

// The face finder needs both parts: this build's finder and the landmark model file at
// kFaceModelPath. Every test below that calls FindFace skips when either is missing.
bool FinderReady() { return FaceFinderAvailable() && std::filesystem::exists(kFaceModelPath); }

DocFormat Passport() { return LoadDocFormat(std::string(LIXORA_PROGRAM_DIR) + "/Docs/Паспорт РФ.ini"); }

// The passport format at half its size in millimetres: the 512-pixel fixture holds 300 dpi
// across this frame, not across the passport's own.
DocFormat HalfPassport() {
    // Only these four millimetre sizes are replaced. Every other field of the format, such as the
    // head span limits, stays as the passport file gives it.
    DocFormat format = Passport();
    format.width = 18;
    format.height = 23;
    format.top = 3;
    format.face = 6;
    return format;
}

// The studio portrait with room above the hair, so that the passport frame fits.
TBitmap32 Portrait() {
    const TBitmap32 portrait = ReadImage(std::string(LIXORA_SOURCE_DIR) + "/tests/fixtures/portrait.png");
    // The added 160 rows start as the zero pixel. Each one is then filled with a copy of the
    // portrait's first row, so the new room above the hair has the backdrop's colour rather than
    // the zero pixel that BoxBlur and the background measure would see.
    TBitmap32 padded(portrait.Width(), portrait.Height() + 160, 0);
    for (int y = 0; y < 160; ++y) std::copy(portrait.Row(0), portrait.Row(0) + portrait.Width(), padded.Row(y));
    DrawOpaque(padded, 0, 160, portrait);
    return padded;
}

// Each channel of the pixels `where` chooses, through `level`.
void MapLevels(TBitmap32& picture, const std::function<bool(int x, int y)>& where,
               const std::function<int(int level, int x, int y)>& level) {
    // Each chosen pixel's red, green and blue bytes go through `level` and are clamped to 0..255,
    // and alpha is forced to opaque. For example, `v * 3 / 10` turns a channel of 200 into 60.
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            if (!where(x, y)) continue;
            TColor32& c = picture.Pixel(x, y);
            // The right-hand side reads all three channels from the old value of `c` before the
            // assignment overwrites it.
            auto ch = [&](int shift) { return std::clamp(level((c >> shift) & 0xFF, x, y), 0, 255) << shift; };
            c = 0xFF000000u | ch(16) | ch(8) | ch(0);
        }
}

// The face as an ellipse around its landmarks.
std::function<bool(int, int)> FaceArea(const FaceMarkup& face) {
    // The centre lies midway between landmarks 0 and 16 across, and between eye1 and chin down. rx
    // is 0.6 of that span, so the ellipse reaches a little past the landmarks. ry is 1.1 of the
    // eye-to-chin distance, so it reaches above the eyes. Example: landmarks at x 100 and 300 give
    // centre 200 and rx 120.
    const FacePoint centre{(face.landmarks[0].x + face.landmarks[16].x) / 2, (face.eye1.y + face.chin.y) / 2};
    const double rx = (face.landmarks[16].x - face.landmarks[0].x) * 0.6, ry = (face.chin.y - face.eye1.y) * 1.1;
    return [=](int x, int y) { return std::pow((x - centre.x) / rx, 2) + std::pow((y - centre.y) / ry, 2) < 1; };
}

// Around the head, clear of the hair: above the head top and far beside the face.
std::function<bool(int, int)> BackgroundArea(const FaceMarkup& face) {
    // The area covers every row more than 6 pixels above the head top, plus, above the chin,
    // anything farther than 0.9 face widths from the centre. A 200-pixel face leaves 180 pixels
    // either side untouched.
    const double centre = (face.landmarks[0].x + face.landmarks[16].x) / 2;
    const double half = (face.landmarks[16].x - face.landmarks[0].x) * 0.9;
    return [=](int x, int y) { return y < face.top.y - 6 || (y < face.chin.y && std::fabs(x - centre) > half); };
}

// Each pass reads a copy of the previous pass's result, so pixels already averaged in this pass do
// not feed their neighbours. Off-picture reads and pixels equal to zero are skipped, so near the
// edges fewer neighbours are averaged.
void BoxBlur(TBitmap32& picture, int radius, int passes) {
    for (int pass = 0; pass < passes; ++pass) {
        TBitmap32 source = picture;
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x) {
                int sum[3] = {0, 0, 0}, n = 0;
                for (int dy = -radius; dy <= radius; ++dy)
                    for (int dx = -radius; dx <= radius; ++dx) {
                        const TColor32 c = source.PixelOr(x + dx, y + dy, 0);
                        if (!c) continue;
                        sum[0] += (c >> 16) & 0xFF, sum[1] += (c >> 8) & 0xFF, sum[2] += c & 0xFF, ++n;
                    }
                picture.Pixel(x, y) = 0xFF000000u | (sum[0] / n) << 16 | (sum[1] / n) << 8 | (sum[2] / n);
            }
    }
}

// `face` is the finder's face before any `spoilFace`, so the spoiling areas are built from what
// the photo really shows.
struct Checked {
    PhotoCheck check;
    FaceMarkup face;
};

// The check as the window and lixora-cli make it: the finder's face clicked on the photo
// shown whole, the passport frame from those clicks. `spoilFace` changes what the finder saw.
Checked CheckOf(const TBitmap32& photo, const std::function<void(FaceMarkup&)>& spoilFace = {}) {
    // A missing face or missing clicks throw, which fails the calling test with a message. The
    // photo is passed both as the image and as the view size, because it is shown whole.
    const std::optional<FaceMarkup> face = FindFace(photo);
    if (!face) throw std::runtime_error("no face found");
    const std::optional<MarkupClicks> clicks = ClicksForFace(*face, photo.Width(), photo.Height(), photo.Width(), photo.Height());
    if (!clicks) throw std::runtime_error("no clicks for the face");
    MarkupSession markup;
    markup.StartOnSize(photo.Width(), photo.Height());
    GiveFaceClicks(*clicks, [&](ClickPoint p) { return markup.Clicked(p.x, p.y) == MarkupSession::Click::Taken; });
    PhotoCheckInput input;
    input.pixels = &photo;
    input.format = HalfPassport();
    input.frame = FrameOnPhotoOf(markup, input.format, photo.Width(), photo.Height());
    input.face.face = face;
    // The face is spoiled only after the frame has been built from its clicks. The frame stays
    // that of the true face, and only the check's own face measures change.
    if (spoilFace) spoilFace(*input.face.face);
    return {CheckPhoto(input), *face};
}

// Each entry is "id: text" in the check's order. The spoiling test cuts the id back out before the
// colon.
std::vector<std::string> Failed(const PhotoCheck& check) {
    std::vector<std::string> failed;
    for (const CheckItem& item : check.items)
        if (item.mark == CheckMark::Fails) failed.push_back(item.id + ": " + item.text);
    return failed;
}

}  // namespace

TEST(PhotoCheck, ThePortraitPassesWithALightOrADarkSkin) {
    if (!FinderReady()) GTEST_SKIP() << "no face finder in this build or no model at " << kFaceModelPath;
    const TBitmap32 photo = Portrait();
    const Checked asShot = CheckOf(photo);
    EXPECT_TRUE(asShot.check.Passes()) << ::testing::PrintToString(Failed(asShot.check));
    ASSERT_EQ(asShot.check.items.size(), kCheckIds.size());
    // The items must come in exactly the order kCheckIds lists.
    for (size_t i = 0; i < kCheckIds.size(); ++i) EXPECT_EQ(asShot.check.items[i].id, kCheckIds[i]);
    // Every item is measured except headwear_glasses, which is expected to be NotMeasured.
    for (const CheckItem& item : asShot.check.items)
        EXPECT_EQ(item.mark == CheckMark::NotMeasured, item.id == "headwear_glasses") << item.id << " " << item.text;
    EXPECT_EQ(asShot.check.VerdictText(), "Фото годится");

    // A darker skin correctly exposed: the skin's middle tones much darker, the highlights kept.
    TBitmap32 darkSkin = photo;
    // A 2.4 power curve on the face only. 128 becomes 49, while 250 becomes 243, so the middle
    // tones darken and the highlights stay.
    MapLevels(darkSkin, FaceArea(asShot.face), [](int v, int, int) {
        return static_cast<int>(std::lround(255 * std::pow(v / 255.0, 2.4)));
    });
    const Checked dark = CheckOf(darkSkin);
    EXPECT_TRUE(dark.check.Passes()) << ::testing::PrintToString(Failed(dark.check));
}

TEST(PhotoCheck, EachSpoiledPictureFailsItsOwnItemOnly) {
    if (!FinderReady()) GTEST_SKIP() << "no face finder in this build or no model at " << kFaceModelPath;
    const TBitmap32 photo = Portrait();
    // The areas and sizes below are taken from the unspoiled photo's face, which every spoiling
    // shares.
    const FaceMarkup face = CheckOf(photo).face;
    const double faceWidth = face.landmarks[16].x - face.landmarks[0].x;
    const double centreX = (face.landmarks[0].x + face.landmarks[16].x) / 2;

    struct Spoiling {
        const char* what;
        const char* failing;
        std::function<void(TBitmap32&)> picture;
        std::function<void(FaceMarkup&)> markup;
    };
    // Each spoiling changes either the picture or the finder's face, never both, and names the one
    // item that must fail.
    const std::vector<Spoiling> spoilings = {
        {"blurred", "sharpness", [](TBitmap32& p) { BoxBlur(p, 1, 3); }, {}},
        {"the face darkened", "exposure",
         [&](TBitmap32& p) { MapLevels(p, FaceArea(face), [](int v, int, int) { return v * 3 / 10; }); }, {}},
        {"lit from one side", "lighting",
         [&](TBitmap32& p) {
             MapLevels(p, FaceArea(face), [&](int v, int x, int) {
                 // t is 0 from 0.15 face widths right of the centre and reaches 1 at 0.15 widths
                 // left of it. With width 200 and centre 300: x=330 gives the full level, x=300
                 // gives 62.5%, and x≤270 gives 25%.
                 const double t = std::clamp((centreX + faceWidth * 0.15 - x) / (faceWidth * 0.3), 0.0, 1.0);
                 return static_cast<int>(v * (1 - 0.75 * t));
             });
         },
         {}},
        {"a dark background", "background",
         [&](TBitmap32& p) { MapLevels(p, BackgroundArea(face), [](int, int, int) { return 70; }); }, {}},
        {"a busy background", "background",
         [&](TBitmap32& p) {
             // A checkerboard of 6-pixel squares in which every other square is cut to a quarter
             // of its level.
             MapLevels(p, BackgroundArea(face), [](int v, int x, int y) { return ((x / 6 + y / 6) % 2) ? v : v / 4; });
         },
         {}},
        {"two faces side by side", "one_face",
         [](TBitmap32& p) {
             // Two copies of the picture placed side by side on a canvas twice as wide.
             TBitmap32 both(p.Width() * 2, p.Height(), 0);
             DrawOpaque(both, 0, 0, p);
             DrawOpaque(both, p.Width(), 0, p);
             p = both;
         },
         {}},
        {"shrunk, the crop must be enlarged", "resolution",
         [](TBitmap32& p) { ResampleTo(p, p.Width() * 4 / 5, "Biline", -1); }, {}},
        {"the head turned", "pose", {}, [](FaceMarkup& f) { f.pose.yaw = 18; }},
        {"the head tilted back", "pose", {}, [](FaceMarkup& f) { f.pose.pitch = 25; }},
        {"the eyes closed", "eyes_open", {},
         [](FaceMarkup& f) {
             // Each eyelid point is moved to the mean height of its eye's corners. Points below
             // index 42 use corners 36 and 39, the rest use 42 and 45, so each eye's opening
             // becomes flat.
             for (int i : {37, 38, 40, 41, 43, 44, 46, 47})
                 f.landmarks[i].y = (f.landmarks[i < 42 ? 36 : 42].y + f.landmarks[i < 42 ? 39 : 45].y) / 2;
         }},
        {"the mouth open", "mouth_closed", {},
         [](FaceMarkup& f) {
             // Points 65 to 67 are lowered by a fifth of the eye-to-chin distance.
             const double drop = 0.2 * (f.chin.y - f.eye1.y);
             for (int i : {65, 66, 67}) f.landmarks[i].y += drop;
         }},
    };
    for (const Spoiling& spoiling : spoilings) {
        SCOPED_TRACE(spoiling.what);
        // Each spoiling starts from a fresh copy of the photo, so the changes never add up.
        TBitmap32 spoiled = photo;
        if (spoiling.picture) spoiling.picture(spoiled);
        const Checked checked = CheckOf(spoiled, spoiling.markup);
        const std::vector<std::string> failed = Failed(checked.check);
        ASSERT_EQ(failed.size(), 1u) << ::testing::PrintToString(failed);
        EXPECT_EQ(failed[0].substr(0, failed[0].find(':')), spoiling.failing) << failed[0];
        EXPECT_FALSE(checked.check.Passes());
        // ForShow puts the failing item first.
        EXPECT_EQ(checked.check.ForShow().front()->id, spoiling.failing);
    }
}

// With no face, the frame still comes from four clicks on the card.
TEST(PhotoCheck, WithoutAFaceOnlyTheFrameAndTheBackgroundAreMeasured) {
    // The operator's clicks on a picture where no face is seen: a plain light card.
    const TBitmap32 card(600, 800, 0xFFE8E8E8u);
    MarkupSession markup;
    markup.StartOnSize(card.Width(), card.Height());
    for (auto [x, y] : {std::pair{260, 300}, {340, 300}, {300, 420}, {300, 150}}) markup.Clicked(x, y);
    PhotoCheckInput input;
    input.pixels = &card;
    input.format = HalfPassport();
    input.frame = FrameOnPhotoOf(markup, input.format, card.Width(), card.Height());
    // The check reports this reason in place of a measurement; input.face.face is left unset.
    input.face.missing = "лицо не найдено";
    PhotoCheck check = CheckPhoto(input);
    for (const CheckItem& item : check.items) {
        // Only frame_inside, resolution and background are measured here; every other item must
        // read NotMeasured.
        const bool measured = item.id == "frame_inside" || item.id == "resolution" || item.id == "background";
        EXPECT_EQ(item.mark != CheckMark::NotMeasured, measured) << item.id << " " << item.text;
    }
    EXPECT_EQ(check.Item("pose")->text, "Поворот головы: не измерено — лицо не найдено");
    EXPECT_EQ(check.Item("frame_inside")->mark, CheckMark::Passes);

    // A handle moved the head top far up: the frame leaves the photo, and only the frame's
    // items are measured again.
    markup.MoveLine(HandleKind::HeadTop, -140);
    // The background text is kept so the test can show that RecheckFrame leaves items other than
    // the frame's unchanged.
    const std::string background = check.Item("background")->text;
    RecheckFrame(check, FrameOnPhotoOf(markup, input.format, card.Width(), card.Height()), input.format);
    EXPECT_EQ(check.Item("frame_inside")->mark, CheckMark::Fails);
    EXPECT_EQ(check.Item("frame_inside")->text.rfind("За пределы фото выходит: ", 0), 0u);
    EXPECT_EQ(check.Item("background")->text, background);
    EXPECT_EQ(check.VerdictText(), "Фото не годится: рамка");
}

TEST(PhotoCheck, AFormatsHeadSpanIsCheckedWhenStated) {
    const TBitmap32 card(600, 800, 0xFFE8E8E8u);
    MarkupSession markup;
    markup.StartOnSize(card.Width(), card.Height());
    for (auto [x, y] : {std::pair{260, 300}, {340, 300}, {300, 420}, {300, 150}}) markup.Clicked(x, y);
    DocFormat format = Passport();
    const FrameOnPhoto frame = FrameOnPhotoOf(markup, format, card.Width(), card.Height());
    // Example: a head of 30.6 mm makes the cases 0..0, 29..32, a minimum of 32 and a maximum of
    // 28.
    const double head = frame.chinMm - frame.headTopMm;
    struct Case {
        int min, max;
        CheckMark mark;
    };
    // Zero bounds (0..0) pass. A range that holds the head passes. A minimum above the head fails,
    // as does a maximum below it. A zero on the other side of a one-sided case does not cause a
    // failure.
    for (const Case& c : {Case{0, 0, CheckMark::Passes}, Case{static_cast<int>(head) - 1, static_cast<int>(head) + 2, CheckMark::Passes},
                          Case{static_cast<int>(head) + 2, 0, CheckMark::Fails}, Case{0, static_cast<int>(head) - 2, CheckMark::Fails}}) {
        format.headMinMm = c.min, format.headMaxMm = c.max;
        PhotoCheck check;
        // A check built from just the frame's two items is enough for RecheckFrame to mark
        // frame_inside.
        check.items = {CheckItem{"frame_inside"}, CheckItem{"resolution"}};
        RecheckFrame(check, frame, format);
        EXPECT_EQ(check.Item("frame_inside")->mark, c.mark) << c.min << ".." << c.max << " " << check.Item("frame_inside")->text;
    }
}
