// The print step, saving with the journal, printing to PDF at true size, the close question.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "core/codecs/image_io.h"
#include "core/output/journal.h"
#include "core/output/pdf_probe.h"
#include "core/storage/ini_file.h"
#include "print/print_at_300dpi.h"
#include "ui/main/main_window.h"
#include "ui/output/paper_dialog.h"
#include "ui/output/print_controller.h"
#include "ui/output/save_controller.h"
#include "ui/workflow/format_page.h"
#include "ui/widgets/centre_panel.h"
#include "ui/workflow/photo_browser.h"
#include "core/workflow/photo_session.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/layered_view.h"

using namespace lixora;
using namespace lixora::testing;
using lixora::testing::AnswerNextMessageBox;
using lixora::testing::AnswerNextModal;
using lixora::testing::StartMainWindow;
using lixora::testing::TempProgramFolder;

namespace {

// A processed photo opened as a ready photo (so shown on "Обработка"), then "Печать".
void EnterPrintWith(MainWindow& form, int width = 413, int height = 531) {
    const std::string path = form.Folder().File("processed.png");
    WriteImage(TBitmap32(width, height, Color32(40, 90, 160)), path);
    ASSERT_TRUE(form.LoadPhoto(path, kReadyPhoto));
    form.ShowStep(kPrintPage);
    QCoreApplication::processEvents();
}

void SaveAs(const std::string& path) {
    AnswerNext<QFileDialog>([path](QFileDialog* dialog) {
        // As a person does it: the folder, then the name typed into the name field.
        const std::filesystem::path file(path);
        dialog->setDirectory(QString::fromStdString(file.parent_path().string()));
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(file.filename().string()));
        static_cast<QDialog*>(dialog)->accept();
    });
}

std::vector<JournalEntry> Today(const MainWindow& form) {
    return ReadJournalDay(form.Folder().JournalDayFolder(JournalDayName(JournalNow())));
}

}  // namespace

TEST(PrintStep, EveryControlRebuildsTheSheet) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    PrintController& print = *form->Print();
    ASSERT_EQ(print.BumList->count(), 3);
    EXPECT_EQ(print.BumList->currentRow(), 0);  // "Papera" default
    EnterPrintWith(*form);
    EXPECT_EQ(NextBut(*form)->text(), QString::fromUtf8("Сохранить"));

    // 9 × 12 cm: 1064 × 1418, room for 4: "6" stays checked but hidden and 4 are placed.
    EXPECT_EQ(ImgView(*form)->Bitmap().Width(), 1064);
    EXPECT_EQ(ImgView(*form)->Bitmap().Height(), 1418);
    EXPECT_EQ(print.LastLayout().Placed(), 4);
    EXPECT_TRUE(print.Fot[4]->isChecked());
    EXPECT_TRUE(print.Fot[4]->isHidden());
    EXPECT_FALSE(print.Fot[3]->isHidden());
    EXPECT_FALSE(print.PlacedLabel->isHidden());  // the count laid out is said
    EXPECT_EQ(print.PlacedLabel->text(), QString::fromUtf8("На листе помещается: 4"));

    // 10 × 15 cm: six copies, "6" visible, "8" hidden.
    print.BumList->setCurrentRow(1);
    EXPECT_EQ(ImgView(*form)->Bitmap().Width(), 1182);
    EXPECT_EQ(ImgView(*form)->Bitmap().Height(), 1773);
    EXPECT_EQ(print.LastLayout().Placed(), 6);
    EXPECT_FALSE(print.Fot[4]->isHidden());
    EXPECT_TRUE(print.Fot[5]->isHidden());
    EXPECT_TRUE(print.PlacedLabel->isHidden());
    EXPECT_EQ(ImgView(*form)->Bitmap().Pixel(138, 59), Color32(40, 90, 160));
    // The sheet is higher than the panel: shown at client height ÷ sheet height, centred.
    const QSize client = BigPan(*form)->contentsRect().size();
    EXPECT_DOUBLE_EQ(ImgView(*form)->Scale(), static_cast<double>(client.height()) / 1773);
    EXPECT_NEAR(ImgView(*form)->x(), (BigPan(*form)->width() - ImgView(*form)->width()) / 2.0, 0.5);

    // Turned, 8 fit; choosing "8" places 8; turning back keeps "8" checked, hidden, 6 placed.
    print.Rotos->click();
    EXPECT_EQ(print.LastLayout().capacity, 8);
    ASSERT_FALSE(print.Fot[5]->isHidden());
    print.Fot[5]->click();
    EXPECT_EQ(print.LastLayout().Placed(), 8);
    print.Rotos->click();
    EXPECT_EQ(print.LastLayout().Placed(), 6);
    EXPECT_TRUE(print.Fot[5]->isChecked());
    EXPECT_TRUE(print.Fot[5]->isHidden());

    // Cut lines and the landscape sheet.
    print.ObrLine->click();
    EXPECT_EQ(ImgView(*form)->Bitmap().Pixel(137, 30), clBlue32);
    print.Alba->click();
    EXPECT_EQ(ImgView(*form)->Bitmap().Width(), 1773);
    EXPECT_EQ(ImgView(*form)->Bitmap().Height(), 1182);
    // The print photo itself never changes.
    EXPECT_EQ(form->Session().PrintPhoto().Width(), 413);
}

