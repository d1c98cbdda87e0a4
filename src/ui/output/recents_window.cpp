#include "ui/output/recents_window.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/workflow/step_flow.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/thumbnail_strip.h"

namespace lixora {

namespace {
struct TabInfo {
    const char* caption;
    int kind;
};
constexpr TabInfo kTabs[3] = {{"Недавние файлы", kSourcePhoto}, {"Готовые фото", kReadyPhoto},
                              {"Макеты для печати", kSavedSheet}};
}  // namespace

RecentsWindow::RecentsWindow(RecentLists& lists, QWidget* parent)
    : QDialog(parent), lists_(lists), loader_(new ThumbnailLoader(QSize(kThumbWidth, kThumbHeight), true, this)) {
    setObjectName("Recents");
    setWindowTitle(Q("Недавние файлы"));
    resize(760, 520);
    auto* layout = new QVBoxLayout(this);
    Tabos = new QTabBar(this);
    Tabos->setObjectName("Tabos");
    for (const TabInfo& tab : kTabs) Tabos->addTab(Q(tab.caption));
    RecentPhoto = new ThumbnailStrip(QSize(kThumbWidth, kThumbHeight), false, this);
    RecentPhoto->setObjectName("RecentPhoto");
    auto* buttons = new QHBoxLayout();
    Button1 = new QPushButton(Q("Открыть файл"), this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    Button3 = new QPushButton(Q("Очистить список"), this);
    Button3->setObjectName("Button3");
    Button2 = new QPushButton(Q("Закрыть"), this);
    Button2->setObjectName("Button2");
    buttons->addWidget(Button1);
    buttons->addWidget(Button3);
    buttons->addStretch(1);
    buttons->addWidget(Button2);
    layout->addWidget(Tabos);
    layout->addWidget(RecentPhoto, 1);
    layout->addLayout(buttons);

    connect(Tabos, &QTabBar::currentChanged, this, &RecentsWindow::TabosChange);
    connect(loader_, &ThumbnailLoader::ready, RecentPhoto, &ThumbnailStrip::PlaceThumbnail);
    connect(loader_, &ThumbnailLoader::finished, this, &RecentsWindow::thumbnailsFinished);
    connect(RecentPhoto, &QListWidget::itemDoubleClicked, this, &RecentsWindow::Button1Click);
    connect(RecentPhoto, &QListWidget::itemSelectionChanged, this, &RecentsWindow::UpdateButtons);
    connect(RecentPhoto, &QListWidget::currentItemChanged, this, &RecentsWindow::UpdateButtons);
    connect(Button1, &QPushButton::clicked, this, &RecentsWindow::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &RecentsWindow::Button3Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

int RecentsWindow::ShowTab(int tab) {
    chosenPath_.clear();
    chosenKind_ = 0;
    const int index = std::clamp(tab, 0, 2);
    if (Tabos->currentIndex() == index)
        TabosChange();  // a showing fills the strip afresh: files may have come or gone
    else
        Tabos->setCurrentIndex(index);
    const int result = exec();
    loader_->Restart();  // nothing more is needed once the window is closed
    return result;
}

int RecentsWindow::PendingThumbnails() const { return loader_->Pending(); }

PathList& RecentsWindow::TabList() {
    switch (Tabos->currentIndex()) {
        case 1: return lists_.ready;
        case 2: return lists_.maket;
        default: return lists_.photos;
    }
}

void RecentsWindow::TabosChange() {
    loader_->Restart();
    RecentPhoto->clear();
    const std::vector<std::string>& paths = TabList().entries;
    int requested = 0;
    for (size_t i = 0; i < paths.size(); ++i) {
        // Missing files are skipped here but stay in the list.
        const QString path = Q(paths[i]);
        if (!QFileInfo(path).isFile()) continue;
        loader_->Request(path, int(i));
        ++requested;
    }
    UpdateButtons();
    if (requested == 0) emit thumbnailsFinished();
}

void RecentsWindow::UpdateButtons() {
    Button1->setEnabled(!RecentPhoto->SelectedPath().isEmpty());
    Button3->setEnabled(!TabList().entries.empty());
}

void RecentsWindow::Button1Click() {
    const QString path = RecentPhoto->SelectedPath();
    if (path.isEmpty()) return;
    chosenPath_ = S(path);
    chosenKind_ = kTabs[std::clamp(Tabos->currentIndex(), 0, 2)].kind;
    accept();
}

void RecentsWindow::Button3Click() {
    const auto answer = QMessageBox::question(this, Q("Ликсора"), Q("Вы уверены, что хотите очистить список недавних файлов?"),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) return;
    loader_->Restart();
    RecentPhoto->clear();
    TabList().entries.clear();
    UpdateButtons();
}

}  // namespace lixora
