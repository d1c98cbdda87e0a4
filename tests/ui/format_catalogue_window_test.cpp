// The format catalogue window and its name dialog, driven as the operator would.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <filesystem>

#include "core/storage/ini_file.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/qt_text.h"
#include "ui/workflow/format_catalogue_window.h"
#include "ui/workflow/new_format_dialog.h"

using namespace lixora;
using namespace lixora::testing;
namespace fs = std::filesystem;

namespace {

// Each test gets a fresh temporary program folder and a window over its Docs folder, filled with
// two shipped names. Members initialise in declaration order, so program and docs must stay above
// window.
struct CatalogueWindow : ::testing::Test {
    TempProgramFolder program;
    fs::path docs = program.Path() / "Docs";
    FormatCatalogueWindow window{docs.string()};
    // Tests compare window.names() with this list to show that nothing was added or removed.
    std::vector<std::string> shipped = {"Виза США", "Паспорт РФ"};

    void SetUp() override {
        window.setNames(shipped);
        // Several tests check isVisible() after "CloseBut", which only means something once the
        // window has been shown.
        window.show();  // activation loads the first entry
    }
    template <typename T>
    T* Get(const char* name) {
        // ASSERT_* can only be used in functions returning void, so a missing child is reported
        // with EXPECT, and the caller then receives nullptr.
        T* w = window.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void Click(const char* name) { Get<QPushButton>(name)->click(); }
    // "Новый" with `name` typed into the name dialog and "ОК" pressed.
    void AddNew(const QString& name) {
        // The answer is registered before the click because the name dialog is modal: click()
        // blocks until the dialog closes, and the handler runs once it is shown. Any other modal
        // that appears first is ignored.
        AnswerNextModal([name](QWidget* w) {
            auto* form3 = qobject_cast<NewFormatDialog*>(w);
            if (!form3) return;
            form3->setText(name);
            form3->findChild<QPushButton*>("OkBut")->click();
        });
        // This call returns only after the name dialog has been answered and closed.
        Click("sSpeedButton1");
    }
    // Each format is stored in Docs as one file, <name>.ini.
    fs::path File(const std::string& name) const { return docs / (name + ".ini"); }
};

}  // namespace

TEST_F(CatalogueWindow, NewThenCloseAsksAndNoWritesNothing) {
    // A new entry starts from the default values, for example width 37 and the light-background
    // text. It counts as unsaved, so the save button "ChaBut" is enabled.
    AddNew(Q("Удостоверение охотника"));
    EXPECT_EQ(Get<QListWidget>("DocLista")->currentItem()->text(), Q("Удостоверение охотника"));
    EXPECT_EQ(Get<QSpinBox>("DocWD")->value(), 37);
    EXPECT_EQ(Get<QPlainTextEdit>("BackReq")->toPlainText(), Q("Однородный светлый фон"));
    EXPECT_TRUE(Get<QPushButton>("ChaBut")->isEnabled());

    QString asked;
    // The second argument receives the message box's text so the question itself can be checked.
    AnswerNextMessageBox(QMessageBox::Cancel, &asked);
    Click("CloseBut");
    EXPECT_EQ(asked, Q("Сохранить изменения в данном формате?"));
    EXPECT_TRUE(window.isVisible());  // Cancel stays

    // "No" closes the window without saving. The new name stays in names() in memory, but no .ini
    // file is written for it.
    AnswerNextMessageBox(QMessageBox::No);
    Click("CloseBut");
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.names().back(), "Удостоверение охотника");
    // Three names: the two shipped ones plus the new one, which is appended at the end.
    EXPECT_EQ(window.names().size(), 3u);
    EXPECT_FALSE(fs::exists(File("Удостоверение охотника")));
}

TEST_F(CatalogueWindow, SaveWritesTheShownValues) {
    Get<QListWidget>("DocLista")->setCurrentRow(1);
    Get<QSpinBox>("DocHT")->setValue(600);  // the up-down keeps 2..500
    Get<QPlainTextEdit>("BackReq")->setPlainText(Q("Белый фон"));
    ASSERT_TRUE(Get<QPushButton>("ChaBut")->isEnabled());
    Click("ChaBut");
    // A save clears the unsaved state, which disables "ChaBut".
    EXPECT_FALSE(Get<QPushButton>("ChaBut")->isEnabled());
    const IniFile ini(File("Паспорт РФ").string());
    // The 600 set above was clamped by the spin box to its maximum of 500 before the save, so the
    // file holds 500.
    EXPECT_EQ(ini.ReadInteger("Base", "Height", 0), 500);
    EXPECT_EQ(ini.ReadString("Base", "Back", ""), "Белый фон");

    // Closing a clean window asks nothing (an unexpected box would keep it open).
    Click("CloseBut");
    EXPECT_FALSE(window.isVisible());
}

