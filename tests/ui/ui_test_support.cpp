#include "ui/ui_test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>

#include "core/codecs/image_io.h"
#include "core/workflow/photo_session.h"
#include "ui/widgets/centre_panel.h"
#include "ui/widgets/layered_view.h"
#include "ui/workflow/format_catalogue_window.h"
#include "ui/workflow/new_format_dialog.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <unistd.h>

namespace lixora::testing {

namespace fs = std::filesystem;

TempProgramFolder::TempProgramFolder(bool withData) {
    static int counter = 0;
    path_ = fs::temp_directory_path() /
            ("lixora-ui-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::remove_all(path_);
    fs::create_directories(path_);
    if (withData) fs::copy(LIXORA_SOURCE_DIR "/data", path_, fs::copy_options::recursive);
}

TempProgramFolder::~TempProgramFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void AnswerNextModal(std::function<void(QWidget*)> answer) {
    auto* timer = new QTimer();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, answer]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        timer->stop();
        timer->deleteLater();
        answer(modal);
    });
    timer->start();
}

namespace {
const char* const kOpenedSchemes[] = {"file", "http", "https"};
}  // namespace

OpenedUrls::OpenedUrls() {
    for (const char* scheme : kOpenedSchemes) QDesktopServices::setUrlHandler(scheme, this, "Open");
}

OpenedUrls::~OpenedUrls() {
    for (const char* scheme : kOpenedSchemes) QDesktopServices::unsetUrlHandler(scheme);
}

void AnswerNextMessageBox(QMessageBox::StandardButton button, QString* textSeen) {
    AnswerNext<QMessageBox>([button, textSeen](QMessageBox* box) {
        if (textSeen) *textSeen = box->text();
        if (QAbstractButton* b = box->button(button)) b->click();
    });
}

std::unique_ptr<MainWindow> StartMainWindow(const TempProgramFolder& dir, QRect geometry) {
    auto form = std::make_unique<MainWindow>(ProgramFolder(dir.Str()));
    form->CreateWindows();
    form->show();
    QCoreApplication::processEvents();
    if (!geometry.isEmpty()) {
        form->setWindowState(Qt::WindowNoState);
        form->setGeometry(geometry);
        QCoreApplication::processEvents();
    }
    return form;
}

namespace {
template <typename T>
T* Named(QObject& root, const char* name) {
    T* child = root.findChild<T*>(QString::fromUtf8(name));
    if (!child) ADD_FAILURE() << "no " << name << " in the window";
    return child;
}
}  // namespace

LayeredView* MainView(MainWindow& form) { return Named<LayeredView>(form, "ImgView"); }
CentrePanel* ViewPanel(MainWindow& form) { return Named<CentrePanel>(form, "BigPan"); }
QLabel* FrameWarning(MainWindow& form) { return Named<QLabel>(form, "MesCrop"); }
QTabWidget* StepTabs(MainWindow& form) { return Named<QTabWidget>(form, "PhotoTab"); }
QPushButton* StepButton(MainWindow& form) { return Named<QPushButton>(form, "NextBut"); }
QWidget* BrowserPanel(MainWindow& form) { return Named<QWidget>(form, "LeftPan"); }
QSplitter* BrowserSplitter(MainWindow& form) { return Named<QSplitter>(form, "sSplitter1"); }
QProgressBar* ProgressBar(MainWindow& form) { return Named<QProgressBar>(form, "Waita"); }
QLabel* StatusPanel(MainWindow& form, int panel) {
    return Named<QLabel>(form, QString("Statusa%1").arg(panel).toUtf8().constData());
}
QAction* StepItem(MainWindow& form, int page) {
    const char* names[4] = {"N4", "N5", "N7", "N8"};
    return Named<QAction>(form, names[page]);
}
QAction* BrowserItem(MainWindow& form) { return Named<QAction>(form, "BrowserItem"); }
QAction* StyleItem(MainWindow& form, const char* menu, int item) {
    return Named<QAction>(form, (QString::fromUtf8(menu) + QString("0%1").arg(item)).toUtf8().constData());
}
FormatCatalogueWindow* Catalogue(MainWindow& form) {
    FormatCatalogueWindow* window = form.findChild<FormatCatalogueWindow*>();
    if (!window) ADD_FAILURE() << "no format catalogue window";
    return window;
}
NewFormatDialog* NewNameDialog(MainWindow& form) {
    NewFormatDialog* dialog = form.findChild<NewFormatDialog*>();
    if (!dialog) ADD_FAILURE() << "no new-format name dialog";
    return dialog;
}

void CropThroughSession(PhotoSession& session, const TempProgramFolder& dir, const char* format, int top) {
    TBitmap32 photo(512, 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            const double dx = (x - 256) / (512 * 0.22), dy = (y - 512 * 0.4) / (512 * 0.3);
            const bool head = dx * dx + dy * dy < 1;
            photo.Pixel(x, y) = head ? Color32(200 - y / 4, 150, 120 + x / 8) : Color32(x / 2, 90 + y / 4, 230);
        }
    const std::string path = dir.Str() + "/session-portrait.png";
    WriteImage(photo, path);
    const ProgramFolder& folder = session.Folder();
    session.SetFormat(format, LoadDocFormat(folder.FormatFile(format)));
    session.OpenPhoto(path, kSourcePhoto, {2000, 2000});
    session.EnterMarkup(kMagnifierWidth, kMagnifierHeight);
    for (auto [x, y] : {std::pair{203, 101}, {247, 103}, {224, 182}, {224, top}}) session.MarkupClicked(x, y);
    session.EnterProcessing();
    session.RenderCrop();
}

}  // namespace lixora::testing
