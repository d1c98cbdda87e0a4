#include "core/face/head_pose.h"

#include <algorithm>
#include <cmath>

namespace lixora {

namespace {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

// A generic face in millimetres, x to the picture's right when it looks at the camera,
// y up, z out of the face; the origin is the nose tip. Across and up it is where the
// landmark model itself puts its 68 points on a frontal face, on average (its mean shape,
// made symmetric), for eye corners 86.6 mm apart; the depths are an average adult
// head's. The jaw line's points are the face's outline, far behind the nose tip: they
// hold the fit where the few inner points leave the turn and the nod to the face's shape.
constexpr Vec3 kGenericFace[68] = {
    // 0: jaw
    {-71.2, 34.1, -95.0},
    {-70.7, 15.2, -92.0},
    {-68.7, -3.5, -85.0},
    {-64.8, -21.9, -75.0},
    {-57.5, -39.0, -60.0},
    {-46.2, -53.8, -45.0},
    {-32.4, -66.2, -32.0},
    {-17.2, -76.1, -20.0},
    {0.0, -79.1, -14.0},
    {17.2, -76.1, -20.0},
    {32.4, -66.2, -32.0},
    {46.2, -53.8, -45.0},
    {57.5, -39.0, -60.0},
    {64.8, -21.9, -75.0},
    {68.7, -3.5, -85.0},
    {70.7, 15.2, -92.0},
    {71.2, 34.1, -95.0},
    // 17: brows
    {-57.6, 47.8, -30.0},
    {-48.8, 55.8, -22.0},
    {-36.3, 58.2, -16.0},
    {-23.4, 56.3, -13.0},
    {-11.4, 51.3, -13.0},
    {11.4, 51.3, -13.0},
    {23.4, 56.3, -13.0},
    {36.3, 58.2, -16.0},
    {48.8, 55.8, -22.0},
    {57.6, 47.8, -30.0},
    // 27: nose bridge
    {0.0, 36.5, -20.0},
    {0.0, 24.4, -15.0},
    {0.0, 12.4, -8.0},
    {0.0, -0.0, 0.0},
    // 31: nostrils
    {-14.5, -8.4, -14.0},
    {-7.5, -10.9, -10.0},
    {0.0, -13.1, -9.0},
    {7.5, -10.9, -10.0},
    {14.5, -8.4, -14.0},
    // 36: eye on the picture's left
    {-43.3, 35.0, -33.0},
    {-35.6, 39.5, -26.0},
    {-26.4, 39.3, -24.0},
    {-18.3, 33.2, -25.0},
    {-26.9, 31.7, -24.0},
    {-36.1, 31.8, -26.0},
    // 42: other eye
    {18.3, 33.2, -25.0},
    {26.4, 39.3, -24.0},
    {35.6, 39.5, -26.0},
    {43.3, 35.0, -33.0},
    {36.1, 31.8, -26.0},
    {26.9, 31.7, -24.0},
    // 48: outer lips
    {-27.7, -30.9, -26.0},
    {-17.5, -26.8, -15.0},
    {-7.2, -24.7, -11.0},
    {0.0, -26.5, -10.0},
    {7.2, -24.7, -11.0},
    {17.5, -26.8, -15.0},
    {27.7, -30.9, -26.0},
    {17.8, -40.8, -16.0},
    {7.8, -45.2, -12.0},
    {0.0, -46.1, -12.0},
    {-7.8, -45.2, -12.0},
    {-17.8, -40.8, -16.0},
    // 60: inner lips
    {-23.4, -31.4, -24.0},
    {-7.3, -30.7, -13.0},
    {0.0, -31.5, -12.0},
    {7.3, -30.7, -13.0},
    {23.4, -31.4, -24.0},
    {7.4, -36.1, -13.0},
    {0.0, -37.0, -12.0},
    {-7.4, -36.1, -13.0},
};

constexpr double kDegree = M_PI / 180.0;

// The fit's unknowns: yaw, pitch, roll (radians), the translation tx, ty, tz, and the
// face's height against the generic one's. Faces differ most in how long they are for
// their width; a generic face of fixed proportions fitted to a longer one would explain
// the narrower look by a turn of 20° or more.
constexpr int kUnknowns = 7;

// Camera coordinates (x right, y down, z away from the camera) of a generic point for the
// pose p.
Vec3 ToCamera(const double p[kUnknowns], const Vec3& m) {
    // Facing the camera: y and z flip.
    Vec3 v{m.x, -m.y * p[6], -m.z};
    // Yaw about the vertical axis.
    const double cy = std::cos(p[0]), sy = std::sin(p[0]);
    v = {cy * v.x + sy * v.z, v.y, -sy * v.x + cy * v.z};
    // Pitch about the horizontal axis, looking up positive.
    const double cp = std::cos(-p[1]), sp = std::sin(-p[1]);
    v = {v.x, cp * v.y - sp * v.z, sp * v.y + cp * v.z};
    // Roll in the picture's plane.
    const double cr = std::cos(p[2]), sr = std::sin(p[2]);
    v = {cr * v.x - sr * v.y, sr * v.x + cr * v.y, v.z};
    return {v.x + p[3], v.y + p[4], v.z + p[5]};
}

constexpr int kResiduals = 2 * 68;

void Residuals(const double p[kUnknowns], const std::array<LandmarkPoint, 68>& lm, double f, double cx, double cy,
               double r[kResiduals]) {
    for (int i = 0; i < 68; ++i) {
        const Vec3 c = ToCamera(p, kGenericFace[i]);
        const double z = std::max(c.z, 1e-6);
        r[2 * i] = cx + f * c.x / z - lm[i].x;
        r[2 * i + 1] = cy + f * c.y / z - lm[i].y;
    }
}

double SquaredNorm(const double r[kResiduals]) {
    double s = 0;
    for (int i = 0; i < kResiduals; ++i) s += r[i] * r[i];
    return s;
}

// Solves the system a·x = b in place by Gaussian elimination with partial pivoting;
// false when it is singular.
bool Solve(double a[kUnknowns][kUnknowns], double b[kUnknowns], double x[kUnknowns]) {
    constexpr int n = kUnknowns;
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int row = col + 1; row < n; ++row)
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) pivot = row;
        if (std::fabs(a[pivot][col]) < 1e-12) return false;
        if (pivot != col) {
            for (int k = 0; k < n; ++k) std::swap(a[col][k], a[pivot][k]);
            std::swap(b[col], b[pivot]);
        }
        for (int row = col + 1; row < n; ++row) {
            const double m = a[row][col] / a[col][col];
            for (int k = col; k < n; ++k) a[row][k] -= m * a[col][k];
            b[row] -= m * b[col];
        }
    }
    for (int row = n - 1; row >= 0; --row) {
        double s = b[row];
        for (int k = row + 1; k < n; ++k) s -= a[row][k] * x[k];
        x[row] = s / a[row][row];
    }
    return true;
}

}  // namespace

