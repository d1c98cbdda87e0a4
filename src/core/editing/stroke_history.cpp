#include "core/editing/stroke_history.h"

#include <algorithm>
#include <utility>

#include "core/imaging/pixel_ops.h"

namespace lixora {

StrokeHistory::StrokeHistory(size_t maxStrokes, size_t maxBytes)
    : maxStrokes_(std::max<size_t>(maxStrokes, 1)), maxBytes_(maxBytes) {}

void StrokeHistory::Clear() {
    undo_.clear();
    redo_.clear();
    bytes_ = 0;
}

void StrokeHistory::Record(const TBitmap32& before, IntRect changed) {
    changed = {std::max(changed.left, 0), std::max(changed.top, 0), std::min(changed.right, before.Width()),
               std::min(changed.bottom, before.Height())};
    if (changed.Width() <= 0 || changed.Height() <= 0) return;
    for (const Entry& e : redo_) bytes_ -= e.Bytes();
    redo_.clear();

    const size_t entryBytes = static_cast<size_t>(changed.Width()) * changed.Height() * sizeof(TColor32);
    if (entryBytes > maxBytes_) {
        Clear();
        return;
    }
    while (!undo_.empty() && (undo_.size() >= maxStrokes_ || bytes_ + entryBytes > maxBytes_)) {
        bytes_ -= undo_.front().Bytes();
        undo_.pop_front();
    }
    undo_.push_back({changed, before.Width(), before.Height(), CopyRect(before, changed)});
    bytes_ += entryBytes;
}

IntRect StrokeHistory::Swap(std::deque<Entry>& from, std::deque<Entry>& to, TBitmap32& image) {
    if (from.empty()) return {};
    Entry entry = std::move(from.back());
    from.pop_back();
    if (entry.imageWidth != image.Width() || entry.imageHeight != image.Height()) {
        Clear();
        return {};
    }
    const IntRect r = entry.rect;
    for (int y = r.top; y < r.bottom; ++y) {
        TColor32* photo = image.Row(y) + r.left;
        TColor32* kept = entry.pixels.Row(y - r.top);
        for (int x = 0; x < r.Width(); ++x) std::swap(photo[x], kept[x]);
    }
    to.push_back(std::move(entry));
    return r;
}

IntRect StrokeHistory::Undo(TBitmap32& image) { return Swap(undo_, redo_, image); }

IntRect StrokeHistory::Redo(TBitmap32& image) { return Swap(redo_, undo_, image); }

}  // namespace lixora
