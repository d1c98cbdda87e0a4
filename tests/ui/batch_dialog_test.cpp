// "Пакетная обработка…": the dialog runs a folder in the background to the review grid,
// and a result opened from the grid is corrected on "Разметка" and saved over itself.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "core/codecs/image_io.h"
#include "core/face/face_finder.h"
#include "core/imaging/pixel_ops.h"
#include "core/output/journal.h"
#include "core/storage/atomic_file.h"
#include "ui/main/main_window.h"
#include "ui/output/batch_dialog.h"
#include "ui/output/save_controller.h"
#include "ui/ui_test_support.h"
#include "ui/workflow/format_page.h"
#include "ui/workflow/markup_controller.h"

using namespace lixora;
using namespace lixora::testing;

namespace {

// A folder of three photos: a portrait with room above the hair, a plain picture without
// a face and a file that is no picture.
std::string MakePhotoFolder(const TempProgramFolder& dir) {
    const std::string folder = dir.Str() + "/photos";
    std::filesystem::create_directory(folder);
    const TBitmap32 portrait = ReadImage(std::string(LIXORA_SOURCE_DIR) + "/tests/fixtures/portrait.png");
    TBitmap32 padded(portrait.Width(), portrait.Height() + 160, clWhite32);
    DrawOpaque(padded, 0, 160, portrait);
    WriteImage(padded, folder + "/anna.png");
    WriteImage(TBitmap32(400, 500, Color32(200, 210, 220)), folder + "/blank.png");
    WriteFileAtomically(folder + "/broken.jpg", "not a picture");
    return folder;
}

bool FaceFinderReady() { return FaceFinderAvailable() && std::filesystem::exists(kFaceModelPath); }

}  // namespace

TEST(BatchDialog, RunsAFolderToTheReviewGridFailedFirst) {
    if (!FaceFinderReady()) GTEST_SKIP() << "no face finder in this build or no model at " << kFaceModelPath;
    TempProgramFolder dir;
    const std::string folder = MakePhotoFolder(dir);
    BatchDialog dialog{ProgramFolder(dir.Str())};
    dialog.show();
    dialog.SetSourceFolder(QString::fromStdString(folder));
    EXPECT_EQ(dialog.OutputFolder().toStdString(), folder + "/Готовые");  // beside the photos
    ASSERT_TRUE(dialog.ChooseFormat("Паспорт РФ"));
    QStringList saved;
    QObject::connect(&dialog, &BatchDialog::resultSaved, [&](const QString& path) { saved << path; });

    dialog.findChild<QPushButton*>("startButton")->click();
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !dialog.Running(); }, 120000));
    EXPECT_EQ(dialog.Rows().size(), 3);

    const auto review = dialog.Review();
    ASSERT_EQ(review.size(), 3u);
    EXPECT_EQ(review[0].status, BatchStatus::Failed);
    EXPECT_TRUE(review[0].photo.endsWith("blank.png"));
    EXPECT_EQ(review[0].reason.toStdString(), kNoFaceMessage);
    EXPECT_EQ(review[1].status, BatchStatus::Failed);
    EXPECT_TRUE(review[1].photo.endsWith("broken.jpg"));
    EXPECT_EQ(review[2].status, BatchStatus::Done);
    const std::string result = folder + "/Готовые/anna.jpg";
    EXPECT_EQ(review[2].result.toStdString(), result);
    EXPECT_TRUE(review[2].verdict.startsWith(QString::fromUtf8("Фото"))) << review[2].verdict.toStdString();
    EXPECT_EQ(saved, QStringList{QString::fromStdString(result)});
    EXPECT_EQ(dialog.findChild<QListWidget*>("reviewGrid")->count(), 3);
    EXPECT_EQ(ReadImage(result).Width(), 414);  // the passport photo at 300 dpi

    // Journalled as a save of the photo in its format.
    const auto records = ReadJournalDay(ProgramFolder(dir.Str()).JournalDayFolder(JournalDayName(JournalNow())));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].action, kJournalActionSave);
    EXPECT_EQ(records[0].fileName, "anna.png");
    EXPECT_EQ(records[0].format, "Паспорт РФ");

    // Run again: the result is newer than its photo and stays.
    dialog.findChild<QPushButton*>("newBatchButton")->click();
    ASSERT_TRUE(dialog.Start());
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !dialog.Running(); }, 120000));
    EXPECT_EQ(dialog.Review()[2].status, BatchStatus::Skipped);
}

TEST(BatchDialog, AResultOpenedFromTheGridIsMarkedAgainAndSavedOverItself) {
    if (!FaceFinderReady()) GTEST_SKIP() << "no face finder in this build or no model at " << kFaceModelPath;
    TempProgramFolder dir;
    const std::string folder = MakePhotoFolder(dir);
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    form->findChild<QAction*>("batchItem")->trigger();
    BatchDialog* dialog = form->Batch();
    ASSERT_NE(dialog, nullptr);
    dialog->SetSourceFiles({QString::fromStdString(folder + "/anna.png")});
    ASSERT_TRUE(dialog->ChooseFormat("Паспорт РФ"));
    ASSERT_TRUE(dialog->Start());
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !dialog->Running(); }, 120000));
    const std::string result = folder + "/Готовые/anna.jpg";
    ASSERT_TRUE(std::filesystem::exists(result));
    EXPECT_EQ(form->Lists().ready.entries.front(), result);  // on "Готовые фотографии" as a save puts it

    // Double click: the photo on "Разметка" with its automatic markup.
    auto* grid = dialog->findChild<QListWidget*>("reviewGrid");
    emit grid->itemDoubleClicked(grid->item(0));
    EXPECT_EQ(form->Session().PhotoPath(), folder + "/anna.png");
    EXPECT_EQ(form->Formats()->CurrentFormatName(), "Паспорт РФ");
    ASSERT_TRUE(QTest::qWaitFor([&]() { return form->Markup()->ShownPage() == 3; }, 60000));

    // Corrected and saved: the save offers the batch result and replaces it without a question.
    form->GoToNextStep();
    ASSERT_EQ(form->Session().Flow().ActivePage(), kProcessingPage);
    std::filesystem::remove(result);
    WriteFileAtomically(result, "old result");
    QString offered;
    AnswerNext<QFileDialog>([&](QFileDialog* fileDialog) {
        offered = fileDialog->selectedFiles().value(0);
        static_cast<QDialog*>(fileDialog)->accept();
    });
    ASSERT_TRUE(form->Saver()->Save());
    EXPECT_EQ(offered.toStdString(), result);
    EXPECT_EQ(ReadImage(result).Width(), form->Session().Shown().Width());
}
