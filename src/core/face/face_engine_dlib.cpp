// The face engines on dlib (HOG frontal face detector, 68-point shape predictor) and
// OpenCV's grabCut. The heavy headers stay in this file.
#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/serialize.h>
#include <opencv2/imgproc.hpp>

#include "core/error.h"
#include "core/face/face_engine.h"

namespace lixora::face {

namespace {

struct Engine {
    std::mutex mutex;
    std::string loadedPath;
    std::shared_ptr<const dlib::shape_predictor> predictor;
    dlib::frontal_face_detector detector = dlib::get_frontal_face_detector();
};

Engine& TheEngine() {
    static Engine engine;
    return engine;
}

}  // namespace

bool FaceEngineBuiltIn() { return true; }

void LoadLandmarkModel(const std::string& modelPath) {
    Engine& engine = TheEngine();
    std::lock_guard<std::mutex> lock(engine.mutex);
    if (engine.predictor && engine.loadedPath == modelPath) return;
    auto predictor = std::make_shared<dlib::shape_predictor>();
    try {
        dlib::deserialize(modelPath) >> *predictor;
    } catch (const std::exception&) {
        throw Error("Не найдена модель лица " + modelPath +
                    " (пакет libdlib-data): автоматическая разметка недоступна");
    }
    if (predictor->num_parts() != 68)
        throw Error("Модель лица " + modelPath + " не подходит: в ней не 68 точек");
    engine.predictor = std::move(predictor);
    engine.loadedPath = modelPath;
}

namespace {

dlib::array2d<unsigned char> ToDlib(const GreyImage& image) {
    dlib::array2d<unsigned char> grey(image.height, image.width);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) grey[y][x] = image.At(x, y);
    return grey;
}

std::shared_ptr<const dlib::shape_predictor> LoadedPredictor() {
    Engine& engine = TheEngine();
    std::lock_guard<std::mutex> lock(engine.mutex);
    if (!engine.predictor) throw Error("Модель лица не загружена");
    return engine.predictor;
}

}  // namespace

std::array<PointD, 68> FitLandmarks(const GreyImage& image, double left, double top, double right, double bottom) {
    const auto predictor = LoadedPredictor();
    const dlib::array2d<unsigned char> grey = ToDlib(image);
    const dlib::rectangle box(std::lround(left), std::lround(top), std::lround(right) - 1, std::lround(bottom) - 1);
    const dlib::full_object_detection shape = (*predictor)(grey, box);
    std::array<PointD, 68> points{};
    for (unsigned long i = 0; i < 68 && i < shape.num_parts(); ++i)
        points[i] = {static_cast<double>(shape.part(i).x()), static_cast<double>(shape.part(i).y())};
    return points;
}

std::vector<DetectedFace> DetectFaces(const GreyImage& image) {
    Engine& engine = TheEngine();
    std::vector<DetectedFace> faces;
    if (image.width < 20 || image.height < 20) return faces;
    const dlib::array2d<unsigned char> grey = ToDlib(image);

    std::vector<dlib::rect_detection> found;
    dlib::frontal_face_detector detector;
    std::shared_ptr<const dlib::shape_predictor> predictor;
    {
        // The detector keeps scratch state: each caller works on its own copy.
        std::lock_guard<std::mutex> lock(engine.mutex);
        if (!engine.predictor) throw Error("Модель лица не загружена");
        detector = engine.detector;
        predictor = engine.predictor;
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
        const dlib::full_object_detection shape = (*predictor)(grey, d.rect);
        for (unsigned long i = 0; i < 68 && i < shape.num_parts(); ++i)
            face.landmarks[i] = {static_cast<double>(shape.part(i).x()), static_cast<double>(shape.part(i).y())};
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
