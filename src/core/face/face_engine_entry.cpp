// The face module's one exported symbol: the table over the engines of
// face_engine_dlib.cpp, every failure caught and handed back as a message.
#include <exception>

#include "core/face/face_engine_module.h"

namespace lixora::face {
namespace {

// Runs `work` and reports whether it succeeded. A std::exception leaves its what() text in
// `error`, anything else thrown leaves a fixed message, and false comes back, so no exception
// crosses the table.
template <class Work>
bool Guarded(std::string& error, Work&& work) noexcept {
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "Сбой автоматической разметки";
    }
    return false;
}

// The version constant comes first, then the four engines of face_engine.h: load, detect, fit the
// landmarks in a box given as left, top, right, bottom, and segment.
const EngineTable kTable = {
    kEngineTableVersion,
    [](const std::string& modelPath, std::string& error) {
        return Guarded(error, [&] { LoadLandmarkModel(modelPath); });
    },
    [](const GreyImage& image, std::vector<DetectedFace>& faces, std::string& error) {
        return Guarded(error, [&] { faces = DetectFaces(image); });
    },
    [](const GreyImage& image, const std::array<double, 4>& box, std::array<PointD, 68>& points, std::string& error) {
        return Guarded(error, [&] { points = FitLandmarks(image, box[0], box[1], box[2], box[3]); });
    },
    [](const std::vector<uint8_t>& rgb, int width, int height, std::vector<uint8_t>& mask, int iterations,
       std::string& error) {
        return Guarded(error, [&] { SegmentForeground(rgb, width, height, mask, iterations); });
    },
};

}  // namespace
}  // namespace lixora::face

// The name is unmangled and visible by default, so the module can be searched for it by name; the
// table has static storage and lives as long as the process.
extern "C" __attribute__((visibility("default"))) const lixora::face::EngineTable* lixora_face_engine() {
    return &lixora::face::kTable;
}
