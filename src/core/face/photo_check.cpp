/*
 * Measures a document photo against a list of rules and reports one CheckItem per rule, each with
 * a mark, a value, its band and a Russian text. CheckSessionPhoto drives it: FrameOnPhotoOf maps
 * the markup's frame from the levelled preview onto the photo, ReadPhotoForCheck decodes the photo
 * no larger than the check needs, and CheckPhoto runs the measurements on the face markup and the
 * pixels. PhotoLevels reads that possibly reduced picture at photo coordinates, so every item
 * works in photo pixels or frame millimetres. RecheckFrame later redoes only the frame items, and
 * PhotoCheck orders, looks up and sums up the items.
 */
#include "core/face/photo_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/imaging/transform.h"
#include "core/imaging/units.h"
#include "core/workflow/crop_render.h"
#include "core/workflow/markup_session.h"
#include "core/workflow/photo_session.h"

namespace lixora {

using namespace check_limits;

namespace {

// --- Numbers and words ---------------------------------------------------------------

// "1,8": the Russian decimal comma.
std::string Number(double value, int decimals) {
    // Locale-free formatting: the point is swapped for a comma by hand rather than through the C
    // locale.
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string s = text;
    // Rounding a small negative value, such as -0.3 with no decimals, prints "-0", which reads
    // badly on screen.
    if (s == "-0") s = "0";
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}

// Lower is better: value ≤ passes passes, passes < value < fails is borderline, value ≥ fails
// fails; e.g. with 5 and 10, a value of 7 is borderline.
CheckMark AtMost(double value, double passes, double fails) {
    if (value <= passes) return CheckMark::Passes;
    return value < fails ? CheckMark::Borderline : CheckMark::Fails;
}

// The mirror of AtMost for qualities where higher is better: at or above passes passes, at or
// below fails fails, anything between is borderline.
CheckMark AtLeast(double value, double passes, double fails) {
    if (value >= passes) return CheckMark::Passes;
    return value > fails ? CheckMark::Borderline : CheckMark::Fails;
}

// Rank used to pick the worst reading and to order items for display; NotMeasured ranks below a
// pass.
int Severity(CheckMark mark) {
    switch (mark) {
        case CheckMark::Fails: return 3;
        case CheckMark::Borderline: return 2;
        case CheckMark::Passes: return 1;
        case CheckMark::NotMeasured: return 0;
    }
    return 0;
}

// One measured quantity of an item; an item with several reports the worst of them.
struct Reading {
    // The number shown for the item, in `unit`, with the band it was judged against in min and
    // max.
    double value = 0;
    std::string unit;
    std::optional<double> min, max;
    CheckMark mark = CheckMark::Passes;
    std::string text;
};

CheckItem Measured(const std::string& id, const std::vector<Reading>& readings) {
    // Requires at least one reading; on equal severity the earlier reading wins, so callers list
    // the reading whose text should show when all pass first.
    const Reading* worst = &readings.front();
    for (const Reading& r : readings)
        if (Severity(r.mark) > Severity(worst->mark)) worst = &r;
    return {id, worst->mark, worst->value, worst->unit, worst->min, worst->max, worst->text};
}

CheckItem NotMeasured(const std::string& id, const std::string& text) {
    return {id, CheckMark::NotMeasured, std::nullopt, "", std::nullopt, std::nullopt, text};
}

// What the verdict names a failed item by.
const char* ShortName(std::string_view id) {
    // Any id not listed here, which in CheckPhoto is only headwear_glasses, falls through to the
    // last name.
    if (id == "one_face") return "не одно лицо";
    if (id == "frame_inside") return "рамка";
    if (id == "resolution") return "разрешение";
    if (id == "pose") return "поворот головы";
    if (id == "eyes_open") return "глаза";
    if (id == "mouth_closed") return "рот";
    if (id == "sharpness") return "резкость";
    if (id == "exposure") return "экспозиция";
    if (id == "lighting") return "освещение";
    if (id == "background") return "фон";
    return "головной убор";
}

// --- Pixels ------------------------------------------------------------------------------

double Distance(const FacePoint& a, const FacePoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

FacePoint Mid(const FacePoint& a, const FacePoint& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// Integer luma with weights that sum to 256, so grey stays grey after the shift: white gives
// 255·256 >> 8 = 255.
int LumaOf(TColor32 c) {
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return (r * 77 + g * 150 + b * 29) >> 8;
}

// Reads the photo's levels at photo pixel positions from a picture that may be reduced.
class PhotoLevels {
public:
    // Holds a reference, so the bitmap must outlive this object; scale is picture pixels per photo
    // pixel, below 1 when the picture was read reduced.
    PhotoLevels(const TBitmap32& pixels, double scale) : pixels_(pixels), scale_(scale) {}
    double Scale() const { return scale_; }
    // The level at photo point p, or -1 off the photo.
    int At(const FacePoint& p) const {
        const std::optional<TColor32> c = PixelAt(p);
        return c ? LumaOf(*c) : -1;
    }
    // The red level at photo point p, or -1 off the photo.
    int RedAt(const FacePoint& p) const {
        const std::optional<TColor32> c = PixelAt(p);
        return c ? static_cast<int>((*c >> 16) & 0xFF) : -1;
    }
    // The mean level of the n × n block of the picture starting at picture pixel (x, y).
    double Block(int x, int y, int n) const {
        // The block's start is pulled back so an n × n block fits; on a picture narrower than n it
        // starts at 0 and is cut at the edge.
        x = std::clamp(x, 0, std::max(0, pixels_.Width() - n));
        y = std::clamp(y, 0, std::max(0, pixels_.Height() - n));
        const int x1 = std::min(pixels_.Width(), x + n), y1 = std::min(pixels_.Height(), y + n);
        int sum = 0, count = 0;
        for (int yy = y; yy < y1; ++yy) {
            const TColor32* row = pixels_.Row(yy);
            for (int xx = x; xx < x1; ++xx) sum += LumaOf(row[xx]), ++count;
        }
        // Only an empty picture leaves no pixels, and then the level is 0.
        return count ? static_cast<double>(sum) / count : 0;
    }

private:
    std::optional<TColor32> PixelAt(const FacePoint& p) const {
        // Photo coordinates are scaled then floored: at scale 0.5, photo x 101 reads picture
        // column 50.
        const int x = static_cast<int>(std::floor(p.x * scale_)), y = static_cast<int>(std::floor(p.y * scale_));
        if (x < 0 || y < 0 || x >= pixels_.Width() || y >= pixels_.Height()) return std::nullopt;
        return pixels_.Pixel(x, y);
    }

    const TBitmap32& pixels_;
    double scale_;
};

// The value below which `share` of `levels` lie (levels sorted in place).
double Percentile(std::vector<int>& levels, double share) {
    if (levels.empty()) return 0;
    // Index rounds share·(n−1) to the nearest: with 101 levels, share 0.02 picks index 2 and share
    // 0.98 picks index 98.
    const size_t i = std::min(levels.size() - 1, static_cast<size_t>(share * (levels.size() - 1) + 0.5));
    // nth_element only partially orders the vector, yet each call works on the whole range, so
    // several percentiles of one vector in a row stay correct.
    std::nth_element(levels.begin(), levels.begin() + static_cast<long>(i), levels.end());
    return levels[i];
}

// Even–odd ray casting: a horizontal ray to the right of (x, y) toggles `inside` at each edge it
// crosses; the division runs only when the edge straddles y, so its height is never zero.
bool InsidePolygon(const std::vector<FacePoint>& polygon, double x, double y) {
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const FacePoint &a = polygon[i], &b = polygon[j];
        // Points lying exactly on an edge may fall either way, which sampling tolerates.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// The face's skin and features below the brows: the jaw line closed by the brows.
std::vector<FacePoint> FaceOutline(const FaceMarkup& face) {
    std::vector<FacePoint> outline;
    for (int i = 0; i <= 16; ++i) outline.push_back(face.landmarks[i]);
    // The brows are added from 26 back to 17 so the walk goes on round the face instead of
    // crossing itself.
    for (int i = 26; i >= 17; --i) outline.push_back(face.landmarks[i]);
    return outline;
}

// The face's levels on a grid of about 100 × 100 points.
std::vector<int> SampleFace(const FaceMarkup& face, const PhotoLevels& photo) {
    const std::vector<FacePoint> outline = FaceOutline(face);
    double x0 = outline[0].x, x1 = x0, y0 = outline[0].y, y1 = y0;
    for (const FacePoint& p : outline) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // About 100 steps over the larger side of the outline's box, but never finer than half a
    // picture pixel, so a reduced picture is not sampled repeatedly at the same pixel.
    const double step = std::max({(x1 - x0) / 100, (y1 - y0) / 100, 0.5 / photo.Scale()});
    std::vector<int> levels;
    for (double y = y0 + step / 2; y < y1; y += step)
        for (double x = x0 + step / 2; x < x1; x += step) {
            if (!InsidePolygon(outline, x, y)) continue;
            const int level = photo.At({x, y});
            // Points off the photo are skipped, so a face cut by the edge yields fewer levels;
            // Exposure treats too few as not measured.
            if (level < 0) continue;
            levels.push_back(level);
        }
    return levels;
}

// --- The items ---------------------------------------------------------------------------

CheckItem OneFace(const FaceMarkup& face) {
    // Takes whichever count is larger, the detector's face count or the boxes it kept.
    const int faces = std::max(face.faces, static_cast<int>(face.boxes.size()));
    Reading r{static_cast<double>(faces), "", 1.0, 1.0, faces == 1 ? CheckMark::Passes : CheckMark::Fails, ""};
    r.text = faces == 1 ? "Одно лицо в кадре" : "Лиц в кадре: " + std::to_string(faces) + " (нужно одно)";
    return Measured("one_face", {r});
}

CheckItem FrameInside(const FrameOnPhoto& frame, const DocFormat& format) {
    const double head = frame.chinMm - frame.headTopMm;
    Reading r{head, "мм", std::nullopt, std::nullopt, CheckMark::Passes, "Рамка внутри фото"};
    if (format.headMinMm > 0) r.min = format.headMinMm;
    if (format.headMaxMm > 0) r.max = format.headMaxMm;
    // A frame reaching past the photo outranks the head-size test and shows its own warning text.
    if (frame.outside.Outside()) {
        r.mark = CheckMark::Fails;
        r.text = frame.outside.WarningText();
    } else if ((r.min && head < *r.min) || (r.max && head > *r.max)) {
        r.mark = CheckMark::Fails;
        r.text = "Голова " + Number(head, 1) + " мм (" +
                 (r.min && r.max ? "от " + Number(*r.min, 0) + " до " + Number(*r.max, 0)
                  : r.min        ? "от " + Number(*r.min, 0)
                                 : "до " + Number(*r.max, 0)) +
                 " мм)";
    } else if (r.min || r.max) {
        r.text = "Рамка внутри фото, голова " + Number(head, 1) + " мм";
    }
    return Measured("frame_inside", {r});
}

CheckItem Resolution(const FrameOnPhoto& frame) {
    const double ratio = frame.photoPixelsPerPrintPixel;
    // Value is photo pixels per printed pixel; below 1 the print enlarges the photo, hence the
    // stretching text.
    Reading r{ratio, "", kResolutionPasses, std::nullopt, AtLeast(ratio, kResolutionPasses, kResolutionFails), ""};
    const std::string band = " пикс. фото на точку печати (от " + Number(kResolutionPasses, 0) + ")";
    r.text = r.mark == CheckMark::Passes ? "Разрешение " + Number(ratio, 1) + band
                                         : "Мало пикселей: " + Number(ratio, 2) + band + ", снимок растягивается";
    return Measured("resolution", {r});
}

// The value is the yaw, the turn the operator sees first; a pitch or roll out of its band
// marks the item as well and is named after it.
CheckItem Pose(const FaceMarkup& face) {
    // Angles are judged by magnitude, so turning left or right by the same amount marks alike.
    auto angle = [](double value, double passes, double fails, const std::string& what) {
        const double a = std::fabs(value);
        return Reading{a, "°", std::nullopt, passes, AtMost(a, passes, fails),
                       what + " " + Number(a, 0) + "° (до " + Number(passes, 0) + "°)"};
    };
    Reading yaw = angle(face.pose.yaw, kYawPasses, kYawFails, "Поворот головы");
    for (const Reading& other : {angle(face.pose.pitch, kPitchPasses, kPitchFails, "наклон вверх-вниз"),
                                 angle(face.pose.roll, kRollPasses, kRollFails, "наклон к плечу")}) {
        // Pitch and roll only show when out of their band; the item's value and band stay the
        // yaw's while its mark may become theirs.
        if (other.mark == CheckMark::Passes) continue;
        yaw.text += ", " + other.text;
        if (Severity(other.mark) > Severity(yaw.mark)) yaw.mark = other.mark;
    }
    return Measured("pose", {yaw});
}

// The height between the lids against the eye's width, from its six landmarks.
double EyeOpening(const FaceMarkup& face, int first) {
    const auto& p = face.landmarks;
    // The six points run round the eye from first: corners at first and first + 3, the upper lid
    // at +1, +2 and the lower at +5, +4; e.g. width 30 px and both lid gaps 9 px give 0.3.
    const double width = Distance(p[first], p[first + 3]);
    if (width <= 0) return 0;
    return (Distance(p[first + 1], p[first + 5]) + Distance(p[first + 2], p[first + 4])) / (2 * width);
}

CheckItem EyesOpen(const FaceMarkup& face) {
    // The more closed eye decides, so one shut eye fails the item.
    const double opening = std::min(EyeOpening(face, 36), EyeOpening(face, 42));
    Reading r{opening, "", kEyeOpenPasses, std::nullopt, AtLeast(opening, kEyeOpenPasses, kEyeOpenFails), ""};
    const std::string band = " (от " + Number(kEyeOpenPasses, 2) + ")";
    r.text = (r.mark == CheckMark::Passes ? "Глаза открыты: " : "Глаза закрыты или прищурены: ") +
             Number(opening, 2) + band;
    return Measured("eyes_open", {r});
}

CheckItem MouthClosed(const FaceMarkup& face) {
    const auto& p = face.landmarks;
    // Mean gap between the inner lips at three points, against the distance from the eye-corner
    // midpoint to the chin: a 6 px gap on a 120 px height gives 5%.
    const double gap = (Distance(p[61], p[67]) + Distance(p[62], p[66]) + Distance(p[63], p[65])) / 3;
    const double faceHeight = Distance(Mid(p[36], p[45]), p[8]);
    const double share = faceHeight > 0 ? 100 * gap / faceHeight : 0;
    Reading r{share, "%", std::nullopt, kMouthPasses, AtMost(share, kMouthPasses, kMouthFails), ""};
    const std::string band = " (до " + Number(kMouthPasses, 0) + "%)";
    r.text = (r.mark == CheckMark::Passes ? "Рот закрыт: "
              : r.mark == CheckMark::Borderline ? "Рот приоткрыт: "
                                                : "Рот открыт: ") +
             Number(share, 1) + "%" + band;
    return Measured("mouth_closed", {r});
}

// The fine detail of the eyes and brows at the print's scale: RMS of the Laplacian against
// RMS of the gradient, in percent. Both grow alike with contrast, so skin tone and lighting
// do not move it; blur lowers the Laplacian much faster than the gradient.
CheckItem Sharpness(const FaceMarkup& face, const FrameOnPhoto& frame, const PhotoLevels& photo) {
    const auto& p = face.landmarks;
    double x0 = p[17].x, x1 = x0, y0 = p[17].y, y1 = y0;
    for (int i : {17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47}) {
        x0 = std::min(x0, p[i].x), x1 = std::max(x1, p[i].x);
        y0 = std::min(y0, p[i].y), y1 = std::max(y1, p[i].y);
    }
    // The box round the brows and eyes is widened by 15% of the eye-corner span so the lids' edges
    // sit inside the grid.
    const double margin = 0.15 * Distance(p[36], p[45]);
    x0 -= margin, x1 += margin, y0 -= margin, y1 += margin;
    // Picture pixels per pixel of the grid: the print's pixel, or the picture's own where
    // the picture holds less than the print.
    const double printPerPhoto = frame.photoPixelsPerPrintPixel > 0 ? 1 / frame.photoPixelsPerPrintPixel : 1;
    // E.g. a photo printed at 5 photo pixels per print pixel and read at full size (scale 1) gives
    // 5 picture pixels per grid cell, averaged as 5 × 5 blocks; the floor of 1 keeps a reduced
    // picture from being sampled finer than it holds.
    const double picturePerGrid = std::max(1.0, photo.Scale() / printPerPhoto);
    const int block = std::max(1, static_cast<int>(std::lround(picturePerGrid)));
    const int w = static_cast<int>((x1 - x0) * photo.Scale() / picturePerGrid);
    const int h = static_cast<int>((y1 - y0) * photo.Scale() / picturePerGrid);
    // The stencils need an interior of cells, so tiny eye regions are reported as not measured
    // rather than judged on a few values.
    if (w < 8 || h < 5) return NotMeasured("sharpness", "Резкость: не измерена, глаза слишком малы");
    std::vector<double> grid(static_cast<size_t>(w) * h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            grid[static_cast<size_t>(j) * w + i] =
                photo.Block(static_cast<int>(x0 * photo.Scale() + i * picturePerGrid),
                            static_cast<int>(y0 * photo.Scale() + j * picturePerGrid), block);
    double laplacian = 0, gradient = 0;
    // Only interior cells are used, so every neighbour read stays inside the grid.
    for (int j = 1; j + 1 < h; ++j)
        for (int i = 1; i + 1 < w; ++i) {
            const double* c = &grid[static_cast<size_t>(j) * w + i];
            const double n = c[-w], s = c[w], e = c[1], west = c[-1];
            const double l = 4 * c[0] - n - s - e - west;
            const double gx = (e - west) / 2, gy = (s - n) / 2;
            laplacian += l * l;
            gradient += gx * gx + gy * gy;
        }
    if (gradient <= 0) return NotMeasured("sharpness", "Резкость: не измерена, в области глаз нет деталей");
    // The halving puts the 5-point Laplacian and the central-difference gradient on comparable
    // scales before the percentage.
    const double sharpness = 100 * std::sqrt(laplacian / gradient) / 2;
    Reading r{sharpness, "", kSharpPasses, std::nullopt, AtLeast(sharpness, kSharpPasses, kSharpFails), ""};
    const std::string band = " (от " + Number(kSharpPasses, 0) + ")";
    r.text = (r.mark == CheckMark::Passes ? "Резкость " : "Фото нерезкое: ") + Number(sharpness, 0) + band;
    return Measured("sharpness", {r});
}

// Takes the levels by value because Percentile reorders them.
CheckItem Exposure(std::vector<int> levels) {
    if (levels.size() < 50) return NotMeasured("exposure", "Экспозиция: не измерена, лицо вне фото");
    const double count = static_cast<double>(levels.size());
    // Shares of face samples at the very top and bottom of the range, in percent of all samples.
    const double burnt = 100 * std::count_if(levels.begin(), levels.end(), [](int v) { return v >= 250; }) / count;
    const double black = 100 * std::count_if(levels.begin(), levels.end(), [](int v) { return v <= 4; }) / count;
    // The 2nd and 98th percentiles, so a few specular highlights or dark nostrils do not set the
    // spread.
    const double low = Percentile(levels, 0.02), high = Percentile(levels, 0.98);
    const double spread = high - low;
    Reading spreadReading{spread, "", kSpreadPasses, std::nullopt, AtLeast(spread, kSpreadPasses, kSpreadFails), ""};
    spreadReading.text = (spreadReading.mark == CheckMark::Fails ? "Лицо тёмное или блёклое: размах яркости "
                                                                 : "Экспозиция лица: размах яркости ") +
                         Number(spread, 0) + " (от " + Number(kSpreadPasses, 0) + ")";
    Reading highlightReading{high, "", kHighlightPasses, std::nullopt, AtLeast(high, kHighlightPasses, kHighlightFails),
                             "Лицо тёмное: светлые места " + Number(high, 0) + " из 255 (от " +
                                 Number(kHighlightPasses, 0) + ")"};
    const Reading burntReading{burnt, "%", std::nullopt, kBurntPasses, AtMost(burnt, kBurntPasses, kBurntFails),
                               "Лицо пересвечено: " + Number(burnt, 0) + "% (до " + Number(kBurntPasses, 0) + "%)"};
    const Reading blackReading{black, "%", std::nullopt, kBlackPasses, AtMost(black, kBlackPasses, kBlackFails),
                               "Лицо в глубокой тени: " + Number(black, 0) + "% (до " + Number(kBlackPasses, 0) + "%)"};
    // The worst of the four readings is reported; when all pass, the spread reading, listed first,
    // supplies the text.
    CheckItem item = Measured("exposure", {spreadReading, highlightReading, burntReading, blackReading});
    return item;
}

// The cheeks: below the eyes, above the mouth's corners, between the nose and the jaw line
// (the nose's own shadow and the hair at the face's edges left out); their median red levels.
CheckItem Lighting(const FaceMarkup& face, const PhotoLevels& photo) {
    const auto& p = face.landmarks;
    auto cheek = [&](std::initializer_list<int> corners) {
        // Drawn in a little from the jaw line, so that the face's edge stays out.
        FacePoint centre;
        // The centre is the plain mean of the corner landmarks, used only to shrink the polygon
        // towards.
        for (int i : corners) centre.x += p[i].x / corners.size(), centre.y += p[i].y / corners.size();
        std::vector<FacePoint> outline;
        // Each corner moves to 85% of its distance from the centre, pulling the cheek region off
        // the jaw line and the nose.
        for (int i : corners) outline.push_back({centre.x + 0.85 * (p[i].x - centre.x), centre.y + 0.85 * (p[i].y - centre.y)});
        double x0 = outline[0].x, x1 = x0, y0 = outline[0].y, y1 = y0;
        for (const FacePoint& q : outline) {
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
        }
        // A coarser grid than SampleFace, about 40 steps over the larger side, with the same
        // half-picture-pixel floor.
        const double step = std::max({(x1 - x0) / 40, (y1 - y0) / 40, 0.5 / photo.Scale()});
        std::vector<int> levels;
        for (double y = y0 + step / 2; y < y1; y += step)
            for (double x = x0 + step / 2; x < x1; x += step)
                if (InsidePolygon(outline, x, y))
                    if (const int level = photo.RedAt({x, y}); level >= 0) levels.push_back(level);
        return levels;
    };
    // Landmarks: 1..4 the jaw on the picture's left, 12..15 on its right, 31 and 35 the
    // nostrils, 48 and 54 the mouth's corners, 40, 41 and 46, 47 the lower lids.
    std::vector<int> left = cheek({41, 40, 31, 48, 4, 3, 2, 1});
    std::vector<int> right = cheek({46, 47, 35, 54, 12, 13, 14, 15});
    // Fewer than 20 samples on either side, as when a cheek falls off the photo, leaves the item
    // unmeasured.
    if (left.size() < 20 || right.size() < 20) return NotMeasured("lighting", "Освещение: не измерено, лицо вне фото");
    const double a = Percentile(left, 0.5), b = Percentile(right, 0.5);
    const double lighter = std::max(a, b);
    // The darker side's deficit in percent of the lighter: medians of 200 and 170 give 15%.
    const double darker = lighter > 0 ? 100 * (lighter - std::min(a, b)) / lighter : 0;
    Reading r{darker, "%", std::nullopt, kSidePasses, AtMost(darker, kSidePasses, kSideFails), ""};
    const std::string band = " (до " + Number(kSidePasses, 0) + "%)";
    r.text = r.mark == CheckMark::Passes ? "Свет ровный: разница сторон лица " + Number(darker, 0) + "%" + band
                                         : "Свет неровный: одна сторона лица темнее на " + Number(darker, 0) + "%" + band;
    return Measured("lighting", {r});
}

// The background above the head and beside it down to the eyes, inside the frame and the
// photo, clear of the hair: a hair's breadth of margin above the head top and a width of
// 1.5 faces around the centre line beside it.
CheckItem Background(const FrameOnPhoto& frame, const std::optional<FaceMarkup>& face, const DocFormat& format,
                     const PhotoLevels& photo) {
    const double perMm = frame.PhotoPixelsPerMm();
    const double headMm = frame.chinMm - frame.headTopMm;
    double halfFaceMm = 0.4 * headMm;
    // With a face, half its width is half the distance between jaw points 0 and 16, in
    // millimetres; without one, 0.4 of the head height stands in.
    if (face) halfFaceMm = Distance(face->landmarks[0], face->landmarks[16]) / 2 / perMm;
    const double hairHalfMm = 1.5 * halfFaceMm;
    const double centreMm = frame.widthMm / 2;
    // Scanning stops at chinMm less format.face, or at the frame's bottom if that comes first.
    const double eyeMm = frame.chinMm - format.face;
    std::vector<int> levels;
    // At least 0.25 mm per step, else about 150 steps along the frame's longer side.
    const double step = std::max(0.25, std::max(frame.widthMm, frame.heightMm) / 150);
    // A 0.3 mm margin inside the frame's edges keeps the frame's own border out of the samples.
    for (double v = 0.3; v < std::min(eyeMm, frame.heightMm); v += step)
        for (double u = 0.3; u < frame.widthMm - 0.3; u += step) {
            // A 0.8 mm band just above the head top is skipped, and beside the head only points
            // more than 1.5 half-faces from the centre count, to keep hair out.
            const bool above = v < frame.headTopMm - 0.8;
            const bool beside = v >= frame.headTopMm && std::fabs(u - centreMm) > hairHalfMm;
            if (!above && !beside) continue;
            // frame.At maps frame millimetres to photo pixels; points off the photo return −1 and
            // are dropped.
            const int level = photo.At(frame.At(u, v));
            if (level >= 0) levels.push_back(level);
        }
    if (levels.size() < 30) return NotMeasured("background", "Фон: не измерен, вокруг головы его не видно");
    const double lightness = 100 * Percentile(levels, 0.5) / 255;
    // Unevenness is the spread between the 10th and 90th percentiles as a share of the full 0–255
    // range.
    const double uneven = 100 * (Percentile(levels, 0.9) - Percentile(levels, 0.1)) / 255;
    const double lightPasses = format.backMinLight > 0 ? format.backMinLight : kBackLightPasses;
    // A format's own lightness limit keeps the default gap between its pass and fail limits.
    const double lightFails = lightPasses - (kBackLightPasses - kBackLightFails);
    Reading light{lightness, "%", lightPasses, std::nullopt, AtLeast(lightness, lightPasses, lightFails), ""};
    Reading even{uneven, "%", std::nullopt, kBackUnevenPasses, AtMost(uneven, kBackUnevenPasses, kBackUnevenFails), ""};
    light.text = "Фон тёмный: светлота " + Number(lightness, 0) + "% (от " + Number(lightPasses, 0) + "%)";
    even.text = "Фон неоднородный: " + Number(uneven, 0) + "% (до " + Number(kBackUnevenPasses, 0) + "%)";
    CheckItem item = Measured("background", {light, even});
    // The worst reading's text only describes a fault, so a passing item gets its own text with
    // both numbers.
    if (item.mark == CheckMark::Passes)
        item.text = "Фон светлый и однородный: светлота " + Number(lightness, 0) + "%, неоднородность " +
                    Number(uneven, 0) + "%";
    return item;
}

}  // namespace

// --- The check ---------------------------------------------------------------------------

bool PhotoCheck::Passes() const {
    // Only a Fails mark rejects the photo; borderline and unmeasured items do not.
    return std::none_of(items.begin(), items.end(), [](const CheckItem& i) { return i.mark == CheckMark::Fails; });
}

// The pointer refers into items and is valid only while items is not changed; nullptr when no item
// has that id.
const CheckItem* PhotoCheck::Item(std::string_view id) const {
    for (const CheckItem& item : items)
        if (item.id == id) return &item;
    return nullptr;
}

std::vector<const CheckItem*> PhotoCheck::ForShow() const {
    std::vector<const CheckItem*> shown;
    for (const CheckItem& item : items) shown.push_back(&item);
    // Stable sort: worst items first, and items of equal mark keep the order CheckPhoto added them
    // in.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const CheckItem* a, const CheckItem* b) { return Severity(a->mark) > Severity(b->mark); });
    return shown;
}

std::string PhotoCheck::VerdictText() const {
    std::string failed;
    for (const CheckItem& item : items)
        if (item.mark == CheckMark::Fails) failed += (failed.empty() ? "" : ", ") + std::string(ShortName(item.id));
    return failed.empty() ? "Фото годится" : "Фото не годится: " + failed;
}

FrameOnPhoto FrameOnPhotoOf(const MarkupSession& markup, const DocFormat& format, int photoWidth, int photoHeight) {
    FrameOnPhoto result;
    const int w = markup.PreviewWidth(), h = markup.PreviewHeight();
    const Frame frame = markup.FrameFor(format);
    // Set before the early return, so a frame check result is available even when the mapping
    // below cannot be computed.
    result.outside = CheckFrame(frame.rect, w, h);
    // On any unusable size the rest keeps its defaults, so PhotoPixelsPerMm stays non-positive and
    // CheckPhoto treats the frame as unknown.
    if (w <= 0 || h <= 0 || photoWidth <= 0 || photoHeight <= 0 || frame.k <= 0) return result;
    // The levelled preview is the middle of the canvas the preview was turned onto; the turn
    // is affine, so three points undo it.
    const float angle = markup.ManAng();
    const CanvasSize canvas = RotatedCanvasSize(w, h, angle);
    const double ox = CentreOffset(static_cast<int>(std::lround(canvas.width)), w);
    const double oy = CentreOffset(static_cast<int>(std::lround(canvas.height)), h);
    // Images of the origin and of the two unit steps give the rotation's linear part (a and b
    // columns below) and its offset p0.
    const PointF2 p0 = RotatePoint(0, 0, angle, w, h), px = RotatePoint(1, 0, angle, w, h),
                  py = RotatePoint(0, 1, angle, w, h);
    const double ax = px.x - p0.x, ay = px.y - p0.y, bx = py.x - p0.x, by = py.y - p0.y;
    // The determinant of that 2 × 2 part, used to invert it by Cramer's rule.
    const double det = ax * by - bx * ay;
    // One factor serves both axes, so the photo and the preview are taken to share their aspect
    // ratio.
    const double photoPerPreview = static_cast<double>(photoWidth) / w;
    auto toPhoto = [&](double x, double y) {
        // A levelled-preview point is first moved into the rotated canvas by the centring offsets,
        // then the turn is undone and the result scaled to photo pixels.
        const double cx = x + ox - p0.x, cy = y + oy - p0.y;
        return FacePoint{(cx * by - bx * cy) / det * photoPerPreview, (ax * cy - cx * ay) / det * photoPerPreview};
    };
    const FloatRect& rect = frame.rect;
    result.origin = toPhoto(rect.left, rect.top);
    // Stepping by frame.k from the rect's corner gives the photo-space vectors `across` and `down`
    // that frame.At combines with millimetre coordinates.
    const FacePoint right = toPhoto(rect.left + frame.k, rect.top), below = toPhoto(rect.left, rect.top + frame.k);
    result.across = {right.x - result.origin.x, right.y - result.origin.y};
    result.down = {below.x - result.origin.x, below.y - result.origin.y};
    result.widthMm = format.width;
    result.heightMm = format.height;
    // Marker positions are taken at their centre (top plus kMarkerHalf) relative to the rect's
    // top, then divided by frame.k.
    result.headTopMm = (markup.TopLayer().top + kMarkerHalf - rect.top) / frame.k;
    result.chinMm = (markup.ChinLayer().top + kMarkerHalf - rect.top) / frame.k;
    const CropPlan plan = PlanCrop(rect, photoWidth, w, format.width);
    // Left at its default when the crop plan has no output width, which Resolution then reports as
    // too few pixels.
    if (plan.outputWidth > 0) result.photoPixelsPerPrintPixel = static_cast<double>(plan.source.Width()) / plan.outputWidth;
    return result;
}

void RecheckFrame(PhotoCheck& check, const FrameOnPhoto& frame, const DocFormat& format) {
    // Items keep their places, so the order ForShow and VerdictText rely on is not disturbed; the
    // pixel-based items are not redone.
    for (CheckItem& item : check.items) {
        if (item.id == "frame_inside") item = FrameInside(frame, format);
        if (item.id == "resolution") item = Resolution(frame);
    }
}

PhotoCheck CheckPhoto(const PhotoCheckInput& input) {
    PhotoCheck check;
    // An empty stand-by bitmap lets PhotoLevels hold a reference even without pixels; havePixels
    // keeps the pixel items from running on it.
    static const TBitmap32 noPixels;
    const PhotoLevels photo(input.pixels ? *input.pixels : noPixels, input.pixelsPerPhotoPixel);
    const bool havePixels = input.pixels && !input.pixels->Empty() && input.pixelsPerPhotoPixel > 0;
    const std::optional<FaceMarkup>& face = input.face.face;
    // The reason given for every item that could not be measured; the finder's own message when it
    // gave one.
    const std::string why = input.face.missing.empty() ? "лицо не найдено" : input.face.missing;
    auto faceMissing = [&](const char* id, const char* what) {
        return NotMeasured(id, std::string(what) + ": не измерено — " + why);
    };
    // The frame counts as known only when the markup mapped onto the photo.
    const bool frameKnown = input.frame.PhotoPixelsPerMm() > 0;

    // Items are always appended in the same order, eleven in all, measured or not, so each id is
    // present exactly once.
    check.items.push_back(face ? OneFace(*face) : faceMissing("one_face", "Одно лицо"));
    if (frameKnown) {
        check.items.push_back(FrameInside(input.frame, input.format));
        check.items.push_back(Resolution(input.frame));
    } else {
        check.items.push_back(NotMeasured("frame_inside", "Рамка: не измерена, разметка не закончена"));
        check.items.push_back(NotMeasured("resolution", "Разрешение: не измерено, разметка не закончена"));
    }
    check.items.push_back(face ? Pose(*face) : faceMissing("pose", "Поворот головы"));
    check.items.push_back(face ? EyesOpen(*face) : faceMissing("eyes_open", "Глаза"));
    check.items.push_back(face ? MouthClosed(*face) : faceMissing("mouth_closed", "Рот"));
    // Sharpness needs the frame's print scale, and all three need pixels and landmarks; otherwise
    // they report the face reason.
    if (face && havePixels && frameKnown) {
        check.items.push_back(Sharpness(*face, input.frame, photo));
        check.items.push_back(Exposure(SampleFace(*face, photo)));
        check.items.push_back(Lighting(*face, photo));
    } else {
        check.items.push_back(faceMissing("sharpness", "Резкость"));
        check.items.push_back(faceMissing("exposure", "Экспозиция лица"));
        check.items.push_back(faceMissing("lighting", "Освещение"));
    }
    // The background only needs the frame and pixels; without a face it estimates the face's width
    // from the head height.
    if (havePixels && frameKnown)
        check.items.push_back(Background(input.frame, face, input.format, photo));
    else
        check.items.push_back(NotMeasured("background", "Фон: не измерен, разметка не закончена"));
    // Headwear and dark glasses are never measured; the item only asks the operator to look.
    check.items.push_back(NotMeasured("headwear_glasses", "Головной убор и тёмные очки: проверьте сами"));
    return check;
}

PhotoForCheck ReadPhotoForCheck(const std::string& path, int photoWidth, const FrameOnPhoto& frame) {
    ReadOptions options;
    // The decoder may read a reduced picture, but no narrower than the print needs: a 4000 px
    // photo at 5 photo pixels per print pixel sets a minimum of 800 px.
    if (photoWidth > 0 && frame.photoPixelsPerPrintPixel > 1)
        options.minWidth = static_cast<int>(std::ceil(photoWidth / frame.photoPixelsPerPrintPixel));
    PhotoForCheck result;
    result.pixels = ReadImage(path, options);
    // Ratio of the decoded width to the photo's, e.g. 1000 / 4000 = 0.25; it stays at its default
    // when the photo's width is unknown.
    if (photoWidth > 0) result.pixelsPerPhotoPixel = static_cast<double>(result.pixels.Width()) / photoWidth;
    return result;
}

CheckFace FindFaceForCheck(const std::string& path) {
    CheckFace result;
    if (!FaceFinderAvailable()) {
        result.missing = "поиск лица недоступен";
        return result;
    }
    try {
        // An empty result means no face was found; only Error is caught here and its message
        // becomes the reason, other exceptions pass on.
        result.face = FindFaceInFile(path);
        if (!result.face) result.missing = "лицо не найдено";
    } catch (const Error& error) {
        result.missing = error.what();
    }
    return result;
}

PhotoCheck CheckSessionPhoto(const PhotoSession& session, const CheckFace& face) {
    // The photo's true size must come first: the frame mapping needs it, and the read size depends
    // on the frame's resolution.
    const ImageInfo info = ReadImageInfo(session.PhotoPath());
    PhotoCheckInput input;
    input.frame = FrameOnPhotoOf(session.Markup(), session.Format(), info.width, info.height);
    const PhotoForCheck photo = ReadPhotoForCheck(session.PhotoPath(), info.width, input.frame);
    // Points at the local result, which lives until CheckPhoto returns; the check keeps no pointer
    // to the pixels.
    input.pixels = &photo.pixels;
    input.pixelsPerPhotoPixel = photo.pixelsPerPhotoPixel;
    input.face = face;
    input.format = session.Format();
    return CheckPhoto(input);
}

}  // namespace lixora
