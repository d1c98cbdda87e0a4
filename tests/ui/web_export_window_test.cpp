// "Сохранить для электронной подачи…" on "Обработка", on "Печать" and in the File menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "core/codecs/image_io.h"
#include "core/output/journal.h"
#include "core/output/web_export.h"
#include "core/workflow/photo_session.h"
#include "ui/main/main_window.h"
#include "ui/output/print_controller.h"
#include "ui/processing/processing_controller.h"
#include "ui/ui_test_support.h"
#include "ui/workflow/format_page.h"

using namespace lixora;
using namespace lixora::testing;

namespace {

// Accepts the next save dialog with `name` in its folder, after noting the name it offered;
// then takes the text of the message box that follows.
void AcceptSaveAs(const QString& name, QString* offered, QString* message) {
    AnswerNext<QFileDialog>([=](QFileDialog* dialog) {
        auto* nameEdit = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(nameEdit, nullptr);
        *offered = nameEdit->text();
        nameEdit->setText(name);
        AnswerNextMessageBox(QMessageBox::Ok, message);
        static_cast<QDialog*>(dialog)->accept();
    });
}

}  // namespace

TEST(WebExportWindow, WritesTheFormatsWebPhotoSaysWhatAndJournalsASave) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    ASSERT_TRUE(form->Formats()->ChooseFormat("Виза США"));
    const std::string photo = dir.Str() + "/Иванов.png";
    WriteImage(TBitmap32(620, 620, Color32(40, 90, 160)), photo);
    ASSERT_TRUE(form->LoadPhoto(photo, kReadyPhoto));  // shown on "Обработка"

    // The page's button: the photo's name with "_web" is offered beside it.
    QString offered, message;
    AcceptSaveAs("Иванов_web.jpg", &offered, &message);
    form->Processing()->Page()->findChild<QPushButton*>("webExportButton")->click();
    EXPECT_EQ(offered, QString::fromUtf8("Иванов_web.jpg"));
    const std::string written = dir.Str() + "/Иванов_web.jpg";
    ASSERT_TRUE(std::filesystem::exists(written));
    const auto bytes = std::filesystem::file_size(written);
    EXPECT_LE(bytes, 240u * 1024);
    const ImageInfo info = ReadImageInfo(written);
    EXPECT_EQ(info.width, 600);
    EXPECT_EQ(info.height, 600);
    const QString said = QString::fromUtf8("Файл 600 × 600, %1 КБ, качество ").arg(KilobytesForUser(bytes));
    EXPECT_TRUE(message.startsWith(said)) << message.toStdString();

    // A save in the journal, of the format in use.
    auto day = ReadJournalDay(form->Folder().JournalDayFolder(JournalDayName(JournalNow())));
    ASSERT_EQ(day.size(), 1u);
    EXPECT_EQ(day[0].action, "Сохранение");
    EXPECT_EQ(day[0].format, "Виза США");

    // On "Печать", through the File menu: the print photo, not the sheet with its white margins.
    form->ShowStep(kPrintPage);
    QCoreApplication::processEvents();
    AcceptSaveAs("print_web.jpg", &offered, &message);
    form->findChild<QAction*>("webExportItem")->trigger();
    const TBitmap32 printed = ReadImage(dir.Str() + "/print_web.jpg");
    ASSERT_EQ(printed.Width(), 600);
    for (const TColor32 pixel : {printed.Pixel(0, 0), printed.Pixel(599, 599)}) {
        EXPECT_NEAR(int(pixel >> 16 & 0xFF), 40, 4);
        EXPECT_NEAR(int(pixel & 0xFF), 160, 4);
    }
    EXPECT_EQ(ReadJournalDay(form->Folder().JournalDayFolder(JournalDayName(JournalNow()))).size(), 2u);

    // The page's own button; the dialog cancelled writes nothing and leaves no record.
    bool asked = false;
    AnswerNext<QFileDialog>([&asked](QFileDialog* dialog) {
        asked = true;
        dialog->reject();
    });
    form->Print()->Page()->findChild<QPushButton*>("webExportButton")->click();
    EXPECT_TRUE(asked);
    EXPECT_EQ(ReadJournalDay(form->Folder().JournalDayFolder(JournalDayName(JournalNow()))).size(), 2u);
}
