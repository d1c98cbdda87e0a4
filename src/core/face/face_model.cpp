#include "core/face/face_model.h"

#include <cstdlib>

namespace lixora {

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

std::string FaceModelPath() {
    const std::string chosen = Variable("LIXORA_FACE_MODEL");
    return chosen.empty() ? std::string(kFaceModelPath) : chosen;
}

std::string FaceModelCacheFolder() {
    // A relative XDG_CACHE_HOME is to be ignored, as the XDG rules say.
    const std::string cache = Variable("XDG_CACHE_HOME");
    if (!cache.empty() && cache.front() == '/') return cache + "/lixora";
    const std::string home = Variable("HOME");
    if (home.empty()) return {};
    return home + "/.cache/lixora";
}

}  // namespace lixora
