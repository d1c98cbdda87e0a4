#pragma once
// How sure the automatic markup is of a face it found: a number 0..1 read as the share
// of such answers that are right (every point within the print limits of a hand
// markup), measured on real portraits, on copies of them spoiled (blurred, shrunk,
// turned, washed out) and on pictures without a face (patterns, drawings).
namespace lixora {

// What the finder knows of its answer besides the points.
struct ConfidenceEvidence {
    double detectorScore = 0;      // the face detector's score of the marked face (0 its own threshold)
    double eyeToChin = 0;          // the face's size: eye line to chin, photo pixels
    bool headTopFound = true;      // the head was segmented against the background
    bool headTopInside = true;     // the head top lies inside the photo
    double headToEyeChin = 0;      // head top to chin over eyes to chin (0 when unknown)
    int faces = 1;                 // clear faces on the photo
};

// 0..1, see above.
double MarkupConfidence(const ConfidenceEvidence& evidence);

// Below this the automatic markup does not mark the face and asks for the clicks.
inline constexpr double kSureFaceConfidence = 0.5;

}  // namespace lixora
