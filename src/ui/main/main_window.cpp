#include "ui/main/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <filesystem>

#include "core/error.h"
#include "core/imaging/rounding.h"
#include "core/storage/path_list.h"
#include "ui/widgets/layered_view.h"
#include "ui/workflow/markup_controller.h"
#include "ui/output/print_controller.h"
#include "ui/output/save_controller.h"
#include "ui/processing/processing_controller.h"
#include "ui/widgets/qt_text.h"
#include "ui/workflow/camera_remote.h"
#include "ui/workflow/format_catalogue_window.h"
#include "ui/workflow/photo_browser.h"

namespace lixora {

namespace {

// BigPan lays out its children itself: the view keeps a fixed size and is centred, the
// warning bar runs along the bottom.
class CentrePanel : public QFrame {
public:
    explicit CentrePanel(QWidget* parent) : QFrame(parent) {}
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QFrame::resizeEvent(event);
        if (onResize) onResize();
    }
};

// Runs `action` on a double click of the watched widget.
class DoubleClickWatch : public QObject {
public:
    DoubleClickWatch(QObject* watched, std::function<void()> action) : QObject(watched), action_(std::move(action)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick) {
            action_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action_;
};

bool FolderExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

}  // namespace

TForm1::TForm1(ProgramFolder folder, QWidget* parent) : QMainWindow(parent), folder_(std::move(folder)) {
    setObjectName("Form1");
    setWindowTitle(Q("Ликсора Профи"));
    QApplication::setApplicationDisplayName(Q("Ликсора"));
    ApplySkin(kStartSkin);

    BuildLayout();
    BuildMenus();
    BuildToolBar();
    Print->ConnectCommands();
    Saver->ConnectCommands();
    new CameraRemote(this);  // "Дистанционное управление" and the camera-folder watch

    PhotoTab->setCurrentIndex(kFormatPage);
    flow_.Reset();
    // An unreadable list starts empty; the file itself is left alone until the next save.
    auto load = [](const std::string& file) {
        try {
            return PathList::Load(file);
        } catch (const Error&) {
            return PathList{};
        }
    };
    RecentPhotos = load(folder_.RecentList());
    RecentReady = load(folder_.ReadyList());
    RecentMaket = load(folder_.MaketList());
    if (screen()) setGeometry(screen()->availableGeometry());
    setWindowState(Qt::WindowMaximized);
}

TForm1::~TForm1() = default;

void TForm1::BuildLayout() {
    auto* central = new QWidget(this);
    central->setObjectName("CentralArea");
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    sSplitter1 = new QSplitter(Qt::Horizontal, central);
    sSplitter1->setObjectName("sSplitter1");
    sSplitter1->setChildrenCollapsible(false);

    // The file browser; its contents come to life with photo opening.
    LeftPan = new QWidget(sSplitter1);
    LeftPan->setObjectName("LeftPan");
    LeftPan->setMinimumWidth(2);
    LeftPan->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* left = new QVBoxLayout(LeftPan);
    left->setContentsMargins(2, 2, 2, 2);
    DSDA = new QComboBox(LeftPan);
    DSDA->setObjectName("DSDA");
    STV = new QTreeView(LeftPan);
    STV->setObjectName("STV");
    auto* folders = new QFileSystemModel(STV);
    folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    folders->setRootPath(QDir::rootPath());
    STV->setModel(folders);
    for (int c = 1; c < folders->columnCount(); ++c) STV->hideColumn(c);
    STV->header()->hide();
    MyPhotos = new QListWidget(LeftPan);
    MyPhotos->setObjectName("MyPhotos");
    MyPhotos->setViewMode(QListView::IconMode);
    MyPhotos->setIconSize(QSize(80, 80));
    auto* buttons = new QHBoxLayout();
    auto* open = new QPushButton(Q("Открыть"), LeftPan);
    open->setObjectName("sSpeedButton24");
    open->setToolTip(Q("Открыть фото"));
    auto* actions = new QPushButton(Q("Действия"), LeftPan);
    actions->setObjectName("sSpeedButton25");
    actions->setToolTip(Q("Действия с файлом"));
    open->setEnabled(false);
    actions->setEnabled(false);
    buttons->addWidget(open);
    buttons->addWidget(actions);
    left->addWidget(DSDA);
    left->addWidget(STV, 1);
    left->addWidget(MyPhotos, 2);
    left->addLayout(buttons);
    new PhotoBrowser(this);  // fills MyPhotos from the folder chosen in STV

    auto* bigPan = new CentrePanel(sSplitter1);
    BigPan = bigPan;
    BigPan->setObjectName("BigPan");
    BigPan->setFrameShape(QFrame::StyledPanel);
    ImgView = new LayeredView(BigPan);
    ImgView->setObjectName("ImgView");
    ImgView->hide();
    MesCrop = new QLabel(BigPan);
    MesCrop->setObjectName("MesCrop");
    MesCrop->setStyleSheet("background:#c62828; color:white; padding:4px; font-weight:bold;");
    MesCrop->hide();
    bigPan->onResize = [this]() {
        MesCrop->setGeometry(0, BigPan->height() - 26, BigPan->width(), 26);
        if (!ImgView->Bitmap().Empty())
            CentreView();
        if (Markup) Markup->ViewMoved();  // the markup handles stay beside their lines
    };

    sSplitter1->addWidget(LeftPan);
    sSplitter1->addWidget(BigPan);
    sSplitter1->setStretchFactor(1, 1);
    connect(sSplitter1, &QSplitter::splitterMoved, this, [this]() {
        // The browser is either collapsed or at least 220 wide: a narrower drag snaps it shut.
        const int width = sSplitter1->sizes().value(0);
        if (width > 2 && width < 220) SetLeftPanelWidth(2);
        if (BrowserItem) BrowserItem->setChecked(LeftPan->width() > 2);
    });
    new DoubleClickWatch(sSplitter1->handle(1), [this]() { SetLeftPanelWidth(2); });  // collapses the browser

    SidePan = new QWidget(central);
    SidePan->setObjectName("SidePan");
    SidePan->setFixedWidth(340);
    auto* side = new QVBoxLayout(SidePan);
    auto* header = new QLabel(Q("Подготовка фото"), SidePan);
    header->setObjectName("SideHeader");
    QFont headerFont = header->font();
    headerFont.setPointSizeF(headerFont.pointSizeF() * 1.4);
    headerFont.setBold(true);
    header->setFont(headerFont);
    PhotoTab = new QTabWidget(SidePan);
    PhotoTab->setObjectName("PhotoTab");
    PhotoTab->addTab(BuildFormatPage(), Q("Формат"));
    Markup = new MarkupController(this);
    PhotoTab->addTab(Markup->Page(), Q("Разметка"));
    Processing = new ProcessingController(this);
    PhotoTab->addTab(Processing->Page(), Q("Обработка"));
    Print = new PrintController(this);
    Saver = new SaveController(this);
    PhotoTab->addTab(Print->Page(), Q("Печать"));
    connect(PhotoTab, &QTabWidget::currentChanged, this, [this]() {
        if (!syncingPages_) ShowStep();
    });
    NextBut = new QPushButton(Q(kCaptionOpenPhoto), SidePan);
    NextBut->setObjectName("NextBut");
    NextBut->setDefault(true);
    NextBut->setMinimumHeight(40);
    connect(NextBut, &QPushButton::clicked, this, &TForm1::NextButClick);
    // The step button is the window's default button: Enter presses it.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, [this]() {
            if (NextBut->isEnabled() && NextBut->isVisible()) NextBut->click();
        });
    side->addWidget(header);
    side->addWidget(PhotoTab, 1);
    side->addWidget(NextBut);

    row->addWidget(sSplitter1, 1);
    row->addWidget(SidePan);
    setCentralWidget(central);

    // Status bar: the photo's path, the format's name, an empty panel, the calibration state.
    const int widths[4] = {500, 120, 50, 150};
    for (int i = 0; i < 4; ++i) {
        Statusa[i] = new QLabel(this);
        Statusa[i]->setObjectName(QString("Statusa%1").arg(i));
        Statusa[i]->setMinimumWidth(widths[i]);
        statusBar()->addWidget(Statusa[i]);
    }
    statusBar()->setObjectName("Statusa");
    Waita = new QProgressBar(this);
    Waita->setObjectName("Waita");
    Waita->setMaximumWidth(200);
    Waita->hide();
    statusBar()->addPermanentWidget(Waita);
    SetLeftPanelWidth(2);
}

