#include "core/face/face_finder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>
#include <vector>

#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/face/face_confidence.h"
#include "core/face/face_engine.h"

namespace lixora {

namespace {

using face::GreyImage;
using face::PointD;

// Sizes of the working copies. The search runs on a copy whose longer side is at most
// kDetectSide (and, when it finds nothing and the photo is larger, again at twice that,
// for a small face on a full-length shot); landmarks are fitted where the face box is
// about kLandmarkFace pixels wide.
constexpr int kWorkSide = 1800;
constexpr int kDetectSide = 720;
constexpr double kLandmarkFace = 260.0;
// The detector's score from which a face is clearly one (its own threshold is 0).
constexpr double kClearFaceScore = 0.25;
// Below this score the face may lean too far for the detector: the search is repeated on
// copies turned by kLeaning degrees both ways.
constexpr double kSureFaceScore = 0.8;
constexpr double kLeaning = 15.0;

// Continuous picture coordinates: pixel (i, j) covers [i, i + 1) × [j, j + 1), so its
// centre is (i + 0.5, j + 0.5). Results are given as pixel centres (minus 0.5).

struct FullPixels {
    const TBitmap32* pixels = nullptr;  // photo pixels from (left, top) on
    int left = 0, top = 0;
    TBitmap32 owned;                    // when `pixels` is a window read for the purpose
};

// The photo as the finder sees it: a reduced copy for the search and the segmentation,
// and a way to reach full-resolution pixels around the eyes.
struct PhotoAccess {
    const TBitmap32* work = nullptr;  // reduced copy (may be the photo itself)
    double workScaleX = 1, workScaleY = 1;  // work pixels per photo pixel
    int width = 0, height = 0;              // the photo's size
    // Full-resolution pixels covering at least `rect` (clipped to the photo).
    std::function<void(IntRect, FullPixels&)> fullWindow;
};


// Linear interpolation of one channel of a bitmap at continuous (x, y), coordinates
// clamped to the bitmap.
struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb SampleRgb(const TBitmap32& b, double x, double y) {
    x -= 0.5;
    y -= 0.5;
    x = std::clamp(x, 0.0, static_cast<double>(b.Width() - 1));
    y = std::clamp(y, 0.0, static_cast<double>(b.Height() - 1));
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    const int x1 = std::min(x0 + 1, b.Width() - 1), y1 = std::min(y0 + 1, b.Height() - 1);
    const double fx = x - x0, fy = y - y0;
    const TColor32 c00 = b.Pixel(x0, y0), c10 = b.Pixel(x1, y0), c01 = b.Pixel(x0, y1), c11 = b.Pixel(x1, y1);
    auto mix = [&](uint32_t (*ch)(TColor32)) {
        const double top = ch(c00) * (1 - fx) + ch(c10) * fx;
        const double bottom = ch(c01) * (1 - fx) + ch(c11) * fx;
        return top * (1 - fy) + bottom * fy;
    };
    return {mix(RedOf), mix(GreenOf), mix(BlueOf)};
}

double Luma(const Rgb& c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

// Grey copy of `b` scaled by `scale`: area-averaged when shrinking, interpolated when enlarging.
GreyImage ShrinkToGrey(const TBitmap32& b, double scale) {
    GreyImage out;
    out.width = std::max(1, static_cast<int>(std::lround(b.Width() * scale)));
    out.height = std::max(1, static_cast<int>(std::lround(b.Height() * scale)));
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    const double fx = static_cast<double>(b.Width()) / out.width, fy = static_cast<double>(b.Height()) / out.height;
    if (fx < 1 || fy < 1) {  // enlarging: linear interpolation
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                out.pixels[static_cast<size_t>(y) * out.width + x] =
                    static_cast<uint8_t>(std::lround(Luma(SampleRgb(b, (x + 0.5) * fx, (y + 0.5) * fy))));
        return out;
    }
    std::vector<int> x0(out.width + 1);
    for (int x = 0; x <= out.width; ++x) x0[x] = std::min(b.Width(), static_cast<int>(std::lround(x * fx)));
    for (int y = 0; y < out.height; ++y) {
        const int ya = std::min(b.Height() - 1, static_cast<int>(std::lround(y * fy)));
        const int yb = std::max(ya + 1, std::min(b.Height(), static_cast<int>(std::lround((y + 1) * fy))));
        for (int x = 0; x < out.width; ++x) {
            const int xa = std::min(b.Width() - 1, x0[x]);
            const int xb = std::max(xa + 1, x0[x + 1]);
            uint32_t sum = 0;
            for (int yy = ya; yy < yb; ++yy) {
                const TColor32* row = b.Row(yy);
                for (int xx = xa; xx < xb; ++xx) {
                    const TColor32 c = row[xx];
                    sum += (77 * RedOf(c) + 150 * GreenOf(c) + 29 * BlueOf(c)) >> 8;
                }
            }
            out.pixels[static_cast<size_t>(y) * out.width + x] =
                static_cast<uint8_t>(sum / static_cast<uint32_t>((yb - ya) * (xb - xa)));
        }
    }
    return out;
}

// Box-averaged colour copy, for a photo too large to work on directly.
TBitmap32 ShrinkColour(const TBitmap32& b, int factor) {
    const int w = (b.Width() + factor - 1) / factor, h = (b.Height() + factor - 1) / factor;
    TBitmap32 out(w, h);
    for (int y = 0; y < h; ++y) {
        const int ya = y * factor, yb = std::min(b.Height(), ya + factor);
        for (int x = 0; x < w; ++x) {
            const int xa = x * factor, xb = std::min(b.Width(), xa + factor);
            uint32_t r = 0, g = 0, bl = 0, n = 0;
            for (int yy = ya; yy < yb; ++yy)
                for (int xx = xa; xx < xb; ++xx) {
                    const TColor32 c = b.Pixel(xx, yy);
                    r += RedOf(c);
                    g += GreenOf(c);
                    bl += BlueOf(c);
                    ++n;
                }
            out.Pixel(x, y) = Color32(r / n, g / n, bl / n);
        }
    }
    return out;
}

// The frame in which the eyes lie on one horizontal line: origin at the middle of the
// eyes, u to the right along the eye line, v down. Lengths are photo pixels.
struct Levelled {
    PointD origin;
    double c = 1, s = 0;
    PointD ToLevel(PointD p) const {
        const double dx = p.x - origin.x, dy = p.y - origin.y;
        return {c * dx + s * dy, -s * dx + c * dy};
    }
    PointD FromLevel(PointD q) const { return {origin.x + c * q.x - s * q.y, origin.y + s * q.x + c * q.y}; }
};

PointD Mean(const std::array<PointD, 68>& p, int from, int to) {
    PointD m;
    for (int i = from; i <= to; ++i) {
        m.x += p[i].x;
        m.y += p[i].y;
    }
    const double n = to - from + 1;
    return {m.x / n, m.y / n};
}

double Distance(PointD a, PointD b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool InsidePolygon(const std::vector<PointD>& poly, double x, double y) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        if ((poly[i].y > y) != (poly[j].y > y) &&
            x < (poly[j].x - poly[i].x) * (y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            inside = !inside;
    }
    return inside;
}

// ---- Search and landmarks ----------------------------------------------------------

struct FoundFace {
    std::array<PointD, 68> landmarks{};  // photo coordinates (continuous)
    double score = 0;
    int faces = 0;
    std::vector<FaceBox> boxes;  // photo coordinates, largest first
    double degrees = 0;          // how far the face leans (clockwise), as the search found it
};

// `image` turned about (cx, cy) so that a face leaning by `degrees` (clockwise on the
// screen) stands upright: the result's point p shows the source's point c + R(p - c).
GreyImage Upright(const GreyImage& image, double cx, double cy, double degrees) {
    const double r = degrees * M_PI / 180, c = std::cos(r), s = std::sin(r);
    GreyImage out = image;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            double sx = cx + c * dx - s * dy - 0.5, sy = cy + s * dx + c * dy - 0.5;
            sx = std::clamp(sx, 0.0, image.width - 1.0);
            sy = std::clamp(sy, 0.0, image.height - 1.0);
            const int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
            const int x1 = std::min(x0 + 1, image.width - 1), y1 = std::min(y0 + 1, image.height - 1);
            const double fx = sx - x0, fy = sy - y0;
            const double v = (image.At(x0, y0) * (1 - fx) + image.At(x1, y0) * fx) * (1 - fy) +
                             (image.At(x0, y1) * (1 - fx) + image.At(x1, y1) * fx) * fy;
            out.pixels[static_cast<size_t>(y) * out.width + x] = static_cast<uint8_t>(std::lround(v));
        }
    return out;
}

// A point of Upright(image, cx, cy, degrees) (pixel coordinates) back on `image`
// (continuous coordinates).
PointD FromUpright(PointD p, double cx, double cy, double degrees) {
    const double r = degrees * M_PI / 180, c = std::cos(r), s = std::sin(r);
    const double dx = p.x + 0.5 - cx, dy = p.y + 0.5 - cy;
    return {cx + c * dx - s * dy, cy + s * dx + c * dy};
}

// A face the detector found, in continuous coordinates of the picture searched.
struct Candidate {
    PointD centre;
    double size = 0;
    double score = 0;
    double degrees = 0;  // how far the face leans
};

// The faces of `all` with each face that was found on several copies once.
std::vector<Candidate> CountEachFaceOnce(std::vector<Candidate> all) {
    // Each face with its best score.
    std::sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    std::vector<Candidate> faces;
    for (const Candidate& c : all) {
        const bool seen = std::any_of(faces.begin(), faces.end(), [&](const Candidate& k) {
            return Distance(k.centre, c.centre) < 0.5 * std::max(k.size, c.size);
        });
        if (!seen) faces.push_back(c);
    }
    return faces;
}

// Every face on `image`. Faces leaning too far for the detector are looked for on copies
// turned both ways when the upright search finds no clear face.
std::vector<Candidate> SearchAllLeanings(const GreyImage& image) {
    std::vector<Candidate> all;
    const double cx = image.width / 2.0, cy = image.height / 2.0;
    double best = -1;
    for (double degrees : {0.0, kLeaning, -kLeaning}) {
        if (degrees != 0 && best >= kSureFaceScore) break;
        const std::vector<face::DetectedFace> found =
            face::DetectFaces(degrees == 0 ? image : Upright(image, cx, cy, degrees));
        for (const face::DetectedFace& f : found) {
            Candidate c;
            c.centre = FromUpright({(f.left + f.right) / 2 - 0.5, (f.top + f.bottom) / 2 - 0.5}, cx, cy, degrees);
            c.size = f.right - f.left;
            c.score = f.score;
            c.degrees = degrees;
            all.push_back(c);
            best = std::max(best, f.score);
        }
    }
    return CountEachFaceOnce(std::move(all));
}

// `image` given a quarter turn (`quarters` = 1), a half turn (2) or three quarters (3)
// anticlockwise, so that a face lying on its side or standing on its head on `image`
// stands upright on the copy. The copy is the whole picture, turned exactly.
GreyImage TurnedByQuarters(const GreyImage& image, int quarters) {
    GreyImage out;
    const bool across = quarters % 2 == 1;
    out.width = across ? image.height : image.width;
    out.height = across ? image.width : image.height;
    out.pixels.resize(image.pixels.size());
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            int sx = x, sy = y;
            if (quarters == 1) {
                sx = image.width - 1 - y;
                sy = x;
            } else if (quarters == 2) {
                sx = image.width - 1 - x;
                sy = image.height - 1 - y;
            } else if (quarters == 3) {
                sx = y;
                sy = image.height - 1 - x;
            }
            out.pixels[static_cast<size_t>(y) * out.width + x] = image.At(sx, sy);
        }
    return out;
}

// A point of TurnedByQuarters(image, quarters) back on `image` (continuous coordinates
// both).
PointD FromTurnedByQuarters(PointD p, int quarters, int width, int height) {
    if (quarters == 1) return {width - p.y, p.x};
    if (quarters == 2) return {width - p.x, height - p.y};
    if (quarters == 3) return {p.y, height - p.x};
    return p;
}

// Clear faces on `image` lying on their side or upside down: searched on copies turned a
// quarter each way and a half turn. Only clear faces count, since a picture that shows
// no upright face is searched three times more.
std::vector<Candidate> SearchQuarterTurns(const GreyImage& image) {
    std::vector<Candidate> all;
    for (int quarters : {1, 3, 2}) {
        for (const face::DetectedFace& f : face::DetectFaces(TurnedByQuarters(image, quarters))) {
            if (f.score < kClearFaceScore) continue;
            Candidate c;
            c.centre = FromTurnedByQuarters({(f.left + f.right) / 2, (f.top + f.bottom) / 2}, quarters, image.width,
                                            image.height);
            c.size = f.right - f.left;
            c.score = f.score;
            // Turned anticlockwise by quarters × 90° to stand upright: it leans that far clockwise.
            c.degrees = quarters == 3 ? -90.0 : quarters * 90.0;
            all.push_back(c);
        }
        if (!all.empty()) break;
    }
    return CountEachFaceOnce(std::move(all));
}

std::optional<FoundFace> SearchFace(const PhotoAccess& photo) {
    const TBitmap32& work = *photo.work;
    const int longSide = std::max(work.Width(), work.Height());
    std::vector<Candidate> faces;
    double detectScale = 1;
    // A small picture is searched again enlarged: the detector sees faces from 80 pixels up.
    for (int pass = 0; pass < 2 && faces.empty(); ++pass) {
        const double scale = std::min(pass == 0 ? 1.0 : 2.0, static_cast<double>((pass + 1) * kDetectSide) / longSide);
        if (pass == 1 && scale <= detectScale) break;
        detectScale = scale;
        const GreyImage grey = ShrinkToGrey(work, detectScale);
        faces = SearchAllLeanings(grey);
        if (faces.empty()) faces = SearchQuarterTurns(grey);
    }
    if (faces.empty()) return std::nullopt;
    // Weak answers beside a clear face (below 40 % of its score) are patterns that look a
    // little like one (a badge, a drawing): they are not counted. Without a clear face
    // the best weak one is taken.
    const double best = faces.front().score;
    const double threshold = best < kClearFaceScore ? best : std::max(kClearFaceScore, 0.4 * best);
    std::erase_if(faces, [threshold](const Candidate& f) { return f.score < threshold; });
    const Candidate& largest =
        *std::max_element(faces.begin(), faces.end(), [](const auto& a, const auto& b) { return a.size < b.size; });

    // The landmarks are fitted on a copy where the face stands upright at a fixed size:
    // the detector's copy may hold it at only 80 pixels.
    const double boxW = largest.size / detectScale;  // work pixels
    const double fitScale = std::min(1.0, kLandmarkFace / boxW);
    const double cx = largest.centre.x / detectScale, cy = largest.centre.y / detectScale;
    IntRect crop{static_cast<int>(cx - boxW * 1.2), static_cast<int>(cy - boxW * 1.2),
                 static_cast<int>(cx + boxW * 1.2), static_cast<int>(cy + boxW * 1.2)};
    crop.left = std::max(0, crop.left);
    crop.top = std::max(0, crop.top);
    crop.right = std::min(work.Width(), crop.right);
    crop.bottom = std::min(work.Height(), crop.bottom);
    TBitmap32 part(crop.Width(), crop.Height());
    for (int y = 0; y < part.Height(); ++y)
        std::copy_n(work.Row(crop.top + y) + crop.left, part.Width(), part.Row(y));
    GreyImage fit = ShrinkToGrey(part, fitScale);
    const double sx = static_cast<double>(fit.width) / part.Width(), sy = static_cast<double>(fit.height) / part.Height();
    const double boxInFit = boxW * sx;
    const double fcx = (cx - crop.left) * sx, fcy = (cy - crop.top) * sy;
    if (largest.degrees != 0) fit = Upright(fit, fcx, fcy, largest.degrees);
    // The detector's own box for this face on the fitting copy when it finds it there,
    // else the box from the search.
    double left = fcx - boxInFit / 2, top = fcy - boxInFit / 2, right = fcx + boxInFit / 2, bottom = fcy + boxInFit / 2;
    for (const face::DetectedFace& f : face::DetectFaces(fit)) {
        if (std::hypot((f.left + f.right) / 2 - fcx, (f.top + f.bottom) / 2 - fcy) < boxInFit * 0.3) {
            left = f.left;
            top = f.top;
            right = f.right;
            bottom = f.bottom;
            break;
        }
    }
    const std::array<PointD, 68> marks = face::FitLandmarks(fit, left, top, right, bottom);
    FoundFace result;
    result.faces = static_cast<int>(faces.size());
    result.score = largest.score;
    result.degrees = largest.degrees;
    std::vector<Candidate> bySize = faces;
    std::stable_sort(bySize.begin(), bySize.end(), [](const auto& a, const auto& b) { return a.size > b.size; });
    for (const Candidate& c : bySize) {
        const double half = c.size / detectScale / 2;
        const double x = (c.centre.x + 0.5) / detectScale, y = (c.centre.y + 0.5) / detectScale;  // work, continuous
        result.boxes.push_back({(x - half) / photo.workScaleX - 0.5, (y - half) / photo.workScaleY - 0.5,
                                (x + half) / photo.workScaleX - 0.5, (y + half) / photo.workScaleY - 0.5});
    }
    for (int i = 0; i < 68; ++i) {
        const PointD f = FromUpright(marks[i], fcx, fcy, largest.degrees);  // on the fitting copy
        const double wx = f.x / sx + crop.left, wy = f.y / sy + crop.top;      // on the work copy
        result.landmarks[i] = {wx / photo.workScaleX, wy / photo.workScaleY};
    }
    return result;
}

// ---- Pupils ------------------------------------------------------------------------

// A levelled grey patch: patch pixel (i, j) is the levelled point (u0 + (i + 0.5)·step,
// v0 + (j + 0.5)·step), averaged over its footprint in `source`.
struct Patch {
    int width = 0, height = 0;
    double u0 = 0, v0 = 0, step = 1;
    std::vector<double> grey;
    double At(int i, int j) const { return grey[static_cast<size_t>(j) * width + i]; }
    PointD ToPatch(PointD q) const { return {(q.x - u0) / step - 0.5, (q.y - v0) / step - 0.5}; }
    PointD ToLevel(double i, double j) const { return {u0 + (i + 0.5) * step, v0 + (j + 0.5) * step}; }
};

// `source` holds photo pixels from (left, top), scaled by `scale` (source pixels per
// photo pixel).
Patch SamplePatch(const TBitmap32& source, double left, double top, double scale, const Levelled& level, double u0,
                  double v0, double step, int width, int height) {
    Patch p;
    p.width = width;
    p.height = height;
    p.u0 = u0;
    p.v0 = v0;
    p.step = step;
    p.grey.resize(static_cast<size_t>(width) * height);
    const int sub = std::clamp(static_cast<int>(std::ceil(step * scale)), 1, 4);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            double sum = 0;
            for (int b = 0; b < sub; ++b)
                for (int a = 0; a < sub; ++a) {
                    const PointD q{u0 + (i + (a + 0.5) / sub) * step, v0 + (j + (b + 0.5) / sub) * step};
                    const PointD ph = level.FromLevel(q);
                    sum += Luma(SampleRgb(source, (ph.x - left) * scale, (ph.y - top) * scale));
                }
            p.grey[static_cast<size_t>(j) * width + i] = sum / (sub * sub);
        }
    return p;
}

// The centre of the dark iris in one eye, from its six landmarks (levelled frame).
PointD PupilCentre(const TBitmap32& source, double left, double top, double scale, const Levelled& level,
                   const std::array<PointD, 6>& eye) {
    std::array<PointD, 6> q;
    for (int i = 0; i < 6; ++i) q[i] = level.ToLevel(eye[i]);
    PointD centre;
    for (const PointD& p : q) {
        centre.x += p.x / 6;
        centre.y += p.y / 6;
    }
    const double eyeWidth = Distance(q[0], q[3]);
    if (eyeWidth < 4) return centre;
    constexpr int kEyeWidth = 40;  // patch pixels across the eye
    const double step = eyeWidth / kEyeWidth;
    const int w = 2 * kEyeWidth, h = kEyeWidth + 8;
    const Patch patch =
        SamplePatch(source, left, top, scale, level, centre.x - w / 2.0 * step, centre.y - h / 2.0 * step, step, w, h);

    // The eye's opening, a little lower than the landmarks give it: they sit on the lash
    // lines, and lashes (and make-up) are as dark as the iris or darker.
    std::vector<PointD> poly;
    const PointD pc = patch.ToPatch(centre);
    for (const PointD& p : q) {
        PointD t = patch.ToPatch(p);
        t.y = pc.y + (t.y - pc.y) * 0.8;
        poly.push_back(t);
    }
    std::vector<uint8_t> inside(static_cast<size_t>(w) * h, 0);
    std::vector<double> values;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (InsidePolygon(poly, i, j)) {
                inside[static_cast<size_t>(j) * w + i] = 1;
                values.push_back(patch.At(i, j));
            }
    if (values.size() < 30) return centre;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    const double median = values[values.size() / 2];

    // The darkest disc of the iris' size inside the opening; bright catch-lights are
    // clipped to the opening's median so that they do not push it away.
    const int r = static_cast<int>(std::lround(kEyeWidth * 0.2));
    // The iris' centre lies within 30 % of the eye's width of the eye's centre, however
    // the eye looks; the dark corners of the lids lie beyond.
    constexpr double kCentreRange = 0.3;
    double best = 1e9;
    int bi = static_cast<int>(pc.x), bj = static_cast<int>(pc.y);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            if (!inside[static_cast<size_t>(j) * w + i] || std::fabs(i - pc.x) > kCentreRange * kEyeWidth) continue;
            double sum = 0;
            int n = 0, all = 0;
            for (int dj = -r; dj <= r; ++dj)
                for (int di = -r; di <= r; ++di) {
                    if (di * di + dj * dj > r * r) continue;
                    ++all;
                    const int x = i + di, y = j + dj;
                    if (x < 0 || y < 0 || x >= w || y >= h || !inside[static_cast<size_t>(y) * w + x]) continue;
                    sum += std::min(patch.At(x, y), median);
                    ++n;
                }
            if (n * 3 < all) continue;
            const double mean = sum / n;
            if (mean < best) {
                best = mean;
                bi = i;
                bj = j;
            }
        }
    // Sub-pixel: the centroid of the darkness around the best disc.
    const double threshold = (best + median) / 2;
    double sw = 0, sx = 0, sy = 0;
    const int rr = r + r / 3;
    for (int dj = -rr; dj <= rr; ++dj)
        for (int di = -rr; di <= rr; ++di) {
            if (di * di + dj * dj > rr * rr) continue;
            const int x = bi + di, y = bj + dj;
            if (x < 0 || y < 0 || x >= w || y >= h || !inside[static_cast<size_t>(y) * w + x]) continue;
            const double weight = threshold - patch.At(x, y);
            if (weight <= 0) continue;
            sw += weight;
            sx += weight * x;
            sy += weight * y;
        }
    if (sw <= 0) return patch.ToLevel(bi, bj);
    return patch.ToLevel(sx / sw, sy / sw);
}

