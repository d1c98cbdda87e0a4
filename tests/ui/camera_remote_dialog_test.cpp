// The remote camera: the dialog, the start of the camera program from the program
// folder, and the watch that opens each new shot once it is completely written.
// The camera program is a shell script the test puts into Remote/.
#include <gtest/gtest.h>

#include <QLabel>

#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QSettings>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "core/codecs/image_io.h"
#include "ui/main/main_window.h"
#include "ui/workflow/format_page.h"
#include "ui/widgets/centre_panel.h"
#include "ui/workflow/photo_browser.h"
#include "core/workflow/photo_session.h"
#include "ui/ui_test_support.h"
#include "ui/workflow/camera_remote_dialog.h"

using namespace lixora;
using namespace lixora::testing;
using lixora::testing::AnswerNextModal;
using lixora::testing::StartMainWindow;
using lixora::testing::TempProgramFolder;
namespace fs = std::filesystem;

namespace {

// The camera program's settings live in the test's folder, naming `cameraFolder`.
void SetCameraFolder(const TempProgramFolder& dir, const fs::path& cameraFolder) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(dir.Str() + "/settings"));
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, CameraRemote::kSettingsKey);
    settings.setValue(CameraRemote::kFolderValue, QString::fromStdString(cameraFolder.string()));
    settings.sync();
}

void WriteScript(const fs::path& path, const std::string& body) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\n" << body;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

QPushButton* Button(QWidget* dialog, const char* name) {
    auto* button = dialog->findChild<QPushButton*>(name);
    EXPECT_NE(button, nullptr) << name;
    return button;
}

// Answers the next CameraRemoteDialog with one of its buttons.
void PressInPult(const char* button) {
    AnswerNextModal([button](QWidget* w) {
        if (auto* b = w->findChild<QPushButton*>(button)) b->click();
    });
}

}  // namespace

TEST(CameraRemote, NewShotIsOpenedOnceAndOnlyWhenComplete) {
    TempProgramFolder dir;
    const fs::path camera = dir.Path() / "camera";
    fs::create_directories(camera);
    WriteImage(TBitmap32(40, 30, 0xFF808080u), (camera / "IMG_0001.JPG").string(), 90);
    WriteImage(TBitmap32(40, 30, 0xFF808080u), (camera / "IMG_0002.jpg").string(), 90);
    const fs::path shot = dir.Path() / "shot.jpg";
    WriteImage(TBitmap32(640, 480, 0xFF3060C0u), shot.string(), 95);
    const std::string shotBytes = Bytes(shot);
    ASSERT_GT(shotBytes.size(), 3000u);
    SetCameraFolder(dir, camera);
    // The camera deletes one shot and stores a new one, so the count stays the same;
    // the new one is written in two parts with a pause long enough for two ticks to
    // find the half-written file unchanged: it is tried, fails quietly and is tried
    // again once complete.
    const std::string c = camera.string(), s = shot.string();
    WriteScript(dir.Path() / "Remote" / "CamPult",
                "rm -f '" + c + "/IMG_0001.JPG'\n"
                "head -c 2000 '" + s + "' > '" + c + "/IMG_0003.JPG'\n"
                "sleep 2.2\n"
                "tail -c +2001 '" + s + "' >> '" + c + "/IMG_0003.JPG'\n");

    auto form = StartMainWindow(dir);
    auto* remote = form->findChild<CameraRemote*>();
    ASSERT_NE(remote, nullptr);
    QAction* canon = form->findChild<QAction*>("Canon1");
    ASSERT_TRUE(canon->isEnabled());
    QStringList opened;
    bool completeWhenOpened = true;
    QObject::connect(remote, &CameraRemote::shotOpened, [&](const QString& path) {
        opened << path;
        completeWhenOpened = completeWhenOpened && Bytes(path.toStdString()) == shotBytes;
    });

    PressInPult("StartAndWatchButton");
    canon->trigger();
    EXPECT_TRUE(remote->Watching());
    EXPECT_EQ(remote->findChild<QTimer*>("CameraWatchTimer")->interval(), 1000);
    EXPECT_EQ(remote->Watch().Folder(), camera.string());

    ASSERT_TRUE(QTest::qWaitFor([&]() { return !opened.isEmpty(); }, 15000));
    QTest::qWait(2500);  // a few more ticks: nothing is opened twice
    const std::string expected = (camera / "IMG_0003.JPG").string();
    EXPECT_EQ(opened, QStringList({QString::fromStdString(expected)}));
    EXPECT_TRUE(completeWhenOpened);
    EXPECT_EQ(form->Session().PhotoPath(), expected);
    EXPECT_EQ(StepTabs(*form)->currentIndex(), kFormatPage);
    // Shots from the watch are not added to the recent photos.
    for (const std::string& entry : form->Lists().photos.entries) EXPECT_NE(entry, expected);

    // A shot stored while a window is open modally waits until it closes.
    const fs::path next = camera / "IMG_0004.JPG";
    QDialog modal(form.get());
    QTimer::singleShot(0, [&]() { fs::copy_file(shot, next); });
    QTimer::singleShot(3000, &modal, &QDialog::accept);
    modal.exec();
    EXPECT_EQ(opened.size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return opened.size() == 2; }, 10000));
    EXPECT_EQ(opened.back(), QString::fromStdString(next.string()));
}

