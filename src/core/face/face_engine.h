#pragma once
// The face finder's engines, behind plain types so that only their own .cpp files see
// the libraries that do the work: the frontal face detector with its 68 landmarks, and
// the segmentation of the head against the background. The face finder (face_finder.h)
// is their one user.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lixora::face {

// A grey picture, 8 bits, rows top to bottom without padding.
struct GreyImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

struct PointD {
    double x = 0, y = 0;
};

struct DetectedFace {
    double left = 0, top = 0, right = 0, bottom = 0;  // the detector's box
    double score = 0;                                 // the detector's confidence (0 is its threshold)
    std::array<PointD, 68> landmarks{};               // the 68 points, in the picture's pixels
};

// Whether this build has the engines at all.
bool FaceEngineBuiltIn();

// Loads the landmark model from `modelPath` once per process (later calls with the same
// path return at once; thread-safe). Throws lixora::Error naming the file when it is
// missing or unreadable, or when the build has no engine.
void LoadLandmarkModel(const std::string& modelPath);

// Every frontal face of `image` with its landmarks, the most confident first.
// LoadLandmarkModel must have succeeded.
std::vector<DetectedFace> DetectFaces(const GreyImage& image);

// The 68 landmarks of the face in the box (left, top, right, bottom) of `image`.
std::array<PointD, 68> FitLandmarks(const GreyImage& image, double left, double top, double right, double bottom);

// Labels of the segmentation's starting mask, and its result.
enum SegmentLabel : uint8_t { kBackground = 0, kForeground = 1, kProbablyBackground = 2, kProbablyForeground = 3 };

// Splits a colour picture (8-bit R, G, B triplets, width × height) into foreground and
// background from a starting mask of SegmentLabel values; on return the mask holds the
// result (kForeground or kProbablyForeground for the foreground).
void SegmentForeground(const std::vector<uint8_t>& rgb, int width, int height, std::vector<uint8_t>& mask,
                       int iterations);

}  // namespace lixora::face