// ---- Chin ---------------------------------------------------------------------------

// How far from the jaw landmarks' height the chin's edge is looked for, in eyes-to-chin
// distances (0.05 is about 0.9 mm at print scale).
constexpr double kChinReach = 0.05;

// The photo pixels covering the levelled rectangle [u0, u1] × [v0, v1], clipped to the
// photo.
IntRect PhotoRectOf(const Levelled& level, double u0, double v0, double u1, double v1, int width, int height) {
    double left = 1e18, top = 1e18, right = -1e18, bottom = -1e18;
    for (const PointD corner : {PointD{u0, v0}, PointD{u1, v0}, PointD{u0, v1}, PointD{u1, v1}}) {
        const PointD p = level.FromLevel(corner);
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
    IntRect r{static_cast<int>(std::floor(left)) - 2, static_cast<int>(std::floor(top)) - 2,
              static_cast<int>(std::ceil(right)) + 2, static_cast<int>(std::ceil(bottom)) + 2};
    r.left = std::clamp(r.left, 0, width - 1);
    r.top = std::clamp(r.top, 0, height - 1);
    r.right = std::clamp(r.right, r.left + 1, width);
    r.bottom = std::clamp(r.bottom, r.top + 1, height);
    return r;
}

// The chin's lowest point on the centre line u = uc, refined at full resolution from the
// jaw landmarks' height `chin` (the eyes at v = 0) to the nearest clear edge where the lit
// chin meets the shade under it. Only a short way: further off, the edges on the chin are
// those of a beard's or stubble's shading or of the chin's highlight, not its contour;
// a beard's own lower edge (dark above, light below) is not taken either. Without a clear
// edge near, the landmarks' height stands.
double ChinEdge(const PhotoAccess& photo, const Levelled& level, double uc, double chin, double lip) {
    const double d = chin;  // eyes to chin
    if (d <= 0 || lip >= chin) return chin;
    const double above = std::min(kChinReach * d, 0.45 * (chin - lip)), below = kChinReach * d;
    const double halfBand = 0.08 * d;  // the edge is averaged across the chin's middle
    const double reach = 0.02 * d;     // an edge's two sides are compared this far apart
    const double u0 = uc - halfBand, v0 = chin - above - reach, v1 = chin + below + reach;
    FullPixels window;
    photo.fullWindow(PhotoRectOf(level, u0, v0, uc + halfBand, v1, photo.width, photo.height), window);
    // About 0.4 % of the eyes-to-chin distance per patch row, never finer than the photo.
    const double step = std::max(1.0, d / 250);
    const int w = std::max(1, static_cast<int>(2 * halfBand / step)), h = static_cast<int>((v1 - v0) / step);
    const int k = std::max(1, static_cast<int>(std::lround(reach / step)));
    if (h < 2 * k + 3) return chin;
    const Patch patch = SamplePatch(*window.pixels, window.left, window.top, 1.0, level, u0, v0, step, w, h);
    std::vector<double> row(h, 0);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) row[j] += patch.At(i, j);
        row[j] /= w;
    }
    // Edge strength at row j: how much brighter the skin above is than the shade below.
    std::vector<double> edge(h, 0);
    double strongest = 0;
    for (int j = k; j + k < h; ++j) {
        double up = 0, down = 0;
        for (int t = 1; t <= k; ++t) {
            up += row[j - t];
            down += row[j + t];
        }
        edge[j] = (up - down) / k;
        strongest = std::max(strongest, edge[j]);
    }
    // A clear edge: a peak of at least 6 grey levels and half the strongest one here.
    constexpr double kClearEdge = 6.0;
    const double threshold = std::max(kClearEdge, 0.5 * strongest);
    const double landmarkRow = (chin - v0) / step - 0.5;
    int nearest = -1;
    for (int j = k + 1; j + k + 1 < h; ++j) {
        if (edge[j] < threshold || edge[j] < edge[j - 1] || edge[j] < edge[j + 1]) continue;
        if (nearest < 0 || std::fabs(j - landmarkRow) < std::fabs(nearest - landmarkRow)) nearest = j;
    }
    if (nearest >= 0) {
        const int j = nearest;
        // Sub-row: the vertex of the parabola through the peak and its neighbours.
        const double a = edge[j - 1], b = edge[j], c = edge[j + 1];
        const double denominator = a - 2 * b + c;
        const double offset = denominator < 0 ? std::clamp(0.5 * (a - c) / denominator, -0.5, 0.5) : 0.0;
        return patch.ToLevel(0, j + offset).y;
    }
    return chin;
}

