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

#include "core/storage/ini_file.h"
#include "core/workflow/doc_format.h"
#include "ui/main/main_window.h"
#include "ui/ui_test_support.h"
#include "ui/workflow/format_catalogue_window.h"
#include "ui/workflow/new_format_dialog.h"

using namespace lixora;
using lixora::testing::StartMainWindow;
using lixora::testing::TempProgramFolder;

namespace {
std::unique_ptr<TForm1> Start(const TempProgramFolder& dir) {
    return StartMainWindow(dir);
}
}  // namespace

TEST(MainWindow, FirstStartWithoutSettings) {
    TempProgramFolder dir;
    auto form = Start(dir);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Ликсора Профи"));
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(form->Ups[2]->isChecked());  // "Классический"
    EXPECT_TRUE(form->Bum[2]->isChecked());
    EXPECT_EQ(form->CurrentSkin(), "OfficeBlack");
    ASSERT_GT(form->TypeDoc->count(), 0);
    EXPECT_EQ(form->TypeDoc->currentIndex(), 0);
    EXPECT_EQ(form->Statusa[1]->text(), form->TypeDoc->currentText());
    EXPECT_LE(form->LeftPan->width(), 2);
    EXPECT_FALSE(form->BrowserItem->isChecked());
    EXPECT_EQ(form->Statusa[3]->text(), QString::fromUtf8("Калибровка монитора отключена"));
    EXPECT_FALSE(form->PhotoTab->isTabVisible(kMarkupPage));
    EXPECT_EQ(form->NextBut->text(), QString::fromUtf8("Открыть фото"));
    EXPECT_FALSE(form->StepItems[kMarkupPage]->isEnabled());

    // The chosen format's values are on the page.
    const DocFormat f = LoadDocFormat(form->Folder().FormatFile(form->SelectedFormatName()));
    EXPECT_EQ(form->DocWD->value(), f.width);
    EXPECT_EQ(form->Docface->value(), f.face);
    EXPECT_EQ(form->ItColor->isChecked(), f.color);
}

TEST(MainWindow, SettingsRoundTripAndStyleMenusInStep) {
    TempProgramFolder dir;
    QRect closedAt;
    {
        auto form = Start(dir);
        form->Bum[4]->trigger();  // "Синий в стиле Office" from the tool-bar menu
        EXPECT_TRUE(form->Ups[4]->isChecked());
        EXPECT_FALSE(form->Ups[2]->isChecked());
        EXPECT_EQ(form->CurrentSkin(), "OfficeBlue");
        form->Ups[5]->trigger();
        EXPECT_TRUE(form->Bum[5]->isChecked());
        form->TypeDoc->setCurrentIndex(form->TypeDoc->count() - 1);
        form->BrowserItem->trigger();
        form->setWindowState(Qt::WindowNoState);
        form->setGeometry(40, 50, 900, 650);
        QCoreApplication::processEvents();
        closedAt = form->geometry();  // the layout may ask for more height than 650
        form->close();
    }
    IniFile ini(ProgramFolder(dir.Str()).ConfigFile());
    EXPECT_EQ(ini.ReadInteger("Form", "Window", 0), 1);
    EXPECT_EQ(ini.ReadInteger("Form", "Width", 0), 900);
    EXPECT_EQ(ini.ReadString("Base", "Skin", ""), "Leopard");
    EXPECT_EQ(ini.ReadInteger("Base", "PanaWidth", 0), 220);
    EXPECT_EQ(ini.ReadInteger("Calibrate", "Mode", -1), 0);

    auto again = Start(dir);
    EXPECT_FALSE(again->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(again->geometry().size(), closedAt.size());
    EXPECT_TRUE(again->Ups[5]->isChecked());
    EXPECT_EQ(again->TypeDoc->currentIndex(), again->TypeDoc->count() - 1);
    EXPECT_TRUE(again->BrowserItem->isChecked());
}

TEST(MainWindow, StoredFormatBeyondTheListLeavesNoneChosen) {
    TempProgramFolder dir;
    IniFile(ProgramFolder(dir.Str()).ConfigFile()).WriteInteger("Base", "Doc", 999);
    auto form = Start(dir);
    EXPECT_EQ(form->TypeDoc->currentIndex(), -1);
    EXPECT_FALSE(form->NoFormatLabel->isHidden());
    form->TypeDoc->setCurrentIndex(0);
    EXPECT_TRUE(form->NoFormatLabel->isHidden());
}

TEST(MainWindow, FormatListFollowsTheCatalogue) {
    TempProgramFolder dir;
    auto form = Start(dir);
    const int before = form->TypeDoc->count();
    form->TypeDoc->setCurrentIndex(1);
    lixora::testing::AnswerNextModal([&](QWidget* catalogueWindow) {
        // "Новый" asks for the name in its own dialog, then "Сохранить" and "Закрыть".
        lixora::testing::AnswerNextModal([&](QWidget*) {
            form->Form3->setText(QString::fromUtf8("Новый пропуск"));
            form->Form3->okButton()->click();
        });
        catalogueWindow->findChild<QPushButton*>("sSpeedButton1")->click();
        catalogueWindow->findChild<QPushButton*>("ChaBut")->click();
        catalogueWindow->findChild<QPushButton*>("CloseBut")->click();
    });
    form->N10Click();
    ASSERT_EQ(form->TypeDoc->count(), before + 1);
    EXPECT_EQ(form->TypeDoc->currentIndex(), 1);  // kept: less than the new count − 1
    EXPECT_GE(form->TypeDoc->findText(QString::fromUtf8("Новый пропуск")), 0);

    // Deleting the last entry while it is selected leaves no format chosen.
    form->TypeDoc->setCurrentIndex(form->TypeDoc->count() - 1);
    lixora::testing::AnswerNextModal([&](QWidget* catalogueWindow) {
        auto* list = catalogueWindow->findChild<QListWidget*>("DocLista");
        list->setCurrentRow(list->count() - 1);
        lixora::testing::AnswerNextMessageBox(QMessageBox::Yes);
        catalogueWindow->findChild<QPushButton*>("DeBut")->click();
        form->Formos->done(QDialog::Rejected);  // closed with Escape: the list still follows
    });
    form->N10Click();
    EXPECT_EQ(form->TypeDoc->count(), before);
    EXPECT_EQ(form->TypeDoc->currentIndex(), -1);
    EXPECT_FALSE(form->NoFormatLabel->isHidden());
}
