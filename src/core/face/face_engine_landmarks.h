#pragma once
// The 68-point landmark model read fast: a compact copy of the model's regression trees
// kept in the user's cache folder, memory-mapped and walked here, giving the very points
// dlib's shape_predictor gives (the same cascade, the same feature pixels, the same
// float sums; only the trees are read from the mapped arrays).
//
// Reading dlib's own file takes most of a second, for its portable number encoding; the
// copy is mapped in a millisecond and only the leaves a face reaches are ever read. The
// copy is made the first time a model is read, checked against the model file's size and
// modification time, written through a temporary file and a rename (two processes making
// it at once each rename a whole file); a copy that is stale, cut short or otherwise not
// one is ignored and made again. Everything but the leaves is checked by a checksum and
// every index against its array at opening; the leaves (65 MB) by their size alone, so
// that they are read only where a face leads. Part of the face module: dlib is seen here.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <dlib/image_processing.h>

#include "core/face/face_engine.h"

namespace lixora::face {

// One split of a regression tree: go left when feature `first` exceeds feature `second`
// by more than `threshold`.
struct CompactSplit {
    uint32_t first = 0, second = 0;
    float threshold = 0;
};

// A 64-bit checksum of `size` bytes (FNV-1a), for the cache folder's copies.
uint64_t CopyChecksum(const void* bytes, size_t size);

class CompactLandmarkModel {
public:
    ~CompactLandmarkModel();
    CompactLandmarkModel(const CompactLandmarkModel&) = delete;
    CompactLandmarkModel& operator=(const CompactLandmarkModel&) = delete;

    // The model of `modelPath` through its copy in `cacheFolder`: the copy mapped when it
    // is sound and current, else the model read and the copy written (a folder that
    // cannot be written only costs the speed). Nothing for a model whose trees are not
    // all of one shape (dlib's own predictor serves it). Throws lixora::Error naming the
    // model file when it is missing or not a 68-point model.
    static std::shared_ptr<const CompactLandmarkModel> Open(const std::string& modelPath,
                                                            const std::string& cacheFolder);
    // The copy of `modelPath` that Open maps from `cacheFolder`.
    static std::string CopyPath(const std::string& modelPath, const std::string& cacheFolder);

    // The 68 landmarks of the face in `box` of `image`, as shape_predictor gives them.
    std::array<PointD, 68> Fit(const dlib::array2d<unsigned char>& image, const dlib::rectangle& box) const;

    struct Mapping;  // the copy's bytes

private:
    CompactLandmarkModel() = default;

    std::unique_ptr<Mapping> mapping_;
    // The cascade's small parts, unpacked from the copy at opening.
    dlib::matrix<float, 0, 1> initialShape_;
    std::vector<std::vector<unsigned long>> anchors_;
    std::vector<std::vector<dlib::vector<float, 2>>> deltas_;
    // The trees: per cascade level, per tree, its splits and then its leaves.
    const CompactSplit* splits_ = nullptr;
    const float* leaves_ = nullptr;
    int levels_ = 0, treesPerLevel_ = 0, splitsPerTree_ = 0;
};

}  // namespace lixora::face
