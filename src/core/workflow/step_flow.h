#pragma once
// The four steps of preparing a document photo ("Формат", "Разметка", "Обработка",
// "Печать") as a state machine: which step tabs are open, which menu items are enabled,
// what the step button says and does. The main window shows this state and carries out
// the work each transition asks for.
#include <array>
#include <string>

namespace lixora {

enum StepPage { kFormatPage = 0, kMarkupPage = 1, kProcessingPage = 2, kPrintPage = 3 };

// How the current photo was opened.
enum IntakeKindValue { kNoPhoto = 0, kSourcePhoto = 1, kReadyPhoto = 2, kSavedSheet = 3 };

inline const std::string kCaptionOpenPhoto = "Открыть фото";
inline const std::string kCaptionNext = "Далее";
inline const std::string kCaptionSave = "Сохранить";

// The markup tab opens for a shown picture at least this wide.
constexpr int kSmallestMarkableWidth = 101;

class StepFlow {
public:
    // What the step button does when pressed.
    enum class NextAction { OpenPhoto, Save, NextPage };
    // How the markup step starts: afresh, or by restoring the saved markup when the
    // operator comes back from processing or printing.
    enum class MarkupEntry { StartEyes, RestoreSaved };
    // How the processing step starts: the markup is still shown, just completed (store
    // it), or the operator comes back from printing (re-create it from the saved markup).
    enum class ProcessingEntry { StoreMarkup, RestoreMarkup };

    int IntakeKind() const { return intakeKind_; }
    int MarkupDone() const { return markupDone_; }
    int InProcessing() const { return inProcessing_; }
    int ActivePage() const { return activePage_; }
    bool TabVisible(int page) const { return tabVisible_[page]; }
    bool MenuEnabled(int page) const { return tabVisible_[page]; }
    // The radio item of the "Фотография" menu that is checked.
    int CheckedMenuItem() const { return checkedItem_; }
    // "Открыть фото" while no photo is open, "Сохранить" on "Печать", "Далее" otherwise.
    const std::string& ButtonCaption() const;
    // On "Формат" with a photo but no format chosen the button cannot move on.
    bool ButtonEnabled() const {
        return buttonEnabled_ && !(activePage_ == kFormatPage && intakeKind_ == kSourcePhoto && !formatChosen_);
    }
    bool FormatChosen() const { return formatChosen_; }

    // Start of the program: no photo, page "Формат".
    void Reset();

    // Tabs and menu items from the current state. `shownPictureWidth` is the width of the
    // picture shown: the markup tab needs one wider than kSmallestMarkableWidth − 1 pixels.
    void UpdateStepTabs(int shownPictureWidth);

    // Entering each page (the page-change handler). Each sets the flags and the step
    // button; the caller then does the page's work and calls UpdateStepTabs.
    void EnterFormat();
    MarkupEntry EnterMarkup(bool markupOnCorrectionPage);
    ProcessingEntry EnterProcessing(bool markupShown);
    void EnterPrint();

    NextAction StepButtonAction() const;
    // The page "Далее" moves to.
    int NextPage() const { return activePage_ + 1; }

    // A photo was opened as `kind`; returns the page the window stands on.
    int PhotoLoaded(int kind);
    // The head-top line was placed: the markup is complete.
    void MarkupCompleted() { markupDone_ = 1; }
    // The crop frame was drawn: inside the photo it opens "Обработка", outside it closes it.
    void FrameChecked(bool inside);
    // With no format chosen the markup step stays closed.
    void SetFormatChosen(bool chosen) { formatChosen_ = chosen; }
    void SetActivePage(int page) { activePage_ = page; }

private:
    int intakeKind_ = kNoPhoto;
    int markupDone_ = 0;
    int inProcessing_ = 0;
    int activePage_ = kFormatPage;
    int checkedItem_ = kFormatPage;
    std::array<bool, 4> tabVisible_{true, false, false, false};
    bool buttonEnabled_ = true;
    bool formatChosen_ = true;
};

}  // namespace lixora
