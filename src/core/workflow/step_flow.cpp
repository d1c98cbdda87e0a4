#include "core/workflow/step_flow.h"

namespace lixora {

void StepFlow::Reset() { *this = StepFlow(); }

void StepFlow::UpdateStepTabs(int viewBitmapWidth) {
    tabVisible_[kMarkupPage] = viewBitmapWidth > 100 && formatChosen_;
    tabVisible_[kProcessingPage] = markupDone_ == 1;
    tabVisible_[kPrintPage] = inProcessing_ == 1;
    switch (intakeKind_) {
        case kSourcePhoto:
            tabVisible_[kFormatPage] = true;
            tabVisible_[kMarkupPage] = formatChosen_;
            break;
        case kReadyPhoto:
            tabVisible_[kFormatPage] = tabVisible_[kMarkupPage] = false;
            break;
        case kSavedSheet:
            tabVisible_[kFormatPage] = tabVisible_[kMarkupPage] = tabVisible_[kProcessingPage] = false;
            break;
        default:
            break;
    }
}

void StepFlow::EnterFormat() {
    activePage_ = checkedItem_ = kFormatPage;
    markupDone_ = 0;
    inProcessing_ = 0;
    buttonEnabled_ = true;
    // With no photo open there is nothing to move on to: the button keeps opening one.
    buttonCaption_ = intakeKind_ == kNoPhoto ? kCaptionOpenPhoto : kCaptionNext;
}

StepFlow::MarkupEntry StepFlow::EnterMarkup(bool markupOnCorrectionPage) {
    activePage_ = checkedItem_ = kMarkupPage;
    inProcessing_ = 0;
    buttonCaption_ = kCaptionNext;
    if (markupOnCorrectionPage) return MarkupEntry::RestoreSaved;
    buttonEnabled_ = false;  // until the head-top line is placed
    return MarkupEntry::StartEyes;
}

StepFlow::ProcessingEntry StepFlow::EnterProcessing(int viewLayerCount) {
    activePage_ = checkedItem_ = kProcessingPage;
    inProcessing_ = 1;
    buttonCaption_ = kCaptionNext;
    return viewLayerCount < 3 ? ProcessingEntry::RestoreMarkup : ProcessingEntry::StoreMarkup;
}

void StepFlow::EnterPrint() {
    activePage_ = checkedItem_ = kPrintPage;
    buttonCaption_ = kCaptionSave;
}

StepFlow::NextAction StepFlow::NextButAction() const {
    if (buttonCaption_ == kCaptionOpenPhoto) return NextAction::OpenPhoto;
    if (activePage_ == kPrintPage) return NextAction::Save;
    return NextAction::NextPage;
}

int StepFlow::PhotoLoaded(int kind) {
    intakeKind_ = kind;
    buttonEnabled_ = true;
    switch (kind) {
        case kReadyPhoto:
            activePage_ = kProcessingPage;
            markupDone_ = inProcessing_ = 1;
            buttonCaption_ = kCaptionNext;
            break;
        case kSavedSheet:
            activePage_ = kPrintPage;
            markupDone_ = inProcessing_ = 1;
            buttonCaption_ = kCaptionSave;
            break;
        default:
            activePage_ = kFormatPage;
            markupDone_ = inProcessing_ = 0;
            buttonCaption_ = kCaptionNext;
            break;
    }
    return activePage_;
}

void StepFlow::FrameChecked(bool inside) {
    buttonEnabled_ = inside;
    tabVisible_[kProcessingPage] = inside;
}

}  // namespace lixora
