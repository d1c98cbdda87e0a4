// The face engines on dlib (HOG frontal face detector, 68-point shape predictor) and
// OpenCV's grabCut. The heavy headers stay in this file.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>

#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/revision.h>
#include <dlib/serialize.h>
#include <opencv2/imgproc.hpp>

#include "core/error.h"
#include "core/face/face_engine.h"
#include "core/face/face_engine_landmarks.h"
#include "core/face/face_model.h"
#include "core/storage/atomic_file.h"

namespace lixora::face {

namespace {

// The landmark model: its compact copy, or dlib's own predictor where no copy is kept.
struct LandmarkModel {
    std::shared_ptr<const CompactLandmarkModel> compact;
    std::shared_ptr<const dlib::shape_predictor> predictor;
    explicit operator bool() const { return compact || predictor; }
    std::array<PointD, 68> Fit(const dlib::array2d<unsigned char>& grey, const dlib::rectangle& box) const {
        if (compact) return compact->Fit(grey, box);
        const dlib::full_object_detection shape = (*predictor)(grey, box);
        std::array<PointD, 68> points{};
        for (unsigned long i = 0; i < 68 && i < shape.num_parts(); ++i)
            points[i] = {static_cast<double>(shape.part(i).x()), static_cast<double>(shape.part(i).y())};
        return points;
    }
};

struct Engine {
    std::mutex mutex;
    std::string loadedPath;
    LandmarkModel model;
    std::optional<dlib::frontal_face_detector> detector;  // made on first use
};

Engine& TheEngine() {
    static Engine engine;
    return engine;
}

// dlib builds its face detector by decompressing it from a text in its code, which takes
// half a second; its serialized form, kept in the cache folder, is read in milliseconds.
// The copy is named for the dlib release that made it and carries a checksum; one that
// does not read back whole is made again.
dlib::frontal_face_detector FaceDetector(const std::string& cacheFolder) {
    if (cacheFolder.empty()) return dlib::get_frontal_face_detector();
    constexpr char kMagic[8] = {'L', 'X', 'F', 'H', 'O', 'G', '0', '1'};
    const std::string path = cacheFolder + "/face-detector-dlib-" + std::to_string(DLIB_MAJOR_VERSION) + "." +
                             std::to_string(DLIB_MINOR_VERSION) + "." + std::to_string(DLIB_PATCH_VERSION) + ".bin";
    try {
        const std::string file = ReadWholeFile(path);
        uint64_t checksum = 0;
        if (file.size() > 16 && std::memcmp(file.data(), kMagic, 8) == 0) {
            std::memcpy(&checksum, file.data() + 8, 8);
            if (checksum == CopyChecksum(file.data() + 16, file.size() - 16)) {
                std::istringstream in(file.substr(16));
                dlib::frontal_face_detector detector;
                dlib::deserialize(detector, in);
                if (detector.num_detectors() > 0) return detector;
            }
        }
    } catch (const std::exception&) {
        // No copy, or not a whole one: made again below.
    }
    dlib::frontal_face_detector detector = dlib::get_frontal_face_detector();
    try {
        std::ostringstream out;
        dlib::serialize(detector, out);
        const std::string payload = out.str();
        const uint64_t checksum = CopyChecksum(payload.data(), payload.size());
        std::string file(kMagic, 8);
        file.append(reinterpret_cast<const char*>(&checksum), 8);
        file += payload;
        std::error_code ec;
        std::filesystem::create_directories(cacheFolder, ec);
        WriteFileAtomically(path, file);
    } catch (const std::exception&) {
        // A cache folder that cannot be written costs only the speed.
    }
    return detector;
}

}  // namespace

bool FaceEngineBuiltIn() { return true; }

void LoadLandmarkModel(const std::string& modelPath) {
    Engine& engine = TheEngine();
    std::lock_guard<std::mutex> lock(engine.mutex);
    const std::string cache = FaceModelCacheFolder();
    if (!engine.detector) engine.detector = FaceDetector(cache);
    if (engine.model && engine.loadedPath == modelPath) return;
    LandmarkModel model;
    // Through the compact copy in the cache folder; without a cache folder, or for a
    // model whose trees the copy cannot hold, as dlib reads it.
    if (!cache.empty()) model.compact = CompactLandmarkModel::Open(modelPath, cache);
    if (!model.compact) {
        auto predictor = std::make_shared<dlib::shape_predictor>();
        try {
            dlib::deserialize(modelPath) >> *predictor;
        } catch (const std::exception&) {
            throw Error("Не найдена модель лица " + modelPath +
                        " (пакет libdlib-data): автоматическая разметка недоступна");
        }
        if (predictor->num_parts() != 68)
            throw Error("Модель лица " + modelPath + " не подходит: в ней не 68 точек");
        model.predictor = std::move(predictor);
    }
    engine.model = std::move(model);
    engine.loadedPath = modelPath;
}

namespace {

dlib::array2d<unsigned char> ToDlib(const GreyImage& image) {
    dlib::array2d<unsigned char> grey(image.height, image.width);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) grey[y][x] = image.At(x, y);
    return grey;
}

LandmarkModel LoadedModel() {
    Engine& engine = TheEngine();
    std::lock_guard<std::mutex> lock(engine.mutex);
    if (!engine.model) throw Error("Модель лица не загружена");
    return engine.model;
}

}  // namespace

