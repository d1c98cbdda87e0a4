#include "ui/main/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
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
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <filesystem>

#include "core/error.h"
#include "core/output/journal.h"
#include "ui/output/batch_dialog.h"
#include "ui/output/external_editor_dialog.h"
#include "ui/output/print_controller.h"
#include "ui/output/save_controller.h"
#include "ui/output/web_export_controller.h"
#include "ui/processing/processing_controller.h"
#include "ui/widgets/centre_panel.h"
#include "ui/widgets/layered_view.h"
#include "ui/widgets/qt_text.h"
#include "ui/workflow/camera_remote_dialog.h"
#include "ui/workflow/format_catalogue_window.h"
#include "ui/workflow/format_page.h"
#include "ui/workflow/markup_controller.h"
#include "ui/workflow/photo_browser.h"
#include "ui/workflow/photo_check_panel.h"

namespace lixora {

namespace {

// A step's page with the photo check below it.
QWidget* WithPhotoCheck(QWidget* page, QWidget* check) {
    auto* box = new QWidget();
    box->setObjectName(page->objectName() + "WithCheck");
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(page, 1);
    column->addWidget(check);
    return box;
}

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

MainWindow::MainWindow(ProgramFolder folder, QWidget* parent)
    : QMainWindow(parent), folder_(std::move(folder)), session_(folder_) {
    setObjectName("Form1");
    setWindowTitle(Q("Ликсора Профи"));
    // The application's title; not a display name, which Qt would add to every window's title.
    QApplication::setApplicationName(Q("Ликсора"));
    ApplySkin(kStartSkin);

    BuildLayout();
    BuildMenus();
    BuildToolBar();
    ConnectPages();
    SettleToolBarButtons();
    setAcceptDrops(true);

    stepTabs_->setCurrentIndex(kFormatPage);
    session_.Flow().Reset();
    lists_ = RecentLists::Load(folder_);
    if (screen()) setGeometry(screen()->availableGeometry());
    setWindowState(Qt::WindowMaximized);
}

MainWindow::~MainWindow() {
    // The view shows the session's picture: it lets go of it before the session goes.
    centrePanel_->View()->ShowPicture(nullptr);
}

void MainWindow::BuildLayout() {
    auto* central = new QWidget(this);
    central->setObjectName("CentralArea");
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    browserSplitter_ = new QSplitter(Qt::Horizontal, central);
    browserSplitter_->setObjectName("sSplitter1");
    browserSplitter_->setChildrenCollapsible(false);

    // The file browser.
    browserPanel_ = new QWidget(browserSplitter_);
    browserPanel_->setObjectName("LeftPan");
    browserPanel_->setMinimumWidth(2);
    browserPanel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    browser_ = new PhotoBrowser(browserPanel_);

    // The main view shows the session's picture.
    centrePanel_ = new CentrePanel(browserSplitter_);
    centrePanel_->View()->ShowPicture(&session_.Shown());
    session_.OnShownChanged([this]() { centrePanel_->View()->BitmapChanged(); });

    browserSplitter_->addWidget(browserPanel_);
    browserSplitter_->addWidget(centrePanel_);
    browserSplitter_->setStretchFactor(1, 1);
    connect(browserSplitter_, &QSplitter::splitterMoved, this, [this]() {
        // The browser is either collapsed or at least 220 wide: a narrower drag snaps it shut.
        const int width = browserSplitter_->sizes().value(0);
        if (width > 2 && width < 220) SetBrowserWidth(2);
        if (browserItem_) browserItem_->setChecked(browserPanel_->width() > 2);
    });
    new DoubleClickWatch(browserSplitter_->handle(1), [this]() { SetBrowserWidth(2); });  // collapses the browser

    stepPanel_ = new QWidget(central);
    stepPanel_->setObjectName("SidePan");
    stepPanel_->setFixedWidth(340);
    auto* side = new QVBoxLayout(stepPanel_);
    auto* header = new QLabel(Q("Подготовка фото"), stepPanel_);
    header->setObjectName("SideHeader");
    QFont headerFont = header->font();
    headerFont.setPointSizeF(headerFont.pointSizeF() * 1.4);
    headerFont.setBold(true);
    header->setFont(headerFont);
    stepTabs_ = new QTabWidget(stepPanel_);
    stepTabs_->setObjectName("PhotoTab");
    formats_ = new FormatPage(session_, this);
    stepTabs_->addTab(formats_->Page(), Q("Формат"));
    markup_ = new MarkupController(session_, centrePanel_, this);
    checkPanel_ = new PhotoCheckPanel(session_, this);
    stepTabs_->addTab(WithPhotoCheck(markup_->Page(), checkPanel_->MarkupView()), Q("Разметка"));
    processing_ = new ProcessingController(session_, this);
    stepTabs_->addTab(WithPhotoCheck(processing_->Page(), checkPanel_->ProcessingView()), Q("Обработка"));
    print_ = new PrintController(session_, centrePanel_, this);
    stepTabs_->addTab(print_->Page(), Q("Печать"));
    saver_ = new SaveController(session_, lists_, this);
    webExport_ = new WebExportController(session_, this);
    connect(stepTabs_, &QTabWidget::currentChanged, this, [this]() {
        if (!syncingPages_) EnterChosenStep();
    });
    stepButton_ = new QPushButton(Q(kCaptionOpenPhoto), stepPanel_);
    stepButton_->setObjectName("NextBut");
    stepButton_->setDefault(true);
    stepButton_->setMinimumHeight(40);
    connect(stepButton_, &QPushButton::clicked, this, &MainWindow::GoToNextStep);
    // The step button is the window's default button: Enter presses it.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, [this]() {
            if (stepButton_->isEnabled() && stepButton_->isVisible()) stepButton_->click();
        });
    side->addWidget(header);
    side->addWidget(stepTabs_, 1);
    side->addWidget(stepButton_);

