// Undo and redo of strokes: exact pixels back, redo dropped by a new stroke, the bounds
// by count and by bytes, and a history that no longer fits the image.
#include <gtest/gtest.h>

#include <vector>

#include "core/editing/stroke_history.h"

using namespace lixora;

namespace {

// A "stroke": fills `rect` with `color`, recording it as the editor does at release.
void Stroke(StrokeHistory& history, TBitmap32& image, IntRect rect, TColor32 color) {
    const TBitmap32 before = image;
    image.FillRect(rect, color);
    history.Record(before, rect);
}

TBitmap32 Gradient(int width, int height) {
    TBitmap32 b(width, height);
    for (size_t i = 0; i < b.PixelCount(); ++i) b.Bits()[i] = 0xFF000000u | static_cast<TColor32>(i * 2654435761u);
    return b;
}

}  // namespace

TEST(StrokeHistory, UndoAndRedoGiveBackEveryState) {
    StrokeHistory history;
    TBitmap32 image = Gradient(20, 10);
    std::vector<TBitmap32> states = {image};
    const IntRect rects[] = {{2, 2, 8, 6}, {5, 0, 20, 3}, {-4, 7, 3, 40}};
    for (int i = 0; i < 3; ++i) {
        Stroke(history, image, rects[i], 0xFF000000u | (0x111111u * (i + 1)));
        states.push_back(image);
    }
    EXPECT_EQ(history.UndoCount(), 3u);
    EXPECT_EQ(history.Bytes(), (6u * 4 + 15 * 3 + 3 * 3) * 4);  // the changed rectangles only, clipped
    for (int i = 3; i > 0; --i) {
        const IntRect repaint = history.Undo(image);
        EXPECT_EQ(image, states[i - 1]) << i;
        EXPECT_GT(repaint.Width(), 0);
    }
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.Undo(image), IntRect{});
    for (int i = 1; i <= 3; ++i) {
        history.Redo(image);
        EXPECT_EQ(image, states[i]) << i;
    }
    EXPECT_FALSE(history.CanRedo());

    // A new stroke after undoing drops what could be redone.
    history.Undo(image);
    history.Undo(image);
    Stroke(history, image, {0, 0, 1, 1}, 0xFFABCDEFu);
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.UndoCount(), 2u);
    history.Undo(image);
    history.Undo(image);
    EXPECT_EQ(image, states[0]);
}

TEST(StrokeHistory, BoundedByStrokesAndBytesOldestDropped) {
    {
        StrokeHistory history(3, 1 << 20);
        TBitmap32 image = Gradient(8, 8);
        std::vector<TBitmap32> states = {image};
        for (int i = 0; i < 5; ++i) {
            Stroke(history, image, {i, 0, i + 2, 8}, 0xFF000000u + i);
            states.push_back(image);
        }
        EXPECT_EQ(history.UndoCount(), 3u);
        while (history.CanUndo()) history.Undo(image);
        EXPECT_EQ(image, states[2]);  // the two oldest strokes are kept for good
    }
    {
        // 100 bytes: strokes of 4 × 4 = 64 bytes each, one fits.
        StrokeHistory history(50, 100);
        TBitmap32 image = Gradient(10, 10);
        Stroke(history, image, {0, 0, 4, 4}, 1);
        const TBitmap32 afterFirst = image;
        Stroke(history, image, {4, 4, 8, 8}, 2);
        EXPECT_EQ(history.UndoCount(), 1u);
        EXPECT_LE(history.Bytes(), 100u);
        history.Undo(image);
        EXPECT_EQ(image, afterFirst);
        // A stroke larger than the whole bound cannot be kept, and nothing before it either.
        history.Redo(image);
        Stroke(history, image, {0, 0, 10, 10}, 3);
        EXPECT_FALSE(history.CanUndo());
        EXPECT_EQ(history.Bytes(), 0u);
    }
}

TEST(StrokeHistory, EmptyStrokesAndForeignImages) {
    StrokeHistory history;
    TBitmap32 image = Gradient(6, 6);
    history.Record(image, {});
    history.Record(image, {7, 7, 9, 9});  // wholly off the image
    EXPECT_FALSE(history.CanUndo());
    Stroke(history, image, {1, 1, 3, 3}, 5);
    // An image of another size: nothing written, the history emptied.
    TBitmap32 other = Gradient(4, 4);
    const TBitmap32 otherBefore = other;
    EXPECT_EQ(history.Undo(other), IntRect{});
    EXPECT_EQ(other, otherBefore);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
}
