#pragma once
// The photo check: the format's requirements measured on a marked photo before it is
// printed. Each item has a stable id, the measured value with its unit, the band where it
// passes, a mark and the line the panel "Проверка фото" shows. The face items are read from
// the face finder's landmarks and from the photo's pixels around them; the geometric items
// (frame_inside, resolution) from the frame alone, so they can be measured again at once
// when a handle moves. Nothing here needs a neural network: what the landmarks and the
// pixels cannot show (headwear, dark glasses) is left to the operator's eye.
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/face/face_finder.h"
#include "core/imaging/bitmap32.h"
#include "core/workflow/doc_format.h"
#include "core/workflow/markup_geometry.h"

namespace lixora {

class MarkupSession;
class PhotoSession;

enum class CheckMark { Passes, Borderline, Fails, NotMeasured };

struct CheckItem {
    std::string id;
    CheckMark mark = CheckMark::NotMeasured;
    std::optional<double> value;     // in `unit`; nothing when not measured
    std::string unit;                // "°", "%", "мм", "" for a plain number
    std::optional<double> min, max;  // the band where the item passes
    std::string text;                // the panel's line, in Russian
};

// The ids, in the order every check lists them.
inline constexpr std::array<std::string_view, 11> kCheckIds = {
    "one_face",  "frame_inside", "resolution", "pose",       "eyes_open",       "mouth_closed",
    "sharpness", "exposure",     "lighting",   "background", "headwear_glasses"};

struct PhotoCheck {
    std::vector<CheckItem> items;  // one for each id of kCheckIds, in that order

    // "годится": nothing fails (borderline and not measured items do not refuse a photo).
    bool Passes() const;
    const CheckItem* Item(std::string_view id) const;
    // The items as the panel lists them: failed first, then borderline, passed, not measured.
    std::vector<const CheckItem*> ForShow() const;
    // "Фото годится" or "Фото не годится: поворот головы, резкость".
    std::string VerdictText() const;
};

// The frame as it lands on the photo: the point u mm right of the frame's left edge and
// v mm below its top (on the print) is photo pixel origin + u × across + v × down.
struct FrameOnPhoto {
    FacePoint origin, across, down;
    double widthMm = 0, heightMm = 0;  // the print's size
    double headTopMm = 0, chinMm = 0;  // the head top and the chin lines, from the frame's top
    // Photo pixels per pixel of the 300 dpi print across the frame: below 1 the crop is enlarged.
    double photoPixelsPerPrintPixel = 0;
    FrameCheck outside;  // the sides of the frame that leave the photo

