// Looking back at pictures and passing them on: the recent-files window, the comparison
// window and the hand-off to an external editor.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "core/codecs/image_io.h"
#include "core/imaging/color.h"
#include "core/workflow/photo_session.h"
#include "core/workflow/step_flow.h"
#include "ui/main/main_window.h"
#include "ui/output/compare_window.h"
#include "ui/output/external_editor_dialog.h"
#include "ui/output/recents_window.h"
#include "ui/processing/processing_controller.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/thumbnail_strip.h"
#include "ui/widgets/user_settings.h"

using namespace lixora;
using namespace lixora::testing;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The button of `window` named `name`, as a person finds it.
QPushButton* ButtonOf(QWidget* window, const char* name) {
    auto* button = window->findChild<QPushButton*>(name);
    if (!button) ADD_FAILURE() << "no " << name;
    return button;
}

// Per-user settings of the test, in its own folder.
void UseTestSettings(const TempProgramFolder& dir) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(dir.Str() + "/settings"));
}

}  // namespace

TEST(RecentsWindow, TabsShowTheirListsSkipMissingFilesAndClearOnlyTheirOwn) {
    TempProgramFolder dir;
    RecentLists lists;
    const std::string a = dir.Str() + "/a.png", gone = dir.Str() + "/gone.png", broken = dir.Str() + "/broken.jpg";
    const std::string ready = dir.Str() + "/ready.jpg", sheet = dir.Str() + "/sheet_макет.jpg";
    WriteImage(TBitmap32(300, 200, Color32(200, 30, 30)), a);
    WriteImage(TBitmap32(80, 100, Color32(30, 200, 30)), ready);
    WriteImage(TBitmap32(1800, 1200, Color32(30, 30, 200)), sheet);
    std::ofstream(broken) << "not a picture";
    lists.photos.entries = {gone, broken, a};
    lists.ready.entries = {ready};
    lists.maket.entries = {sheet};

    RecentsWindow window(lists);
    auto waitThumbs = [&window]() {
        return QTest::qWaitFor([&window]() { return window.PendingThumbnails() == 0; }, 10000);
    };
    QStringList shown[3];
    int chosenKind = -1;
    std::string chosenPath;
    AnswerNext<RecentsWindow>([&](RecentsWindow* w) {
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Недавние файлы"));
        auto* tabs = w->findChild<QTabBar*>("Tabos");
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->tabText(1), QString::fromUtf8("Готовые фото"));
        EXPECT_EQ(tabs->tabText(2), QString::fromUtf8("Макеты для печати"));
        for (int tab : {1, 2, 0}) {
            w->ChooseTab(tab);
            ASSERT_TRUE(waitThumbs());
            shown[tab] = w->ThumbnailCaptions();
        }
        QPushButton* open = ButtonOf(w, "Button1");  // "Открыть файл"
        EXPECT_FALSE(open->isEnabled());  // nothing selected yet
        w->ChooseTab(1);
        ASSERT_TRUE(waitThumbs());
        ASSERT_EQ(w->ThumbnailCaptions().size(), 1);
        w->SelectThumbnail(0);
        EXPECT_TRUE(open->isEnabled());
        QTest::mouseClick(open, Qt::LeftButton);
    });
    ASSERT_EQ(window.ShowTab(1), QDialog::Accepted);
    // A deleted and an unreadable file give no thumbnail, and both stay in the list.
    EXPECT_EQ(shown[0], QStringList{"a.png"});
    EXPECT_EQ(shown[1], QStringList{"ready.jpg"});
    EXPECT_EQ(shown[2], QStringList{QString::fromUtf8("sheet_макет.jpg")});
    EXPECT_EQ(lists.photos.entries.size(), 3u);
    chosenKind = window.ChosenKind();
    chosenPath = window.ChosenPath();
    EXPECT_EQ(chosenKind, kReadyPhoto);
    EXPECT_EQ(chosenPath, ready);

    // "Очистить список" on "Готовые фото": No keeps it, Yes empties that list alone.
    QString question;
    AnswerNext<RecentsWindow>([&](RecentsWindow* w) {
        ASSERT_TRUE(waitThumbs());
        QPushButton* clear = ButtonOf(w, "Button3");  // "Очистить список"
        AnswerNextMessageBox(QMessageBox::No, &question);
        QTest::mouseClick(clear, Qt::LeftButton);
        EXPECT_EQ(w->ThumbnailCaptions().size(), 1);
        AnswerNextMessageBox(QMessageBox::Yes);
        QTest::mouseClick(clear, Qt::LeftButton);
        EXPECT_EQ(w->ThumbnailCaptions().size(), 0);
        EXPECT_FALSE(clear->isEnabled());
        QTest::mouseClick(ButtonOf(w, "Button2"), Qt::LeftButton);  // "Закрыть"
    });
    EXPECT_EQ(window.ShowTab(1), QDialog::Rejected);
    EXPECT_EQ(question, QString::fromUtf8("Вы уверены, что хотите очистить список недавних файлов?"));
    EXPECT_TRUE(lists.ready.entries.empty());
    EXPECT_EQ(lists.photos.entries.size(), 3u);
    EXPECT_EQ(lists.maket.entries, std::vector<std::string>{sheet});
}

