#pragma once
// The face engines live in a module of their own, lixora-face.so beside the executable,
// loaded when automatic markup is first wanted: dlib and OpenCV (with their BLAS, TBB and
// X11 libraries) then cost nothing to a process that never finds a face, such as every
// lixora-cli command but `render --auto` and `detect`. The module hands over this table;
// its functions never throw: a failure is false with the message in `error`.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/face/face_engine.h"

namespace lixora::face {

constexpr int kEngineTableVersion = 1;
constexpr const char* kEngineModuleFile = "liblixora-face.so";
constexpr const char* kEngineEntry = "lixora_face_engine";

struct EngineTable {
    int version;
    bool (*loadLandmarkModel)(const std::string& modelPath, std::string& error);
    bool (*detectFaces)(const GreyImage& image, std::vector<DetectedFace>& faces, std::string& error);
    bool (*fitLandmarks)(const GreyImage& image, const std::array<double, 4>& box, std::array<PointD, 68>& points,
                         std::string& error);
    bool (*segmentForeground)(const std::vector<uint8_t>& rgb, int width, int height, std::vector<uint8_t>& mask,
                              int iterations, std::string& error);
};

}  // namespace lixora::face
