#include "ui/workflow/camera_remote_dialog.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QProgressBar>
#include <QVBoxLayout>
#include <filesystem>

#include "core/codecs/image_io.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/user_settings.h"

namespace lixora {

namespace {
bool IsFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}
}  // namespace

CameraRemoteDialog::CameraRemoteDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("CameraRemoteDialog");
    setWindowTitle(Q("Дистанционное управление"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(Q("Виртуальный пульт управления фотокамерами \n"
                              "позволяет делать снимки и передавать их сразу\n"
                              "в программу, не затрачивая лишнего времени."),
                            this);
    text->setObjectName("PultText");
    layout->addWidget(text);
    auto button = [this, layout](const char* name, const char* caption) {
        auto* b = new QPushButton(Q(caption), this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setMinimumHeight(b->sizeHint().height() + 8);
        layout->addWidget(b);
        return b;
    };
    startButton_ = button("StartCameraButton", "Запустить пульт управления Сanon");
    startAndWatchButton_ =
        button("StartAndWatchButton",
               "Запустить пульт управления Сanon.\nПередавать снимки прямо в программу\nЛиксора.");
    lessonButton_ = button("CameraLessonButton", "Посмотреть наглядный видеоурок \nпо управлению фотокамерой");
    closeButton_ = button("CloseButton", "Закрыть");
    connect(startButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(startAndWatchButton_, &QPushButton::clicked, this, [this]() { done(kStartAndWatch); });
    connect(lessonButton_, &QPushButton::clicked, this, [this]() {
        emit lessonRequested();  // the main window opens the lesson
    });
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

CameraRemote::CameraRemote(ProgramFolder folder, QWidget* window, std::function<bool(const std::string&)> openShot,
                           std::function<bool()> busy)
    : QObject(window),
      folder_(std::move(folder)),
      window_(window),
      openShot_(std::move(openShot)),
      busy_(std::move(busy)) {
    setObjectName("CameraRemote");
    watchTimer_ = new QTimer(this);
    watchTimer_->setObjectName("CameraWatchTimer");
    watchTimer_->setInterval(kWatchInterval);
    connect(watchTimer_, &QTimer::timeout, this, &CameraRemote::OnWatchTick);
}

CameraRemoteDialog* CameraRemote::Dialog() {
    // Created with the program's other windows; made here when those were not created.
    if (auto* dialog = window_->findChild<CameraRemoteDialog*>("CameraRemoteDialog")) return dialog;
    return new CameraRemoteDialog(window_);
}

std::string CameraRemote::CameraProgramPath() const {
    for (const char* name : {"Remote/CamPult", "Remote/CamPult.exe"}) {
        const std::string path = folder_.File(name);
        if (IsFile(path)) return path;
    }
    return {};
}

std::string CameraRemote::CameraFolder() {
    const QString folder = OpenUserSettings()->value(kFolderValue).toString();
    return S(folder.isEmpty() ? QDir::currentPath() : folder);
}

bool CameraRemote::StartCameraProgram(const std::string& program) {
    const QString path = Q(program);
    if (QProcess::startDetached(path, {}, QFileInfo(path).absolutePath())) return true;
    QMessageBox::warning(window_, Q("Ликсора"), Q("Не удалось запустить пульт управления фотокамерой: " + program));
    return false;
}

void CameraRemote::OpenRemoteControl() {
    const int result = Dialog()->exec();
    if (result != QDialog::Accepted && result != CameraRemoteDialog::kStartAndWatch) return;
    const std::string program = CameraProgramPath();
    if (program.empty()) {
        // No camera program: nothing is started, the watch stays as it was.
        QMessageBox::warning(window_, Q("Ликсора"),
                             Q("Пульт управления фотокамерой не найден: " + folder_.File("Remote/CamPult")));
        return;
    }
    if (result == QDialog::Accepted) {
        StartCameraProgram(program);
        return;
    }
    // The snapshot first: shots stored from now on are new.
    CameraWatch restarted = watch_;
    watch_.Start(CameraFolder());
    if (!StartCameraProgram(program)) {
        watch_ = restarted;
        return;
    }
    watchTimer_->start();
}

bool CameraRemote::Watching() const { return watchTimer_->isActive(); }

std::optional<std::string> CameraRemote::PollCameraFolder() { return watch_.Poll(); }

void CameraRemote::OnWatchTick() {
    // A message box inside LoadPhoto runs the event loop: no second tick meanwhile.
    // Nor while a window works modally on the shown photo or a long operation (the
    // crop render) lets messages run: replacing the photo under them would mix two
    // photos. The new shot waits in the folder and is opened on a later tick.
    if (inTimer_ || QApplication::activeModalWidget() || (busy_ && busy_())) return;
    inTimer_ = true;
    if (const std::optional<std::string> path = PollCameraFolder()) {
        // A shot that cannot be read yet is tried again on the next ticks without a
        // message; a cheap reduced decode tells before the window is touched.
        bool loaded = false;
        try {
            ReadOptions check;
            check.scaleDenom = 8;
            ReadImage(*path, check);
            loaded = openShot_ && openShot_(*path);
        } catch (const std::exception&) {
            loaded = false;
        }
        if (loaded) {
            watch_.ReportLoaded(*path);
            emit shotOpened(Q(*path));
        } else {
            watch_.ReportLoadFailed(*path);
        }
    }
    inTimer_ = false;
}

}  // namespace lixora
