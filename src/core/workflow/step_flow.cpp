/*
 * Tracks which step page is active and visible and what the step button says and does, from the
 * intake kind and two flags: markup done and in processing. PhotoLoaded and the Enter methods set
 * the active page and flags. UpdateStepTabs then derives tab visibility from them, with the intake
 * kind overriding the general rules.
 */
#include "core/workflow/step_flow.h"

namespace lixora {

// Assigning a default-constructed object returns every member to its initializer.
void StepFlow::Reset() { *this = StepFlow(); }

const std::string& StepFlow::ButtonCaption() const {
    if (intakeKind_ == kNoPhoto) return kCaptionOpenPhoto;
    return activePage_ == kPrintPage ? kCaptionSave : kCaptionNext;
}

void StepFlow::UpdateStepTabs(int shownPictureWidth) {
    // These general rules come first and the switch overrides them: for a source photo, a format
    // chosen shows the markup tab even below the smallest markable width.
    tabVisible_[kMarkupPage] = shownPictureWidth >= kSmallestMarkableWidth && formatChosen_;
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
            // A saved sheet keeps only the print tab, shown because PhotoLoaded set inProcessing_
            // to 1.
            tabVisible_[kFormatPage] = tabVisible_[kMarkupPage] = tabVisible_[kProcessingPage] = false;
            break;
        default:
            break;
    }
}

void StepFlow::EnterFormat() {
    activePage_ = checkedItem_ = kFormatPage;
    // Clearing both flags hides the processing and print tabs at the next UpdateStepTabs.
    markupDone_ = 0;
    inProcessing_ = 0;
    buttonEnabled_ = true;  // with no photo open it keeps opening one
}

StepFlow::MarkupEntry StepFlow::EnterMarkup(bool markupOnCorrectionPage) {
    activePage_ = checkedItem_ = kMarkupPage;
    inProcessing_ = 0;
    // Restoring saved markup leaves buttonEnabled_ as it was.
    if (markupOnCorrectionPage) return MarkupEntry::RestoreSaved;
    buttonEnabled_ = false;  // until the head-top line is placed
    return MarkupEntry::StartEyes;
}

StepFlow::ProcessingEntry StepFlow::EnterProcessing(bool markupShown) {
    activePage_ = checkedItem_ = kProcessingPage;
    inProcessing_ = 1;
    return markupShown ? ProcessingEntry::StoreMarkup : ProcessingEntry::RestoreMarkup;
}

void StepFlow::EnterPrint() {
    // No flag changes, so tab visibility stays as processing left it.
    activePage_ = checkedItem_ = kPrintPage;
}

StepFlow::NextAction StepFlow::StepButtonAction() const {
    if (intakeKind_ == kNoPhoto) return NextAction::OpenPhoto;
    if (activePage_ == kPrintPage) return NextAction::Save;
    return NextAction::NextPage;
}

// Returns the page to show; e.g. kSavedSheet goes to kPrintPage with both flags at 1.
int StepFlow::PhotoLoaded(int kind) {
    intakeKind_ = kind;
    buttonEnabled_ = true;
    switch (kind) {
        case kReadyPhoto:
            activePage_ = kProcessingPage;
            markupDone_ = inProcessing_ = 1;
            break;
        case kSavedSheet:
            activePage_ = kPrintPage;
            markupDone_ = inProcessing_ = 1;
            break;
        default:
            activePage_ = kFormatPage;
            markupDone_ = inProcessing_ = 0;
            break;
    }
    return activePage_;
}

void StepFlow::FrameChecked(bool inside) {
    buttonEnabled_ = inside;
    // Sets the processing tab directly; the next UpdateStepTabs recomputes it from markupDone_.
    tabVisible_[kProcessingPage] = inside;
}

}  // namespace lixora
