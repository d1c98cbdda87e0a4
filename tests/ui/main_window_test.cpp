/*
 * Drives the main window through its menus, splitter, step button, drag and drop and help
 * commands. Each test uses a fresh TempProgramFolder, so settings and format files start from the
 * program's defaults. StartMainWindow builds the window over that folder, and helpers such as
 * StyleItem, StepTabs and StatusPanel reach its widgets. AnswerNextModal and AnswerNextMessageBox
 * queue a reply before the call that opens a modal window, because that call does not return until
 * the window closes. Tests that check what survives a restart close the window in an inner scope,
 * then read the settings with IniFile or start a second window on the same folder.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTimer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <filesystem>

#include "core/codecs/image_io.h"
#include "core/storage/path_list.h"
#include "ui/widgets/layered_view.h"

#include "core/storage/ini_file.h"
#include "core/workflow/doc_format.h"
#include "ui/main/main_window.h"
#include "ui/workflow/format_page.h"
#include "ui/output/print_controller.h"
#include "ui/widgets/centre_panel.h"
#include "ui/workflow/photo_browser.h"
#include "core/workflow/photo_session.h"
#include "ui/ui_test_support.h"
#include "ui/workflow/format_catalogue_window.h"
#include "ui/workflow/camera_remote_dialog.h"
#include "ui/workflow/new_format_dialog.h"

using namespace lixora;
using namespace lixora::testing;
using lixora::testing::StartMainWindow;
using lixora::testing::TempProgramFolder;

// A fresh folder has no stored settings, so every value here is a default: maximized, index 2
// checked in both style menus, the first format, the browser collapsed, calibration off and the
// markup tab hidden.
TEST(MainWindow, FirstStartWithoutSettings) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Ликсора Профи"));
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(StyleItem(*form, "Ups", 2)->isChecked());  // "Классический"
    EXPECT_TRUE(StyleItem(*form, "Bum", 2)->isChecked());
    EXPECT_EQ(form->CurrentSkin(), "OfficeBlack");
    // Asserted rather than expected: with an empty list, the index and name checks below would
    // prove nothing.
    ASSERT_GT(static_cast<int>(form->Formats()->FormatNames().size()), 0);
    EXPECT_EQ(form->Formats()->CurrentFormatIndex(), 0);
    // Status panel 1 shows the name of the chosen format.
    EXPECT_EQ(StatusPanel(*form, 1)->text(), QString::fromStdString(form->Formats()->CurrentFormatName()));
    EXPECT_LE(BrowserPanel(*form)->width(), 2);
    EXPECT_FALSE(BrowserItem(*form)->isChecked());
    EXPECT_EQ(StatusPanel(*form, 3)->text(), QString::fromUtf8("Калибровка монитора отключена"));
    EXPECT_FALSE(StepTabs(*form)->isTabVisible(kMarkupPage));
    EXPECT_EQ(StepButton(*form)->text(), QString::fromUtf8("Открыть фото"));
    EXPECT_FALSE(StepItem(*form, kMarkupPage)->isEnabled());

    // The chosen format's values are on the page.
    const DocFormat f = LoadDocFormat(form->Folder().FormatFile(form->Formats()->CurrentFormatName()));
    // The page must show the same width, face and colour as the chosen format's own file.
    EXPECT_EQ(form->Formats()->ShownFormat().width, f.width);
    EXPECT_EQ(form->Formats()->ShownFormat().face, f.face);
    EXPECT_EQ(form->Formats()->ShownFormat().color, f.color);
}

TEST(MainWindow, SettingsRoundTripAndStyleMenusInStep) {
    TempProgramFolder dir;
    QRect closedAt;
    {
        auto form = StartMainWindow(dir);
        // Triggering an entry in one menu checks the entry with the same index in the other, and
        // the skin follows the pick.
        StyleItem(*form, "Bum", 4)->trigger();  // "Синий в стиле Office" from the tool-bar menu
        EXPECT_TRUE(StyleItem(*form, "Ups", 4)->isChecked());
        EXPECT_FALSE(StyleItem(*form, "Ups", 2)->isChecked());
        EXPECT_EQ(form->CurrentSkin(), "OfficeBlue");
        // Picking from "Ups" this time shows that the link works in both directions.
        StyleItem(*form, "Ups", 5)->trigger();
        EXPECT_TRUE(StyleItem(*form, "Bum", 5)->isChecked());
        // The last format is chosen so that the restart can be told apart from the default index
        // 0.
        form->Formats()->ChooseFormatAt(static_cast<int>(form->Formats()->FormatNames().size()) - 1);
        BrowserItem(*form)->trigger();
        // The window leaves the maximized state so that the next start restores this size instead
        // of maximizing.
        form->setWindowState(Qt::WindowNoState);
        form->setGeometry(40, 50, 900, 650);
        // Lets the geometry change take effect before it is read back.
        QCoreApplication::processEvents();
        closedAt = form->geometry();  // the layout may ask for more height than 650
        // Closing writes the settings, and the scope destroys the window before the file is read.
        form->close();
    }
    IniFile ini(ProgramFolder(dir.Str()).ConfigFile());
    // Leaving the maximized state is stored as Form/Window = 1.
    EXPECT_EQ(ini.ReadInteger("Form", "Window", 0), 1);
    EXPECT_EQ(ini.ReadInteger("Form", "Width", 0), 900);
    // The skin stored is the one from the last pick, index 5 in "Ups", and not the earlier
    // OfficeBlue.
    EXPECT_EQ(ini.ReadString("Base", "Skin", ""), "Leopard");
    // 220 is the browser's opened width. It is stored because BrowserItem opened the browser.
    EXPECT_EQ(ini.ReadInteger("Base", "PanaWidth", 0), 220);
    // The calibration mode is written as 0 even though this test never touches it.
    EXPECT_EQ(ini.ReadInteger("Calibrate", "Mode", -1), 0);

    auto again = StartMainWindow(dir);
    EXPECT_FALSE(again->windowState() & Qt::WindowMaximized);
    // Only the size is compared, against what the window actually took before closing.
    EXPECT_EQ(again->geometry().size(), closedAt.size());
    EXPECT_TRUE(StyleItem(*again, "Ups", 5)->isChecked());
    EXPECT_EQ(again->Formats()->CurrentFormatIndex(), static_cast<int>(again->Formats()->FormatNames().size()) - 1);
    EXPECT_TRUE(BrowserItem(*again)->isChecked());
}

TEST(MainWindow, StoredFormatBeyondTheListLeavesNoneChosen) {
    TempProgramFolder dir;
    // Base/Doc holds an index far past the list, so startup cannot resolve it to any format.
    IniFile(ProgramFolder(dir.Str()).ConfigFile()).WriteInteger("Base", "Doc", 999);
    auto form = StartMainWindow(dir);
    // An out-of-range index gives -1 and a warning, not a clamp to the last entry.
    EXPECT_EQ(form->Formats()->CurrentFormatIndex(), -1);
    EXPECT_TRUE(form->Formats()->NoFormatWarningShown());
    form->Formats()->ChooseFormatAt(0);
    // Choosing any format clears the warning.
    EXPECT_FALSE(form->Formats()->NoFormatWarningShown());
}

// The last format is remembered by name: a format added before it does not open another
// one at the next start, and once it is deleted none is chosen rather than a neighbour.
TEST(MainWindow, TheLastFormatIsRememberedByName) {
    TempProgramFolder dir;
    const ProgramFolder folder(dir.Str());
    std::string chosen;
    {
        auto form = StartMainWindow(dir);
        chosen = form->Formats()->CurrentFormatName();
        // Asserted because an empty name would make the remove and compare steps below
        // meaningless.
        ASSERT_FALSE(chosen.empty());
        form->close();
    }
    // Writing a single key creates a new format file whose name sorts ahead of the others. This
    // shifts the remembered format's index by one.
    IniFile(folder.FormatFile("0 Пропуск")).WriteInteger("Base", "Width", 30);  // first in the list now
    {
        auto again = StartMainWindow(dir);
        // The next start must still find the format by its name, not by its old index.
        EXPECT_EQ(again->Formats()->CurrentFormatName(), chosen);
        EXPECT_EQ(StatusPanel(*again, 1)->text(), QString::fromStdString(chosen));
        again->close();
    }
    // Deleting the remembered format's file leaves its stored name matching nothing.
    std::filesystem::remove(folder.FormatFile(chosen));
    auto third = StartMainWindow(dir);
    EXPECT_EQ(third->Formats()->CurrentFormatName(), "");
}

// Adding and deleting entries in the modal catalogue changes the main window's format list once
// the catalogue closes.
TEST(MainWindow, FormatListFollowsTheCatalogue) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir);
    const int before = static_cast<int>(form->Formats()->FormatNames().size());
    // Row 1 is chosen so the catalogue's opening row can be shown to follow the chosen format
    // instead of row 0.
    form->Formats()->ChooseFormatAt(1);
    // The reply is queued before OpenCatalogue, which blocks on the catalogue window. The nested
    // reply answers the name dialog that the "sSpeedButton1" click opens.
    lixora::testing::AnswerNextModal([&](QWidget* catalogueWindow) {
        // It opens on the format in use, not on the first.
        EXPECT_EQ(catalogueWindow->findChild<QListWidget*>("DocLista")->currentRow(), 1);
        // "Новый" asks for the name in its own dialog, then "Сохранить" and "Закрыть".
        lixora::testing::AnswerNextModal([&](QWidget*) {
            NewNameDialog(*form)->setText(QString::fromUtf8("Новый пропуск"));
            NewNameDialog(*form)->findChild<QPushButton*>("OkBut")->click();
        });
        // Order matters: the new-entry click opens the name dialog (answered above), then ChaBut
        // saves and CloseBut closes.
        catalogueWindow->findChild<QPushButton*>("sSpeedButton1")->click();
        catalogueWindow->findChild<QPushButton*>("ChaBut")->click();
        catalogueWindow->findChild<QPushButton*>("CloseBut")->click();
    });
    form->Formats()->OpenCatalogue();
    // Asserted because the later checks index into the grown list.
    ASSERT_EQ(static_cast<int>(form->Formats()->FormatNames().size()), before + 1);
    EXPECT_EQ(form->Formats()->CurrentFormatIndex(), 1);  // kept: less than the new count − 1
    // Exactly one entry carries the new name, so saving did not add a duplicate.
    EXPECT_EQ(std::ranges::count(form->Formats()->FormatNames(), std::string("Новый пропуск")), 1);

    // Deleting the last entry while it is selected leaves no format chosen.
    form->Formats()->ChooseFormatAt(static_cast<int>(form->Formats()->FormatNames().size()) - 1);
    lixora::testing::AnswerNextModal([&](QWidget* catalogueWindow) {
        auto* list = catalogueWindow->findChild<QListWidget*>("DocLista");
        // The catalogue's current row decides which entry DeBut deletes.
        list->setCurrentRow(list->count() - 1);
        // Deleting asks for confirmation. The Yes answer must be queued before the click that
        // opens the message box.
        lixora::testing::AnswerNextMessageBox(QMessageBox::Yes);
        catalogueWindow->findChild<QPushButton*>("DeBut")->click();
        Catalogue(*form)->done(QDialog::Rejected);  // closed with Escape: the list still follows
    });
    form->Formats()->OpenCatalogue();
    // The list is back to its starting count after one addition and one deletion.
    EXPECT_EQ(static_cast<int>(form->Formats()->FormatNames().size()), before);
    // With the chosen entry gone, the index becomes -1 rather than moving to a neighbour.
    EXPECT_EQ(form->Formats()->CurrentFormatIndex(), -1);
    EXPECT_TRUE(form->Formats()->NoFormatWarningShown());
}

namespace {
// Closes any modal window that shows up while alive and remembers that one did.
struct ModalWatch {
    // Set once any modal widget is found. It is never cleared.
    bool seen = false;
    QTimer timer;
    ModalWatch() {
        // The timer fires only while an event loop runs, including the one a modal window runs.
        // That lets it close dialogs the test never answers.
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this]() {
            // activeModalWidget is null when no modal window is open, so a tick with none does
            // nothing.
            if (QWidget* modal = QApplication::activeModalWidget()) {
                seen = true;
                modal->close();
            }
        });
        timer.start();
    }
};

// Writes a w × h gradient picture into the test folder under the given name and returns its path.
std::string WritePicture(const TempProgramFolder& dir, const char* name, int w, int h) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.Pixel(x, y) = Color32(x % 256, y % 256, 128);
    const std::string path = dir.Str() + "/" + name;
    WriteImage(b, path);
    return path;
}
}  // namespace

// "Формат" picked from the menu before any photo: the step button goes on opening a photo
// and the markup stays closed.
TEST(MainWindow, FormatItemWithoutPhotoKeepsOpenPhoto) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir);
    // The format page is opened from its menu item while no photo is loaded.
    StepItem(*form, kFormatPage)->trigger();
    EXPECT_EQ(StepButton(*form)->text(), QString::fromUtf8("Открыть фото"));
    EXPECT_TRUE(StepButton(*form)->isEnabled());
    EXPECT_FALSE(StepTabs(*form)->isTabVisible(kMarkupPage));
    EXPECT_FALSE(StepItem(*form, kMarkupPage)->isEnabled());
}

// With a photo open but no format chosen the step button cannot start the markup.
TEST(MainWindow, NoFormatChosenKeepsTheStepButtonOff) {
    TempProgramFolder dir;
    // An out-of-range stored index leaves no format chosen at startup.
    IniFile(ProgramFolder(dir.Str()).ConfigFile()).WriteInteger("Base", "Doc", 999);
    auto form = StartMainWindow(dir);
    // A source photo moves the button to its next-step text, but without a format the button stays
    // disabled.
    ASSERT_TRUE(form->LoadPhoto(WritePicture(dir, "photo.png", 400, 300), kSourcePhoto));
    EXPECT_EQ(StepButton(*form)->text(), QString::fromUtf8("Далее"));
    EXPECT_FALSE(StepButton(*form)->isEnabled());
    EXPECT_FALSE(StepItem(*form, kMarkupPage)->isEnabled());
    // Choosing a format is enough to enable the button and show the markup tab. The photo does not
    // have to be reloaded.
    form->Formats()->ChooseFormatAt(0);
    EXPECT_TRUE(StepButton(*form)->isEnabled());
    EXPECT_TRUE(StepTabs(*form)->isTabVisible(kMarkupPage));
    form->GoToNextStep();
    EXPECT_EQ(StepTabs(*form)->currentIndex(), kMarkupPage);
}

// A double click on the splitter collapses the file browser and unchecks its menu item.
TEST(MainWindow, SplitterDoubleClickCollapsesTheBrowser) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir);
    // The browser is opened to 220 first so that the collapse has something to undo.
    BrowserItem(*form)->trigger();
    ASSERT_EQ(BrowserPanel(*form)->width(), 220);
    // Handle 1 sits between the browser and the rest of the window. A splitter's handle 0 is never
    // shown.
    QWidget* handle = BrowserSplitter(*form)->handle(1);
    QTest::mouseDClick(handle, Qt::LeftButton, Qt::NoModifier, handle->rect().center());
    QCoreApplication::processEvents();
    // At most 2 pixels counts as collapsed, the same bound the first-start test uses.
    EXPECT_LE(BrowserPanel(*form)->width(), 2);
    EXPECT_FALSE(BrowserItem(*form)->isChecked());
}

// A ready photo goes to printing and back to processing: it is shown again as opened,
// with no crop from a markup it never had and no error, and the markup stays closed.
TEST(MainWindow, ReadyPhotoBackFromPrintingShowsThePhotoAgain) {
    TempProgramFolder dir;
    // The larger rectangle gives the view room for the picture.
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    // A ready photo skips the format and markup steps and opens on processing.
    ASSERT_TRUE(form->LoadPhoto(WritePicture(dir, "ready.png", 300, 200), kReadyPhoto));
    EXPECT_EQ(StepTabs(*form)->currentIndex(), kProcessingPage);
    EXPECT_FALSE(StepTabs(*form)->isTabVisible(kFormatPage));
    EXPECT_FALSE(StepTabs(*form)->isTabVisible(kMarkupPage));
    EXPECT_EQ(StepButton(*form)->text(), QString::fromUtf8("Далее"));
    // Created before the step so that any error dialog is closed and recorded instead of blocking
    // the test.
    ModalWatch watch;
    form->GoToNextStep();
    ASSERT_EQ(StepTabs(*form)->currentIndex(), kPrintPage);
    EXPECT_EQ(StepButton(*form)->text(), QString::fromUtf8("Сохранить"));
    // Going back is done through the processing step's menu item.
    StepItem(*form, kProcessingPage)->trigger();
    EXPECT_FALSE(watch.seen);
    EXPECT_EQ(StepTabs(*form)->currentIndex(), kProcessingPage);
    // The view shows the full 300 × 200 picture, not a crop.
    EXPECT_EQ(MainView(*form)->Bitmap().Width(), 300);
    EXPECT_EQ(MainView(*form)->Bitmap().Height(), 200);
    // The session's working bitmap is also the uncropped photo.
    EXPECT_EQ(form->Session().WorkBitmap().Width(), 300);
    EXPECT_FALSE(StepTabs(*form)->isTabVisible(kMarkupPage));
    EXPECT_TRUE(StepTabs(*form)->isTabVisible(kPrintPage));
    EXPECT_EQ(StepButton(*form)->text(), QString::fromUtf8("Далее"));
}

// Picking a format puts its file's values on the format page: missing keys give 47 mm,
// sizes are brought into 2..500, the corner type follows "Corner", the labels and the
// status panel follow the file.
TEST(MainWindow, PickedFormatFillsTheFormatPage) {
    TempProgramFolder dir;
    const ProgramFolder folder(dir.Str());
    {
        // Each IniFile is scoped so that both are gone before the window reads the folder.
        IniFile a(folder.FormatFile("Zz Two Keys"));
        // Only width and height are written. Every other key takes its default.
        a.WriteInteger("Base", "Width", 35);
        a.WriteInteger("Base", "Height", 45);
        IniFile b(folder.FormatFile("Zz Corner"));
        // 600 and 1 lie outside 2..500, so they are expected back as 500 and 2.
        b.WriteInteger("Base", "Width", 600);
        b.WriteInteger("Base", "Height", 1);
        b.WriteInteger("Base", "Color", 1);
        // Corner 3 shows as combo index 2, and ShownFormat().corner then reads 3 again.
        b.WriteInteger("Base", "Corner", 3);
        // With Mat 1 the paper text reads "глянцевая". Without the key it reads "матовая".
        b.WriteInteger("Base", "Mat", 1);
        // The background text is this value after "- ". With no Back key it is "- " alone.
        b.WriteString("Base", "Back", "Белый фон");
    }
    auto form = StartMainWindow(dir);
    // One row per format file. cornerType -1 means the corner list has no selection.
    struct Case {
        const char* name;
        int width, height, top, face;
        bool color, corner;
        int cornerType;
        const char* paper;
        const char* back;
    } cases[] = {
        {"Zz Two Keys", 35, 45, 47, 47, false, false, -1, "Требования к бумаге: матовая", "- "},
        {"Zz Corner", 500, 2, 47, 47, true, true, 2, "Требования к бумаге: глянцевая", "- Белый фон"},
    };
    for (const Case& c : cases) {
        // Asserted because picking fails if the format is not in the list, and every check below
        // would then test the wrong format.
        ASSERT_TRUE(form->Formats()->ChooseFormat(c.name)) << c.name;
        EXPECT_EQ(form->Formats()->ShownFormat().width, c.width) << c.name;
        EXPECT_EQ(form->Formats()->ShownFormat().height, c.height) << c.name;
        EXPECT_EQ(form->Formats()->ShownFormat().top, c.top) << c.name;
        EXPECT_EQ(form->Formats()->ShownFormat().face, c.face) << c.name;
        EXPECT_EQ(form->Formats()->ShownFormat().color, c.color) << c.name;
        EXPECT_EQ(form->Formats()->Page()->findChild<QCheckBox*>("ItCorner")->isChecked(), c.corner) << c.name;
        EXPECT_EQ(form->Formats()->Page()->findChild<QComboBox*>("TypeCon")->isEnabled(), c.corner) << c.name;
        EXPECT_EQ(form->Formats()->Page()->findChild<QComboBox*>("TypeCon")->currentIndex(), c.cornerType) << c.name;
        EXPECT_EQ(form->Print()->PaperRequirementText(), QString::fromUtf8(c.paper)) << c.name;
        EXPECT_EQ(form->Formats()->BackgroundRequirement(), QString::fromUtf8(c.back)) << c.name;
        EXPECT_EQ(StatusPanel(*form, 1)->text(), QString::fromUtf8(c.name)) << c.name;
        // The stored corner is the combo index plus 1 when the box is checked, and 0 otherwise.
        EXPECT_EQ(form->Formats()->ShownFormat().corner, c.corner ? c.cornerType + 1 : 0) << c.name;
    }
    // "Уголок" switched on by hand opens the corner list with no type chosen: no mask.
    form->Formats()->ChooseFormat("Zz Two Keys");
    // click toggles the box on, because "Zz Two Keys" has no corner.
    form->Formats()->Page()->findChild<QCheckBox*>("ItCorner")->click();
    EXPECT_TRUE(form->Formats()->Page()->findChild<QComboBox*>("TypeCon")->isEnabled());
    EXPECT_EQ(form->Formats()->ShownFormat().corner, 0);
}

// Settings that cannot be written are reported and the recent lists are still saved.
TEST(MainWindow, UnwritableSettingsKeepTheRecentLists) {
    TempProgramFolder dir;
    const ProgramFolder folder(dir.Str());
    auto form = StartMainWindow(dir);
    // The config file is replaced by a directory of the same path, which holds a subdirectory, so
    // the settings cannot be written.
    std::filesystem::remove(folder.ConfigFile());
    std::filesystem::create_directories(std::filesystem::path(folder.ConfigFile()) / "blocked");
    // One entry in the recent photos list is enough to see whether it is saved.
    AddToRecentList("/photos/one.jpg", form->Lists().photos.entries);
    QString warned;
    // The warning's text is captured before the close that writes the settings.
    lixora::testing::AnswerNextMessageBox(QMessageBox::Ok, &warned);
    form->close();
    EXPECT_FALSE(warned.isEmpty());
    // The recent list goes to its own file, so it survives the failed settings write.
    EXPECT_EQ(PathList::Load(folder.RecentList()).entries, std::vector<std::string>{"/photos/one.jpg"});
}

// The browser is dragged open only to 220 pixels or more; a narrower drag snaps it shut.
TEST(MainWindow, BrowserDraggedNarrowerThanItsMinimumSnapsShut) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir);
    QSplitter* splitter = BrowserSplitter(*form);
    // The total is taken once so that every case keeps the same sum across both panes.
    const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
    // 219 is one pixel under the 220 minimum and snaps shut just as 100 does. 300 stays as
    // dragged.
    const struct { int dragged, width; bool checked; } cases[] = {{100, 2, false}, {300, 300, true}, {219, 2, false}};
    for (auto c : cases) {
        splitter->setSizes({c.dragged, total - c.dragged});
        // The signal is emitted by hand because setSizes does not emit splitterMoved.
        emit splitter->splitterMoved(c.dragged, 1);
        QCoreApplication::processEvents();
        // 2 is the width of the collapsed browser.
        EXPECT_EQ(splitter->sizes().value(0), c.width) << c.dragged;
        EXPECT_EQ(BrowserItem(*form)->isChecked(), c.checked) << c.dragged;
    }
}

// Enter presses the step button, as the window's default button.
TEST(MainWindow, EnterPressesTheStepButton) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir);
    ASSERT_TRUE(form->LoadPhoto(WritePicture(dir, "photo.png", 400, 300), kSourcePhoto));
    // Key events reach the focused widget only once the window is active.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->Formats()->Page()->findChild<QComboBox*>("TypeDoc")->setFocus();
    // Return on a combo box still presses the step button, which is the window's default button.
    // Here it opens the markup.
    QTest::keyClick(form->Formats()->Page()->findChild<QComboBox*>("TypeDoc"), Qt::Key_Return);
    EXPECT_EQ(StepTabs(*form)->currentIndex(), kMarkupPage);
    QTest::keyClick(form->Formats()->Page()->findChild<QComboBox*>("TypeDoc"), Qt::Key_Return);  // the button waits for the markup now
    EXPECT_EQ(StepTabs(*form)->currentIndex(), kMarkupPage);
}

TEST(MainWindow, APhotoDroppedOnTheWindowOpensAsASourcePhoto) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir);
    const std::string path = dir.Str() + "/dropped.png";
    WriteImage(TBitmap32(320, 240, Color32(90, 120, 200)), path);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    // A file URL in the mime data is what makes the window accept the drag.
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &drop);
    // Waits up to 5 s, because the photo may open after sendEvent returns.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return form->Session().PhotoPath() == path; }, 5000));
    // The dropped photo goes to the front of the recent photos list.
    EXPECT_EQ(form->Lists().photos.entries.front(), path);
    EXPECT_EQ(StepTabs(*form)->currentIndex(), kFormatPage);

    QMimeData text;
    // Plain text with no URL must be refused at drag enter.
    text.setText("not a file");
    QDragEnterEvent refused(QPoint(400, 300), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &refused);
    EXPECT_FALSE(refused.isAccepted());
}

// The help and web commands open the program's own help page at the command's part, or
// the address Confyg.ini names for it; with neither there is nothing to open, and the
// command says so.
TEST(MainWindow, HelpCommandsOpenTheHelpPageOrTheAddressSet) {
    TempProgramFolder dir;
    const ProgramFolder folder(dir.Str());
    // The Support address is set in the config, so only SupportItem leaves the help page.
    IniFile(folder.ConfigFile()).WriteString("Web", "Support", "https://help.studio.local/");
    auto form = StartMainWindow(dir);
    const QUrl help = QUrl::fromLocalFile(QString::fromStdString(folder.HelpFile()));
    auto helpAt = [&help](const char* section) {
        QUrl url = help;
        url.setFragment(QString::fromUtf8(section));
        return url;
    };
    // Collects every URL the commands ask to open, so none is really opened.
    OpenedUrls opened;
    // Finds the camera dialog among the window's children and clicks its button whose text
    // contains "видеоурок".
    auto clickLessonButton = [&form]() {  // the camera dialog's video lesson
        for (QPushButton* button : form->findChild<CameraRemoteDialog*>()->findChildren<QPushButton*>())
            if (button->text().contains(QString::fromUtf8("видеоурок"))) button->click();
    };
    const struct {
        std::function<void()> command;
        QUrl expected;
    } cases[] = {
        {[&]() { form->findChild<QAction*>("HelpItem")->trigger(); }, help},
        {[&]() { form->findChild<QAction*>("SiteItem")->trigger(); }, help},
        {[&]() { form->findChild<QAction*>("lesson-costume")->trigger(); }, helpAt("lesson-costume")},
        {[&]() { form->findChild<QToolButton*>("sSpeedButton10")->click(); }, helpAt("lesson-basic")},
        {clickLessonButton, helpAt("lesson-camera")},
        {[&]() { form->findChild<QAction*>("BugItem")->trigger(); }, helpAt("bug")},
        {[&]() { form->findChild<QAction*>("SupportItem")->trigger(); }, QUrl("https://help.studio.local/")},
    };
    qsizetype count = 0;
    for (const auto& c : cases) {
        c.command();
        // The count must grow by exactly one per command, so no command opens two pages or none.
        ASSERT_EQ(opened.Urls().size(), ++count) << c.expected.toString().toStdString();
        EXPECT_EQ(opened.Urls().last(), c.expected);
    }

    // With the help file gone, SiteItem has nothing to open.
    std::filesystem::remove(folder.HelpFile());
    QString said;
    AnswerNextMessageBox(QMessageBox::Ok, &said);
    form->findChild<QAction*>("SiteItem")->trigger();
    // The message names the missing file's full path.
    EXPECT_EQ(said, QString::fromStdString("Файл справки не найден: " + folder.HelpFile()));
    // No URL was opened for the failed command.
    EXPECT_EQ(opened.Urls().size(), count);
}
