/*
 * Turns dlib's 68-point shape predictor into a flat copy in the cache folder and fits landmarks
 * from that copy. ReadModel parses the model file. CompactBytes lays its arrays into aligned
 * sections behind a Header that records the source's size, its modification time and a checksum.
 * Open maps that copy back, and builds it again whenever the header, the bounds or the checksum do
 * not match. A copy that cannot be written is kept in memory instead, and a model whose trees
 * differ in shape gets no copy at all; Fit then walks the cascade over the mapped arrays, which
 * the model's Mapping keeps alive.
 */
#include "core/face/face_engine_landmarks.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include <dlib/serialize.h>

#include "core/error.h"
#include "core/storage/atomic_file.h"

namespace lixora::face {

namespace {

// A file that does not start with these bytes is no copy and is made again.
constexpr char kMagic[8] = {'L', 'X', 'F', 'A', 'C', 'E', '6', '8'};
// Open rejects a copy of any other format version and builds it again.
constexpr uint32_t kFormatVersion = 1;
constexpr uint32_t kParts = 68;
// The Header's fields come to exactly 64 bytes, as asserted below, so the initial shape starts at
// offset 64.
constexpr size_t kAlign = 64;

// The copy's first bytes. Every section after it starts at a multiple of kAlign.
struct Header {
    char magic[8];
    uint32_t version;
    uint32_t parts;
    uint64_t sourceSize;
    int64_t sourceModified;  // nanoseconds since the epoch
    // Each level holds the same number of trees, and each tree the same number of splits;
    // CompactBytes refuses any model where this does not hold.
    uint32_t levels, treesPerLevel, splitsPerTree, pixelsPerLevel;
    // This must equal both the Layout's size and the mapped file's size, so a truncated copy
    // fails.
    uint64_t fileSize;
    uint64_t checksum;  // of everything but the leaves, this field counted as 0
};
static_assert(sizeof(Header) <= kAlign);

// Rounds up to a multiple of kAlign: 1 gives 64, 64 stays 64, and 545 gives 576.
size_t Aligned(size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }

// Where each section lies in a copy of the given shape.
struct Layout {
    // Byte offsets of the sections in file order: initial shape, anchors, deltas, splits, then
    // leaves. Only the last section, the leaves, is unpadded, so `size` ends exactly at the last
    // leaf.
    size_t initial, anchors, deltas, splits, leaves, size;
    // With 15 levels of 400 pixels: the initial shape's 544 bytes pad to 576, so anchors start at
    // 640; the anchors take 24000 bytes, already a multiple of 64, so deltas start at 24640.
    Layout(uint32_t levels, uint32_t trees, uint32_t splits, uint32_t pixels) {
        const size_t leafCount = static_cast<size_t>(splits) + 1;
        initial = Aligned(sizeof(Header));
        anchors = initial + Aligned(kParts * 2 * sizeof(float));
        deltas = anchors + Aligned(static_cast<size_t>(levels) * pixels * sizeof(uint32_t));
        this->splits = deltas + Aligned(static_cast<size_t>(levels) * pixels * 2 * sizeof(float));
        leaves = this->splits + Aligned(static_cast<size_t>(levels) * trees * splits * sizeof(CompactSplit));
        size = leaves + static_cast<size_t>(levels) * trees * leafCount * kParts * 2 * sizeof(float);
    }
};

// 64-bit FNV-1a. Passing `hash` lets a second call continue where the first one ended, as
// ChecksumBeforeLeaves does.
uint64_t Checksum(const unsigned char* bytes, size_t size, uint64_t hash = 1469598103934665603ull) {
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

// Hashes the header with its checksum field zeroed, then the bytes from the initial shape up to
// the leaves. The stored checksum therefore never feeds its own value, and the leaves are left
// out.
uint64_t ChecksumBeforeLeaves(const unsigned char* file, const Layout& layout) {
    Header header;
    std::memcpy(&header, file, sizeof header);
    header.checksum = 0;
    const uint64_t hash = Checksum(reinterpret_cast<const unsigned char*>(&header), sizeof header);
    return Checksum(file + layout.initial, layout.leaves - layout.initial, hash);
}

// What a copy remembers of its source: if the model file has been replaced or touched since, its
// stamp differs and the copy is rebuilt.
struct ModelFileStamp {
    uint64_t size = 0;
    int64_t modified = 0;
};

// Nothing when stat fails, which Open reports as a missing model. The time is in nanoseconds: 2 s
// and 5 ns give 2000000005.
std::optional<ModelFileStamp> StampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return ModelFileStamp{static_cast<uint64_t>(st.st_size),
                          static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The same text as face_engine_dlib.cpp's messages, so the operator reads one message whichever
// path reads the model.
Error NoModel(const std::string& path) {
    return Error("Не найдена модель лица " + path + " (пакет libdlib-data): автоматическая разметка недоступна");
}

Error NotAModel(const std::string& path) { return Error("Модель лица " + path + " не подходит: в ней не 68 точек"); }

// The model as dlib stores a shape_predictor, read part by part.
struct ModelParts {
    dlib::matrix<float, 0, 1> initialShape;
    std::vector<std::vector<dlib::impl::regression_tree>> forests;
    std::vector<std::vector<unsigned long>> anchors;
    std::vector<std::vector<dlib::vector<float, 2>>> deltas;
};

// Throws NoModel for a file that cannot be opened or parsed. Throws NotAModel for a version other
// than 1, or for an initial shape that is not 68 x, y pairs.
ModelParts ReadModel(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw NoModel(path);
    ModelParts model;
    try {
        int version = 0;
        dlib::deserialize(version, in);
        if (version != 1) throw NotAModel(path);
        dlib::deserialize(model.initialShape, in);
        dlib::deserialize(model.forests, in);
        dlib::deserialize(model.anchors, in);
        dlib::deserialize(model.deltas, in);
    } catch (const Error&) {
        throw;
    } catch (const std::exception&) {  // not dlib's format, or sizes no model has
        throw NoModel(path);
    }
    if (model.initialShape.size() != kParts * 2) throw NotAModel(path);
    return model;
}

// The copy's bytes for `model`, or nothing when its trees are not all of one shape (the
// model is then used through dlib).
std::optional<std::string> CompactBytes(const ModelParts& model, const ModelFileStamp& stamp) {
    const size_t levels = model.forests.size();
    if (levels == 0 || model.anchors.size() != levels || model.deltas.size() != levels) return std::nullopt;
    const size_t trees = model.forests[0].size(), pixels = model.anchors[0].size();
    // The shape is taken from the first tree of the first level; every other tree must match it.
    if (trees == 0 || model.forests[0][0].splits.empty()) return std::nullopt;
    const size_t splits = model.forests[0][0].splits.size();
    for (size_t l = 0; l < levels; ++l) {
        if (model.forests[l].size() != trees || model.anchors[l].size() != pixels || model.deltas[l].size() != pixels)
            return std::nullopt;
        for (const auto& tree : model.forests[l]) {
            // A full tree with n splits has n + 1 leaves, each holding 136 offsets.
            if (tree.splits.size() != splits || tree.leaf_values.size() != splits + 1) return std::nullopt;
            for (const auto& leaf : tree.leaf_values)
                if (leaf.size() != kParts * 2) return std::nullopt;
        }
    }
    const Layout layout(levels, trees, splits, pixels);
    std::string bytes(layout.size, '\0');
    auto put = [&bytes](size_t at, const void* from, size_t size) { std::memcpy(bytes.data() + at, from, size); };
    // x and y are interleaved, as dlib keeps the shape.
    for (uint32_t i = 0; i < kParts * 2; ++i) put(layout.initial + i * sizeof(float), &model.initialShape(i), sizeof(float));
    for (size_t l = 0; l < levels; ++l)
        for (size_t p = 0; p < pixels; ++p) {
            // Narrowed to 32 bits; Open rejects any anchor of 68 or more.
            const uint32_t anchor = static_cast<uint32_t>(model.anchors[l][p]);
            const float delta[2] = {model.deltas[l][p].x(), model.deltas[l][p].y()};
            put(layout.anchors + (l * pixels + p) * sizeof anchor, &anchor, sizeof anchor);
            put(layout.deltas + (l * pixels + p) * sizeof delta, delta, sizeof delta);
        }
    // Written level by level and tree by tree, so tree t of level l sits at index l × trees + t,
    // which is how Fit reads them.
    size_t splitAt = layout.splits, leafAt = layout.leaves;
    for (const auto& level : model.forests)
        for (const auto& tree : level) {
            for (const auto& s : tree.splits) {
                const CompactSplit split{static_cast<uint32_t>(s.idx1), static_cast<uint32_t>(s.idx2), s.thresh};
                put(splitAt, &split, sizeof split);
                splitAt += sizeof split;
            }
            for (const auto& leaf : tree.leaf_values) {
                put(leafAt, &leaf(0), kParts * 2 * sizeof(float));
                leafAt += kParts * 2 * sizeof(float);
            }
        }
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.version = kFormatVersion;
    header.parts = kParts;
    header.sourceSize = stamp.size;
    header.sourceModified = stamp.modified;
    header.levels = static_cast<uint32_t>(levels);
    header.treesPerLevel = static_cast<uint32_t>(trees);
    header.splitsPerTree = static_cast<uint32_t>(splits);
    header.pixelsPerLevel = static_cast<uint32_t>(pixels);
    header.fileSize = layout.size;
    // The header goes in first so the hash sees its fields; the second write adds the checksum.
    put(0, &header, sizeof header);
    header.checksum = ChecksumBeforeLeaves(reinterpret_cast<const unsigned char*>(bytes.data()), layout);
    put(0, &header, sizeof header);
    return bytes;
}

}  // namespace

// The same hash from its usual start value; face_engine_dlib.cpp checks its detector copy with it.
uint64_t CopyChecksum(const void* bytes, size_t size) { return Checksum(static_cast<const unsigned char*>(bytes), size); }

// Either an mmap of the copy or, with `owned` set, a string holding the bytes; the destructor
// unmaps only the mmap. The model keeps this mapping, so splits_ and leaves_ stay valid.
struct CompactLandmarkModel::Mapping {
    const unsigned char* bytes = nullptr;
    size_t size = 0;
    std::string owned;  // the copy in memory when it could not be written and mapped
    ~Mapping() {
        if (bytes && owned.empty()) ::munmap(const_cast<unsigned char*>(bytes), size);
    }
};

CompactLandmarkModel::~CompactLandmarkModel() = default;

// `full` is normalised only lexically, so different spellings of one path share a copy while a
// link to the file gets its own. The name is landmarks- followed by the 16-digit hex hash.
std::string CompactLandmarkModel::CopyPath(const std::string& modelPath, const std::string& cacheFolder) {
    // One copy per model file: its name carries a hash of the model's full path.
    std::error_code ec;
    const std::string full = std::filesystem::absolute(modelPath, ec).lexically_normal().string();
    char name[64];
    std::snprintf(name, sizeof name, "landmarks-%016llx.bin",
                  static_cast<unsigned long long>(Checksum(reinterpret_cast<const unsigned char*>(full.data()), full.size())));
    return cacheFolder + "/" + name;
}

namespace {

// The bytes of the copy at `path` mapped, or nothing when there is no such file.
std::unique_ptr<CompactLandmarkModel::Mapping> MapFile(const std::string& path);

}  // namespace

// Throws when the model file is missing. Returns nullptr when its trees cannot go into a copy, and
// the caller then falls back to dlib's predictor.
std::shared_ptr<const CompactLandmarkModel> CompactLandmarkModel::Open(const std::string& modelPath,
                                                                       const std::string& cacheFolder) {
    const std::optional<ModelFileStamp> stamp = StampOf(modelPath);
    if (!stamp) throw NoModel(modelPath);
    std::shared_ptr<CompactLandmarkModel> model(new CompactLandmarkModel());
    // Checks a mapping and fills `model` from it only once every check has passed. On false, the
    // model is untouched and the mapping is released.
    auto accept = [&](std::unique_ptr<Mapping> mapping) {
        if (!mapping || mapping->size < sizeof(Header)) return false;
        Header header;
        std::memcpy(&header, mapping->bytes, sizeof header);
        // A copy made from another version of the model file fails here, on its size or
        // modification time.
        if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.version != kFormatVersion ||
            header.parts != kParts || header.sourceSize != stamp->size || header.sourceModified != stamp->modified)
            return false;
        // These bounds keep Layout's sizes small. splitsPerTree + 1 must be a power of two, as in
        // a full tree: 15 passes because 16 & 15 is 0, while 14 fails because 15 & 14 is 14.
        if (header.levels == 0 || header.levels > 1000 || header.treesPerLevel == 0 || header.treesPerLevel > 100000 ||
            header.splitsPerTree == 0 || header.splitsPerTree > 4095 || header.pixelsPerLevel == 0 ||
            header.pixelsPerLevel > 100000 || ((header.splitsPerTree + 1) & header.splitsPerTree) != 0)
            return false;
        const Layout layout(header.levels, header.treesPerLevel, header.splitsPerTree, header.pixelsPerLevel);
        // The exact size catches a truncated or extended file before any section is read.
        if (header.fileSize != layout.size || mapping->size != layout.size ||
            header.checksum != ChecksumBeforeLeaves(mapping->bytes, layout))
            return false;
        // Indices that would reach outside the arrays make it no copy either.
        const auto* anchors = reinterpret_cast<const uint32_t*>(mapping->bytes + layout.anchors);
        const size_t pixelCount = static_cast<size_t>(header.levels) * header.pixelsPerLevel;
        // Each anchor names a landmark, 0..67.
        for (size_t i = 0; i < pixelCount; ++i)
            if (anchors[i] >= kParts) return false;
        const auto* splits = reinterpret_cast<const CompactSplit*>(mapping->bytes + layout.splits);
        const size_t splitCount = static_cast<size_t>(header.levels) * header.treesPerLevel * header.splitsPerTree;
        // Each split's two indices must fall within the level's features, since Fit indexes the
        // features with them unchecked.
        for (size_t i = 0; i < splitCount; ++i)
            if (splits[i].first >= header.pixelsPerLevel || splits[i].second >= header.pixelsPerLevel) return false;

        const auto* initial = reinterpret_cast<const float*>(mapping->bytes + layout.initial);
        const auto* deltas = reinterpret_cast<const float*>(mapping->bytes + layout.deltas);
        // The small arrays are copied into dlib types for extract_feature_pixel_values; splits and
        // leaves stay in the mapping.
        model->initialShape_.set_size(kParts * 2);
        for (uint32_t i = 0; i < kParts * 2; ++i) model->initialShape_(i) = initial[i];
        model->anchors_.assign(header.levels, std::vector<unsigned long>(header.pixelsPerLevel));
        model->deltas_.assign(header.levels, std::vector<dlib::vector<float, 2>>(header.pixelsPerLevel));
        for (uint32_t l = 0; l < header.levels; ++l)
            for (uint32_t p = 0; p < header.pixelsPerLevel; ++p) {
                const size_t i = static_cast<size_t>(l) * header.pixelsPerLevel + p;
                model->anchors_[l][p] = anchors[i];
                model->deltas_[l][p] = dlib::vector<float, 2>(deltas[2 * i], deltas[2 * i + 1]);
            }
        model->splits_ = splits;
        model->leaves_ = reinterpret_cast<const float*>(mapping->bytes + layout.leaves);
        model->levels_ = static_cast<int>(header.levels);
        model->treesPerLevel_ = static_cast<int>(header.treesPerLevel);
        model->splitsPerTree_ = static_cast<int>(header.splitsPerTree);
        model->mapping_ = std::move(mapping);
        return true;
    };

    // Without a cache folder there is no copy path, and the model ends up in memory.
    const std::string copy = cacheFolder.empty() ? std::string() : CopyPath(modelPath, cacheFolder);
    if (!copy.empty() && accept(MapFile(copy))) return model;
    // No sound copy: the model read, and the copy made for the next time.
    const std::optional<std::string> bytes = CompactBytes(ReadModel(modelPath), *stamp);
    if (!bytes) return nullptr;
    if (!copy.empty()) {
        try {
            std::error_code ec;
            std::filesystem::create_directories(cacheFolder, ec);
            WriteFileAtomically(copy, *bytes);
            // The written copy is read back through accept; if it does not pass, the bytes in
            // memory are used below.
            if (accept(MapFile(copy))) return model;  // the pages shared with later processes
        } catch (const Error&) {
            // A cache folder that cannot be written costs only the speed.
        }
    }
    // A non-empty `owned` keeps the destructor from calling munmap.
    auto inMemory = std::make_unique<Mapping>();
    inMemory->owned = std::move(*bytes);
    inMemory->bytes = reinterpret_cast<const unsigned char*>(inMemory->owned.data());
    inMemory->size = inMemory->owned.size();
    if (!accept(std::move(inMemory))) return nullptr;
    return model;
}

namespace {

// Maps the whole file read-only and shared; the mapping stays valid after the descriptor is
// closed. Returns nothing for a missing, empty or unmappable file.
std::unique_ptr<CompactLandmarkModel::Mapping> MapFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    std::unique_ptr<CompactLandmarkModel::Mapping> mapping;
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        void* at = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
        if (at != MAP_FAILED) {
            mapping = std::make_unique<CompactLandmarkModel::Mapping>();
            mapping->bytes = static_cast<const unsigned char*>(at);
            mapping->size = static_cast<size_t>(st.st_size);
        }
    }
    ::close(fd);
    return mapping;
}

}  // namespace