TEST_F(CatalogueWindow, DeleteAsksThenRemovesFileAndEntry) {
    // Row 1 is "Паспорт РФ", the second shipped name.
    Get<QListWidget>("DocLista")->setCurrentRow(1);
    AnswerNextMessageBox(QMessageBox::No);
    Click("DeBut");
    // After "No", both the file and the list entry are still there.
    EXPECT_TRUE(fs::exists(File("Паспорт РФ")));

    QString asked;
    AnswerNextMessageBox(QMessageBox::Yes, &asked);
    Click("DeBut");
    EXPECT_EQ(asked, Q("Удалить выбранный документ?"));
    EXPECT_FALSE(fs::exists(File("Паспорт РФ")));
    // Only the other entry remains and the selection moves to row 0. The other format's file is
    // untouched.
    EXPECT_EQ(window.names(), std::vector<std::string>{"Виза США"});
    EXPECT_EQ(Get<QListWidget>("DocLista")->currentRow(), 0);
    EXPECT_TRUE(fs::exists(File("Виза США")));
}

// A name containing "../" is refused with a warning box, and the name dialog stays open until an
// acceptable name is given.
TEST_F(CatalogueWindow, RefusedNameKeepsTheNameDialogOpen) {
    bool stayedOpen = false;
    QString warned;
    // The handlers are nested because each click opens the next modal and blocks. Every handler
    // therefore registers the next one before clicking: name dialog, then the warning box, then
    // the same name dialog again.
    AnswerNextModal([&](QWidget* w) {
        auto* form3 = qobject_cast<NewFormatDialog*>(w);
        if (!form3) return;
        form3->setText(Q("../Confyg"));
        AnswerNextModal([&, form3](QWidget* box) {
            auto* message = qobject_cast<QMessageBox*>(box);
            if (!message) return;
            warned = message->text();
            // Closing the warning hands control back to the name dialog, which is still running,
            // so the next modal seen should be that dialog.
            message->button(QMessageBox::Ok)->click();
            // Back in the name dialog: it is still open; a proper name ends it.
            AnswerNextModal([&, form3](QWidget* again) {
                // Comparing pointers proves it is the same dialog object, not a newly created one.
                stayedOpen = again == form3;
                form3->setText(Q("Пропуск"));
                form3->findChild<QPushButton*>("OkBut")->click();
            });
        });
        form3->findChild<QPushButton*>("OkBut")->click();
    });
    Click("sSpeedButton1");
    EXPECT_FALSE(warned.isEmpty());
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(window.names().back(), "Пропуск");
    // The window keeps a single NewFormatDialog across uses, so the last accepted text stays in
    // it.
    EXPECT_EQ(window.newFormatDialog()->text(), Q("Пропуск"));  // kept for the next use
}

// A format with colour, corner 3 and glossy paper shows as such; "Новый" keeps those
// switches while the sizes and background start afresh, and its save writes them all.
// Another entry picked while dirty loads without a question.
TEST_F(CatalogueWindow, NewFormatKeepsTheSwitchesShownAndSavesThem) {
    {
        // The block ends the IniFile's lifetime before the window reloads the file.
        IniFile ini(File("Виза США").string());
        ini.WriteInteger("Base", "Color", 1);
        ini.WriteInteger("Base", "Corner", 3);
        ini.WriteInteger("Base", "Mat", 1);
    }
    // Moving to row 1 and back to row 0 makes the window load "Виза США" again, with the values
    // just written.
    Get<QListWidget>("DocLista")->setCurrentRow(1);
    Get<QListWidget>("DocLista")->setCurrentRow(0);
    EXPECT_TRUE(Get<QCheckBox>("ItColor")->isChecked());
    EXPECT_TRUE(Get<QCheckBox>("ItCorner")->isChecked());
    EXPECT_TRUE(Get<QComboBox>("TypeCon")->isEnabled());
    // Corner 3 from the file is shown as combo index 2, which is checked after "Новый" and written
    // back as 3 by the save.
    EXPECT_EQ(Get<QComboBox>("TypeCon")->currentText(), Q("Правый прямой"));
    EXPECT_EQ(Get<QComboBox>("Bumaga")->currentText(), Q("Глянцевая"));
    // Loading an entry is not an edit, so save stays disabled.
    EXPECT_FALSE(Get<QPushButton>("ChaBut")->isEnabled());

    AddNew(Q("Пропуск"));
    const int sizes[4] = {Get<QSpinBox>("DocWD")->value(), Get<QSpinBox>("DocHT")->value(),
                          Get<QSpinBox>("DocUp")->value(), Get<QSpinBox>("Docface")->value()};
    // The sizes reset to 37, 47, 5 and 12 whatever the previous entry held.
    EXPECT_EQ(std::vector<int>(sizes, sizes + 4), (std::vector<int>{37, 47, 5, 12}));
    EXPECT_TRUE(Get<QCheckBox>("ItColor")->isChecked());
    EXPECT_EQ(Get<QComboBox>("TypeCon")->currentIndex(), 2);
    EXPECT_EQ(Get<QComboBox>("Bumaga")->currentIndex(), 1);
    Click("ChaBut");
    const IniFile ini(File("Пропуск").string());
    EXPECT_EQ(ini.ReadInteger("Base", "Width", 0), 37);
    EXPECT_EQ(ini.ReadInteger("Base", "Top", 0), 5);
    EXPECT_EQ(ini.ReadInteger("Base", "Face", 0), 12);
    EXPECT_EQ(ini.ReadInteger("Base", "Color", 0), 1);
    EXPECT_EQ(ini.ReadInteger("Base", "Corner", 0), 3);
    EXPECT_EQ(ini.ReadInteger("Base", "Mat", 0), 1);
    EXPECT_EQ(ini.ReadString("Base", "Back", ""), "Однородный светлый фон");

    // Dirty, then another entry: loaded as stored, nothing asked, nothing written.
    Get<QSpinBox>("DocWD")->setValue(99);
    ASSERT_TRUE(Get<QPushButton>("ChaBut")->isEnabled());
    // Changing rows while unsaved discards the edit: width 99 is never written, and the file keeps
    // 37.
    Get<QListWidget>("DocLista")->setCurrentRow(1);
    EXPECT_FALSE(Get<QPushButton>("ChaBut")->isEnabled());
    EXPECT_EQ(IniFile(File("Пропуск").string()).ReadInteger("Base", "Width", 0), 37);
}

