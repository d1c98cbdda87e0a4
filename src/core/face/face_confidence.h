#pragma once
// How sure the automatic markup is of a face it found: a number 0..1 read as the share
// of such answers that are right (every point within the print limits of a hand
// markup), measured on real portraits, on copies of them spoiled (blurred, shrunk,
// turned, washed out) and on pictures without a face (patterns, drawings). What tells
// most: how well the 68 landmarks fit a face's shape (on a drawing or a blurred blob
// they scatter), how tall the head is for the face, and the detector's score.
namespace lixora {

// What the finder knows of its answer besides the points.
struct ConfidenceEvidence {
    double detectorScore = 0;      // the face detector's score of the marked face (0 its own threshold)
    bool headTopFound = true;      // the head was segmented against the background
    bool headTopInside = true;     // the head top lies inside the photo
    double headToEyeChin = 0;      // head top to chin over eyes to chin (0 when unknown)
    double landmarkFitError = 0;   // HeadPose::fitError of the landmarks
};

// 0..1, see above.
double MarkupConfidence(const ConfidenceEvidence& evidence);

// Below this the automatic markup does not mark the face and asks for the clicks.
inline constexpr double kSureFaceConfidence = 0.5;

}  // namespace lixora
