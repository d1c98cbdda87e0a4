// The costume import window on the offscreen platform: the folder tree and file list, the
// group name following the folder, the import with its preview, progress and closing
// message, refused group names, and the new catalogue in the costume editor.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFileSystemModel>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/codecs/image_io.h"
#include "core/editing/costume_import.h"
#include "core/workflow/photo_session.h"
#include "ui/editing/costume_editor.h"
#include "ui/editing/costume_import_window.h"
#include "ui/ui_test_support.h"

using namespace lixora;
using namespace lixora::testing;

namespace {

namespace fs = std::filesystem;

// A costume made in an image editor: a red suit on a transparent background.
void WriteTransparentPng(const fs::path& path, int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = height / 2; y < height; ++y)
        for (int x = width / 4; x < width * 3 / 4; ++x) image.setPixel(x, y, qRgba(200, 20, 30, 255));
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
}

std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
        names.push_back(fs::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

// The window over a program folder, with a folder of sources beside it.
struct Import {
    TempProgramFolder dir;
    fs::path sources;
    CostumeImportWindow window{ProgramFolder(dir.Str()), nullptr, QString::fromStdString(dir.Str())};

    explicit Import(const char* folderName = "Вечерние платья") {
        sources = dir.Path() / "sources" / folderName;
        fs::create_directories(sources);
        window.show();
        QCoreApplication::processEvents();
    }
    fs::path Styles() const { return dir.Path() / "Docs" / "Styles"; }
};

}  // namespace

TEST(CostumeImportWindow, InitialStateAndTheChosenFolderNamesTheGroup) {
    Import im("Платья");
    CostumeImportWindow& w = im.window;
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Импорт шаблонов"));
    EXPECT_EQ(w.TempName->text(), QString::fromUtf8("Новая группа"));
    EXPECT_EQ(w.JPEGComp->minimum(), 20);
    EXPECT_EQ(w.JPEGComp->maximum(), 100);
    EXPECT_EQ(w.JPEGComp->value(), 80);
    EXPECT_TRUE(w.NPast->isChecked());
    EXPECT_FALSE(w.NList->isChecked());
    for (const char* name : {"b.png", "a.PSD", "c.jpg", "notes.txt", "a2.png"}) std::ofstream(im.sources / name) << "x";
    fs::create_directories(im.sources / "sub.png");

    // Choosing the folder in the tree lists its pictures, sorted, and names the group.
    auto* model = qobject_cast<QFileSystemModel*>(w.DLB->model());
    ASSERT_NE(model, nullptr);
    const QModelIndex sources = model->index(QString::fromStdString((im.dir.Path() / "sources").string()));
    ASSERT_TRUE(sources.isValid());
    w.DLB->expand(sources);
    QModelIndex folder;
    QTRY_VERIFY((folder = model->index(QString::fromStdString(im.sources.string()))).isValid() &&
                model->rowCount(sources) > 0);
    w.DLB->setCurrentIndex(folder);
    EXPECT_EQ(w.SourceFolder(), im.sources.string());
    QStringList listed;
    for (int i = 0; i < w.FLB->count(); ++i) listed << w.FLB->item(i)->text();
    EXPECT_EQ(listed, (QStringList{"a.PSD", "a2.png", "b.png"}));
    EXPECT_EQ(w.TempName->text(), QString::fromUtf8("Платья"));
    // Only folders are in the tree.
    for (int row = 0; row < model->rowCount(sources); ++row)
        EXPECT_TRUE(model->isDir(model->index(row, 0, sources)));
    // A path that is no folder changes nothing; the name can be edited afterwards.
    w.TempName->setText(QString::fromUtf8("Мои платья"));
    w.DLBChange(QString::fromStdString((im.sources / "b.png").string()));
    EXPECT_EQ(w.SourceFolder(), im.sources.string());
    EXPECT_EQ(w.TempName->text(), QString::fromUtf8("Мои платья"));
}