// The two questions of the window carry their own captions.
TEST_F(CatalogueWindow, QuestionCaptions) {
    QString deleteTitle, closeTitle;
    // Each handler records the title of whichever modal appears, then answers "No" if it is a
    // message box.
    AnswerNextModal([&](QWidget* w) {
        deleteTitle = w->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(w)) box->button(QMessageBox::No)->click();
    });
    Click("DeBut");
    // This edit leaves the window unsaved, so "CloseBut" asks. Without it, closing asks nothing
    // and closeTitle stays empty.
    Get<QSpinBox>("DocWD")->setValue(40);
    AnswerNextModal([&](QWidget* w) {
        closeTitle = w->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(w)) box->button(QMessageBox::No)->click();
    });
    Click("CloseBut");
    EXPECT_EQ(deleteTitle, Q("Подтвердите удаление"));
    EXPECT_EQ(closeTitle, Q("Сохранение данных"));
    EXPECT_EQ(window.windowTitle(), Q("Настройка форматов"));
    EXPECT_EQ(window.newFormatDialog()->windowTitle(), Q("Новый документ"));
}

// "Отмена" in the name dialog adds no format and leaves the shown one as it was.
TEST_F(CatalogueWindow, NameDialogCancelAddsNothing) {
    // Cancel must exist and read "Отмена". If it is missing, reject() still closes the dialog so
    // the blocked click can return.
    AnswerNextModal([](QWidget* w) {
        auto* dialog = qobject_cast<NewFormatDialog*>(w);
        if (!dialog) return;
        dialog->setText(Q("Пропуск"));
        auto* cancel = dialog->findChild<QPushButton*>("CancelBut");
        EXPECT_NE(cancel, nullptr);
        if (!cancel) return dialog->reject();
        EXPECT_EQ(cancel->text(), Q("Отмена"));
        cancel->click();
    });
    Click("sSpeedButton1");
    // The names, the selected row and the clean state all stay as they were before "Новый".
    EXPECT_EQ(window.names(), shipped);
    EXPECT_EQ(Get<QListWidget>("DocLista")->currentRow(), 0);
    EXPECT_FALSE(Get<QPushButton>("ChaBut")->isEnabled());
    EXPECT_FALSE(fs::exists(File("Пропуск")));
}

// A long background requirement is shown whole, not cut at the field's edge.
TEST_F(CatalogueWindow, LongBackgroundRequirementIsShownWhole) {
    const std::string longest = "Светлый однородный фон: белый, светло-серый или светло-голубой, без теней и бликов";
    // The long text is written into the file; the row changes that follow make the window reload
    // it.
    IniFile(File("Виза США").string()).WriteString("Base", "Back", longest);
    Get<QListWidget>("DocLista")->setCurrentRow(1);
    Get<QListWidget>("DocLista")->setCurrentRow(0);
    // processEvents lets the edit finish its layout, so the scroll bar ranges are up to date.
    QCoreApplication::processEvents();
    auto* requirement = Get<QPlainTextEdit>("BackReq");
    ASSERT_NE(requirement, nullptr);
    EXPECT_EQ(requirement->toPlainText(), Q(longest));
    // A maximum of zero on both bars means the whole text fits without scrolling.
    EXPECT_EQ(requirement->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(requirement->horizontalScrollBar()->maximum(), 0);
    EXPECT_FALSE(Get<QPushButton>("ChaBut")->isEnabled());
}
