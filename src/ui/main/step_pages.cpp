// Moving between the four steps.
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include "ui/main/main_window.h"
#include "ui/output/print_controller.h"
#include "ui/widgets/centre_panel.h"
#include "ui/widgets/layered_view.h"
#include "ui/widgets/qt_text.h"
#include "ui/workflow/markup_controller.h"

namespace lixora {

// Works from the tab that is already current, so the page must be selected first, as ShowStep
// does; then it checks the menu item the flow names and refreshes the tabs.
void MainWindow::EnterChosenStep() {
    centrePanel_->HideWarning();
    LayeredView* view = centrePanel_->View();
    switch (stepTabs_->currentIndex()) {
        // The mouse handlers are cleared and the scale reset to 1 before the session enters the
        // format step; with an empty shown picture nothing is redrawn.
        case kFormatPage:
            view->ClearMouseHandlers();
            view->setCursor(Qt::ArrowCursor);
            view->SetScale(1.0);
            markup_->ResetPages();
            session_.EnterFormat();
            if (!session_.Shown().Empty()) centrePanel_->ShowUnscaled();
            break;
        case kMarkupPage:
            markup_->EnterMarkupStep();
            break;
        case kProcessingPage:
            EnterProcessingStep();
            break;
        // The session enters printing before the markers are removed and the print page is set up.
        case kPrintPage:
            session_.EnterPrint();
            markup_->RemoveMarkup();
            print_->EnterPrintStep();
            break;
        default:
            break;
    }
    // stepItems_ has four entries, so the flow's checked item must be 0 to 3.
    stepItems_[session_.Flow().CheckedMenuItem()]->setChecked(true);
    UpdateStepTabs();
}

void MainWindow::GoToNextStep() {
    const StepFlow& flow = session_.Flow();
    switch (flow.StepButtonAction()) {
        case StepFlow::NextAction::OpenPhoto:
            ChooseAndOpenPhoto();
            break;
        case StepFlow::NextAction::Save:
            SaveResultCommand();
            break;
        case StepFlow::NextAction::NextPage:
            // A next page past the last tab, such as 4 with four tabs, does nothing.
            if (flow.NextPage() < stepTabs_->count()) ShowStep(flow.NextPage());
            break;
    }
}

void MainWindow::ShowStep(int page) {
    SelectPage(page);
    EnterChosenStep();
}

void MainWindow::UpdateStepTabs() {
    StepFlow& flow = session_.Flow();
    // The flow is recomputed from the shown picture's width before any tab or item reads it.
    flow.UpdateStepTabs(session_.Shown().Width());
    syncingPages_ = true;
    const int active = stepTabs_->currentIndex();
    for (int page = 0; page < 4; ++page) {
        // The active tab stays visible even when the flow hides it, so the page in use never
        // vanishes from the tab bar.
        stepTabs_->setTabVisible(page, flow.TabVisible(page) || page == active);
        stepItems_[page]->setEnabled(flow.MenuEnabled(page));
    }
    syncingPages_ = false;
    stepButton_->setText(Q(flow.ButtonCaption()));
    stepButton_->setEnabled(flow.ButtonEnabled());
}

}  // namespace lixora