TEST(PrintStep, PaperAddAndEditThroughTheDialog) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    EnterPrintWith(*form);
    PrintController& print = *form->Print();
    EXPECT_EQ(print.PapAdd->windowTitle(), QString::fromUtf8("Формат бумаги"));
    EXPECT_EQ(print.PapAdd->BumW->minimum(), 30);
    EXPECT_EQ(print.PapAdd->BumH->maximum(), 800);
    EXPECT_EQ(print.PapAdd->BumW->value(), 37);

    QString nameShown;
    AnswerNext<PaperDialog>([&](PaperDialog* dialog) {
        nameShown = dialog->BumName->text();
        dialog->BumName->setText(QString::fromUtf8("Лист 13 x 18 см"));
        dialog->BumW->setValue(180);
        dialog->BumH->setValue(130);
        dialog->accept();
    });
    QTest::mouseClick(print.sBitBtn1, Qt::LeftButton);
    EXPECT_EQ(nameShown, QString::fromUtf8("Новый формат"));
    ASSERT_EQ(print.BumList->count(), 4);
    EXPECT_EQ(print.BumList->currentRow(), 0);  // the new entry is not selected
    IniFile paper(form->Folder().PaperFile());
    EXPECT_EQ(paper.ReadInteger("3", "Width", 0), 180);
    EXPECT_EQ(paper.ReadString("3", "Name", ""), "Лист 13 x 18 см");

    // Editing shows the section's values and writes them back to the same section.
    print.BumList->setCurrentRow(3);
    int widthShown = 0;
    AnswerNext<PaperDialog>([&](PaperDialog* dialog) {
        widthShown = dialog->BumW->value();
        dialog->BumName->setText(QString::fromUtf8("13 x 18"));
        dialog->accept();
    });
    QTest::mouseClick(print.sBitBtn2, Qt::LeftButton);
    EXPECT_EQ(widthShown, 180);
    EXPECT_EQ(print.BumList->item(3)->text(), QString::fromUtf8("13 x 18"));
    EXPECT_EQ(IniFile(form->Folder().PaperFile()).ReadString("3", "Name", ""), "13 x 18");

    // A cancelled dialog writes nothing; the dialog kept its last sizes.
    AnswerNext<PaperDialog>([](PaperDialog* dialog) { dialog->reject(); });
    QTest::mouseClick(print.sBitBtn1, Qt::LeftButton);
    EXPECT_EQ(print.BumList->count(), 4);
    EXPECT_EQ(print.PapAdd->BumW->value(), 180);
}

