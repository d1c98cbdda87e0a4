// The costume import window on the offscreen platform: the folder tree, the folder chooser
// and the file list with the chosen file's picture, the group name following the folder,
// the import with its preview, progress and closing message, refused group names, and the
// new catalogue in the costume editor.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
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
    template <typename T>
    T* Find(const char* name) {
        T* widget = window.findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QPushButton* ImportButton() { return Find<QPushButton>("Button1"); }
    QProgressBar* Bar() { return Find<QProgressBar>("CHS"); }
    QLabel* PreviewLabel() { return Find<QLabel>("ImageEnView1"); }
};

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

TEST(CostumeImportWindow, InitialStateAndTheChosenFolderNamesTheGroup) {
    Import im("Платья");
    CostumeImportWindow& w = im.window;
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Импорт шаблонов"));
    // The header speaks proper Russian, and a line says how a costume picture is laid out.
    EXPECT_TRUE(im.Find<QLabel>("Panel1")->text().endsWith(Text("для дальнейшего использования в программе Ликсора Профи.")))
        << im.Find<QLabel>("Panel1")->text().toStdString();
    const QString hint = im.Find<QLabel>("LayoutHint")->text();
    EXPECT_TRUE(hint.contains(Text("в нижней части")) && hint.contains(Text("прозрачн"))) << hint.toStdString();
    EXPECT_EQ(w.GroupName(), QString::fromUtf8("Новая группа"));
    auto* quality = im.Find<QSlider>("JPEGComp");
    EXPECT_EQ(quality->minimum(), 20);
    EXPECT_EQ(quality->maximum(), 100);
    EXPECT_EQ(w.Quality(), 80);
    EXPECT_TRUE(im.Find<QRadioButton>("NPast")->isChecked());
    EXPECT_FALSE(im.Find<QRadioButton>("NList")->isChecked());
    EXPECT_FALSE(w.Numbered());
    for (const char* name : {"b.png", "a.PSD", "c.jpg", "notes.txt", "a2.png"}) std::ofstream(im.sources / name) << "x";
    fs::create_directories(im.sources / "sub.png");

    // Choosing the folder in the tree lists its pictures, sorted, and names the group.
    auto* tree = im.Find<QTreeView>("DLB");
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    ASSERT_NE(model, nullptr);
    const QModelIndex sources = model->index(QString::fromStdString((im.dir.Path() / "sources").string()));
    ASSERT_TRUE(sources.isValid());
    tree->expand(sources);
    QModelIndex folder;
    QTRY_VERIFY((folder = model->index(QString::fromStdString(im.sources.string()))).isValid() &&
                model->rowCount(sources) > 0);
    tree->setCurrentIndex(folder);
    EXPECT_EQ(w.SourceFolder(), im.sources.string());
    EXPECT_EQ(w.ListedFiles(), (QStringList{"a.PSD", "a2.png", "b.png"}));
    EXPECT_EQ(w.GroupName(), QString::fromUtf8("Платья"));
    // Only folders are in the tree.
    for (int row = 0; row < model->rowCount(sources); ++row)
        EXPECT_TRUE(model->isDir(model->index(row, 0, sources)));
    // A path that is no folder changes nothing; the name can be edited afterwards.
    w.SetGroupName(QString::fromUtf8("Мои платья"));
    w.ChooseFolder(QString::fromStdString((im.sources / "b.png").string()));
    EXPECT_EQ(w.SourceFolder(), im.sources.string());
    EXPECT_EQ(w.GroupName(), QString::fromUtf8("Мои платья"));
}

TEST(CostumeImportWindow, TheFolderChooserReachesFoldersOutsideTheTree) {
    Import im("Платья");
    CostumeImportWindow& w = im.window;
    // A folder beside the program folder, outside the tree's top.
    TempProgramFolder elsewhere(false);
    const fs::path outside = elsewhere.Path() / "Костюмы на флешке";
    fs::create_directories(outside);
    WriteTransparentPng(outside / "жакет.png", 20, 30);
    ASSERT_FALSE(QString::fromStdString(outside.string()).startsWith(w.TreeRoot()));

    auto* chooser = im.Find<QPushButton>("ChooseFolder");
    EXPECT_TRUE(chooser->isEnabled());
    AnswerNextModal([&outside](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            ADD_FAILURE() << "another window opened";
            modal->close();
            return;
        }
        // Opened into the folder, as the operator does before "Choose"; choosing it by name in
        // its parent depends on the dialog's folder list having been read first.
        dialog->setDirectory(QString::fromStdString(outside.string()));
        static_cast<QDialog*>(dialog)->accept();
    });
    QTest::mouseClick(chooser, Qt::LeftButton);
    EXPECT_EQ(w.SourceFolder(), outside.string());
    EXPECT_EQ(w.ListedFiles(), QStringList{QString::fromUtf8("жакет.png")});
    EXPECT_EQ(w.GroupName(), QString::fromUtf8("Костюмы на флешке"));
    // The tree now reaches it and shows it chosen.
    auto* tree = im.Find<QTreeView>("DLB");
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    EXPECT_TRUE(QString::fromStdString(outside.string()).startsWith(w.TreeRoot()));
    EXPECT_EQ(model->filePath(tree->currentIndex()), QString::fromStdString(outside.string()));

    // A cancelled chooser changes nothing.
    AnswerNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    w.ChooseFolderFromDialog();
    EXPECT_EQ(w.SourceFolder(), outside.string());
}

