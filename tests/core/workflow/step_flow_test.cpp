#include <gtest/gtest.h>

#include "core/workflow/step_flow.h"

using namespace lixora;

namespace {
std::string Tabs(const StepFlow& f) {
    std::string s;
    for (int p = 0; p < 4; ++p) s += f.TabVisible(p) ? "1" : "0";
    return s;
}
}  // namespace

// Walks the road of one photo through the state table and checks each state's open
// tabs and step button.
TEST(StepFlow, RoadOfOnePhoto) {
    StepFlow f;
    f.UpdateStepTabs(0);
    EXPECT_EQ(Tabs(f), "1000");  // no photo
    EXPECT_EQ(f.ButtonCaption(), "Открыть фото");
    EXPECT_EQ(f.StepButtonAction(), StepFlow::NextAction::OpenPhoto);

    EXPECT_EQ(f.PhotoLoaded(kSourcePhoto), kFormatPage);
    f.UpdateStepTabs(600);
    EXPECT_EQ(Tabs(f), "1100");
    EXPECT_EQ(f.ButtonCaption(), "Далее");
    EXPECT_EQ(f.StepButtonAction(), StepFlow::NextAction::NextPage);
    EXPECT_EQ(f.NextPage(), kMarkupPage);

    EXPECT_EQ(f.EnterMarkup(false), StepFlow::MarkupEntry::StartEyes);
    f.UpdateStepTabs(600);
    EXPECT_FALSE(f.ButtonEnabled());  // until the head-top line is placed
    EXPECT_EQ(Tabs(f), "1100");

    f.MarkupCompleted();
    f.FrameChecked(false);  // frame leaves the photo
    EXPECT_FALSE(f.ButtonEnabled());
    EXPECT_FALSE(f.MenuEnabled(kProcessingPage));
    f.FrameChecked(true);
    EXPECT_TRUE(f.ButtonEnabled());
    EXPECT_EQ(Tabs(f), "1110");

    EXPECT_EQ(f.EnterProcessing(true), StepFlow::ProcessingEntry::StoreMarkup);
    f.UpdateStepTabs(414);
    EXPECT_EQ(Tabs(f), "1111");
    EXPECT_EQ(f.CheckedMenuItem(), kProcessingPage);

    f.EnterPrint();
    f.UpdateStepTabs(414);
    EXPECT_EQ(f.ButtonCaption(), "Сохранить");
    EXPECT_EQ(f.StepButtonAction(), StepFlow::NextAction::Save);

    // Back from printing to processing re-creates the markers; back to markup keeps the
    // markup and closes printing; back to format discards it all.
    EXPECT_EQ(f.EnterProcessing(false), StepFlow::ProcessingEntry::RestoreMarkup);
    EXPECT_EQ(f.EnterMarkup(true), StepFlow::MarkupEntry::RestoreSaved);
    f.UpdateStepTabs(600);
    EXPECT_EQ(Tabs(f), "1110");
    EXPECT_TRUE(f.ButtonEnabled());
    f.EnterFormat();
    f.UpdateStepTabs(600);
    EXPECT_EQ(Tabs(f), "1100");
    EXPECT_EQ(f.MarkupDone(), 0);
}

TEST(StepFlow, ReadyPhotoAndSavedSheet) {
    const struct { int kind; int page; const char* tabs; const char* caption; } cases[] = {
        {kReadyPhoto, kProcessingPage, "0011", "Далее"},
        {kSavedSheet, kPrintPage, "0001", "Сохранить"},
    };
    for (auto c : cases) {
        StepFlow f;
        EXPECT_EQ(f.PhotoLoaded(c.kind), c.page);
        f.UpdateStepTabs(2482);
        EXPECT_EQ(Tabs(f), c.tabs) << c.kind;
        EXPECT_EQ(f.ButtonCaption(), c.caption);
        for (int p = 0; p < 4; ++p) EXPECT_EQ(f.MenuEnabled(p), f.TabVisible(p));
    }
}

TEST(StepFlow, NarrowPictureOrNoFormatKeepsMarkupClosed) {
    StepFlow f;
    f.UpdateStepTabs(100);
    EXPECT_FALSE(f.TabVisible(kMarkupPage));
    f.UpdateStepTabs(101);
    EXPECT_TRUE(f.TabVisible(kMarkupPage));
    f.PhotoLoaded(kSourcePhoto);
    f.SetFormatChosen(false);
    f.UpdateStepTabs(600);
    EXPECT_FALSE(f.TabVisible(kMarkupPage));
}

// "Формат" chosen again from the menu before any photo is open: the button still opens a
// photo; after a photo it reads "Далее" as usual.
TEST(StepFlow, FormatStepWithoutPhotoKeepsOpeningOne) {
    StepFlow f;
    f.EnterFormat();
    f.UpdateStepTabs(0);
    EXPECT_EQ(f.ButtonCaption(), "Открыть фото");
    EXPECT_EQ(f.StepButtonAction(), StepFlow::NextAction::OpenPhoto);
    EXPECT_TRUE(f.ButtonEnabled());
    EXPECT_EQ(Tabs(f), "1000");

    f.PhotoLoaded(kSourcePhoto);
    f.EnterFormat();
    EXPECT_EQ(f.ButtonCaption(), "Далее");
    EXPECT_EQ(f.StepButtonAction(), StepFlow::NextAction::NextPage);
}

// Without a chosen format the step button of "Формат" cannot lead into the markup; with
// no photo it still opens one; choosing a format opens the way again.
TEST(StepFlow, NoFormatChosenStopsTheStepButtonOnFormat) {
    StepFlow f;
    f.SetFormatChosen(false);
    f.UpdateStepTabs(0);
    EXPECT_TRUE(f.ButtonEnabled());  // "Открыть фото"
    f.PhotoLoaded(kSourcePhoto);
    f.UpdateStepTabs(600);
    EXPECT_FALSE(f.ButtonEnabled());
    EXPECT_FALSE(f.MenuEnabled(kMarkupPage));
    f.SetFormatChosen(true);
    f.UpdateStepTabs(600);
    EXPECT_TRUE(f.ButtonEnabled());
    EXPECT_TRUE(f.MenuEnabled(kMarkupPage));
}
