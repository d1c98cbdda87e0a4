#include "core/workflow/crop_stream.h"

#include <algorithm>
#include <stdexcept>

#include "core/imaging/resample.h"

namespace lixora {

TurnReads ReadsOfTurn(const RegionTurn& turn, int pictureWidth, int pictureHeight) {
    const IntRect live = turn.Live();
    TurnReads reads;
    reads.needs.resize(static_cast<size_t>(std::max(0, live.Height())));
    reads.part = {pictureWidth, pictureHeight, 0, 0};
    for (size_t i = 0; i < reads.needs.size(); ++i) {
        const IntRect need = turn.SourceRows(live.top + static_cast<int>(i));
        reads.needs[i] = need;
        if (need.top >= need.bottom) continue;
        reads.part = {std::min(reads.part.left, need.left), std::min(reads.part.top, need.top),
                      std::max(reads.part.right, need.right), std::max(reads.part.bottom, need.bottom)};
    }
    return reads;
}

RingPlan PlanRing(const std::vector<IntRect>& needs, int firstRow, int endRow) {
    const size_t count = needs.size();
    RingPlan plan;
    plan.lowestFrom.assign(count + 1, endRow);
    for (size_t i = count; i-- > 0;)
        plan.lowestFrom[i] =
            needs[i].top < needs[i].bottom ? std::min(plan.lowestFrom[i + 1], needs[i].top) : plan.lowestFrom[i + 1];
    int highest = firstRow;
    for (size_t i = 0; i < count; ++i) {
        if (needs[i].top < needs[i].bottom) highest = std::max(highest, needs[i].bottom);
        plan.depth = std::max(plan.depth, highest - std::min(plan.lowestFrom[i], highest));
    }
    plan.lastRow = highest;
    return plan;
}

RowRing::RowRing(int width, int pictureHeight, int firstRow, int depth, Decode decode)
    : ring_(width, depth),
      rowAt_(static_cast<size_t>(pictureHeight), nullptr),
      decode_(std::move(decode)),
      firstRow_(firstRow),
      depth_(depth),
      decoded_(firstRow),
      published_(firstRow),
      lowestNeeded_(firstRow) {}

RowRing::~RowRing() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

// Decodes rows from decoded_ up to `end` (exclusive), 16 at most at a time; on the thread,
// no further than the ring allows past the lowest row still needed.
void RowRing::DecodeTo(int end) {
    while (decoded_ < end) {
        int n = std::min(end - decoded_, 16);
        if (threaded_) {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] { return stop_ || decoded_ < lowestNeeded_ + depth_; });
            if (stop_) return;
            n = std::min(n, lowestNeeded_ + depth_ - decoded_);
        }
        targets_.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) targets_[i] = Slot(decoded_ + i);
        decode_(targets_.data(), n);
        for (int i = 0; i < n; ++i) rowAt_[static_cast<size_t>(decoded_ + i)] = targets_[i];
        decoded_ += n;
        if (threaded_) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                published_ = decoded_;
            }
            changed_.notify_all();
        }
    }
}

void RowRing::StartThread(int endRow, int lowestNeeded) {
    threaded_ = true;
    lowestNeeded_ = lowestNeeded;
    thread_ = std::thread([this, endRow] {
        try {
            DecodeTo(endRow);
        } catch (...) {
            std::lock_guard<std::mutex> lock(mutex_);
            failure_ = std::current_exception();
        }
        changed_.notify_all();
    });
}

void RowRing::RowsThrough(int end, int lowest) {
    // More rows than the ring holds would be overwritten before they are read, or, on the
    // thread, never decoded while the reader waits for them.
    if (end - std::min(lowest, end) > depth_) throw std::logic_error("the row ring is too shallow for the rows asked");
    if (!threaded_) {
        DecodeTo(end);
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    if (lowest != lowestNeeded_) {
        lowestNeeded_ = lowest;
        changed_.notify_all();
    }
    changed_.wait(lock, [&] { return published_ >= end || failure_; });
    if (failure_) std::rethrow_exception(failure_);
}

void RowRing::Join() {
    if (thread_.joinable()) thread_.join();
}

TBitmap32 ScaleRowsAsMade(int width, int height, int outWidth, int outHeight,
                          const std::function<void(int row, TColor32* out)>& makeRow) {
    TBitmap32 result(outWidth, outHeight);
    if (outWidth == width && outHeight == height) {
        for (int k = 0; k < height; ++k) makeRow(k, result.Row(k));
        return result;
    }
    // The rows the resampler is still averaging, in a ring of their own.
    const DraftRowScaler scaler(width, height, outWidth, outHeight);
    int heldRows = 1;
    for (int y = 0; y < outHeight; ++y) heldRows = std::max(heldRows, scaler.EndSourceRow(y) - scaler.FirstSourceRow(y));
    TBitmap32 held(width, heldRows);
    std::vector<const TColor32*> rowAt(static_cast<size_t>(height), nullptr);
    DraftRowScaler::Line line;
    int made = 0;
    for (int y = 0; y < outHeight; ++y) {
        for (; made < scaler.EndSourceRow(y); ++made) {
            TColor32* slot = held.Row(made % heldRows);
            makeRow(made, slot);
            rowAt[static_cast<size_t>(made)] = slot;
        }
        scaler.Row(y, rowAt.data(), line, result.Row(y));
    }
    return result;
}

}  // namespace lixora
