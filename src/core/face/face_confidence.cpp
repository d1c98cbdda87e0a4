#include "core/face/face_confidence.h"

#include <algorithm>
#include <cmath>

namespace lixora {

namespace {

// A logistic model fitted on 164 answers: ten real portraits (studio and phone shots,
// 302 × 385 to 2448 × 3264), each clean and spoiled 19 ways (blurred, shrunk to an
// eye-to-chin distance of 60 down to 14 pixels, turned in the picture up to 60°, washed
// out, noisy, dark), and 26 pictures without a face (checkerboards, stripes, noise,
// drawn faces); an answer was right when every point lay within the print limits
// (pupils 0.7 mm, chin and head top 1.5 mm at 32 mm from chin to head top) of the clean
// portrait's. Binned, the answers it gives 0.7..0.85 were right 83 % of the time,
// 0.85..0.95 93 %, below 0.3 never; every drawing and every pattern is below 0.3.
constexpr double kIntercept = 0.92;
constexpr double kPerScore = 0.95;       // per unit of the detector's score ...
constexpr double kScoreCap = 2.0;        // ... up to this score: beyond it a face is just clear
constexpr double kShortHeadRatio = 1.9;  // a head shorter than this many eye-to-chin distances ...
constexpr double kPerShortHead = 18.5;   // ... costs this much per eye-to-chin distance short
constexpr double kLooseFit = 0.04;       // landmarks fitting the generic face worse than this ...
constexpr double kPerLooseFit = 42.5;    // ... cost this much per eye-corner span

}  // namespace

double MarkupConfidence(const ConfidenceEvidence& e) {
    double logit = kIntercept + kPerScore * std::min(e.detectorScore, kScoreCap) -
                   kPerLooseFit * std::max(0.0, e.landmarkFitError - kLooseFit);
    // The head's height says something only where the head top was found on the photo.
    if (e.headTopFound && e.headTopInside) logit -= kPerShortHead * std::max(0.0, kShortHeadRatio - e.headToEyeChin);
    double confidence = 1 / (1 + std::exp(-logit));
    // Without a segmented head the head top is only an average head's.
    if (!e.headTopFound) confidence *= 0.5;
    return std::clamp(confidence, 0.0, 1.0);
}

}  // namespace lixora