TEST(CameraRemote, DialogAndProgramStartWithoutWatching) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir);
    auto* remote = form->findChild<CameraRemote*>();
    QAction* canon = form->findChild<QAction*>("Canon1");
    auto* pult = form->findChild<CameraRemoteDialog*>("CameraRemoteDialog");
    ASSERT_NE(pult, nullptr);
    EXPECT_EQ(pult->windowTitle(), QString::fromUtf8("Дистанционное управление"));
    EXPECT_EQ(Button(pult, "StartAndWatchButton")->text(), QString::fromUtf8("Запустить пульт управления Сanon.\n"
                                                        "Передавать снимки прямо в программу\nЛиксора."));
    EXPECT_EQ(Button(pult, "CloseButton")->text(), QString::fromUtf8("Закрыть"));
    EXPECT_EQ(Button(pult, "StartCameraButton")->text(), QString::fromUtf8("Запустить пульт управления Сanon"));
    EXPECT_EQ(Button(pult, "CameraLessonButton")->text(), QString::fromUtf8("Посмотреть наглядный видеоурок \nпо управлению фотокамерой"));
    auto* text = pult->findChild<QLabel*>("PultText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QString::fromUtf8("Виртуальный пульт управления фотокамерами \n"
                                              "позволяет делать снимки и передавать их сразу\n"
                                              "в программу, не затрачивая лишнего времени."));

    // No camera program: nothing starts, the watch stays off, and the message says what is missing.
    SetCameraFolder(dir, dir.Path());
    QString missing;
    lixora::testing::AnswerNextModal([&](QWidget* dialog) {
        lixora::testing::AnswerNextMessageBox(QMessageBox::Ok, &missing);
        Button(dialog, "StartAndWatchButton")->click();
    });
    canon->trigger();
    EXPECT_FALSE(remote->Watching());
    EXPECT_TRUE(missing.contains("Remote/CamPult")) << missing.toStdString();

    // With the program (here under its Windows name): "Запустить" starts it, still no watch.
    const fs::path marker = dir.Path() / "started";
    WriteScript(dir.Path() / "Remote" / "CamPult.exe", "touch '" + marker.string() + "'\n");
    EXPECT_EQ(remote->CameraProgramPath(), (dir.Path() / "Remote" / "CamPult.exe").string());
    PressInPult("StartCameraButton");
    canon->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&]() { return fs::exists(marker); }, 10000));
    EXPECT_FALSE(remote->Watching());

    // "Закрыть" does nothing.
    fs::remove(marker);
    PressInPult("CloseButton");
    canon->trigger();
    QTest::qWait(500);
    EXPECT_FALSE(fs::exists(marker));
}
