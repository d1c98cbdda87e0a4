// The face engines of a build without dlib and OpenCV: automatic markup is unavailable,
// and says so; everything else of the program works.
#include "core/error.h"
#include "core/face/face_engine.h"

namespace lixora::face {

namespace {
[[noreturn]] void NotBuilt() {
    throw Error("Автоматическая разметка недоступна: программа собрана без библиотек dlib и OpenCV");
}
}  // namespace

bool FaceEngineBuiltIn() { return false; }
void LoadLandmarkModel(const std::string&) { NotBuilt(); }
std::vector<DetectedFace> DetectFaces(const GreyImage&) { NotBuilt(); }
std::array<PointD, 68> FitLandmarks(const GreyImage&, double, double, double, double) { NotBuilt(); }
void SegmentForeground(const std::vector<uint8_t>&, int, int, std::vector<uint8_t>&, int) { NotBuilt(); }

}  // namespace lixora::face