// ---- Head top ----------------------------------------------------------------------

struct HeadTop {
    double v = 0;        // levelled height of the head top
    bool inside = true;  // false: the head runs out of the photo at its top edge
    bool found = false;
};

// The skull's crown, estimated from the face: about as far above the eyes as the chin is
// below them (`d`), further on a broad face (a child's). Levelled height, eyes at v = 0.
double CrownHeight(double d, double halfWidth) {
    constexpr double kCrownByChin = 0.95;   // eyes to crown, in eyes-to-chin distances
    constexpr double kCrownByWidth = 0.72;  // the same in face widths (2 × halfWidth)
    return -std::max(kCrownByChin * d, kCrownByWidth * 2 * halfWidth);
}

// Light hair on a light backdrop (grey hair before white) may go to the background in the
// segmentation, and the head then ends below the skull. From the head's top row `top`
// upwards, the rows of the w × h window (RGB triplets) whose middle — the columns
// `first` to `last` — stands apart from the backdrop at the same height at both sides
// of the window are hair too; the hair ends where three rows in turn do not.
int TopOverLightHair(const std::vector<uint8_t>& rgb, int w, int top, int first, int last, int sideColumns) {
    int highest = top, misses = 0;
    for (int j = top - 1; j >= 0 && misses < 3; --j) {
        const uint8_t* row = &rgb[static_cast<size_t>(j) * w * 3];
        double mean[3] = {0, 0, 0}, luma = 0, luma2 = 0;
        int n = 0;
        for (int i = 0; i < w; ++i) {
            if (i >= sideColumns && i < w - sideColumns) continue;
            const uint8_t* px = row + i * 3;
            for (int c = 0; c < 3; ++c) mean[c] += px[c];
            const double l = 0.299 * px[0] + 0.587 * px[1] + 0.114 * px[2];
            luma += l;
            luma2 += l * l;
            ++n;
        }
        if (n == 0) break;
        for (double& m : mean) m /= n;
        const double spread = std::sqrt(std::max(0.0, luma2 / n - (luma / n) * (luma / n)));
        const double apart = std::max(8.0, 3 * spread);
        int differing = 0;
        for (int i = first; i <= last; ++i) {
            const uint8_t* px = row + i * 3;
            double most = 0;
            for (int c = 0; c < 3; ++c) most = std::max(most, std::fabs(px[c] - mean[c]));
            if (most > apart) ++differing;
        }
        if (differing * 2 >= last - first + 1) {
            highest = j;
            misses = 0;
        } else {
            ++misses;
        }
    }
    return highest;
}

