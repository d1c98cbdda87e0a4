#pragma once
// The eight handles of the correction stage, in the panel's pixels: two beside each
// horizontal line of the markup (eye, head top, chin), left and right of the view, and two
// on the face's centre line, above and below the view. A drag moves a pair by whole pixels
// within HandleMoveAccepted's limits, judged from where the handles stand; the window
// then moves the line by as much.
#include <array>

#include "core/workflow/markup_painters.h"
#include "core/workflow/markup_session.h"

namespace lixora {

// In the order of the widgets SD_eye20, SD_eye10, Upper_02, Upper_001, Botor02, Botor01,
// Centa02, Centa01: each pair's left (or upper) handle first.
enum MarkupHandleIndex { kEyeLeft, kEyeRight, kTopLeft, kTopRight, kChinLeft, kChinRight, kCentreUp, kCentreDown };
constexpr int kMarkupHandleCount = 8;

// The view's place in the panel.
struct ViewPlace {
    int left = 0, top = 0, width = 0, height = 0;
};

struct HandlePoint {
    int x = 0, y = 0;
    bool operator==(const HandlePoint&) const = default;
};

class MarkupHandles {
public:
    static HandleKind KindOf(int index);

    // Beside the lines of `markup` for the view at `view`.
    void Place(const MarkupSession& markup, ViewPlace view);
    HandlePoint At(int index) const { return at_[index]; }

    // Handle `index` dragged by d pixels (across its line: vertically, the centre
    // handles horizontally). Moves its pair and returns true when the move is allowed.
    bool Drag(int index, int d, ViewPlace view);

private:
    std::array<HandlePoint, kMarkupHandleCount> at_{};
};

}  // namespace lixora