HeadPose EstimateHeadPose(const std::array<LandmarkPoint, 68>& lm, int width, int height) {
    // The angles are the head's against the line from the lens to the face, not against
    // the lens's axis: a studio photo is often a crop, whose centre is not the lens's, and
    // a face looking into the lens from a corner of the frame is frontal all the same. So
    // the lens is taken to look at the face's centre.
    const double f = std::max(width, height);
    double cx = 0, cy = 0;
    for (const LandmarkPoint& point : lm) {
        cx += point.x / 68;
        cy += point.y / 68;
    }
    const LandmarkPoint& a = lm[36];
    const LandmarkPoint& b = lm[45];
    const double eyeSpan = std::hypot(b.x - a.x, b.y - a.y);
    if (!(eyeSpan > 1e-3) || f <= 0) return {};

    // Start facing the camera at the distance the eye corners' span gives.
    double p[kUnknowns];
    p[6] = 1;
    p[0] = 0;
    p[1] = 0;
    p[2] = std::atan2(b.y - a.y, b.x - a.x);
    p[5] = f * (kGenericFace[45].x - kGenericFace[36].x) / eyeSpan;
    p[3] = (lm[30].x - cx) * p[5] / f;
    p[4] = (lm[30].y - cy) * p[5] / f;

    // Levenberg–Marquardt with a numerical Jacobian.
    double r[kResiduals];
    Residuals(p, lm, f, cx, cy, r);
    double cost = SquaredNorm(r);
    double lambda = 1e-3;
    for (int iteration = 0; iteration < 100; ++iteration) {
        double jac[kResiduals][kUnknowns];
        for (int k = 0; k < kUnknowns; ++k) {
            const double step = k >= 3 && k < 6 ? 1e-6 * std::max(1.0, std::fabs(p[5])) : 1e-6;
            double q[kUnknowns];
            std::copy(p, p + kUnknowns, q);
            q[k] += step;
            double rq[kResiduals];
            Residuals(q, lm, f, cx, cy, rq);
            for (int i = 0; i < kResiduals; ++i) jac[i][k] = (rq[i] - r[i]) / step;
        }
        double jtj[kUnknowns][kUnknowns] = {}, jtr[kUnknowns] = {};
        for (int i = 0; i < kResiduals; ++i)
            for (int k = 0; k < kUnknowns; ++k) {
                jtr[k] -= jac[i][k] * r[i];
                for (int l = 0; l < kUnknowns; ++l) jtj[k][l] += jac[i][k] * jac[i][l];
            }
        bool improved = false;
        for (int attempt = 0; attempt < 10 && !improved; ++attempt) {
            double m[kUnknowns][kUnknowns], rhs[kUnknowns], delta[kUnknowns];
            for (int k = 0; k < kUnknowns; ++k) {
                for (int l = 0; l < kUnknowns; ++l) m[k][l] = jtj[k][l];
                m[k][k] += lambda * (jtj[k][k] + 1e-9);
                rhs[k] = jtr[k];
            }
            if (!Solve(m, rhs, delta)) {
                lambda *= 10;
                continue;
            }
            double q[kUnknowns], rq[kResiduals];
            for (int k = 0; k < kUnknowns; ++k) q[k] = p[k] + delta[k];
            if (q[5] <= 0 || q[6] < 0.5 || q[6] > 2) {
                lambda *= 10;
                continue;
            }
            Residuals(q, lm, f, cx, cy, rq);
            const double next = SquaredNorm(rq);
            if (next < cost) {
                const bool converged = cost - next < 1e-10 * cost;
                std::copy(q, q + kUnknowns, p);
                std::copy(rq, rq + kResiduals, r);
                cost = next;
                lambda = std::max(lambda / 10, 1e-9);
                improved = true;
                if (converged) iteration = 100;
            } else {
                lambda *= 10;
            }
        }
        if (!improved) break;
    }
    // Angles in (-180, 180].
    auto degrees = [](double radians) { return std::remainder(radians, 2 * M_PI) / kDegree; };
    return {degrees(p[0]), degrees(p[1]), degrees(p[2]), std::sqrt(cost / 68) / eyeSpan};
}

LandmarkPoint3 GenericFacePoint(int landmark) {
    const Vec3& v = kGenericFace[std::clamp(landmark, 0, 67)];
    return {v.x, v.y, v.z};
}

double HeadTurnFromCamera(const HeadPose& pose) {
    const double c = std::cos(pose.yaw * kDegree) * std::cos(pose.pitch * kDegree);
    return std::acos(std::clamp(c, -1.0, 1.0)) / kDegree;
}

}  // namespace lixora