QWidget* TForm1::BuildPlaceholderPage(const char* objectName) {
    auto* page = new QWidget();
    page->setObjectName(objectName);
    auto* layout = new QVBoxLayout(page);
    layout->addStretch(1);
    return page;
}

void TForm1::SetLeftPanelWidth(int width) {
    QList<int> sizes = sSplitter1->sizes();
    const int total = std::max({sizes.value(0) + sizes.value(1), sSplitter1->width(), width + 100});
    sSplitter1->setSizes({width, total - width});
    if (BrowserItem) BrowserItem->setChecked(width >= 3);
}

void TForm1::ShowStatus(int panel, const QString& text) { Statusa[panel]->setText(text); }

std::string TForm1::CurrentPhotoPath() const { return S(Statusa[0]->text()); }

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

void TForm1::FormActivate() {
    ReadWindowSettings();
    flow_.Reset();
    UpdateStepTabs();

    // Formats, then the stored choice.
    TypeDoc->blockSignals(true);
    TypeDoc->clear();
    const std::vector<std::string> formats = ListFormatNames(folder_.DocsFolder());
    for (const std::string& name : formats) TypeDoc->addItem(Q(name));
    TypeDoc->setCurrentIndex(settings_.doc >= 0 && settings_.doc < TypeDoc->count() ? settings_.doc : -1);
    TypeDoc->blockSignals(false);
    if (Formos) Formos->setNames(formats);

    SetLeftPanelWidth(settings_.panaWidth);
    const std::string root = FolderExists(settings_.root) ? settings_.root : folder_.DocsFolder();
    const std::string path = FolderExists(settings_.path) ? settings_.path : folder_.ImagesFolder();
    DSDA->clear();
    DSDA->addItem(Q(root));
    if (auto* model = qobject_cast<QFileSystemModel*>(STV->model())) STV->setCurrentIndex(model->index(Q(path)));

    ShowStatus(3, Q(settings_.calibration ? "Калибровка монитора включена" : "Калибровка монитора отключена"));
    LoadFormat();
    Print->LoadPaperCatalogue(settings_.papera);
    // Last, once the pages and panels have their contents and so their smallest sizes.
    RestoreWindowGeometry();
}

