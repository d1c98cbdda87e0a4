#include "core/workflow/markup_handles.h"

namespace lixora {

HandleKind MarkupHandles::KindOf(int index) {
    switch (index) {
        case kEyeLeft:
        case kEyeRight:
            return HandleKind::Eye;
        case kTopLeft:
        case kTopRight:
            return HandleKind::HeadTop;
        case kChinLeft:
        case kChinRight:
            return HandleKind::Chin;
        default:
            return HandleKind::Centre;
    }
}

void MarkupHandles::Place(const MarkupSession& markup, ViewPlace view) {
    auto placeLine = [&](int left, float layerTop) {
        const HandlePlacement h = PlaceLineHandles(layerTop, view.left, view.top, view.width);
        at_[left] = {h.leftX, h.top};
        at_[left + 1] = {h.rightX, h.top};
    };
    placeLine(kEyeLeft, markup.EyeLayer().top);
    placeLine(kTopLeft, markup.TopLayer().top);
    placeLine(kChinLeft, markup.ChinLayer().top);
    const int centreLeft = PlaceCentreHandles(markup.ChinLayer().left, view.left);
    at_[kCentreUp] = {centreLeft, view.top - kHandleSize};
    at_[kCentreDown] = {centreLeft, view.top + view.height};
}

bool MarkupHandles::Drag(int index, int d, ViewPlace view) {
    const HandleKind kind = KindOf(index);
    const HandleState state{at_[kEyeLeft].y, at_[kTopLeft].y, at_[kChinLeft].y, view.left,
                            view.top,        view.width,      view.height};
    const int pair = index - index % 2;
    const bool across = kind == HandleKind::Centre;  // the centre line moves sideways
    const int p = (across ? at_[pair].x : at_[pair].y) + d;
    if (d == 0 || !HandleMoveAccepted(kind, p, state)) return false;
    for (int i : {pair, pair + 1}) (across ? at_[i].x : at_[i].y) += d;
    return true;
}

}  // namespace lixora
