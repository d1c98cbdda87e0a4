// The head's pose from landmarks: landmarks drawn by a camera from a face of other
// proportions than the generic one, at known angles, give those angles back closely
// and with the documented signs.
#include <gtest/gtest.h>

#include <cmath>

#include "core/face/face_clicks.h"
#include "core/face/head_pose.h"

using namespace lixora;

namespace {

struct Point3 {
    double x, y, z;
};

// All 68 landmarks of a face of other proportions than the generic one (narrower, longer
// and deeper: a long face must not read as a turned one), the head turned by yaw (to the
// picture's left), pitch (up) and roll (clockwise on the picture) about a point 90 mm
// behind the nose tip, seen from 1.2 m by a camera looking at the head.
std::array<LandmarkPoint, 68> Drawn(double yaw, double pitch, double roll, int width, int height) {
    const double d = M_PI / 180, f = std::max(width, height);
    std::array<LandmarkPoint, 68> lm{};
    for (int index = 0; index < 68; ++index) {
        const LandmarkPoint3 g = GenericFacePoint(index);
        const Point3 p{g.x * 0.95, g.y * 1.12, g.z * 1.15};
        // About the head's centre; camera axes: y down, z away from the camera.
        double x = p.x, y = -p.y, z = 90 - p.z;
        const double cy = std::cos(yaw * d), sy = std::sin(yaw * d);
        double nx = cy * x + sy * (z - 90) , nz = -sy * x + cy * (z - 90);
        x = nx;
        z = nz;
        const double cp = std::cos(-pitch * d), sp = std::sin(-pitch * d);
        double ny = cp * y - sp * z;
        nz = sp * y + cp * z;
        y = ny;
        z = nz;
        const double cr = std::cos(roll * d), sr = std::sin(roll * d);
        nx = cr * x - sr * y;
        ny = sr * x + cr * y;
        x = nx;
        y = ny;
        z = z + 1200;
        lm[index] = {width / 2.0 + f * x / z, height / 2.0 + f * y / z};
    }
    return lm;
}

TEST(HeadPoseTest, GivesBackTheAnglesAFaceWasDrawnAt) {
    struct Case {
        double yaw, pitch, roll;
    };
    for (const Case c : {Case{0, 0, 0}, Case{20, 0, 0}, Case{-20, 0, 0}, Case{0, 12, 0}, Case{0, -12, 0},
                         Case{0, 0, 8}, Case{-6, 4, -5}, Case{45, 0, 0}, Case{15, -10, 10}, Case{60, 0, 0},
                         Case{-60, 5, 0}, Case{0, -35, 0}}) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " pitch " << c.pitch << " roll " << c.roll);
        const HeadPose pose = EstimateHeadPose(Drawn(c.yaw, c.pitch, c.roll, 4000, 6000), 4000, 6000);
        // The face is not the generic one: a few degrees' difference is its shape.
        EXPECT_NEAR(pose.yaw, c.yaw, 3.0 + 0.1 * std::fabs(c.yaw));
        EXPECT_NEAR(pose.pitch, c.pitch, std::fabs(c.pitch) <= 12 ? 4.0 : 0.25 * std::fabs(c.pitch));
        EXPECT_NEAR(pose.roll, c.roll, 1.5);
        // Turned away beyond the markup's limit exactly when the drawn face is.
        EXPECT_EQ(HeadTurnFromCamera(pose) > kMaxHeadTurn, HeadTurnFromCamera({c.yaw, c.pitch, c.roll}) > kMaxHeadTurn);
    }
}

TEST(HeadPoseTest, DegenerateLandmarksGiveAFrontalPose) {
    const std::array<LandmarkPoint, 68> all{};  // every point in one place
    const HeadPose pose = EstimateHeadPose(all, 100, 100);
    EXPECT_EQ(pose.yaw, 0);
    EXPECT_EQ(pose.pitch, 0);
    EXPECT_EQ(pose.roll, 0);
}

}  // namespace
