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
#include <QTreeView>
#include <QHeaderView>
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
    ASSERT_EQ(print.PaperNames().size(), 3);
    EXPECT_EQ(print.SelectedPaper(), 0);  // "Papera" default
    EnterPrintWith(*form);
    // The page's own controls, clicked as the operator does.
    QWidget* page = print.Page();
    auto control = [page](const char* name) {
        auto* button = page->findChild<QAbstractButton*>(name);
        EXPECT_NE(button, nullptr) << name;
        return button;
    };
    EXPECT_EQ(StepButton(*form)->text(), QString::fromUtf8("Сохранить"));

    // 9 × 12 cm: 1064 × 1418, room for 4: "6" stays checked but hidden and 4 are placed.
    EXPECT_EQ(MainView(*form)->Bitmap().Width(), 1064);
    EXPECT_EQ(MainView(*form)->Bitmap().Height(), 1418);
    EXPECT_EQ(print.LastLayout().Placed(), 4);
    EXPECT_EQ(print.PhotoCount(), 6);
    EXPECT_FALSE(print.PhotoCountOffered(6));
    EXPECT_TRUE(print.PhotoCountOffered(4));
    // The count laid out is said.
    EXPECT_EQ(print.PlacedCountText(), QString::fromUtf8("На листе помещается: 4"));

    // 10 × 15 cm: six copies, "6" visible, "8" hidden.
    print.ChoosePaper(1);
    EXPECT_EQ(MainView(*form)->Bitmap().Width(), 1182);
    EXPECT_EQ(MainView(*form)->Bitmap().Height(), 1773);
    EXPECT_EQ(print.LastLayout().Placed(), 6);
    EXPECT_TRUE(print.PhotoCountOffered(6));
    EXPECT_FALSE(print.PhotoCountOffered(8));
    EXPECT_TRUE(print.PlacedCountText().isEmpty());
    EXPECT_EQ(MainView(*form)->Bitmap().Pixel(138, 59), Color32(40, 90, 160));
    // The sheet is higher than the panel: shown at client height ÷ sheet height, centred.
    const QSize client = ViewPanel(*form)->contentsRect().size();
    EXPECT_DOUBLE_EQ(MainView(*form)->Scale(), static_cast<double>(client.height()) / 1773);
    EXPECT_NEAR(MainView(*form)->x(), (ViewPanel(*form)->width() - MainView(*form)->width()) / 2.0, 0.5);

    // Turned, 8 fit; choosing "8" places 8; turning back keeps "8" checked, hidden, 6 placed.
    control("Rotos")->click();  // "Повернуть фото"
    EXPECT_EQ(print.LastLayout().capacity, 8);
    ASSERT_TRUE(print.PhotoCountOffered(8));
    control("Fot8")->click();
    EXPECT_EQ(print.LastLayout().Placed(), 8);
    control("Rotos")->click();
    EXPECT_EQ(print.LastLayout().Placed(), 6);
    EXPECT_EQ(print.PhotoCount(), 8);
    EXPECT_FALSE(print.PhotoCountOffered(8));

    // Cut lines and the landscape sheet.
    control("ObrLine")->click();  // "Линии обрезки"
    EXPECT_EQ(MainView(*form)->Bitmap().Pixel(137, 30), clBlue32);
    control("Alba")->click();  // "Альбомная"
    EXPECT_EQ(MainView(*form)->Bitmap().Width(), 1773);
    EXPECT_EQ(MainView(*form)->Bitmap().Height(), 1182);
    // The print photo itself never changes.
    EXPECT_EQ(form->Session().PrintPhoto().Width(), 413);
}

