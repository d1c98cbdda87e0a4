#pragma once
// Undo and redo of brush strokes in the retouch editor. Each finished stroke keeps only
// the rectangle it changed, as it was before the stroke; undoing swaps that rectangle
// with the photo's current pixels, so the same entry then holds what redo puts back.
// The history is bounded by a number of strokes and by the bytes its rectangles take;
// the oldest strokes are dropped first.
#include <cstddef>
#include <deque>

#include "core/imaging/bitmap32.h"

namespace lixora {

class StrokeHistory {
public:
    static constexpr size_t kDefaultMaxStrokes = 50;
    static constexpr size_t kDefaultMaxBytes = 200u * 1024 * 1024;

    explicit StrokeHistory(size_t maxStrokes = kDefaultMaxStrokes, size_t maxBytes = kDefaultMaxBytes);

    // A finished stroke on an image: `before` is the image as the stroke found it (the
    // same size as the image), `changed` the pixels the stroke may have changed. Clears
    // what could be redone. An empty rectangle records nothing; a stroke whose rectangle
    // alone exceeds the byte bound cannot be kept, and the history is emptied, since
    // older strokes could no longer be undone in order.
    void Record(const TBitmap32& before, IntRect changed);

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    size_t UndoCount() const { return undo_.size(); }
    size_t RedoCount() const { return redo_.size(); }
    size_t Bytes() const { return bytes_; }

    // Takes back the last stroke on `image`; returns the rectangle to repaint (empty when
    // there is nothing to undo). An image of another size than the strokes were made on
    // empties the history instead of writing anywhere.
    IntRect Undo(TBitmap32& image);
    // Puts the last undone stroke back; the same rules.
    IntRect Redo(TBitmap32& image);

    void Clear();

private:
    struct Entry {
        IntRect rect;
        int imageWidth = 0, imageHeight = 0;
        TBitmap32 pixels;  // the other state of `rect`: before the stroke while undoable
        size_t Bytes() const { return pixels.PixelCount() * sizeof(TColor32); }
    };
    IntRect Swap(std::deque<Entry>& from, std::deque<Entry>& to, TBitmap32& image);

    size_t maxStrokes_;
    size_t maxBytes_;
    size_t bytes_ = 0;
    std::deque<Entry> undo_;  // oldest first
    std::deque<Entry> redo_;  // most recently undone last
};

}  // namespace lixora