// The highest head pixel of each column of a w × h mask (h where the column has none).
std::vector<int> ColumnTops(const std::vector<uint8_t>& head, int w, int h) {
    std::vector<int> tops(w, h);
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j)
            if (head[static_cast<size_t>(j) * w + i]) {
                tops[i] = j;
                break;
            }
    return tops;
}

// The head-top line for the hair's top `hairTop` on the centre line u = uc (levelled
// heights, the eyes at v = 0 and the chin at v = d). Ordinary hair keeps its outline. A
// high hairstyle — a tuft, a bun, hair piled up — sets the line lower: where the head's
// outline rises in the middle above the dome its sides draw, the line goes down to that
// dome; and the hair may stand at most a normal hair layer above the skull's crown. The
// line never goes below the crown (CrownHeight). `columnTops` are the head outline's
// rows in a window from (u0, v0) with `step` per row and column.
double HairlineOfAHighHairstyle(double hairTop, const std::vector<int>& columnTops, double u0, double v0, double step,
                                double uc, double d, double halfWidth) {
    constexpr double kHairLayer = 0.35;  // the most a normal hair stands above the crown
    constexpr double kHairBump = 0.12;   // a rise above the dome that makes a bun or a tuft
    const double crown = CrownHeight(d, halfWidth);
    double line = hairTop;
    // The dome: a parabola through the outline's sides, 0.3 to 0.7 eyes-to-chin
    // distances from the centre line, where a bun or a tuft does not reach.
    double s[5] = {0, 0, 0, 0, 0}, t[3] = {0, 0, 0};
    int n = 0;
    for (size_t i = 0; i < columnTops.size(); ++i) {
        const double du = (u0 + (i + 0.5) * step - uc) / d;
        const double v = (v0 + columnTops[i] * step) / d;
        if (std::fabs(du) < 0.3 || std::fabs(du) > 0.7 || v > -0.3) continue;  // not the head's top there
        double p = 1;
        for (int k = 0; k < 5; ++k, p *= du) s[k] += p;
        t[0] += v;
        t[1] += v * du;
        t[2] += v * du * du;
        ++n;
    }
    if (n >= 6) {
        // Normal equations of v = a + b·du + c·du², solved by Cramer's rule.
        const double m[3][3] = {{s[0], s[1], s[2]}, {s[1], s[2], s[3]}, {s[2], s[3], s[4]}};
        auto det3 = [](const double a[3][3]) {
            return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                   a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) + a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
        };
        const double det = det3(m);
        if (std::fabs(det) > 1e-12) {
            const double ma[3][3] = {{t[0], s[1], s[2]}, {t[1], s[2], s[3]}, {t[2], s[3], s[4]}};
            const double dome = det3(ma) / det * d;
            if (dome - hairTop > kHairBump * d) line = std::max(hairTop, dome);
        }
    }
    line = std::max(line, crown - kHairLayer * d);
    return std::min(line, std::max(hairTop, crown));
}