TEST(PrintStep, PaperAddAndEditThroughTheDialog) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    EnterPrintWith(*form);
    PrintController& print = *form->Print();
    auto* paperDialog = print.Page()->findChild<PaperDialog*>("PapAdd");
    ASSERT_NE(paperDialog, nullptr);
    auto* widthField = paperDialog->findChild<QSpinBox*>("BumW");
    auto* heightField = paperDialog->findChild<QSpinBox*>("BumH");
    ASSERT_TRUE(widthField && heightField);
    EXPECT_EQ(paperDialog->windowTitle(), QString::fromUtf8("Формат бумаги"));
    EXPECT_EQ(widthField->minimum(), 30);
    EXPECT_EQ(heightField->maximum(), 800);
    EXPECT_EQ(widthField->value(), 37);

    QString nameShown;
    AnswerNext<PaperDialog>([&](PaperDialog* dialog) {
        nameShown = QString::fromStdString(dialog->Entry().name);
        dialog->SetEntry({"Лист 13 x 18 см", {180, 130}});
        dialog->accept();
    });
    QTest::mouseClick(print.Page()->findChild<QPushButton*>("sBitBtn1"), Qt::LeftButton);  // "Добавить"
    EXPECT_EQ(nameShown, QString::fromUtf8("Новый формат"));
    ASSERT_EQ(print.PaperNames().size(), 4);
    EXPECT_EQ(print.SelectedPaper(), 0);  // the new entry is not selected
    IniFile paper(form->Folder().PaperFile());
    EXPECT_EQ(paper.ReadInteger("3", "Width", 0), 180);
    EXPECT_EQ(paper.ReadString("3", "Name", ""), "Лист 13 x 18 см");

    // Editing shows the section's values and writes them back to the same section.
    print.ChoosePaper(3);
    int widthShown = 0;
    AnswerNext<PaperDialog>([&](PaperDialog* dialog) {
        PaperEntry entry = dialog->Entry();
        widthShown = entry.size.width;
        entry.name = "13 x 18";
        dialog->SetEntry(entry);
        dialog->accept();
    });
    QTest::mouseClick(print.Page()->findChild<QPushButton*>("sBitBtn2"), Qt::LeftButton);  // "Изменить"
    EXPECT_EQ(widthShown, 180);
    EXPECT_EQ(print.PaperNames()[3], QString::fromUtf8("13 x 18"));
    EXPECT_EQ(IniFile(form->Folder().PaperFile()).ReadString("3", "Name", ""), "13 x 18");

    // A cancelled dialog writes nothing; the dialog kept its last sizes.
    AnswerNext<PaperDialog>([](PaperDialog* dialog) { dialog->reject(); });
    print.AddPaper();
    EXPECT_EQ(print.PaperNames().size(), 4);
    EXPECT_EQ(widthField->value(), 180);
}

TEST(PrintStep, SaveOnThePrintStepWritesTheSheetAsALayout) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    EnterPrintWith(*form);
    form->Print()->ChoosePaper(1);
    EXPECT_EQ(form->Saver()->FileTypes().join(";;"),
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

    // The save left its record.
    auto records = Today(*form);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].action, "Сохранение");
    EXPECT_EQ(records[0].number, "6");
    EXPECT_EQ(records[0].format, form->Formats()->CurrentFormatName());

    // The quick-save item "BMP" presets the type; a cancelled dialog wrote nothing and
    // leaves no record.
    form->Saver()->SetFilterIndex(1);
    AnswerNext<QFileDialog>([](QFileDialog* dialog) {
        EXPECT_EQ(dialog->selectedNameFilter(), QString::fromUtf8("BMP (без потери качества) (*.bmp)"));
        dialog->reject();
    });
    form->Saver()->QuickSave(2);
    EXPECT_EQ(Today(*form).size(), 1u);

    // Cancelled at the question whether to replace the sheet saved before: no record either.
    const auto before = std::filesystem::last_write_time(written);
    QString replaceQuestion;
    AnswerNext<QFileDialog>([&](QFileDialog* dialog) {
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText("sheet.jpg");
        AnswerNextMessageBox(QMessageBox::No, &replaceQuestion);  // "Заменить его?": no
        AnswerNext<QFileDialog>([](QFileDialog* again) { again->reject(); });  // back in the dialog: cancel
        dialog->setDirectory(QString::fromStdString(std::filesystem::path(written).parent_path().string()));
        static_cast<QDialog*>(dialog)->accept();
    });
    form->Saver()->QuickSave(1);
    EXPECT_TRUE(replaceQuestion.contains("sheet.jpg")) << replaceQuestion.toStdString();
    EXPECT_EQ(std::filesystem::last_write_time(written), before);
    EXPECT_EQ(Today(*form).size(), 1u);
}

