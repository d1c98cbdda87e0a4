#pragma once
// The remote camera: the dialog CameraRemoteDialog "Дистанционное управление", the start of the
// camera program Remote/CamPult (or Remote/CamPult.exe) in the program folder, and the
// watch PhotoWa over the folder where that program stores its shots, which opens each
// new shot as a source photo.
#include <QDialog>
#include <QObject>
#include <functional>
#include <optional>
#include <string>

#include "core/storage/program_dir.h"
#include "core/workflow/camera_watch.h"
#include "ui/widgets/user_settings.h"

class QPushButton;
class QTimer;

namespace lixora {

class CameraRemoteDialog : public QDialog {
    Q_OBJECT
public:
    // exec() results: Rejected (sBitBtn3 "Закрыть" or the window closed), Accepted
    // (NextBut: start the program) and kStartAndWatch (sBitBtn1: start it and take its
    // shots straight into the program).
    static constexpr int kStartAndWatch = 2;

    explicit CameraRemoteDialog(QWidget* parent = nullptr);

    QPushButton* NextBut = nullptr;
    QPushButton* sBitBtn1 = nullptr;
    QPushButton* sBitBtn2 = nullptr;
    QPushButton* sBitBtn3 = nullptr;

signals:
    // sBitBtn2: the video lesson on camera control; the dialog stays open.
    void lessonRequested();
};

class CameraRemote : public QObject {
    Q_OBJECT
public:
    static constexpr int kWatchInterval = 1000;  // ms
    // Per-user settings of the camera program and the value naming its picture folder.
    static constexpr const char* kSettingsKey = kUserSettingsKey;
    static constexpr const char* kFolderValue = "EditPCDirectory";

    // `window` owns the dialog and the messages; `openShot` opens a shot as the current
    // photo and says whether it did; `busy` says when the window must not be disturbed
    // (a long operation running).
    CameraRemote(ProgramFolder folder, QWidget* window, std::function<bool(const std::string&)> openShot,
                 std::function<bool()> busy);

    // The camera program in the program folder: Remote/CamPult, else Remote/CamPult.exe;
    // empty when there is neither.
    std::string CamPultPath() const;
    // The camera program's picture folder from its per-user settings; the current
    // folder when it has none.
    static std::string CameraFolder();

    void Canon1Click();   // "Дистанционное управление": the dialog, then the camera program
    void PhotoWaTimer();  // the watch's tick: opens a new complete shot
    // The next new, complete shot in the watched folder, if any.
    std::optional<std::string> PollCameraFolder();

    QTimer* PhotoWa = nullptr;
    const CameraWatch& Watch() const { return watch_; }

signals:
    // A shot from the watched folder is now the current photo.
    void shotOpened(const QString& path);

private:
    CameraRemoteDialog* Dialog();
    bool StartCamPult(const std::string& program);

    ProgramFolder folder_;
    QWidget* window_;
    std::function<bool(const std::string&)> openShot_;
    std::function<bool()> busy_;
    CameraWatch watch_;
    bool inTimer_ = false;
};

}  // namespace lixora