// Segments the head against the background in a levelled window around it and returns
// the highest point of the head near the centre line u = uc. `brow` is the brows' top,
// `chin` the chin's height, `halfWidth` half the face's width at the ears.
HeadTop FindHeadTop(const PhotoAccess& photo, const Levelled& level, double uc, double brow, double chin,
                    double halfWidth) {
    const double d = chin;  // eyes (v = 0) to chin
    constexpr double kUnits = 64.0;  // window pixels per eye-to-chin distance
    const double step = d / kUnits;
    double v0 = -2.4 * d, v1 = 1.2 * d;
    const double u0 = uc - 1.7 * d, u1 = uc + 1.7 * d;
    // Where the centre line leaves the photo upwards: the window starts there at the
    // latest, so that what lies beyond the edge never enters the colour models.
    bool clipped = false;
    {
        double lo = v0, hi = brow;
        auto insidePhoto = [&](double v) {
            const PointD p = level.FromLevel({uc, v});
            return p.x >= 0 && p.y >= 0 && p.x <= photo.width && p.y <= photo.height;
        };
        if (!insidePhoto(hi)) {  // the photo starts below the brows
            HeadTop cut;
            cut.inside = false;
            return cut;
        }
        if (!insidePhoto(lo)) {
            for (int k = 0; k < 40; ++k) {
                const double mid = (lo + hi) / 2;
                (insidePhoto(mid) ? hi : lo) = mid;
            }
            v0 = hi + step;
            clipped = true;
        }
    }
    const int w = static_cast<int>((u1 - u0) / step), h = static_cast<int>((v1 - v0) / step);
    if (w < 16 || h < 16) return {};
    const TBitmap32& work = *photo.work;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    std::vector<uint8_t> mask(static_cast<size_t>(w) * h, face::kProbablyBackground);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const double u = u0 + (i + 0.5) * step, v = v0 + (j + 0.5) * step;
            const PointD p = level.FromLevel({u, v});
            const Rgb c = SampleRgb(work, p.x * photo.workScaleX, p.y * photo.workScaleY);
            uint8_t* px = &rgb[(static_cast<size_t>(j) * w + i) * 3];
            px[0] = static_cast<uint8_t>(std::lround(c.r));
            px[1] = static_cast<uint8_t>(std::lround(c.g));
            px[2] = static_cast<uint8_t>(std::lround(c.b));
            uint8_t& m = mask[static_cast<size_t>(j) * w + i];
            const double du = u - uc;
            if (std::fabs(du) < 0.5 * halfWidth && v > brow - 0.15 * d && v < 0.85 * d) {
                m = face::kForeground;
            } else if (v < brow) {
                const double a = du / (1.2 * halfWidth), b = (v - brow) / (1.1 * d);
                if (a * a + b * b < 1) m = face::kProbablyForeground;
                if (std::fabs(du) > 1.55 * d || v < -2.25 * d) m = face::kBackground;
            } else if (v < chin && std::fabs(du) < 1.3 * halfWidth) {
                m = face::kProbablyForeground;
            }
        }
    face::SegmentForeground(rgb, w, h, mask, 4);

    // The head: the foreground connected to the face.
    std::vector<uint8_t> head(mask.size(), 0);
    std::vector<int> stack;
    const int si = static_cast<int>((uc - u0) / step), sj = static_cast<int>((0.3 * d - v0) / step);
    auto fg = [&](int i, int j) {
        const uint8_t m = mask[static_cast<size_t>(j) * w + i];
        return m == face::kForeground || m == face::kProbablyForeground;
    };
    if (si < 0 || si >= w || sj < 0 || sj >= h || !fg(si, sj)) return {};
    stack.push_back(sj * w + si);
    head[static_cast<size_t>(sj) * w + si] = 1;
    while (!stack.empty()) {
        const int k = stack.back();
        stack.pop_back();
        const int i = k % w, j = k / w;
        const int next[4][2] = {{i - 1, j}, {i + 1, j}, {i, j - 1}, {i, j + 1}};
        for (const auto& n : next) {
            if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
            const size_t at = static_cast<size_t>(n[1]) * w + n[0];
            if (head[at] || !fg(n[0], n[1])) continue;
            head[at] = 1;
            stack.push_back(static_cast<int>(at));
        }
    }
    // The highest head pixel of each column near the centre line; the top is taken
    // their median, which stray wisps do not move.
    const int band = std::max(2, static_cast<int>(0.25 * d / step));
    std::vector<int> tops;
    for (int i = si - band; i <= si + band; ++i) {
        if (i < 0 || i >= w) continue;
        for (int j = 0; j < h; ++j)
            if (head[static_cast<size_t>(j) * w + i]) {
                tops.push_back(j);
                break;
            }
    }
    if (tops.empty()) return {};
    std::sort(tops.begin(), tops.end());
    int top = tops[tops.size() / 2];
    // A head ending below the skull's crown has lost light hair to the backdrop; the
    // outline's sides are then no guide to the hairstyle either.
    const bool lightHair = v0 + top * step > CrownHeight(d, halfWidth) + 0.05 * d;
    if (lightHair)
        top = TopOverLightHair(rgb, w, top, std::max(0, si - band), std::min(w - 1, si + band),
                               std::max(2, static_cast<int>(0.2 * d / step)));
    HeadTop result;
    result.found = true;
    result.v = v0 + top * step;
    result.inside = !(clipped && top <= 1);
    if (result.inside)
        result.v = HairlineOfAHighHairstyle(result.v, lightHair ? std::vector<int>() : ColumnTops(head, w, h), u0, v0,
                                            step, uc, d, halfWidth);
    return result;
}