TEST(PrintStep, TypedExtensionDecidesTheSavedTypeAndThePhotosNameIsSuggested) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    const std::string photo = dir.Str() + "/Иванов.png";
    WriteImage(TBitmap32(300, 400, Color32(40, 90, 160)), photo);
    ASSERT_TRUE(form->LoadPhoto(photo, kReadyPhoto));  // shown on "Обработка"

    // TIFF once through the quick-save item: the dialog suggests the photo's name, marked
    // as a result so that it is not the photo's own file.
    QString suggested;
    AnswerNext<QFileDialog>([&](QFileDialog* dialog) {
        suggested = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
        dialog->reject();
    });
    form->Saver()->QuickSave(3);
    EXPECT_EQ(suggested, QString::fromUtf8("Иванов_фото.tif"));

    // Later a name typed with ".jpg" under the remembered TIFF filter: a JPEG it is.
    const std::string single = dir.Str() + "/single.jpg";
    SaveAs(single);
    form->Saver()->Save();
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
    form->Print()->ChoosePaper(1);  // 10 × 15 cm: 1182 × 1773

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
    QTest::mouseClick(form->Print()->Page()->findChild<QPushButton*>("PrintButa"), Qt::LeftButton);
    EXPECT_TRUE(dialogSeen);
    const auto placed = lixora::testing::ProbePdf(pdf);
    ASSERT_TRUE(placed.found);
    // The page is the sheet's paper, whatever page the printer had: 10 × 15 cm (a PDF
    // page is measured in whole points, 0.35 mm each).
    EXPECT_NEAR(placed.pageWidthMm, 100, 0.36);
    EXPECT_NEAR(placed.pageHeightMm, 150, 0.36);
    EXPECT_EQ(printer->pageLayout().pageSize().id(), QPageSize::A4);  // the printer's own page is back
    EXPECT_EQ(placed.pixelWidth, 1182);
    EXPECT_NEAR(placed.widthMm, 100.08, 0.01);   // 1182 px at 300 dpi
    EXPECT_NEAR(placed.heightMm, 150.11, 0.01);  // 1773 px
    EXPECT_NEAR(placed.leftMm, (placed.pageWidthMm - placed.widthMm) / 2, 0.3);
    EXPECT_NEAR(placed.topMm, (placed.pageHeightMm - placed.heightMm) / 2, 0.3);

    // A cancelled dialog prints nothing but is journalled; each action has its record.
    AnswerNext<QPrintDialog>([](QPrintDialog* dialog) { dialog->reject(); });
    form->Print()->PrintSheet();
    const auto records = Today(*form);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].action, "Печать");
    EXPECT_EQ(records[1].action, "Печать");
}

