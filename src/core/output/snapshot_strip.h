#pragma once
// The comparison window's snapshots: 24-bit copies of the shown picture, in the order
// they were taken, kept for the run and never stored. Their memory is bounded: a
// snapshot that would take the strip over kMaxBytes is refused, nothing older is
// dropped behind the operator's back. The snapshots are all of one photo: a snapshot of
// another photo starts a new strip, so that no other client's picture can be brought back
// into the current photo's work.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/imaging/bitmap32.h"

namespace lixora {

class SnapshotStrip {
public:
    // 256 MiB of pixels: about 400 processed photos of a 35 × 45 format, or three
    // 24-megapixel pictures.
    static constexpr size_t kMaxBytes = size_t{256} << 20;

    enum class AddResult { Added, Empty, Full };
    // Appends a 24-bit copy of `picture` (alpha dropped). Empty pictures and pictures
    // that would not fit into kMaxBytes are not added.
    AddResult Add(const TBitmap32& picture);
    // The same for a snapshot of the photo at `photoPath`: when the strip holds snapshots
    // of another photo, they are dropped first (StartFor).
    AddResult Add(const TBitmap32& picture, const std::string& photoPath);
    // Makes the strip the one of `photoPath`: emptied when it was another photo's.
    // Returns whether it was emptied.
    bool StartFor(const std::string& photoPath);
    // The photo the snapshots are of.
    const std::string& Photo() const { return photo_; }

    int Count() const { return static_cast<int>(shots_.size()); }
    int Width(int index) const { return shots_.at(index).width; }
    int Height(int index) const { return shots_.at(index).height; }
    // The snapshot `index` back at 32 bits, every pixel opaque.
    TBitmap32 Picture(int index) const;
    // Removes the snapshots at `indices` (any order; out-of-range ones are ignored).
    void Remove(std::vector<int> indices);
    void Clear() { shots_.clear(); bytes_ = 0; }
    // Pixel bytes held now.
    size_t Bytes() const { return bytes_; }

private:
    struct Shot {
        int width = 0, height = 0;
        std::vector<uint8_t> rgb;  // width × height × 3, rows top to bottom
    };
    std::vector<Shot> shots_;
    std::string photo_;
    size_t bytes_ = 0;
};

}  // namespace lixora
