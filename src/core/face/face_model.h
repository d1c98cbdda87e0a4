#pragma once
// Which landmark model the automatic markup uses, and where its compact copy is kept.
// The window, `detect` and `render --auto` all take the model from FaceModelPath().
#include <string>

namespace lixora {

// Where libdlib-data installs the 68-point landmark model.
inline constexpr const char* kFaceModelPath = "/usr/share/dlib/shape_predictor_68_face_landmarks.dat";

// The model file in use: the one the environment variable LIXORA_FACE_MODEL names when it
// is set and not empty, else kFaceModelPath.
std::string FaceModelPath();

// The folder of the model's compact copy, read much faster than the model itself:
// $XDG_CACHE_HOME/lixora, else ~/.cache/lixora; empty when neither can be told (no
// HOME), and then no copy is kept.
std::string FaceModelCacheFolder();

}  // namespace lixora