TEST(PrintStep, FillFurtherPhotosAndTheRulerOnTheSheet) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    EnterPrintWith(*form);
    PrintController& print = *form->Print();
    print.ChoosePaper(2);  // A4: 2482 × 3511
    QWidget* page = print.Page();

    // "Заполнить": every cell of the grid.
    page->findChild<QRadioButton*>("FillSheet")->click();
    EXPECT_EQ(print.PhotoCount(), kFillSheet);
    EXPECT_EQ(print.LastLayout().capacity, 30);
    EXPECT_EQ(print.LastLayout().Placed(), 30);
    EXPECT_TRUE(print.PlacedCountText().isEmpty());
    // The journal records the copies the sheet took.
    AnswerNext<QPrintDialog>([](QPrintDialog* dialog) { dialog->reject(); });
    print.PrintSheet();
    ASSERT_EQ(Today(*form).size(), 1u);
    EXPECT_EQ(Today(*form)[0].number, "30");

    // "Линейка": black in the bottom margin, nothing there without it.
    auto blackInBottomMargin = [&]() {
        const TBitmap32& sheet = MainView(*form)->Bitmap();
        int black = 0;
        for (int y = sheet.Height() - 124; y < sheet.Height(); ++y)
            for (int x = 0; x < sheet.Width(); ++x) black += sheet.Pixel(x, y) == clBlack32;
        return black;
    };
    EXPECT_EQ(blackInBottomMargin(), 0);
    page->findChild<QCheckBox*>("RulerBox")->click();
    EXPECT_GT(blackInBottomMargin(), 1000);

    // Two copies of a visa photo beside four of the print photo.
    print.ChoosePhotoCount(4);
    const std::string visa = form->Folder().File("visa.png");
    WriteImage(TBitmap32(602, 602, Color32(30, 200, 30)), visa);
    ASSERT_TRUE(print.AddPhotoToSheet(QString::fromStdString(visa), 2));
    const SheetLayout& layout = print.LastLayout();
    ASSERT_EQ(layout.Placed(), 6);
    for (const PackedCopy& copy : layout.packed)
        EXPECT_EQ(MainView(*form)->Bitmap().Pixel(copy.x + 1, copy.y + 1),
                  copy.photo == 0 ? Color32(40, 90, 160) : Color32(30, 200, 30));

    // Twenty more do not fit: said, and the sheet stays with two.
    QString said;
    AnswerNextMessageBox(QMessageBox::Ok, &said);
    EXPECT_FALSE(print.AddPhotoToSheet(QString::fromStdString(visa), 20));
    EXPECT_TRUE(said.contains(QString::fromUtf8("visa.png — "))) << said.toStdString();
    EXPECT_EQ(print.SheetPhotoFiles().size(), 1);
    EXPECT_EQ(print.LastLayout().Placed(), 6);

    // Printing records each photo with its own copies.
    AnswerNext<QPrintDialog>([](QPrintDialog* dialog) { dialog->reject(); });
    print.PrintSheet();
    const auto records = Today(*form);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].fileName, "processed.png");
    EXPECT_EQ(records[1].number, "4");
    EXPECT_EQ(records[2].fileName, "visa.png");
    EXPECT_EQ(records[2].number, "2");

    print.RemovePhotoFromSheet(0);
    EXPECT_TRUE(print.SheetPhotoFiles().isEmpty());
    EXPECT_EQ(print.LastLayout().Placed(), 4);
}

TEST(PrintStep, PrintingBeforeThePrintStepIsRefusedClearly) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    QString text;
    AnswerNextMessageBox(QMessageBox::Ok, &text);
    form->Print()->PrintSheet();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Нет фотографии для печати"))) << text.toStdString();
    EXPECT_TRUE(Today(*form).empty());
}

TEST(PrintStep, CalibrationGamma100StillGivesTheSheet) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    form->Session().SetCalibration(CalibrationFromStored(true, {50, 50, 100, 50, 50, 50}));
    EnterPrintWith(*form);
    EXPECT_EQ(MainView(*form)->Bitmap().Width(), 1064);  // the sheet, no refusal
    EXPECT_EQ(form->Print()->LastLayout().Placed(), 4);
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

    // Yes: the save dialog; closing is allowed even when it is cancelled (nothing written,
    // nothing journalled).
    AnswerNextMessageBox(QMessageBox::Yes);
    AnswerNext<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Today(*form).size(), 0u);

    form->show();
    QCoreApplication::processEvents();
    AnswerNextMessageBox(QMessageBox::No);
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Today(*form).size(), 0u);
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
    EXPECT_EQ(StepTabs(*form)->currentIndex(), kPrintPage);

    AnswerNextMessageBox(QMessageBox::No);
    EXPECT_TRUE(form->OpenPhotoFile(other));
    EXPECT_EQ(form->Session().PhotoPath(), other);
    EXPECT_EQ(StepTabs(*form)->currentIndex(), kFormatPage);
}