    row->addWidget(browserSplitter_, 1);
    row->addWidget(stepPanel_);
    setCentralWidget(central);

    // Status bar: the photo's path, the format's name, the photo check's verdict, the calibration state.
    const int widths[4] = {500, 120, 50, 150};
    for (int i = 0; i < 4; ++i) {
        statusPanels_[i] = new QLabel(this);
        statusPanels_[i]->setObjectName(QString("Statusa%1").arg(i));
        statusPanels_[i]->setMinimumWidth(widths[i]);
        statusBar()->addWidget(statusPanels_[i]);
    }
    statusBar()->setObjectName("Statusa");
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName("Waita");
    progressBar_->setMaximumWidth(200);
    progressBar_->hide();
    statusBar()->addPermanentWidget(progressBar_);
    SetBrowserWidth(2);
}

void MainWindow::ConnectPages() {
    connect(formats_, &FormatPage::formatChosen, this, [this](const QString& name) {
        ShowStatus(kFormatStatus, name);
        UpdateStepTabs();
    });
    connect(formats_, &FormatPage::paperRequirementChanged, print_, &PrintController::ShowPaperRequirement);
    connect(markup_, &MarkupController::frameChanged, this, &MainWindow::ShowFrameState);
    connect(markup_, &MarkupController::frameChanged, checkPanel_, &PhotoCheckPanel::FrameChanged);
    connect(checkPanel_, &PhotoCheckPanel::verdictChanged, this, [this](const QString& verdict) { ShowStatus(kCheckStatus, verdict); });
    connect(browser_, &PhotoBrowser::openRequested, this, [this](const QString& path) { OpenPhotoFile(S(path)); });
    connect(browser_, &PhotoBrowser::fileTurned, this, [this](const QString& path) {
        // The crop reloads the source photo from its file and scales the markup by the
        // file's width: a turned file under an unturned preview would give a wrong crop.
        // So the open source photo is opened again, turned, and its markup starts over.
        if (session_.IntakeKind() == kSourcePhoto && session_.PhotoPath() == S(path)) LoadPhoto(S(path), kSourcePhoto);
    });
    // "Дистанционное управление" and the camera-folder watch.
    auto* camera = new CameraRemote(
        folder_, this, [this](const std::string& path) { return LoadPhoto(path, kSourcePhoto); },
        [this]() { return progressBar_->isVisible(); });
    if (auto* item = findChild<QAction*>("Canon1")) connect(item, &QAction::triggered, camera, &CameraRemote::OpenRemoteControl);

    // Printing and saving.
    auto command = [this](const char* name, auto handler) {
        if (auto* item = findChild<QAction*>(name)) {
            item->setEnabled(true);
            connect(item, &QAction::triggered, this, handler);
        }
    };
    command("MenPrint", [this]() { print_->PrintSheet(); });
    command("MenuItem6", [this]() { print_->PrinterSetup(); });
    command("SaveMen", [this]() { saver_->Save(); });
    command("webExportItem", [this]() { webExport_->ExportForWeb(); });
    connect(processing_, &ProcessingController::webExportRequested, webExport_, &WebExportController::ExportForWeb);
    connect(print_, &PrintController::webExportRequested, webExport_, &WebExportController::ExportForWeb);
    command("JournalItem", [this]() { ShowJournal(); });
    const std::pair<const char*, int> quick[] = {{"JPEG1", 1}, {"BMP1", 2}, {"IFF1", 3}};
    for (auto [name, index] : quick) command(name, [this, index = index]() { saver_->QuickSave(index); });
    printToolButton_->setEnabled(true);
    connect(printToolButton_, &QToolButton::clicked, print_, &PrintController::PrintSheet);
    saveToolButton_->setEnabled(true);
    connect(saveToolButton_, &QToolButton::clicked, this, [this]() { saver_->Save(); });
}

void MainWindow::SetBrowserWidth(int width) {
    QList<int> sizes = browserSplitter_->sizes();
    const int total = std::max({sizes.value(0) + sizes.value(1), browserSplitter_->width(), width + 100});
    browserSplitter_->setSizes({width, total - width});
    if (browserItem_) browserItem_->setChecked(width >= 3);
}