TEST(PrintStep, SaveOnThePrintStepWritesTheSheetAsALayout) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    EnterPrintWith(*form);
    form->Print()->BumList->setCurrentRow(1);
    EXPECT_EQ(form->Saver()->SaveMC->nameFilters().join(";;"),
              QString::fromUtf8("Изображение JPEG (*.jpg);;BMP (без потери качества) (*.bmp);;"
                                "TIFF (для полиграфии) (*.tif)"));

    const std::string path = dir.Str() + "/sheet";  // typed without an extension
    SaveAs(path);
    form->GoToNextStep();  // "Сохранить" on the print step
    const std::string written = path + ".jpg";
    ASSERT_TRUE(std::filesystem::exists(written));
    const ImageInfo info = ReadImageInfo(written);
    EXPECT_EQ(info.width, 1182);
    EXPECT_EQ(info.height, 1773);
    ASSERT_FALSE(form->Lists().maket.entries.empty());
    EXPECT_EQ(form->Lists().maket.entries.front(), written);
    EXPECT_TRUE(form->Lists().ready.entries.empty() || form->Lists().ready.entries.front() != written);

    // The quick-save item "BMP" presets the type; a cancelled dialog still leaves a record.
    form->Saver()->SetFilterIndex(1);
    AnswerNext<QFileDialog>([](QFileDialog* dialog) {
        EXPECT_EQ(dialog->selectedNameFilter(), QString::fromUtf8("BMP (без потери качества) (*.bmp)"));
        dialog->reject();
    });
    form->Saver()->QuickSave(2);

    const auto records = Today(*form);
    ASSERT_EQ(records.size(), 2u);
    for (const JournalEntry& record : records) {
        EXPECT_EQ(record.action, "Сохранение");
        EXPECT_EQ(record.number, "6");
        EXPECT_EQ(record.format, form->Formats()->TypeDoc->currentText().toStdString());
    }
}

TEST(PrintStep, TypedExtensionDecidesTheSavedTypeAndThePhotosNameIsSuggested) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    const std::string photo = dir.Str() + "/Иванов.png";
    WriteImage(TBitmap32(300, 400, Color32(40, 90, 160)), photo);
    ASSERT_TRUE(form->LoadPhoto(photo, kReadyPhoto));  // shown on "Обработка"

    // TIFF once through the quick-save item: the dialog suggests the photo's own name.
    QString suggested;
    AnswerNext<QFileDialog>([&](QFileDialog* dialog) {
        suggested = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
        dialog->reject();
    });
    form->Saver()->QuickSave(3);
    EXPECT_EQ(suggested, QString::fromUtf8("Иванов.tif"));

    // Later a name typed with ".jpg" under the remembered TIFF filter: a JPEG it is.
    const std::string single = dir.Str() + "/single.jpg";
    SaveAs(single);
    form->Saver()->SaveMenClick();
    ASSERT_TRUE(std::filesystem::exists(single));
    std::ifstream in(single, std::ios::binary);
    char magic[2] = {};
    in.read(magic, 2);
    EXPECT_EQ(static_cast<unsigned char>(magic[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(magic[1]), 0xD8);
    EXPECT_EQ(form->Saver()->FilterIndex(), 1);  // the filter follows the typed type
}

TEST(PrintStep, PrintToPdfAtTrueSizeCentredAndJournalled) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    EnterPrintWith(*form);
    form->Print()->BumList->setCurrentRow(1);  // 10 × 15 cm: 1182 × 1773

    const std::string pdf = dir.Str() + "/sheet.pdf";
    QPrinter* printer = form->Print()->Printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(pdf));
    printer->setPageSize(QPageSize(QPageSize::A4));
    bool dialogSeen = false;
    AnswerNext<QPrintDialog>([&](QPrintDialog* dialog) {
        dialogSeen = dialog->objectName() == "Printos";
        dialog->accept();
    });
    QTest::mouseClick(form->Print()->PrintButa, Qt::LeftButton);
    EXPECT_TRUE(dialogSeen);
    const auto placed = lixora::testing::ProbePdf(pdf);
    ASSERT_TRUE(placed.found);
    EXPECT_EQ(placed.pixelWidth, 1182);
    EXPECT_NEAR(placed.widthMm, 100.08, 0.01);   // 1182 px at 300 dpi
    EXPECT_NEAR(placed.heightMm, 150.11, 0.01);  // 1773 px
    EXPECT_NEAR(placed.leftMm, (placed.pageWidthMm - placed.widthMm) / 2, 0.3);
    EXPECT_NEAR(placed.topMm, (placed.pageHeightMm - placed.heightMm) / 2, 0.3);

    // A cancelled dialog prints nothing but is journalled; each action has its record.
    AnswerNext<QPrintDialog>([](QPrintDialog* dialog) { dialog->reject(); });
    form->Print()->PrintButaClick();
    const auto records = Today(*form);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].action, "Печать");
    EXPECT_EQ(records[1].action, "Печать");
}