// "Да" saves the prepared photo the question names (on "Печать" the photo, not the sheet),
// and a result just saved is not asked about again.
TEST(CloseQuestion, YesSavesThePhotoAndASavedResultIsNotAskedAbout) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    EnterPrintWith(*form);
    const std::string photo = dir.Str() + "/answer.jpg";
    QString asked, named, suggested;
    AnswerNext<QMessageBox>([&](QMessageBox* box) {
        asked = box->text();
        named = box->informativeText();
        SaveAs(photo);
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_TRUE(form->Saver()->AskSaveResult());
    EXPECT_EQ(asked, QString::fromUtf8("Сохранить подготовленную фотографию?"));
    EXPECT_TRUE(named.contains(QString::fromUtf8("фотография"))) << named.toStdString();
    EXPECT_TRUE(named.contains("413")) << named.toStdString();
    ASSERT_TRUE(std::filesystem::exists(photo));
    const ImageInfo info = ReadImageInfo(photo);
    EXPECT_EQ(info.width, 413);  // the photo, not the sheet
    EXPECT_EQ(info.height, 531);
    EXPECT_EQ(form->Lists().ready.entries.front(), photo);
    ASSERT_EQ(Today(*form).size(), 1u);

    // Saved as it stands: asked neither on "Печать" nor back on "Обработка"...
    EXPECT_TRUE(form->Saver()->AskSaveResult());  // a question would block here
    form->ShowStep(kProcessingPage);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->Saver()->AskSaveResult());
    // ...until the photo changes.
    AdjustmentSettings brighter;
    brighter.brig = 80;
    form->Session().ApplyAdjustments(brighter);
    AnswerNextMessageBox(QMessageBox::Cancel, &asked);
    asked.clear();
    EXPECT_FALSE(form->Saver()->AskSaveResult());
    EXPECT_EQ(asked, QString::fromUtf8("Сохранить подготовленную фотографию?"));

    // A saved sheet counts too: its photo is saved.
    form->ShowStep(kPrintPage);
    QCoreApplication::processEvents();
    SaveAs(dir.Str() + "/sheet.jpg");
    form->GoToNextStep();
    EXPECT_TRUE(form->Saver()->AskSaveResult());
}

// The source photo is never replaced by a single "Да".
TEST(PrintStep, SavingOverTheSourcePhotoAsksInWords) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    const std::string photo = dir.Str() + "/Петров.jpg";
    WriteImage(TBitmap32(300, 400, Color32(40, 90, 160)), photo);
    ASSERT_TRUE(form->LoadPhoto(photo, kReadyPhoto));
    AdjustmentSettings brighter;
    brighter.brig = 80;
    form->Session().ApplyAdjustments(brighter);
    auto bytes = [&]() {
        std::ifstream in(photo, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string original = bytes();

    // "Нет": back in the dialog (cancelled here); the photo stays, nothing is journalled.
    QString question;
    AnswerNext<QFileDialog>([&](QFileDialog* dialog) {
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromUtf8("Петров.jpg"));
        AnswerNextMessageBox(QMessageBox::No, &question);
        AnswerNext<QFileDialog>([](QFileDialog* again) { again->reject(); });
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_FALSE(form->Saver()->Save());
    EXPECT_EQ(question, QString::fromUtf8("Это исходный снимок. Заменить его обработанным?"));
    EXPECT_TRUE(bytes() == original);
    EXPECT_TRUE(Today(*form).empty());

    // "Да" replaces it, as asked.
    AnswerNext<QFileDialog>([&](QFileDialog* dialog) {
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromUtf8("Петров.jpg"));
        AnswerNextMessageBox(QMessageBox::Yes);
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_TRUE(form->Saver()->Save());
    EXPECT_TRUE(bytes() != original);
    EXPECT_EQ(Today(*form).size(), 1u);
}

// The file dialogs show a file's size, type and date in full.
TEST(PrintStep, FileDialogColumnsAreWideEnoughForTheirContents) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    EnterPrintWith(*form);
    bool checked = false;
    AnswerNext<QFileDialog>([&](QFileDialog* dialog) {
        dialog->setDirectory(QString::fromStdString(dir.Str()));
        auto* view = dialog->findChild<QTreeView*>("treeView");
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([view]() { return view->model()->rowCount(view->rootIndex()) > 1; }, 5000));
        QCoreApplication::processEvents();
        const QAbstractItemModel* model = view->model();
        for (int column = 1; column <= 3; ++column)
            for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
                const QModelIndex cell = model->index(row, column, view->rootIndex());
                EXPECT_GE(view->header()->sectionSize(column), view->sizeHintForIndex(cell).width())
                    << column << " " << model->data(cell).toString().toStdString();
            }
        checked = true;
        dialog->reject();
    });
    form->Saver()->Save();
    EXPECT_TRUE(checked);
}