TEST(CostumeImportWindow, AChosenFileIsShown) {
    Import im("Платья");
    CostumeImportWindow& w = im.window;
    WriteTransparentPng(im.sources / "костюм.png", 40, 60);
    std::ofstream(im.sources / "сломан.png") << "not a picture";
    w.ChooseFolder(QString::fromStdString(im.sources.string()));
    EXPECT_TRUE(w.Preview().isNull());

    // A click on the file in the list shows its picture.
    auto* files = im.Find<QListWidget>("FLB");
    ASSERT_EQ(files->count(), 2);
    QListWidgetItem* item = files->findItems(QString::fromUtf8("костюм.png"), Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(item).center());
    EXPECT_EQ(w.PreviewedFile(), QString::fromUtf8("костюм.png"));
    EXPECT_EQ(w.Preview().size(), QSize(40, 60));
    EXPECT_EQ(qAlpha(w.Preview().pixel(1, 1)), 0);           // the transparent top
    EXPECT_EQ(w.Preview().pixel(20, 50), qRgba(200, 20, 30, 255));  // the suit
    EXPECT_FALSE(im.PreviewLabel()->pixmap().isNull());
    // A file that cannot be read shows nothing and says so.
    w.PreviewFile(QString::fromUtf8("сломан.png"));
    EXPECT_TRUE(w.Preview().isNull());
    EXPECT_TRUE(im.PreviewLabel()->text().contains(QString::fromUtf8("сломан.png")));
    // Another folder: no picture of the last one stays.
    w.PreviewFile(QString::fromUtf8("костюм.png"));
    w.ChooseFolder(QString::fromStdString(im.dir.Path().string()));
    EXPECT_TRUE(w.Preview().isNull());
    EXPECT_TRUE(im.PreviewLabel()->pixmap().isNull());
}

TEST(CostumeImportWindow, TwoTransparentPngsWithProgressPreviewAndTheClosingMessage) {
    for (const bool numbered : {false, true}) {
        SCOPED_TRACE(numbered);
        Import im("Платья");
        CostumeImportWindow& w = im.window;
        WriteTransparentPng(im.sources / "второй.png", 40, 60);
        WriteTransparentPng(im.sources / "первый.png", 30, 50);
        w.ChooseFolder(QString::fromStdString(im.sources.string()));
        w.SetQuality(95);
        QTest::mouseClick(im.Find<QRadioButton>(numbered ? "NList" : "NPast"), Qt::LeftButton);
        EXPECT_EQ(w.Numbered(), numbered);
        QProgressBar* bar = im.Bar();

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
            EXPECT_EQ(bar->maximum(), 2);
            progress.push_back(bar->value());
            if (im.PreviewLabel()->pixmap().isNull() == false) ++previews;
            EXPECT_TRUE(w.Importing());
            EXPECT_FALSE(im.ImportButton()->isEnabled());
            if (index == 0) w.reject();
            if (index == 1) ticksBeforeSecond = ticks;
        });
        // While the result is read, the bar stands full.
        QString message;
        int barAtMessage = -1;
        AnswerNextModal([&](QWidget* modal) {
            barAtMessage = bar->value();
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            message = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(im.ImportButton(), Qt::LeftButton);
        ticker.stop();

        EXPECT_EQ(progress, (std::vector<int>{1, 2}));
        EXPECT_EQ(previews, 2);
        EXPECT_GT(ticksBeforeSecond, 0) << "events were processed between the files";
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.Importing());
        // The costumes are ready at once: the message does not send the operator to restart.
        EXPECT_EQ(message, QString::fromUtf8("Шаблоны костюмов успешно загружены. Они уже доступны на этапе редактирования."));
        EXPECT_EQ(barAtMessage, 2);
        EXPECT_EQ(bar->value(), 0);
        EXPECT_TRUE(im.PreviewLabel()->pixmap().isNull());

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
        im.window.ChooseFolder(QString::fromStdString(im.sources.string()));
        im.window.SetGroupName(QString::fromUtf8(group));
        const std::vector<std::string> before = FilesIn(im.dir.Path());
        QString message;
        AnswerNextMessageBox(QMessageBox::Ok, &message);
        QTest::mouseClick(im.ImportButton(), Qt::LeftButton);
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
    QTest::mouseClick(im.ImportButton(), Qt::LeftButton);  // no folder chosen yet
    EXPECT_FALSE(message.isEmpty());
    im.window.ChooseFolder(QString::fromStdString(im.sources.string()));
    AnswerNextMessageBox(QMessageBox::Ok, &message);
    QTest::mouseClick(im.ImportButton(), Qt::LeftButton);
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
            names = k->Catalogues();
            k->reject();
        });
        editor.EditShownPhoto();
        return names;
    };
    EXPECT_FALSE(catalogues().contains(QString::fromUtf8("Вечерние платья")));
    WriteTransparentPng(im.sources / "платье.png", 30, 40);
    im.window.ChooseFolder(QString::fromStdString(im.sources.string()));
    AnswerNextMessageBox(QMessageBox::Ok);
    QTest::mouseClick(im.ImportButton(), Qt::LeftButton);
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
        if (auto* w = qobject_cast<CostumeImportWindow*>(modal))
            QTest::mouseClick(w->findChild<QPushButton*>("Button2"), Qt::LeftButton);
    });
    item->trigger();
    EXPECT_EQ(seen, "ImportNew");
}