// Starts from the initial shape. At each level it samples features at that level's anchors and
// deltas relative to the current shape, and each tree adds the offsets of the leaf its splits lead
// to.
std::array<PointD, 68> CompactLandmarkModel::Fit(const dlib::array2d<unsigned char>& image,
                                                 const dlib::rectangle& box) const {
    // shape_predictor's cascade step for step; the trees walked over the mapped arrays.
    dlib::matrix<float, 0, 1> shape = initialShape_;
    std::vector<float> features;
    const size_t leafCount = static_cast<size_t>(splitsPerTree_) + 1, leafSize = kParts * 2;
    for (int level = 0; level < levels_; ++level) {
        dlib::impl::extract_feature_pixel_values(image, box, shape, initialShape_, anchors_[level], deltas_[level],
                                                 features);
        for (int t = 0; t < treesPerLevel_; ++t) {
            const size_t tree = static_cast<size_t>(level) * treesPerLevel_ + t;
            const CompactSplit* splits = splits_ + tree * splitsPerTree_;
            unsigned long i = 0;
            // The splits are stored as a heap: node i goes to 2i+1 when the difference is above
            // the threshold, and to 2i+2 otherwise. The walk ends at the first index past the
            // splits; with 15 splits it ends at 15..30, which is leaf 0..15.
            while (i < static_cast<unsigned long>(splitsPerTree_)) {
                const CompactSplit& s = splits[i];
                i = features[s.first] - features[s.second] > s.threshold ? 2 * i + 1 : 2 * i + 2;
            }
            const float* leaf = leaves_ + (tree * leafCount + (i - splitsPerTree_)) * leafSize;
            for (size_t k = 0; k < leafSize; ++k) shape(k) += leaf[k];
        }
    }
    // The shape is in coordinates normalised to the box; this transform maps them back into the
    // image's pixels.
    const dlib::point_transform_affine toImage = dlib::impl::unnormalizing_tform(box);
    std::array<PointD, 68> points{};
    for (unsigned long i = 0; i < kParts; ++i) {
        const dlib::point p = toImage(dlib::impl::location(shape, i));
        points[i] = {static_cast<double>(p.x()), static_cast<double>(p.y())};
    }
    return points;
}

}  // namespace lixora::face