TEST(CostumeImportWindow, TwoTransparentPngsWithProgressPreviewAndTheClosingMessage) {
    for (const bool numbered : {false, true}) {
        SCOPED_TRACE(numbered);
        Import im("Платья");
        CostumeImportWindow& w = im.window;
        WriteTransparentPng(im.sources / "второй.png", 40, 60);
        WriteTransparentPng(im.sources / "первый.png", 30, 50);
        w.DLBChange(QString::fromStdString(im.sources.string()));
        w.JPEGComp->setValue(95);
        (numbered ? w.NList : w.NPast)->setChecked(true);

        // Each file: the bar moves one step and the preview shows it; the window answers
        // between files and "Закрыть" waits until the import ends.
        std::vector<int> progress;
        int previews = 0;
        int ticks = 0, ticksBeforeSecond = -1;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&ticks]() { ++ticks; });
        ticker.start(0);
        QObject::connect(&w, &CostumeImportWindow::fileImported, [&](int index, int count) {
            EXPECT_EQ(count, 2);
            EXPECT_EQ(w.CHS->maximum(), 2);
            progress.push_back(w.CHS->value());
            if (w.ImageEnView1->pixmap().isNull() == false) ++previews;
            EXPECT_TRUE(w.Importing());
            EXPECT_FALSE(w.Button1->isEnabled());
            if (index == 0) w.reject();
            if (index == 1) ticksBeforeSecond = ticks;
        });
        QString message;
        AnswerNextMessageBox(QMessageBox::Ok, &message);
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        ticker.stop();

        EXPECT_EQ(progress, (std::vector<int>{1, 2}));
        EXPECT_EQ(previews, 2);
        EXPECT_GT(ticksBeforeSecond, 0) << "events were processed between the files";
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.Importing());
        EXPECT_EQ(message, QString::fromUtf8("Шаблоны костюмов успешно загружены. Они будут доступны после "
                                             "перезапуска программы на этапе редактирования."));
        EXPECT_EQ(w.CHS->value(), 0);
        EXPECT_TRUE(w.ImageEnView1->pixmap().isNull());

        const std::vector<std::string> expected =
            numbered ? std::vector<std::string>{"Template0.jpg", "Template0.jpg.jpeg", "Template1.jpg",
                                                "Template1.jpg.jpeg"}
                     : std::vector<std::string>{"второй.jpg", "второй.jpg.jpeg", "первый.jpg", "первый.jpg.jpeg"};
        EXPECT_EQ(FilesIn(im.Styles() / "Платья"), expected);
        // The transparent top is white in the picture and black in the mask.
        const fs::path first = im.Styles() / "Платья" / expected[0];
        const TBitmap32 picture = ReadImage(first.string());
        const TBitmap32 mask = ReadImage(first.string() + ".jpeg");
        EXPECT_GE(RedOf(picture.Pixel(2, 2)), 250u);
        EXPECT_LE(RedOf(mask.Pixel(2, 2)), 5u);
        EXPECT_GE(RedOf(mask.Pixel(20, 55)), 250u);
    }
}

TEST(CostumeImportWindow, RefusedGroupNamesWriteNothing) {
    for (const char* group : {"", "../Наружу", "Мужские костюмы/Вложенная", ".."}) {
        SCOPED_TRACE(group);
        Import im;
        WriteTransparentPng(im.sources / "костюм.png", 20, 20);
        im.window.DLBChange(QString::fromStdString(im.sources.string()));
        im.window.TempName->setText(QString::fromUtf8(group));
        const std::vector<std::string> before = FilesIn(im.dir.Path());
        QString message;
        AnswerNextMessageBox(QMessageBox::Ok, &message);
        QTest::mouseClick(im.window.Button1, Qt::LeftButton);
        EXPECT_FALSE(message.isEmpty());
        EXPECT_EQ(message, im.window.LastMessage());
        EXPECT_NE(message, QString::fromStdString(std::string(kCostumeImportDoneMessage)));
        EXPECT_EQ(FilesIn(im.dir.Path()), before);
    }
}

TEST(CostumeImportWindow, AFolderWithoutPicturesIsNotReportedAsImported) {
    Import im;
    QString message;
    AnswerNextMessageBox(QMessageBox::Ok, &message);
    QTest::mouseClick(im.window.Button1, Qt::LeftButton);  // no folder chosen yet
    EXPECT_FALSE(message.isEmpty());
    im.window.DLBChange(QString::fromStdString(im.sources.string()));
    AnswerNextMessageBox(QMessageBox::Ok, &message);
    QTest::mouseClick(im.window.Button1, Qt::LeftButton);
    EXPECT_NE(message, QString::fromStdString(std::string(kCostumeImportDoneMessage)));
    EXPECT_FALSE(fs::exists(im.Styles() / "Вечерние платья"));
}

TEST(CostumeImportWindow, ANewCatalogueShowsInTheEditorWithoutARestart) {
    Import im("Вечерние платья");
    PhotoSession session{ProgramFolder(im.dir.Str())};
    CropThroughSession(session, im.dir);
    CostumeEditor editor(session);
    auto catalogues = [&]() {
        QStringList names;
        AnswerNextModal([&names](QWidget* modal) {
            auto* k = qobject_cast<CostumeEditor*>(modal);
            if (!k) return;
            for (int i = 0; i < k->TypeKost->count(); ++i) names << k->TypeKost->itemText(i);
            k->reject();
        });
        editor.EditShownPhoto();
        return names;
    };
    EXPECT_FALSE(catalogues().contains(QString::fromUtf8("Вечерние платья")));
    WriteTransparentPng(im.sources / "платье.png", 30, 40);
    im.window.DLBChange(QString::fromStdString(im.sources.string()));
    AnswerNextMessageBox(QMessageBox::Ok);
    QTest::mouseClick(im.window.Button1, Qt::LeftButton);
    EXPECT_TRUE(catalogues().contains(QString::fromUtf8("Вечерние платья")));
}

TEST(CostumeImportWindow, TheSettingsMenuOpensTheImportFromTheMainWindow) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir);
    auto* item = form->findChild<QAction*>("CostumeImportItem");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(item->text(), QString::fromUtf8("Импорт костюмов из Photoshop"));
    QString seen;
    AnswerNextModal([&seen](QWidget* modal) {
        seen = modal->objectName();
        if (auto* w = qobject_cast<CostumeImportWindow*>(modal)) QTest::mouseClick(w->Button2, Qt::LeftButton);
    });
    item->trigger();
    EXPECT_EQ(seen, "ImportNew");
}