void TForm1::ReadWindowSettings() {
    settings_ = LoadProgramSettings(folder_.ConfigFile());
    // The style first: its fonts and margins decide the smallest size the window takes.
    ApplySkin(settings_.skin);
}

void TForm1::RestoreWindowGeometry() {
    if (settings_.window == ProgramSettings::WindowState::Maximized) {
        // Fill the screen first: without a window manager there is nobody to maximise.
        if (screen()) setGeometry(screen()->availableGeometry());
        setWindowState(Qt::WindowMaximized);
    } else {
        setWindowState(Qt::WindowNoState);
        // Pending layout changes (tabs hidden, style applied) first, or the old smallest
        // size would stretch the stored one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (layout()) layout()->activate();
        setGeometry(settings_.left, settings_.top, settings_.width, settings_.height);
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

bool TForm1::FormCloseQuery() {
    const int page = PhotoTab->currentIndex();
    if (page != kProcessingPage && page != kPrintPage) return true;
    const auto answer = QMessageBox::question(this, Q("Ликсора"), Q("Сохранить подготовленную фотографию?"),
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) return false;
    if (answer == QMessageBox::Yes) return SaveResultCommand();
    return true;
}

void TForm1::FormClose() {
    if (isMinimized())
        settings_.window = ProgramSettings::WindowState::Minimized;
    else if (isMaximized())
        settings_.window = ProgramSettings::WindowState::Maximized;
    else {
        settings_.window = ProgramSettings::WindowState::Normal;
        const QRect g = geometry();
        settings_.width = g.width();
        settings_.height = g.height();
        settings_.top = g.top();
        settings_.left = g.left();
    }
    settings_.doc = TypeDoc->currentIndex();
    settings_.papera = Print->SelectedPaper();
    settings_.skin = skin_;
    settings_.panaWidth = LeftPan->width();
    settings_.root = S(DSDA->currentText());
    if (auto* model = qobject_cast<QFileSystemModel*>(STV->model()))
        settings_.path = STV->currentIndex().isValid() ? S(model->filePath(STV->currentIndex())) : settings_.path;
    // Each file on its own: settings that cannot be written do not cost the lists.
    std::string failures;
    auto write = [&failures](const std::function<void()>& save) {
        try {
            save();
        } catch (const Error& e) {
            failures += std::string(failures.empty() ? "" : "\n") + e.what();
        }
    };
    write([this]() { SaveProgramSettings(folder_.ConfigFile(), settings_); });
    write([this]() { RecentPhotos.Save(folder_.RecentList()); });
    write([this]() { RecentReady.Save(folder_.ReadyList()); });
    write([this]() { RecentMaket.Save(folder_.MaketList()); });
    if (!failures.empty()) QMessageBox::warning(this, Q("Ликсора"), Q(failures));
}

// The steps' own work arrives with their windows.
void TForm1::EnterPrintStep() { Print->EnterPrintStep(); }
// Asked on close too: after the save (written or cancelled) the window may close.
bool TForm1::SaveResultCommand() {
    Saver->SaveMenClick();
    return true;
}

}  // namespace lixora
