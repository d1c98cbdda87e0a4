#pragma once
// The head's pose from its 68 landmarks, all fitted by a pinhole projection of a generic
// 3D face (turned, nodded, leaning, moved, and stretched in height: faces differ most in
// how long they are for their width).
//
// Angles in degrees: yaw positive when the face turns to the picture's left, pitch
// positive when it looks up, roll the eye line's tilt (positive when the eye on the
// picture's right is lower). A frontal face looking into the lens is (0, 0, 0).
#include <array>

namespace lixora {

struct HeadPose {
    double yaw = 0, pitch = 0, roll = 0;
    // How far the landmarks lie from the fitted generic face: the root mean square of
    // their distances, in eye-corner spans. About 0.03 on real faces; landmarks thrown on
    // something else (a drawing, a blurred blob) fit worse.
    double fitError = 0;
};

struct LandmarkPoint {
    double x = 0, y = 0;
};

// A point of the generic face, in millimetres: x to the picture's right, y up, z towards
// the camera, the nose tip (landmark 30) at the origin.
struct LandmarkPoint3 {
    double x = 0, y = 0, z = 0;
};
LandmarkPoint3 GenericFacePoint(int landmark);

// `landmarks` in pixels of a picture `width` × `height`, numbered as the 68-point model
// numbers them. The camera is taken as a lens of the picture's longer side in focal
// length, looking at the face: a portrait lens's true focal length is longer, which
// changes the angles of a frontal face by well under a degree.
HeadPose EstimateHeadPose(const std::array<LandmarkPoint, 68>& landmarks, int width, int height);

// How far the head is turned away from the camera, in degrees: the angle between the
// face's forward direction and the line to the lens, the turn to the side and the nod
// taken together (the roll turns no face away).
double HeadTurnFromCamera(const HeadPose& pose);

}  // namespace lixora
