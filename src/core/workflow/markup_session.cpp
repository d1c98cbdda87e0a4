#include "core/workflow/markup_session.h"

namespace lixora {

void MarkupSession::Start(const TBitmap32& sourcePreview, int magnifierWidth, int magnifierHeight) {
    StartOnSize(sourcePreview.Width(), sourcePreview.Height(), magnifierWidth, magnifierHeight);
    preview_ = sourcePreview;
}

void MarkupSession::StartOnSize(int width, int height, int magnifierWidth, int magnifierHeight) {
    preview_.Clear();
    width_ = width;
    height_ = height;
    stage_ = MarkupStage::FirstEye;
    eye_ = {100, 100, static_cast<float>(magnifierWidth), static_cast<float>(magnifierHeight)};
    chin_ = top_ = FloatRect{};
    eyeAngle_ = manAng_ = 0;
    markerUnderPointer_ = false;
}

void MarkupSession::Restore(const TBitmap32& markedPreview, const SavedMarkup& saved, float manAng) {
    RestoreOnSize(markedPreview.Width(), markedPreview.Height(), saved, manAng);
    preview_ = markedPreview;
}

void MarkupSession::RestoreOnSize(int width, int height, const SavedMarkup& saved, float manAng) {
    preview_.Clear();
    width_ = width;
    height_ = height;
    eye_ = saved.eye;
    chin_ = saved.chin;
    top_ = saved.top;
    manAng_ = eyeAngle_ = manAng;
    stage_ = MarkupStage::Correction;
    markerUnderPointer_ = true;
}

void MarkupSession::PointerMoved(int x, int y) {
    markerUnderPointer_ = true;
    switch (stage_) {
        case MarkupStage::FirstEye:
            eye_ = MarkerAt(x, y);
            break;
        case MarkupStage::SecondEye:
        case MarkupStage::Chin:
            chin_ = MarkerAt(x, y);
            break;
        case MarkupStage::HeadTop:
            top_ = MarkerAt(x, y);
            break;
        case MarkupStage::Correction:
            break;
    }
}

MarkupSession::Click MarkupSession::Clicked(int x, int y) {
    PointerMoved(x, y);
    switch (stage_) {
        case MarkupStage::FirstEye:
            firstEyeX_ = x;
            // The second eye's marker starts under the pointer and follows it from here
            // on, so the link between the eyes starts at the first eye.
            stage_ = MarkupStage::SecondEye;
            PointerMoved(x, y);
            return Click::Taken;
        case MarkupStage::SecondEye: {
            if (!SecondEyeClickTaken(x, firstEyeX_)) return Click::Ignored;
            // The two pupils are a pair whatever the order of the clicks: the one on the
            // left of the picture is the first eye, so either order levels the eyes.
            const bool rightToLeft = chin_.left < eye_.left;
            const FloatRect& first = rightToLeft ? chin_ : eye_;
            const FloatRect& second = rightToLeft ? eye_ : chin_;
            const std::optional<Levelling> level = preview_.Empty() ? LevelEyesOnSize(width_, height_, first, second)
                                                                    : LevelEyes(preview_, first, second);
            if (!level) return Click::Ignored;
            secondEyeY_ = y;
            eyeAngle_ = level->eyeAngle;
            manAng_ = level->manAng;
            eye_ = level->eyeLine;
            chin_ = level->chinLine;
            stage_ = MarkupStage::Chin;
            return Click::Taken;
        }
        case MarkupStage::Chin:
            if (!ChinClickTaken(y, secondEyeY_)) return Click::Ignored;
            chinY_ = y;
            top_ = eye_.Moved(0, -100);
            stage_ = MarkupStage::HeadTop;
            return Click::Taken;
        case MarkupStage::HeadTop:
            if (!TopClickTaken(y, chinY_)) return Click::Ignored;
            stage_ = MarkupStage::Correction;
            return Click::Taken;
        case MarkupStage::Correction:
            return Click::Ignored;
    }
    return Click::Ignored;
}

void MarkupSession::MoveLine(HandleKind kind, float d) {
    switch (kind) {
        case HandleKind::Eye:
            eye_ = eye_.Moved(0, d);
            break;
        case HandleKind::HeadTop:
            top_ = top_.Moved(0, d);
            break;
        case HandleKind::Chin:
            chin_ = chin_.Moved(0, d);
            break;
        case HandleKind::Centre:
            chin_ = chin_.Moved(d, 0);
            break;
    }
}

}  // namespace lixora
