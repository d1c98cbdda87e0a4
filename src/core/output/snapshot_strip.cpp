#include "core/output/snapshot_strip.h"

#include <algorithm>

namespace lixora {

SnapshotStrip::AddResult SnapshotStrip::Add(const TBitmap32& picture) {
    if (picture.Empty()) return AddResult::Empty;
    const size_t size = picture.PixelCount() * 3;
    if (size > kMaxBytes - bytes_) return AddResult::Full;
    Shot shot;
    shot.width = picture.Width();
    shot.height = picture.Height();
    shot.rgb.resize(size);
    uint8_t* out = shot.rgb.data();
    const TColor32* in = picture.Bits();
    for (size_t i = 0, n = picture.PixelCount(); i < n; ++i, out += 3) {
        out[0] = static_cast<uint8_t>(in[i] >> 16);
        out[1] = static_cast<uint8_t>(in[i] >> 8);
        out[2] = static_cast<uint8_t>(in[i]);
    }
    shots_.push_back(std::move(shot));
    bytes_ += size;
    return AddResult::Added;
}

bool SnapshotStrip::StartFor(const std::string& photoPath) {
    if (photoPath == photo_) return false;
    photo_ = photoPath;
    const bool emptied = !shots_.empty();
    Clear();
    return emptied;
}

SnapshotStrip::AddResult SnapshotStrip::Add(const TBitmap32& picture, const std::string& photoPath) {
    if (picture.Empty()) return AddResult::Empty;
    StartFor(photoPath);
    return Add(picture);
}

TBitmap32 SnapshotStrip::Picture(int index) const {
    const Shot& shot = shots_.at(index);
    TBitmap32 picture(shot.width, shot.height);
    const uint8_t* in = shot.rgb.data();
    TColor32* out = picture.Bits();
    for (size_t i = 0, n = picture.PixelCount(); i < n; ++i, in += 3)
        out[i] = 0xFF000000u | (TColor32{in[0]} << 16) | (TColor32{in[1]} << 8) | in[2];
    return picture;
}

void SnapshotStrip::Remove(std::vector<int> indices) {
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
        if (*it < 0 || *it >= Count()) continue;
        bytes_ -= shots_[*it].rgb.size();
        shots_.erase(shots_.begin() + *it);
    }
}

}  // namespace lixora
