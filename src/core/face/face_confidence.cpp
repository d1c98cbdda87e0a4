#include "core/face/face_confidence.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace lixora {

double MarkupConfidence(const ConfidenceEvidence& e) {
    if (std::getenv("LIXORA_CONFIDENCE_TRACE"))
        std::fprintf(stderr, "EVIDENCE %.4f %.2f %d %d %.3f %d\n", e.detectorScore, e.eyeToChin, e.headTopFound,
                     e.headTopInside, e.headToEyeChin, e.faces);
    double confidence = 1 - std::exp(-1.5 * std::max(0.0, e.detectorScore + 0.3));
    if (!e.headTopFound) confidence *= 0.5;
    if (e.headTopInside && (e.headToEyeChin < 1.8 || e.headToEyeChin > 3.0)) confidence *= 0.6;
    if (e.faces > 1) confidence *= 0.9;
    return std::clamp(confidence, 0.0, 1.0);
}

}  // namespace lixora