    FacePoint At(double u, double v) const {
        return {origin.x + u * across.x + v * down.x, origin.y + u * across.y + v * down.y};
    }
    double PhotoPixelsPerMm() const { return std::hypot(across.x, across.y); }
};

// The frame of `format` on the markup's levelled preview (the photo photoWidth × photoHeight
// shown whole), checked against the preview and carried back onto the photo's own pixels.
FrameOnPhoto FrameOnPhotoOf(const MarkupSession& markup, const DocFormat& format, int photoWidth, int photoHeight);

// The face the check reads. A markup from the operator's clicks is checked with the face the
// finder sees, when it sees one; otherwise `missing` says why the face items are not measured.
struct CheckFace {
    std::optional<FaceMarkup> face;  // in the photo's own pixels
    std::string missing;
};

struct PhotoCheckInput {
    // The photo's pixels, whole, possibly reduced: `pixelsPerPhotoPixel` of them per pixel of
    // the photo (1 for the photo as read, 0.5 for a half-size decode). A reduced picture is
    // enough while it still holds the print's resolution across the frame.
    const TBitmap32* pixels = nullptr;
    double pixelsPerPhotoPixel = 1;
    CheckFace face;
    FrameOnPhoto frame;
    DocFormat format;
};

PhotoCheck CheckPhoto(const PhotoCheckInput& input);

// The geometric items (frame_inside, resolution) of `check` measured again for a frame that
// moved; the other items stay as they were.
void RecheckFrame(PhotoCheck& check, const FrameOnPhoto& frame, const DocFormat& format);

// The photo at `path` read for the check: reduced as far as it still holds the print's
// resolution across `frame` (never more than the file holds). Throws as reading does.
struct PhotoForCheck {
    TBitmap32 pixels;
    double pixelsPerPhotoPixel = 1;
};
PhotoForCheck ReadPhotoForCheck(const std::string& path, int photoWidth, const FrameOnPhoto& frame);

// The face for the check when the markup came from the operator's clicks: the finder's on
// the photo file, or why there is none (no finder in this build, no face seen, no model).
CheckFace FindFaceForCheck(const std::string& path);

// The check of the session's current photo, its markup complete, against the session's format:
// the photo read for the check (ReadPhotoForCheck) and `face`. Throws as reading does.
PhotoCheck CheckSessionPhoto(const PhotoSession& session, const CheckFace& face);

// The thresholds, chosen on real portraits (studio and phone shots, light and dark skin,
// white, grey and busy backgrounds); each is explained where it is defined.
namespace check_limits {
// Head pose. The ideal is 5° of yaw and pitch and 8° of roll; the landmark fit reads a
// frontal face looking into the lens at up to about 9° of yaw and 12° of pitch on its own
// (the generic 3D face is not the client's), so a mark within those readings passes, one
// a little over is borderline, and a head turned by 15° or more fails.
inline constexpr double kYawPasses = 10, kYawFails = 15;
inline constexpr double kPitchPasses = 13, kPitchFails = 20;
// Roll as shot: the markup levels the eyes, so a tilt only loses resolution and symmetry;
// 8° passes, from 12° the head is plainly tilted to one shoulder.
inline constexpr double kRollPasses = 8, kRollFails = 12;
// Eye opening: the height of the eye between its lids against its width (both eyes, the
// smaller counts). Open eyes read 0.22..0.35, a blink below 0.12.
inline constexpr double kEyeOpenPasses = 0.18, kEyeOpenFails = 0.13;
// Mouth: the gap between the inner lips against the eye-to-chin distance, in percent. A
// closed mouth reads 0..2 %, a smile showing the teeth about 8 % (borderline: the operator
// judges the expression), a mouth plainly open 12 % and more.
inline constexpr double kMouthPasses = 4, kMouthFails = 12;
// Sharpness: the eye region brought to the print's 300 dpi, the strength of its fine detail
// (the Laplacian) against its edges (the gradient), in percent; independent of contrast
// and so of skin tone. Sharp photos read 65..115; blurred by half a pixel of the print about
// 52, by one pixel 38..50, by two 26..44.
inline constexpr double kSharpPasses = 55, kSharpFails = 45;
// Exposure of the face, never its mean alone (a dark skin correctly exposed has a low mean):
// its highlights, the 98th percentile of its levels, where the whites of the eyes and the
// light on the forehead and nose lie whatever the skin (real faces 105..226, the same
// photos given 40 % of the light 41..76); the spread of its levels between the 2nd and
// 98th percentile (real faces 87..191: a dim or flat face has none); and the shares of
// burnt out (≥ 250) and black (≤ 4) pixels.
inline constexpr double kHighlightPasses = 100, kHighlightFails = 85;
inline constexpr double kSpreadPasses = 70, kSpreadFails = 50;
inline constexpr double kBurntPasses = 3, kBurntFails = 8;    // % of the face
inline constexpr double kBlackPasses = 10, kBlackFails = 25;  // % of the face
// Lighting: how much darker the darker cheek is than the lighter one, in percent of the
// lighter, on the red channel's median levels: skin gives back most of the red light, so a
// tan or a blush moves red least and what differs there is the light. Frontal studio and
// daylight read under 11; a window light from one side with the far cheek in shade 53
// (borderline: the operator judges it); a face lit from one side with the other side at a
// third of the light 62 and more.
inline constexpr double kSidePasses = 25, kSideFails = 57;
// Background beside and above the head: its median lightness in percent of white (the
// format's "BackMinLight" when it states one), and its unevenness, the spread between the
// 10th and 90th percentile of its levels in percent. Plain white and light grey backdrops,
// shading included, read under 15; a room behind the client 30 and more.
inline constexpr double kBackLightPasses = 60, kBackLightFails = 45;
inline constexpr double kBackUnevenPasses = 18, kBackUnevenFails = 28;
// Resolution: below one photo pixel per printed dot the crop is enlarged and the print has
// less than 300 dpi of detail. Up to a tenth short is borderline (a slight enlargement no
// one sees on a print); more fails: the crop must not be enlarged.
inline constexpr double kResolutionPasses = 1.0, kResolutionFails = 0.9;
}  // namespace check_limits

}  // namespace lixora