// Through the main window: a saved result reopens on "Обработка", a saved sheet on "Печать".
TEST(RecentsWindow, ReadyPhotoOpensOnProcessingAndLayoutOnPrint) {
    TempProgramFolder dir;
    const std::string ready = dir.Str() + "/ready.jpg", sheet = dir.Str() + "/sheet.jpg";
    WriteImage(TBitmap32(414, 532, Color32(180, 170, 160)), ready);
    WriteImage(TBitmap32(1800, 1200, Color32(250, 250, 250)), sheet);
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    form->Lists().ready.entries = {ready};
    form->Lists().maket.entries = {sheet};

    auto openFirst = [](RecentsWindow* w) {
        if (!QTest::qWaitFor([w]() { return w->PendingThumbnails() == 0 && w->ThumbnailCaptions().size() == 1; },
                             10000)) {
            ADD_FAILURE() << "no thumbnail";
            w->reject();
            return;
        }
        // A double click on the thumbnail itself.
        auto* strip = w->findChild<QListWidget*>("RecentPhoto");
        const QPoint at = strip->visualItemRect(strip->item(0)).center();
        QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(strip->viewport(), Qt::LeftButton, {}, at);
        if (w->isVisible()) {
            ADD_FAILURE() << "a double click did not open the file";
            w->reject();
        }
    };
    int tabSeen = -1;
    AnswerNext<RecentsWindow>([&](RecentsWindow* w) {
        tabSeen = w->CurrentTab();
        openFirst(w);
    });
    auto* button = form->findChild<QToolButton*>("sSpeedButton2");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(tabSeen, 1);
    EXPECT_EQ(form->Session().PhotoPath(), ready);
    EXPECT_EQ(form->Session().IntakeKind(), kReadyPhoto);
    EXPECT_EQ(StepTabs(*form)->currentIndex(), kProcessingPage);

    AnswerNext<RecentsWindow>([&](RecentsWindow* w) {
        w->ChooseTab(2);
        openFirst(w);
    });
    AnswerNextMessageBox(QMessageBox::No);  // "Сохранить подготовленную фотографию?"
    form->findChild<QAction*>("MenuItem5")->trigger();
    EXPECT_EQ(form->Session().PhotoPath(), sheet);
    EXPECT_EQ(form->Session().IntakeKind(), kSavedSheet);
    EXPECT_EQ(StepTabs(*form)->currentIndex(), kPrintPage);
    EXPECT_FALSE(StepTabs(*form)->isTabVisible(kProcessingPage));
}

