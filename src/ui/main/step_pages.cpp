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

void MainWindow::ShowStep() {
    BigPan->HideWarning();
    LayeredView* view = BigPan->View();
    switch (PhotoTab->currentIndex()) {
        case kFormatPage:
            view->ClearMouseHandlers();
            view->setCursor(Qt::ArrowCursor);
            view->SetScale(1.0);
            markup_->ResetPages();
            session_.EnterFormat();
            if (!session_.Shown().Empty()) BigPan->ShowUnscaled();
            break;
        case kMarkupPage:
            markup_->EnterMarkupStep();
            break;
        case kProcessingPage:
            EnterProcessingStep();
            break;
        case kPrintPage:
            session_.EnterPrint();
            markup_->RemoveMarkup();
            print_->EnterPrintStep();
            break;
        default:
            break;
    }
    StepItems[session_.Flow().CheckedMenuItem()]->setChecked(true);
    UpdateStepTabs();
}

void MainWindow::NextButClick() {
    const StepFlow& flow = session_.Flow();
    switch (flow.StepButtonAction()) {
        case StepFlow::NextAction::OpenPhoto:
            N6Click();
            break;
        case StepFlow::NextAction::Save:
            SaveResultCommand();
            break;
        case StepFlow::NextAction::NextPage:
            if (flow.NextPage() < PhotoTab->count()) N8Click(flow.NextPage());
            break;
    }
}

void MainWindow::N8Click(int page) {
    SelectPage(page);
    ShowStep();
}

void MainWindow::UpdateStepTabs() {
    StepFlow& flow = session_.Flow();
    flow.UpdateStepTabs(session_.Shown().Width());
    syncingPages_ = true;
    const int active = PhotoTab->currentIndex();
    for (int page = 0; page < 4; ++page) {
        PhotoTab->setTabVisible(page, flow.TabVisible(page) || page == active);
        StepItems[page]->setEnabled(flow.MenuEnabled(page));
    }
    syncingPages_ = false;
    NextBut->setText(Q(flow.ButtonCaption()));
    NextBut->setEnabled(flow.ButtonEnabled());
}

}  // namespace lixora