// ---- The whole finder --------------------------------------------------------------

std::optional<FaceMarkup> Find(const PhotoAccess& photo, const FaceFinderOptions& options) {
    face::LoadLandmarkModel(options.modelPath);
    const std::optional<FoundFace> found = SearchFace(photo);
    if (!found) return std::nullopt;
    const std::array<PointD, 68>& lm = found->landmarks;

    // Eyes from the landmarks, levelled frame from them.
    const PointD left = Mean(lm, 36, 41), right = Mean(lm, 42, 47);
    Levelled level;
    level.origin = {(left.x + right.x) / 2, (left.y + right.y) / 2};
    const double angle = std::atan2(right.y - left.y, right.x - left.x);
    level.c = std::cos(angle);
    level.s = std::sin(angle);

    // Pupils at full resolution.
    const double eyeWidth = std::max(Distance(lm[36], lm[39]), Distance(lm[42], lm[45]));
    double eyesLeft = lm[36].x, eyesTop = lm[36].y, eyesRight = lm[36].x, eyesBottom = lm[36].y;
    for (int i = 37; i <= 47; ++i) {
        eyesLeft = std::min(eyesLeft, lm[i].x);
        eyesRight = std::max(eyesRight, lm[i].x);
        eyesTop = std::min(eyesTop, lm[i].y);
        eyesBottom = std::max(eyesBottom, lm[i].y);
    }
    IntRect eyes{static_cast<int>(std::floor(eyesLeft - eyeWidth)), static_cast<int>(std::floor(eyesTop - eyeWidth)),
                 static_cast<int>(std::ceil(eyesRight + eyeWidth)), static_cast<int>(std::ceil(eyesBottom + eyeWidth))};
    eyes.left = std::clamp(eyes.left, 0, photo.width - 1);
    eyes.top = std::clamp(eyes.top, 0, photo.height - 1);
    eyes.right = std::clamp(eyes.right, eyes.left + 1, photo.width);
    eyes.bottom = std::clamp(eyes.bottom, eyes.top + 1, photo.height);
    FullPixels window;
    photo.fullWindow(eyes, window);
    std::array<PointD, 6> leftEye, rightEye;
    for (int i = 0; i < 6; ++i) {
        leftEye[i] = lm[36 + i];
        rightEye[i] = lm[42 + i];
    }
    const PointD pupilL = PupilCentre(*window.pixels, window.left, window.top, 1.0, level, leftEye);
    const PointD pupilR = PupilCentre(*window.pixels, window.left, window.top, 1.0, level, rightEye);

    // The face's centre line: through the nose bridge, the mouth and the chin.
    std::array<PointD, 68> q;
    for (int i = 0; i < 68; ++i) q[i] = level.ToLevel(lm[i]);
    const double uc = (q[8].x + (q[27].x + q[28].x + q[29].x + q[30].x) / 4 + (q[51].x + q[57].x) / 2) / 3;
    // The chin: the jaw line (landmarks 5..11) where it crosses the centre line.
    double vChin = q[8].y;
    for (int i = 5; i < 11; ++i) {
        const PointD a = q[i], b = q[i + 1];
        if ((a.x - uc) * (b.x - uc) <= 0 && a.x != b.x) {
            vChin = a.y + (b.y - a.y) * (uc - a.x) / (b.x - a.x);
            break;
        }
    }
    vChin = ChinEdge(photo, level, uc, vChin, q[57].y);
    double brow = 0;
    for (int i = 17; i <= 26; ++i) brow = std::min(brow, q[i].y);
    const double halfWidth = (q[16].x - q[0].x) / 2;

    FaceMarkup markup;
    markup.faces = found->faces;
    const HeadTop top = FindHeadTop(photo, level, uc, brow, vChin, halfWidth);
    // Without a segmentation to go by, the head top of an average head.
    double vTop = top.found ? top.v : brow - 0.9 * vChin;
    markup.topInside = top.inside;
    if (!top.inside) {
        // Only where the centre line leaves the photo.
        double lo = brow - 3 * vChin, hi = vChin;
        for (int k = 0; k < 40; ++k) {
            const double mid = (lo + hi) / 2;
            const PointD p = level.FromLevel({uc, mid});
            (p.y >= 0.5 ? hi : lo) = mid;  // on the first row
        }
        vTop = hi;
    }

    auto out = [&](PointD levelPoint) {
        const PointD p = level.FromLevel(levelPoint);
        return FacePoint{p.x - 0.5, p.y - 0.5};
    };
    PointD e1 = pupilL, e2 = pupilR;
    // The first eye is the one on the left of the picture as the face stands upright: on
    // a photo lying on its side or upside down that is the landmarks' first eye.
    if (std::fabs(found->degrees) < 45 && level.FromLevel(e1).x > level.FromLevel(e2).x) std::swap(e1, e2);
    markup.eye1 = out(e1);
    markup.eye2 = out(e2);
    markup.chin = out({uc, vChin});
    markup.top = out({uc, vTop});
    markup.boxes = found->boxes;
    std::array<LandmarkPoint, 68> posePoints;
    for (int i = 0; i < 68; ++i) {
        markup.landmarks[i] = {lm[i].x - 0.5, lm[i].y - 0.5};
        posePoints[i] = {lm[i].x, lm[i].y};
    }
    markup.pose = EstimateHeadPose(posePoints, photo.width, photo.height);
    markup.confidence = MarkupConfidence({.detectorScore = found->score,
                                          .headTopFound = top.found,
                                          .headTopInside = top.inside,
                                          .headToEyeChin = (vChin - vTop) / vChin,
                                          .landmarkFitError = markup.pose.fitError});
    return markup;
}

