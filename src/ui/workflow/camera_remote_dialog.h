#pragma once
// The remote camera: the dialog "Дистанционное управление", the start of the camera
// program Remote/CamPult (or Remote/CamPult.exe) in the program folder, and the watch
// over the folder where that program stores its shots, which opens each new shot as a
// source photo.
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
    // exec() results: Rejected ("Закрыть" or the window closed), Accepted (start the
    // camera program) and kStartAndWatch (start it and take its shots straight into the
    // program).
    static constexpr int kStartAndWatch = 2;

    explicit CameraRemoteDialog(QWidget* parent = nullptr);

signals:
    // The video lesson on camera control was asked for; the dialog stays open.
    void lessonRequested();

private:
    QPushButton* startButton_ = nullptr;
    QPushButton* startAndWatchButton_ = nullptr;
    QPushButton* lessonButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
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
    std::string CameraProgramPath() const;
    // The camera program's picture folder from its per-user settings; the current
    // folder when it has none.
    static std::string CameraFolder();

    // "Дистанционное управление": the dialog, then the camera program, and with it the
    // watch when the operator asked for the shots to come straight in.
    void OpenRemoteControl();
    // Whether the camera folder is watched, once every kWatchInterval ms.
    bool Watching() const;
    const CameraWatch& Watch() const { return watch_; }

signals:
    // A shot from the watched folder is now the current photo.
    void shotOpened(const QString& path);

private:
    CameraRemoteDialog* Dialog();
    bool StartCameraProgram(const std::string& program);
    void OnWatchTick();  // opens a new complete shot
    // The next new, complete shot in the watched folder, if any.
    std::optional<std::string> PollCameraFolder();

    ProgramFolder folder_;
    QWidget* window_;
    std::function<bool(const std::string&)> openShot_;
    std::function<bool()> busy_;
    CameraWatch watch_;
    QTimer* watchTimer_ = nullptr;
    bool inTimer_ = false;
};

}  // namespace lixora