namespace {

// The comparison window's snapshot strip as shown.
QListWidget* SnapshotsOf(CompareWindow* window) { return window->findChild<QListWidget*>("PhotoVid"); }

// "Сравнение фото" pressed on the processing page.
void PressCompare(ProcessingController& page) {
    auto* button = page.Page()->findChild<QPushButton*>("sSpeedButton23");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace

TEST(CompareWindow, EveryPressAddsCloseKeepsTheViewAndChoosingReplacesTheBase) {
    TempProgramFolder dir;
    PhotoSession session{ProgramFolder(dir.Str())};
    CropThroughSession(session, dir);
    QWidget owner;
    ProcessingController page(session, &owner);
    CompareWindow compa(session, &owner);
    QObject::connect(&page, &ProcessingController::compareRequested, &compa, &CompareWindow::CompareShownPhoto);
    const TBitmap32 original = session.Shown();

    // Two presses on the same picture: two snapshots; "Закрыть" leaves the view alone.
    for (int press = 1; press <= 2; ++press) {
        AnswerNext<CompareWindow>([&](CompareWindow* c) {
            EXPECT_EQ(SnapshotsOf(c)->count(), press);
            EXPECT_FALSE(ButtonOf(c, "sButton2")->isEnabled());  // "Выбрать фото" needs a selection
            QTest::mouseClick(ButtonOf(c, "sButton3"), Qt::LeftButton);  // "Закрыть"
        });
        PressCompare(page);
    }
    EXPECT_EQ(compa.Strip().Count(), 2);
    EXPECT_EQ(session.Shown(), original);

    // A brighter variant, a third snapshot; then the first one is chosen.
    AdjustmentSettings brighter;
    brighter.brig = 80;
    session.ApplyAdjustments(brighter);
    const TBitmap32 variant = session.Shown();
    ASSERT_NE(variant, original);
    AnswerNext<CompareWindow>([&](CompareWindow* c) {
        ASSERT_EQ(SnapshotsOf(c)->count(), 3);
        EXPECT_EQ(SnapshotsOf(c)->iconSize(), QSize(300, 360));
        c->SelectSnapshots({0, 2}, 0);  // several may be selected
        EXPECT_TRUE(ButtonOf(c, "sButton2")->isEnabled());
        QTest::mouseClick(ButtonOf(c, "sButton2"), Qt::LeftButton);  // "Выбрать фото"
    });
    PressCompare(page);
    EXPECT_EQ(session.Shown(), original);
    EXPECT_EQ(session.WorkBitmap(), original);
    // Later adjustments start from the snapshot.
    session.ApplyAdjustments(brighter);
    EXPECT_EQ(session.Shown(), variant);

    // "Удалить выделенное" removes the selected ones; "Очистить окно сравнения" empties it.
    AnswerNext<CompareWindow>([&](CompareWindow* c) {
        ASSERT_EQ(SnapshotsOf(c)->count(), 4);
        c->SelectSnapshots({1, 3}, -1);
        QTest::mouseClick(ButtonOf(c, "sButton1"), Qt::LeftButton);  // "Удалить выделенное"
        EXPECT_EQ(SnapshotsOf(c)->count(), 2);
        QTest::mouseClick(ButtonOf(c, "sButton3"), Qt::LeftButton);
    });
    PressCompare(page);
    ASSERT_EQ(compa.Strip().Count(), 2);
    EXPECT_EQ(compa.Strip().Picture(0), original);
    EXPECT_EQ(compa.Strip().Picture(1), variant);
    compa.ClearSnapshots();
    EXPECT_EQ(compa.Strip().Count(), 0);
    EXPECT_EQ(SnapshotsOf(&compa)->count(), 0);
    EXPECT_FALSE(compa.isVisible());
}

// Snapshots of one client's photo must never come back into another's.
TEST(CompareWindow, AnotherPhotoStartsANewStrip) {
    TempProgramFolder first, second;
    PhotoSession session{ProgramFolder(first.Str())};
    CropThroughSession(session, first);
    CompareWindow compa(session);
    AnswerNext<CompareWindow>([](CompareWindow* c) { c->reject(); });
    compa.CompareShownPhoto();
    const std::string firstPhoto = session.PhotoPath();

    CropThroughSession(session, second, "Паспорт РФ", 60);
    ASSERT_NE(session.PhotoPath(), firstPhoto);
    const TBitmap32 current = session.Shown();
    int shown = -1;
    AnswerNext<CompareWindow>([&](CompareWindow* c) {
        shown = SnapshotsOf(c)->count();
        c->SelectSnapshots({0}, 0);
        QTest::mouseClick(ButtonOf(c, "sButton2"), Qt::LeftButton);  // "Выбрать фото"
    });
    compa.CompareShownPhoto();
    EXPECT_EQ(shown, 1);  // only the snapshot of the photo open now
    EXPECT_EQ(compa.Strip().Count(), 1);
    EXPECT_EQ(session.WorkBitmap(), current);
}

TEST(ExternalEditor, HandOffStartsTheEditorWithThePathAsItsOneArgument) {
    TempProgramFolder dir;
    UseTestSettings(dir);
    QSettings(QSettings::NativeFormat, QSettings::UserScope, kUserSettingsKey).clear();
    // A folder whose name a shell would split and expand.
    const fs::path folder = dir.Path() / "my \"photos\" $HOME;x";
    fs::create_directories(folder);
    const std::string photo = (folder / "portrait.png").string();
    WriteImage(TBitmap32(600, 800, Color32(120, 130, 140)), photo);
    const std::string handOff = (folder / "ExtEditTemp755.jpg").string();
    const std::string received = dir.Str() + "/received.txt";
    const std::string editor = dir.Str() + "/fake editor.sh";
    std::ofstream(editor) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" \"$PWD\" > '" << received << ".tmp'\nmv '"
                          << received << ".tmp' '" << received << "'\n";
    fs::permissions(editor, fs::perms::owner_all);

    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    auto* handOffItem = form->findChild<QAction*>("N18");
    ASSERT_NE(handOffItem, nullptr);

    // No photo yet: the message, nothing written.
    QString text;
    AnswerNextMessageBox(QMessageBox::Ok, &text);
    handOffItem->trigger();
    EXPECT_EQ(text, QString::fromUtf8("Пожалуйста, откройте вначале фотографию."));

    // No editor set: the file is written, the message, then the dialog (cancelled here).
    ASSERT_TRUE(form->OpenPhotoFile(photo));
    bool dialogSeen = false;
    AnswerNextMessageBox(QMessageBox::Ok, &text);
    AnswerNext<ExternalEditorDialog>([&](ExternalEditorDialog* d) {
        dialogSeen = d->windowTitle() == QString::fromUtf8("Внешний редактор");
        d->SetPath(QString::fromStdString(editor));
        d->accept();
    });
    handOffItem->trigger();
    EXPECT_EQ(text, QString::fromUtf8("Пожалуйста, укажите путь к внешнему редактору и запустите эту команду снова."));
    EXPECT_TRUE(dialogSeen);
    ASSERT_TRUE(fs::exists(handOff));
    EXPECT_FALSE(fs::exists(received));  // the command does not resume by itself
    EXPECT_EQ(QSettings(QSettings::NativeFormat, QSettings::UserScope, kUserSettingsKey).value("ExtEditor").toString(),
              QString::fromStdString(editor));

    // Given again: the same file is overwritten and the editor gets exactly its path.
    const auto firstTime = fs::last_write_time(handOff);
    fs::last_write_time(handOff, firstTime - std::chrono::hours(1));
    handOffItem->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&]() { return fs::exists(received); }, 10000));
    EXPECT_EQ(ReadAll(received), "1\n" + handOff + "\n" + folder.string() + "\n");
    EXPECT_GT(fs::last_write_time(handOff), firstTime - std::chrono::hours(1));
    const TBitmap32 written = ReadImage(handOff);
    EXPECT_EQ(written.Width(), form->Session().Shown().Width());
    EXPECT_EQ(ReadImageInfo(handOff).format, ImageFormat::Jpeg);  // written as a saved result, with EXIF
    EXPECT_NE(ReadAll(handOff).find("Exif"), std::string::npos);

    // A hand-off file that cannot be written: the writer's message, nothing started.
    fs::remove(handOff);
    fs::remove(received);
    fs::create_directory(handOff);  // a folder in the way: no one can write the file
    AnswerNextMessageBox(QMessageBox::Ok, &text);
    handOffItem->trigger();
    EXPECT_TRUE(text.contains("ExtEditTemp755.jpg")) << text.toStdString();
    QTest::qWait(300);
    EXPECT_FALSE(fs::exists(received));
}