int WorkFactor(int width, int height) {
    const int longSide = std::max(width, height);
    return std::max(1, (longSide + kWorkSide - 1) / kWorkSide);
}

}  // namespace

bool FaceFinderAvailable() { return face::FaceEngineBuiltIn(); }

void PreloadFaceModel(const std::string& modelPath) { face::LoadLandmarkModel(modelPath); }

std::optional<FaceMarkup> FindFace(const TBitmap32& photo, const FaceFinderOptions& options) {
    if (photo.Empty()) return std::nullopt;
    PhotoAccess access;
    access.width = photo.Width();
    access.height = photo.Height();
    TBitmap32 reduced;
    const int factor = WorkFactor(photo.Width(), photo.Height());
    if (factor > 1) {
        reduced = ShrinkColour(photo, factor);
        access.work = &reduced;
        access.workScaleX = static_cast<double>(reduced.Width()) / photo.Width();
        access.workScaleY = static_cast<double>(reduced.Height()) / photo.Height();
    } else {
        access.work = &photo;
    }
    access.fullWindow = [&photo](IntRect, FullPixels& out) { out.pixels = &photo; };
    return Find(access, options);
}

std::optional<FaceMarkup> FindFaceInFile(const std::string& path, const FaceFinderOptions& options) {
    const std::string bytes = ReadImageFileBytes(path);
    const ImageInfo info = DecodeImageInfo(bytes, path);
    face::LoadLandmarkModel(options.modelPath);
    if (info.format != ImageFormat::Jpeg) return FindFace(DecodeImage(bytes, path), options);
    try {
        ReadOptions reduced;
        reduced.minWidth = info.width / WorkFactor(info.width, info.height);
        reduced.minHeight = info.height / WorkFactor(info.width, info.height);
        const TBitmap32 work = DecodeImage(bytes, path, reduced);
        PhotoAccess access;
        access.width = info.width;
        access.height = info.height;
        access.work = &work;
        access.workScaleX = static_cast<double>(work.Width()) / info.width;
        access.workScaleY = static_cast<double>(work.Height()) / info.height;
        TBitmap32 whole;  // for a turned JPEG, whose windows cannot be decoded alone
        access.fullWindow = [&](IntRect rect, FullPixels& out) {
            if (std::optional<ImageWindow> window = DecodeJpegWindow(bytes, path, [rect](int, int) { return rect; })) {
                out.owned = std::move(window->pixels);
                out.pixels = &out.owned;
                out.left = window->left;
                out.top = window->top;
                return;
            }
            if (whole.Empty()) whole = DecodeImage(bytes, path);
            out.pixels = &whole;
        };
        return Find(access, options);
    } catch (const std::bad_alloc&) {
        throw Error("Не удалось прочитать изображение " + path + ": недостаточно памяти");
    }
}

}  // namespace lixora