TEST(PrintStep, PrintingBeforeThePrintStepIsRefusedClearly) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    QString text;
    AnswerNextMessageBox(QMessageBox::Ok, &text);
    form->Print()->PrintButaClick();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Нет фотографии для печати"))) << text.toStdString();
    EXPECT_TRUE(Today(*form).empty());
}

TEST(PrintStep, CalibrationGamma100IsRefusedAndTheViewKept) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    form->Session().SetCalibration(CalibrationFromStored(true, {50, 50, 100, 50, 50, 50}));
    QString text;
    AnswerNextMessageBox(QMessageBox::Ok, &text);
    EnterPrintWith(*form);
    EXPECT_TRUE(text.contains(QString::fromUtf8("гамм"))) << text.toStdString();
    EXPECT_EQ(ImgView(*form)->Bitmap().Width(), 413);  // the photo, not a half-made sheet
}

TEST(PrintStep, PdfSizeDoesNotDependOnTheResolution) {
    const TBitmap32 sheet(1182, 1773, clWhite32);
    TempProgramFolder dir(false);
    std::vector<double> widths;
    for (auto mode : {QPrinter::ScreenResolution, QPrinter::HighResolution}) {
        QPrinter printer(mode);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        const std::string pdf = dir.Str() + "/r" + std::to_string(widths.size()) + ".pdf";
        printer.setOutputFileName(QString::fromStdString(pdf));
        const PrintReport report = PrintAt300Dpi(sheet, printer);
        EXPECT_NEAR(report.imageWidthMm, 100.076, 1e-9);
        const auto placed = lixora::testing::ProbePdf(pdf);
        ASSERT_TRUE(placed.found);
        widths.push_back(placed.widthMm);
        EXPECT_NEAR(placed.widthMm, 100.08, 0.1);
    }
}

TEST(CloseQuestion, ThreeAnswersOnThePrintStep) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    EnterPrintWith(*form);

    QString asked;
    AnswerNextMessageBox(QMessageBox::Cancel, &asked);
    form->close();
    EXPECT_EQ(asked, QString::fromUtf8("Сохранить подготовленную фотографию?"));
    EXPECT_TRUE(form->isVisible());

    // Yes: the save dialog; closing is allowed even when it is cancelled.
    AnswerNextMessageBox(QMessageBox::Yes);
    AnswerNext<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Today(*form).size(), 1u);

    form->show();
    QCoreApplication::processEvents();
    AnswerNextMessageBox(QMessageBox::No);
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Today(*form).size(), 1u);
}

TEST(PrintStep, OpeningAnotherPhotoOffersToSaveThePreparedOne) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    EnterPrintWith(*form);
    const std::string prepared = form->Session().PhotoPath();
    const std::string other = dir.Str() + "/other.png";
    WriteImage(TBitmap32(300, 300, Color32(200, 100, 50)), other);

    QString asked;
    AnswerNextMessageBox(QMessageBox::Cancel, &asked);
    EXPECT_FALSE(form->OpenPhotoFile(other));
    EXPECT_EQ(asked, QString::fromUtf8("Сохранить подготовленную фотографию?"));
    EXPECT_EQ(form->Session().PhotoPath(), prepared);  // nothing changed
    EXPECT_EQ(PhotoTab(*form)->currentIndex(), kPrintPage);

    AnswerNextMessageBox(QMessageBox::No);
    EXPECT_TRUE(form->OpenPhotoFile(other));
    EXPECT_EQ(form->Session().PhotoPath(), other);
    EXPECT_EQ(PhotoTab(*form)->currentIndex(), kFormatPage);
}
