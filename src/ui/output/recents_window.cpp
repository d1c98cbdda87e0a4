/*
 * Runs the recent-files dialog. ShowTab clears the last choice, fills the thumbnail strip of the
 * chosen tab and runs the dialog modally, and OpenSelected records the selected path with the
 * tab's kind before accepting. FillStrip asks the loader for a thumbnail of each listed path that
 * is still a file, and the loader's ready signal places each one into the strip. TabList maps the
 * current tab to one of the three lists held by reference, so ClearList empties the caller's own
 * list.
 */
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
// A tab's caption, and the intake kind that OpenSelected reports for a file chosen on it. The
// order of kTabs must match the indexes TabList switches on: 1 is ready photos, 2 is layouts,
// anything else is recent photos.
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
    tabs_ = new QTabBar(this);
    tabs_->setObjectName("Tabos");
    for (const TabInfo& tab : kTabs) tabs_->addTab(Q(tab.caption));
    thumbnails_ = new ThumbnailStrip(QSize(kThumbWidth, kThumbHeight), false, this);
    thumbnails_->setObjectName("RecentPhoto");
    auto* buttons = new QHBoxLayout();
    openButton_ = new QPushButton(Q("Открыть файл"), this);
    openButton_->setObjectName("Button1");
    openButton_->setDefault(true);
    clearButton_ = new QPushButton(Q("Очистить список"), this);
    clearButton_->setObjectName("Button3");
    closeButton_ = new QPushButton(Q("Закрыть"), this);
    closeButton_->setObjectName("Button2");
    buttons->addWidget(openButton_);
    buttons->addWidget(clearButton_);
    buttons->addStretch(1);
    buttons->addWidget(closeButton_);
    layout->addWidget(tabs_);
    layout->addWidget(thumbnails_, 1);
    layout->addLayout(buttons);

    connect(tabs_, &QTabBar::currentChanged, this, &RecentsWindow::FillStrip);
    connect(loader_, &ThumbnailLoader::ready, thumbnails_, &ThumbnailStrip::PlaceThumbnail);
    connect(loader_, &ThumbnailLoader::finished, this, &RecentsWindow::thumbnailsFinished);
    connect(thumbnails_, &QListWidget::itemDoubleClicked, this, &RecentsWindow::OpenSelected);
    connect(thumbnails_, &QListWidget::itemSelectionChanged, this, &RecentsWindow::UpdateButtons);
    connect(thumbnails_, &QListWidget::currentItemChanged, this, &RecentsWindow::UpdateButtons);
    connect(openButton_, &QPushButton::clicked, this, &RecentsWindow::OpenSelected);
    connect(clearButton_, &QPushButton::clicked, this, &RecentsWindow::ClearList);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
}

int RecentsWindow::ShowTab(int tab) {
    chosenPath_.clear();
    chosenKind_ = 0;
    // Out-of-range tabs are clamped, so 5 shows the layouts tab and -1 shows the recent photos.
    const int index = std::clamp(tab, 0, 2);
    // currentChanged, which calls FillStrip, is only emitted when the index actually changes, so
    // reopening on the same tab fills the strip directly.
    if (tabs_->currentIndex() == index)
        FillStrip();  // a showing fills the strip afresh: files may have come or gone
    else
        tabs_->setCurrentIndex(index);
    // The choice is made inside exec: OpenSelected sets chosenPath_ and chosenKind_ and then
    // accepts.
    const int result = exec();
    loader_->Restart();  // nothing more is needed once the window is closed
    return result;
}

int RecentsWindow::PendingThumbnails() const { return loader_->Pending(); }

int RecentsWindow::CurrentTab() const { return tabs_->currentIndex(); }

void RecentsWindow::ChooseTab(int tab) { tabs_->setCurrentIndex(std::clamp(tab, 0, 2)); }

QStringList RecentsWindow::ThumbnailCaptions() const {
    QStringList names;
    for (int i = 0; i < thumbnails_->count(); ++i) names << thumbnails_->item(i)->text();
    return names;
}

void RecentsWindow::SelectThumbnail(int row) {
    // Rows outside the strip are ignored.
    if (row < 0 || row >= thumbnails_->count()) return;
    thumbnails_->item(row)->setSelected(true);
    // Selecting the item and making it current fires the same signals a click does, so
    // UpdateButtons runs as well.
    thumbnails_->setCurrentRow(row);
}

PathList& RecentsWindow::TabList() {
    switch (tabs_->currentIndex()) {
        case 1: return lists_.ready;
        case 2: return lists_.maket;
        default: return lists_.photos;
    }
}

void RecentsWindow::FillStrip() {
    loader_->Restart();
    thumbnails_->clear();
    const std::vector<std::string>& paths = TabList().entries;
    int requested = 0;
    // Each request carries the file's position in the list. After a skipped file, that position no
    // longer matches the number of requests made so far.
    for (size_t i = 0; i < paths.size(); ++i) {
        // Missing files are skipped here but stay in the list.
        const QString path = Q(paths[i]);
        if (!QFileInfo(path).isFile()) continue;
        loader_->Request(path, int(i));
        ++requested;
    }
    UpdateButtons();
    // Nothing was requested, so the finished signal is emitted here directly and listeners hear of
    // an empty tab too.
    if (requested == 0) emit thumbnailsFinished();
}

void RecentsWindow::UpdateButtons() {
    // Opening needs a selected path. Clearing only needs a non-empty list, even when all its files
    // are gone and the strip is empty.
    openButton_->setEnabled(!thumbnails_->SelectedPath().isEmpty());
    clearButton_->setEnabled(!TabList().entries.empty());
}

void RecentsWindow::OpenSelected() {
    const QString path = thumbnails_->SelectedPath();
    if (path.isEmpty()) return;
    chosenPath_ = S(path);
    // The kind comes from the tab shown when opening, clamped just as ShowTab clamps it.
    chosenKind_ = kTabs[std::clamp(tabs_->currentIndex(), 0, 2)].kind;
    accept();
}

void RecentsWindow::ClearList() {
    const auto answer = QMessageBox::question(this, Q("Ликсора"), Q("Вы уверены, что хотите очистить список недавних файлов?"),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // Any answer other than Yes leaves the list untouched.
    if (answer != QMessageBox::Yes) return;
    // The loader is restarted before the strip is cleared, as FillStrip does.
    loader_->Restart();
    thumbnails_->clear();
    TabList().entries.clear();
    UpdateButtons();
}

}  // namespace lixora