std::array<PointD, 68> FitLandmarks(const GreyImage& image, double left, double top, double right, double bottom) {
    const LandmarkModel model = LoadedModel();
    const dlib::array2d<unsigned char> grey = ToDlib(image);
    const dlib::rectangle box(std::lround(left), std::lround(top), std::lround(right) - 1, std::lround(bottom) - 1);
    return model.Fit(grey, box);
}

std::vector<DetectedFace> DetectFaces(const GreyImage& image) {
    Engine& engine = TheEngine();
    std::vector<DetectedFace> faces;
    if (image.width < 20 || image.height < 20) return faces;
    const dlib::array2d<unsigned char> grey = ToDlib(image);

    std::vector<dlib::rect_detection> found;
    dlib::frontal_face_detector detector;
    LandmarkModel model;
    {
        // The detector keeps scratch state: each caller works on its own copy.
        std::lock_guard<std::mutex> lock(engine.mutex);
        if (!engine.model || !engine.detector) throw Error("Модель лица не загружена");
        detector = *engine.detector;
        model = engine.model;
    }
    detector(grey, found, 0.0);
    std::sort(found.begin(), found.end(),
              [](const dlib::rect_detection& a, const dlib::rect_detection& b) { return a.detection_confidence > b.detection_confidence; });
    for (const dlib::rect_detection& d : found) {
        DetectedFace face;
        face.left = d.rect.left();
        face.top = d.rect.top();
        face.right = d.rect.right() + 1;
        face.bottom = d.rect.bottom() + 1;
        face.score = d.detection_confidence;
        face.landmarks = model.Fit(grey, d.rect);
        faces.push_back(face);
    }
    return faces;
}

void SegmentForeground(const std::vector<uint8_t>& rgb, int width, int height, std::vector<uint8_t>& mask,
                       int iterations) {
    cv::Mat image(height, width, CV_8UC3, const_cast<uint8_t*>(rgb.data()));
    cv::Mat labels(height, width, CV_8UC1, mask.data());
    cv::Mat bgModel, fgModel;
    // The colour models start from a random draw: from the same seed every time, so that a
    // photo is cut alike whatever this thread cut before.
    cv::theRNG().state = 0xffffffff;
    cv::grabCut(image, labels, cv::Rect(), bgModel, fgModel, iterations, cv::GC_INIT_WITH_MASK);
}

}  // namespace lixora::face