// The editor's saved edits come back on request, and are not overwritten without a word.
TEST(ExternalEditor, EditsSavedByTheEditorAreOfferedAndKept) {
    TempProgramFolder dir;
    UseTestSettings(dir);
    const std::string editor = dir.Str() + "/editor.sh";
    std::ofstream(editor) << "#!/bin/sh\nexit 0\n";
    fs::permissions(editor, fs::perms::owner_all);
    QSettings(QSettings::NativeFormat, QSettings::UserScope, kUserSettingsKey)
        .setValue("ExtEditor", QString::fromStdString(editor));
    const std::string photo = dir.Str() + "/ready.png";
    WriteImage(TBitmap32(300, 400, Color32(120, 130, 140)), photo);
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    ASSERT_TRUE(form->LoadPhoto(photo, kReadyPhoto));  // on "Обработка"
    auto* handOffItem = form->findChild<QAction*>("N18");
    ASSERT_NE(handOffItem, nullptr);
    handOffItem->trigger();
    const std::string handOff = dir.Str() + "/ExtEditTemp755.jpg";
    ASSERT_TRUE(fs::exists(handOff));

    // The editor saves its work over the file (a new file renamed over it, as many do).
    const TBitmap32 edited(300, 400, Color32(200, 60, 40));
    QString offer;
    AnswerNextMessageBox(QMessageBox::Yes, &offer);
    WriteImage(edited, handOff);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !offer.isEmpty(); }, 10000));
    EXPECT_EQ(offer, QString::fromUtf8("Фото изменено во внешнем редакторе. Загрузить изменения?"));
    const TBitmap32 taken = ReadImage(handOff);
    EXPECT_EQ(form->Session().Shown(), taken);
    EXPECT_EQ(form->Session().WorkBitmap(), taken);

    // Worked on further, then handed off again: the edited file is not overwritten
    // without a question; "Нет" keeps it.
    AdjustmentSettings brighter;
    brighter.brig = 80;
    form->Session().ApplyAdjustments(brighter);
    const std::string editedBytes = ReadAll(handOff);
    QString question;
    AnswerNextMessageBox(QMessageBox::No, &question);
    handOffItem->trigger();
    EXPECT_TRUE(question.contains(QString::fromUtf8("изменён во внешнем редакторе"))) << question.toStdString();
    EXPECT_TRUE(ReadAll(handOff) == editedBytes);
    // "Да" replaces it, and the file just written is not offered back.
    AnswerNextMessageBox(QMessageBox::Yes);
    handOffItem->trigger();
    EXPECT_TRUE(ReadAll(handOff) != editedBytes);
    bool askedAgain = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&]() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            askedAgain = true;
            if (QAbstractButton* no = box->button(QMessageBox::No)) no->click();
        }
    });
    watch.start();
    QTest::qWait(1200);
    watch.stop();
    EXPECT_FALSE(askedAgain);
}
