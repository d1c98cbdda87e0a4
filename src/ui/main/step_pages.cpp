// Moving between the four steps.
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

#include "ui/main/main_window.h"
#include "ui/workflow/markup_controller.h"
#include "ui/widgets/layered_view.h"
#include "ui/widgets/qt_text.h"

namespace lixora {

void TForm1::ShowStep() {
    MesCrop->hide();
    const int page = PhotoTab->currentIndex();
    switch (page) {
        case kFormatPage:
            flow_.EnterFormat();
            ImgView->ClearLayers();
            ImgView->ClearMouseHandlers();
            ImgView->setCursor(Qt::ArrowCursor);
            ImgView->SetScale(1.0);
            Markup->RemoveMarkup();
            Markup->MesTab->setCurrentIndex(0);
            ImgView->SetBitmap(SourcePreview);
            if (!SourcePreview.Empty()) ShowViewUnscaled();
            break;
        case kMarkupPage:
            ImgView->setCursor(Qt::CrossCursor);
            StartMarkupStep(flow_.EnterMarkup(Markup->OnCorrectionPage()));
            break;
        case kProcessingPage:
            EnterProcessingStep(flow_.EnterProcessing(ImgView->LayerCount()));
            break;
        case kPrintPage:
            PrintPhoto = ImgView->Bitmap();
            flow_.EnterPrint();
            EnterPrintStep();
            break;
        default:
            break;
    }
    StepItems[flow_.CheckedMenuItem()]->setChecked(true);
    UpdateStepTabs();
}

void TForm1::NextButClick() {
    switch (flow_.NextButAction()) {
        case StepFlow::NextAction::OpenPhoto:
            OpenPhotoCommand();
            break;
        case StepFlow::NextAction::Save:
            SaveResultCommand();
            break;
        case StepFlow::NextAction::NextPage:
            if (flow_.NextPage() < PhotoTab->count()) N8Click(flow_.NextPage());
            break;
    }
}

void TForm1::N8Click(int page) {
    syncingPages_ = true;
    PhotoTab->setTabVisible(page, true);
    PhotoTab->setCurrentIndex(page);
    syncingPages_ = false;
    ShowStep();
}

void TForm1::UpdateStepTabs() {
    flow_.UpdateStepTabs(ImgView->Bitmap().Width());
    syncingPages_ = true;
    const int active = PhotoTab->currentIndex();
    for (int page = 0; page < 4; ++page) {
        PhotoTab->setTabVisible(page, flow_.TabVisible(page) || page == active);
        StepItems[page]->setEnabled(flow_.MenuEnabled(page));
    }
    syncingPages_ = false;
    NextBut->setText(Q(flow_.ButtonCaption()));
    NextBut->setEnabled(flow_.ButtonEnabled());
}

}  // namespace lixora
