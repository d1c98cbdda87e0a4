// The folder browser: thumbnails made off the window's thread in name order, stale
// results of an earlier folder dropped, and the file commands of its menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <fstream>

#include "core/codecs/image_io.h"
#include "ui/main/main_window.h"
#include "ui/workflow/format_page.h"
#include "ui/widgets/centre_panel.h"
#include "core/workflow/photo_session.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/layered_view.h"
#include "ui/workflow/photo_browser.h"
#include "ui/widgets/thumbnail_strip.h"

using namespace lixora;
using namespace lixora::testing;
using lixora::testing::AnswerNextMessageBox;
using lixora::testing::StartMainWindow;
using lixora::testing::TempProgramFolder;
namespace fs = std::filesystem;

namespace {

// Left half red, right half blue.
TBitmap32 Halves(int w, int h) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.Pixel(x, y) = x < w / 2 ? 0xFFE01010u : 0xFF1010E0u;
    return b;
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Selects `folder` in the tree, as a click would, and waits for its thumbnails.
bool ShowInTree(PhotoBrowser& browser, const fs::path& folder) {
    browser.ChooseFolder(QString::fromStdString(folder.string()));
    return QTest::qWaitFor([&]() { return browser.PendingThumbnails() == 0; }, 10000);
}

// The browser's widgets, in the panel it was built into.
QWidget* Panel(PhotoBrowser& browser) { return qobject_cast<QWidget*>(browser.parent()); }
QListWidget* Thumbnails(PhotoBrowser& browser) { return Panel(browser)->findChild<QListWidget*>("Thumbnails"); }
// An item of the file menu, which both "Действия" and the thumbnails' context menu show.
QAction* MenuItem(PhotoBrowser& browser, const char* name) {
    return Panel(browser)->findChild<QMenu*>("FileMenu")->findChild<QAction*>(name);
}

}  // namespace

TEST(PhotoBrowser, ThumbnailFitsOnWhiteInsideABlackBorder) {
    TempProgramFolder dir(false);
    const std::string wide = dir.Str() + "/wide.jpg", tall = dir.Str() + "/tall.png";
    WriteImage(Halves(1600, 800), wide, 90);
    WriteImage(Halves(50, 70), tall);
    const QImage w = PhotoBrowser::MakeThumbnailImage(QString::fromStdString(wide));
    ASSERT_EQ(w.size(), QSize(80, 80));
    EXPECT_EQ(w.pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(w.pixel(79, 40), 0xFF000000u);
    EXPECT_EQ(w.pixel(40, 10), 0xFFFFFFFFu);  // above the 78 × 39 picture
    EXPECT_GT(qRed(w.pixel(20, 40)), 200);
    EXPECT_GT(qBlue(w.pixel(60, 40)), 200);
    // A small picture keeps its size, centred.
    const QImage t = PhotoBrowser::MakeThumbnailImage(QString::fromStdString(tall));
    EXPECT_EQ(t.pixel(10, 40), 0xFFFFFFFFu);
    EXPECT_GT(qRed(t.pixel(20, 40)), 200);
    EXPECT_TRUE(PhotoBrowser::MakeThumbnailImage(QString::fromStdString(dir.Str() + "/missing.jpg")).isNull());
}

TEST(PhotoBrowser, ShowsReadablePicturesInNameOrderAndDropsAnEarlierFolder) {
    TempProgramFolder dir;
    const fs::path shots = dir.Path() / "shots", many = dir.Path() / "many";
    fs::create_directories(shots);
    fs::create_directories(many);
    WriteImage(Halves(64, 48), (shots / "b.jpg").string(), 90);
    WriteImage(Halves(30, 20), (shots / "a.PNG").string());
    WriteImage(Halves(30, 20), (shots / "c.bmp").string());
    WriteText(shots / "broken.jpg", "not a picture");
    WriteText(shots / "notes.txt", "text");
    for (int i = 0; i < 40; ++i) WriteImage(Halves(640, 480), (many / ("m" + std::to_string(i) + ".jpg")).string(), 90);

    // The browser on its own panel, as the main window's LeftPan holds it.
    QWidget panel;
    panel.resize(260, 700);
    auto* browser = new PhotoBrowser(&panel);
    browser->ShowFolders(QString::fromStdString(dir.Str()), QString::fromStdString(dir.Str()));
    // The big folder first and, before its thumbnails are done, the small one.
    browser->ChooseFolder(QString::fromStdString(many.string()));
    ASSERT_TRUE(ShowInTree(*browser, shots));
    QTest::qWait(300);  // anything still running for the old folder has arrived by now
    EXPECT_EQ(browser->ThumbnailNames(), QStringList({"a.PNG", "b.jpg", "c.bmp"}));
    EXPECT_EQ(Thumbnails(*browser)->iconSize(), QSize(80, 80));

    // The selected thumbnail wears a red frame.
    panel.show();
    QCoreApplication::processEvents();
    auto redPixels = [&]() {
        const QImage shot = Thumbnails(*browser)->viewport()->grab().toImage();
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) count += shot.pixel(x, y) == 0xFFFF0000u;
        return count;
    };
    EXPECT_EQ(redPixels(), 0);
    browser->SelectThumbnail("b.jpg");
    EXPECT_GE(redPixels(), 3 * 80 * 3);  // a frame 3 pixels wide around the 80 × 80 picture

    // The folder combo offers the usual places and makes the chosen one the tree's root.
    ASSERT_TRUE(browser->ChooseRootFolder(QDir::homePath()));
    EXPECT_EQ(browser->TreeRoot(), QDir::homePath());
    EXPECT_EQ(browser->RootFolder(), QDir::homePath());

    // Refresh finds a new file.
    WriteImage(Halves(30, 20), (shots / "0.jpg").string(), 90);
    MenuItem(*browser, "RefreshFolderItem")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&]() { return browser->PendingThumbnails() == 0; }, 10000));
    EXPECT_EQ(browser->ThumbnailNames().size(), 4);
}

