// The face engines through the module (see face_engine_module.h), loaded once, on first use.
#include "core/face/face_engine_module.h"

#include <dlfcn.h>

#include <mutex>

#include "core/error.h"
#include "core/storage/program_dir.h"

namespace lixora::face {

namespace {

// The result of loading the module, worked out once. Either `table` is set, or `problem` holds the
// message saying why it could not be.
struct Module {
    const EngineTable* table = nullptr;
    std::string problem;  // why there is no table
};

const Module& TheModule() {
    // A function-local static built by a lambda, so the module is opened and checked only on the
    // first call. Concurrent first callers wait for that one initialisation. A failure is kept as
    // well, so loading is never retried.
    static const Module module = [] {
        Module m;
        const std::string path = ProgramFolder::CompanionFile(kEngineModuleFile);
        // RTLD_NOW resolves every symbol at load time, so a module missing a dependency fails here
        // with dlerror's message rather than inside a later call.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            m.problem = "Автоматическая разметка недоступна: не загружается " + path + (why ? std::string(" (") + why + ")" : "");
            return m;
        }
        using Entry = const EngineTable* (*)();
        const auto entry = reinterpret_cast<Entry>(::dlsym(handle, kEngineEntry));
        const EngineTable* table = entry ? entry() : nullptr;
        // A missing entry symbol, a null table and a table of another version all end with the
        // same message.
        if (!table || table->version != kEngineTableVersion) {
            m.problem = "Автоматическая разметка недоступна: " + path + " другой версии";
            return m;
        }
        m.table = table;  // the module stays loaded to the end of the process
        return m;
    }();
    return module;
}

// Throws the kept problem on every call while there is no table, so each engine function below
// reports unavailability as lixora::Error.
const EngineTable& Table() {
    const Module& module = TheModule();
    if (!module.table) throw Error(module.problem);
    return *module.table;
}

// Turns the table's convention (false, with the message in `error`) into an exception.
void Check(bool ok, const std::string& error) {
    if (!ok) throw Error(error);
}

}  // namespace

// Only reports whether loading succeeded; unlike Table, it never throws.
bool FaceEngineBuiltIn() { return TheModule().table != nullptr; }

void LoadLandmarkModel(const std::string& modelPath) {
    std::string error;
    Check(Table().loadLandmarkModel(modelPath, error), error);
}

std::vector<DetectedFace> DetectFaces(const GreyImage& image) {
    std::vector<DetectedFace> faces;
    std::string error;
    Check(Table().detectFaces(image, faces, error), error);
    return faces;
}

std::array<PointD, 68> FitLandmarks(const GreyImage& image, double left, double top, double right, double bottom) {
    std::array<PointD, 68> points{};
    std::string error;
    // The four doubles go into the table's box array in the order left, top, right, bottom.
    Check(Table().fitLandmarks(image, {left, top, right, bottom}, points, error), error);
    return points;
}

void SegmentForeground(const std::vector<uint8_t>& rgb, int width, int height, std::vector<uint8_t>& mask,
                       int iterations) {
    std::string error;
    Check(Table().segmentForeground(rgb, width, height, mask, iterations, error), error);
}

}  // namespace lixora::face