void MainWindow::ShowStatus(StatusPanel panel, const QString& text) { statusPanels_[panel]->setText(text); }

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!activated_) {
        activated_ = true;
        ApplyStoredSettings();
    }
}

void MainWindow::ApplyStoredSettings() {
    ReadWindowSettings();
    session_.Flow().Reset();
    UpdateStepTabs();

    // Formats, then the stored choice.
    const std::vector<std::string> formats = ListFormatNames(folder_.DocsFolder());
    formats_->FillFormatList(formats, StoredFormatIndex(settings_, formats));
    if (formatCatalogue_) formatCatalogue_->setNames(formats);

    SetBrowserWidth(settings_.panaWidth);
    const std::string root = FolderExists(settings_.root) ? settings_.root : folder_.DocsFolder();
    const std::string path = FolderExists(settings_.path) ? settings_.path : folder_.ImagesFolder();
    browser_->ShowFolders(Q(root), Q(path));

    ShowStatus(kCalibrationStatus, Q(settings_.calibration ? "Калибровка монитора включена" : "Калибровка монитора отключена"));
    formats_->LoadFormat();
    autoMarkupItem_->setChecked(settings_.autoMarkup);
    markup_->SetAutoMarkupOnEntry(settings_.autoMarkup);
    session_.SetCalibration(CalibrationFromStored(settings_.calibration, settings_.calibrationValues));
    print_->LoadPaperCatalogue(settings_.papera);
    if (externalEditor_) externalEditor_->LoadStoredPath();
    // Last, once the pages and panels have their contents and so their smallest sizes.
    RestoreWindowGeometry();
}

void MainWindow::ReadWindowSettings() {
    settings_ = LoadProgramSettings(folder_.ConfigFile());
    // The style first: its fonts and margins decide the smallest size the window takes.
    ApplySkin(settings_.skin);
}

void MainWindow::RestoreWindowGeometry() {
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

namespace {
// The first local file of a drag, empty when there is none.
QString DraggedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}
}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!DraggedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString file = DraggedFile(event->mimeData());
    if (file.isEmpty()) return;
    event->acceptProposedAction();
    // Opened once the drop has ended, so that a question or message is not shown inside it.
    QTimer::singleShot(0, this, [this, path = S(file)]() { OpenPhotoFile(path); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!AskSaveResult()) {
        event->ignore();
        return;
    }
    StoreSettings();
    event->accept();
}

bool MainWindow::AskSaveResult() { return saver_->AskSaveResult(); }

void MainWindow::StoreSettings() {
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
    settings_.doc = formats_->CurrentFormatIndex();
    settings_.docName = FormatNameToStore(session_.FormatName(), formats_->CurrentFormatName(),
                                          ListFormatNames(folder_.DocsFolder()));
    settings_.papera = print_->SelectedPaper();
    settings_.skin = skin_;
    settings_.panaWidth = browserPanel_->width();
    settings_.root = S(browser_->RootFolder());
    if (const QString chosen = browser_->ChosenFolder(); !chosen.isEmpty()) settings_.path = S(chosen);
    // The calibration window's state; the six positions are kept whether it is on or off.
    const Calibration& calibration = session_.MonitorCalibration();
    settings_.calibration = calibration.on;
    settings_.calibrationValues = {calibration.brightness, calibration.contrast, calibration.gamma,
                                   calibration.red,        calibration.green,    calibration.blue};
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
    write([this]() { lists_.photos.Save(folder_.RecentList()); });
    write([this]() { lists_.ready.Save(folder_.ReadyList()); });
    write([this]() { lists_.maket.Save(folder_.MaketList()); });
    if (!failures.empty()) QMessageBox::warning(this, Q("Ликсора"), Q(failures));
}

// Asked on close too: after the save (written or cancelled) the window may close.
void MainWindow::SaveResultCommand() { saver_->Save(); }

void MainWindow::OpenBatch() {
    if (!batch_) {
        batch_ = new BatchDialog(folder_, this);
        connect(batch_, &BatchDialog::resultSaved, this,
                [this](const QString& path) { AddToRecentList(S(path), lists_.ready.entries); });
        connect(batch_, &BatchDialog::correctionRequested, this,
                [this](const QString& photo, const QString& format, const QString& result) {
                    // The review steps aside for the photo; "Пакетная обработка…" shows it again.
                    if (CorrectBatchResult(S(photo), S(format), S(result))) batch_->hide();
                });
    }
    if (!batch_->Running()) batch_->LoadChoices(Q(formats_->CurrentFormatName()));
    batch_->show();
    batch_->raise();
}

bool MainWindow::CorrectBatchResult(const std::string& photo, const std::string& format, const std::string& result) {
    if (!OpenPhotoFile(photo)) return false;
    formats_->ChooseFormat(format);
    ShowStep(kMarkupPage);
    if (session_.Flow().ActivePage() != kMarkupPage) return false;
    if (!markup_->AutoMarkupRunning() && markup_->ShownPage() == 0) markup_->AutoMarkup();
    saver_->OfferResultPath(photo, result);
    raise();
    activateWindow();
    return true;
}

}  // namespace lixora