TEST(PhotoBrowser, PopupMenuTurnsDeletesAndOpens) {
    TempProgramFolder dir;
    const fs::path shots = dir.Path() / "shots";
    fs::create_directories(shots);
    const std::string photo = (shots / "photo.jpg").string(), other = (shots / "other.bmp").string();
    WriteImage(Halves(64, 48), photo, 90);
    WriteImage(Halves(40, 20), other);
    auto form = StartMainWindow(dir);
    auto* browser = form->findChild<PhotoBrowser*>();
    ASSERT_TRUE(ShowInTree(*browser, shots));
    ASSERT_EQ(form->Browser()->ThumbnailNames().size(), 2);

    // Turn clockwise: the file on disk turns (its red left half is now on top), and the
    // thumbnail is made again.
    ASSERT_TRUE(form->Browser()->SelectThumbnail("photo.jpg"));
    const QImage before = form->Browser()->SelectedThumbnail();
    MenuItem(*browser, "TurnClockwiseItem")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&]() { return browser->PendingThumbnails() == 0; }, 10000));
    const TBitmap32 turned = ReadImage(photo);
    ASSERT_EQ(turned.Width(), 48);
    ASSERT_EQ(turned.Height(), 64);
    EXPECT_GT(RedOf(turned.Pixel(24, 10)), 200);
    EXPECT_GT(BlueOf(turned.Pixel(24, 54)), 200);
    EXPECT_NE(form->Browser()->SelectedThumbnail(), before);
    // Anticlockwise and half turns of a BMP.
    ASSERT_TRUE(form->Browser()->SelectThumbnail("other.bmp"));
    MenuItem(*browser, "TurnAnticlockwiseItem")->trigger();
    MenuItem(*browser, "TurnHalfItem")->trigger();
    const TBitmap32 bmp = ReadImage(other);
    ASSERT_EQ(bmp.Width(), 20);
    EXPECT_GT(RedOf(bmp.Pixel(10, 5)), 200);  // left half → bottom → top after the half turn
    EXPECT_EQ(FormatName(ReadImageInfo(other).format), std::string("BMP"));

    // Delete asks first; No keeps the file.
    QString asked;
    AnswerNextMessageBox(QMessageBox::No, &asked);
    MenuItem(*browser, "DeletePhotoItem")->trigger();
    EXPECT_EQ(asked, QString::fromUtf8("Фотография будет удалена с диска.\nУдалить выбранный файл?"));
    EXPECT_TRUE(fs::exists(other));
    AnswerNextMessageBox(QMessageBox::Yes);
    MenuItem(*browser, "DeletePhotoItem")->trigger();
    EXPECT_FALSE(fs::exists(other));
    EXPECT_EQ(form->Browser()->ThumbnailNames(), QStringList({"photo.jpg"}));

    // "Открыть" opens the selected file as a source photo and remembers it.
    ASSERT_TRUE(form->Browser()->SelectThumbnail("photo.jpg"));
    Panel(*browser)->findChild<QPushButton*>("OpenPhotoButton")->click();
    EXPECT_EQ(form->Session().PhotoPath(), photo);
    EXPECT_EQ(StepTabs(*form)->currentIndex(), kFormatPage);
    ASSERT_FALSE(form->Lists().photos.entries.empty());
    EXPECT_EQ(form->Lists().photos.entries.front(), photo);

    // Turning the open source photo opens it again, turned, so that the crop, which
    // reloads the file, matches what the markup is placed on.
    const int shownWidth = MainView(*form)->Bitmap().Width(), shownHeight = MainView(*form)->Bitmap().Height();
    MenuItem(*browser, "TurnHalfItem")->trigger();
    MenuItem(*browser, "TurnAnticlockwiseItem")->trigger();
    EXPECT_EQ(MainView(*form)->Bitmap().Width(), shownHeight);
    EXPECT_EQ(MainView(*form)->Bitmap().Height(), shownWidth);
    EXPECT_EQ(form->Session().PhotoPath(), photo);
}
