// The levels dialog "Уровни" on the offscreen platform, over a session whose shown
// result carries the processing sliders: the markers dragged with the mouse change the
// view, the up-downs apply on release, "OK" keeps the result until the next slider run,
// "Отмена" puts back what was shown at opening; " Настройка уровней" opens it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/tonal/adjustment_pipeline.h"
#include "core/storage/ini_file.h"
#include "core/tonal/levels_tool.h"
#include "core/tonal/processing_state.h"
#include "core/workflow/photo_session.h"
#include "ui/processing/levels_dialog.h"
#include "ui/processing/processing_controller.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/gauge.h"

using namespace lixora;
using namespace lixora::testing;

namespace {

constexpr int kMarkerRow = 16;  // inside the markers' rows of a bar

template <typename T>
T* Child(QWidget& window, const char* name) {
    T* child = window.findChild<T*>(QString::fromUtf8(name));
    if (!child) ADD_FAILURE() << "no " << name;
    return child;
}

// A cropped photo on "Обработка" with brightness raised, so the shown picture differs
// from WorkBitmap, and the levels dialog made over the session.
struct LevelsSession {
    TempProgramFolder dir;
    PhotoSession session{ProgramFolder(dir.Str())};
    AdjustmentSettings brighter;
    TBitmap32 adjusted;
    std::unique_ptr<LevelsDialog> dialog;

    LevelsSession() {
        CropThroughSession(session, dir);
        brighter.brig = 65;
        session.ApplyAdjustments(brighter);
        adjusted = session.Shown();
        dialog = std::make_unique<LevelsDialog>(session);
    }
    void Open() {
        dialog->show();
        QCoreApplication::processEvents();
    }
    void DragInput(int from, int to) {
        QWidget* bar = Child<QWidget>(*dialog, "imgInputBar");
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(from, kMarkerRow));
        QTest::mouseMove(bar, QPoint((from + to) / 2, kMarkerRow));
        QTest::mouseMove(bar, QPoint(to, kMarkerRow));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(to, kMarkerRow));
    }
    const TBitmap32& Shown() const { return session.Shown(); }
};

}  // namespace

TEST(LevelsDialog, ControlsAsTheFormHasThem) {
    LevelsSession s;
    LevelsDialog& d = *s.dialog;
    EXPECT_EQ(d.objectName(), "LevelsMod");
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Уровни"));
    ASSERT_EQ(Child<QComboBox>(d, "cmbbxChannel")->count(), 4);
    EXPECT_EQ(Child<QComboBox>(d, "cmbbxChannel")->itemText(2), QString::fromUtf8("Зелёный"));
    const std::pair<const char*, const char*> buttons[] = {{"btnResetChannel", "Сбросить канал"},
                                                          {"btbtnOK", "OK"},
                                                          {"btbtnCancel", "Отмена"},
                                                          {"btnResetLevelsTool", "Сброс уровней"},
                                                          {"btnAutoAdjustment", "Авто уровни"}};
    for (auto [button, caption] : buttons) EXPECT_EQ(Child<QPushButton>(d, button)->text(), QString::fromUtf8(caption));
    EXPECT_TRUE(Child<QPushButton>(d, "btbtnOK")->isDefault());
    EXPECT_EQ(Child<QPushButton>(d, "btnAutoAdjustment")->toolTip(), "Adjust levels automatically");
    EXPECT_EQ(Child<QWidget>(d, "imgInputBar")->size(), QSize(320, 20));
    EXPECT_EQ(Child<QWidget>(d, "imgOutputBar")->size(), QSize(320, 20));
    EXPECT_EQ(Child<StepArrows>(d, "updwnLevelsGamma")->Position(), 10);
    EXPECT_EQ(Child<StepArrows>(d, "updwnLevelsGamma")->Min(), 1);
    EXPECT_EQ(Child<StepArrows>(d, "updwnLevelsGamma")->Max(), 100);

    s.Open();
    EXPECT_EQ(Child<QWidget>(d, "imgHistogram")->size(), QSize(LevelsDialog::kHistogramPanelWidth - 10, LevelsDialog::kHistogramPanelHeight - 8));
    EXPECT_TRUE(Child<QLineEdit>(d, "edtLevelsLowInput")->isReadOnly());
    EXPECT_EQ(Child<QLineEdit>(d, "edtLevelsHighInput")->text(), "255");
    EXPECT_EQ(d.Model().HistogramPicture().Width(), 256);
    // The shown picture is untouched by opening, and "OK" without changes keeps it.
    QTest::mouseClick(Child<QPushButton>(d, "btbtnOK"), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(s.Shown(), s.adjusted);
}

TEST(LevelsDialog, InputMarkerDraggedWithTheMouseChangesTheViewAndOkKeepsItWithTheSliders) {
    LevelsSession s;
    s.Open();
    LevelsDialog& d = *s.dialog;
    // The low marker stands at x = 3; dragged to 100 it means rnd(97 / 314 · 255) = 79.
    s.DragInput(3, 100);
    EXPECT_EQ(Child<QLineEdit>(d, "edtLevelsLowInput")->text(), "79");
    EXPECT_EQ(Child<StepArrows>(d, "updwnLevelsLowInput")->Position(), 79);
    EXPECT_EQ(d.Model().GetChannelLevels(0).lowInput, 79);
    EXPECT_NE(s.Shown(), s.adjusted);
    EXPECT_EQ(s.Shown(), d.Model().Result());
    EXPECT_EQ(s.session.WorkBitmap(), s.session.CropBackup());  // the base stays
    const TBitmap32 levelled = s.Shown();

    QTest::mouseClick(Child<QPushButton>(d, "btbtnOK"), Qt::LeftButton);
    EXPECT_EQ(s.Shown(), levelled);

    // The levels are a step of the processing state now: the sliders recompute with them
    // until undo-all.
    ProcessingController page(s.session);
    page.SetSettings(s.brighter);
    page.ApplyAdjustments();
    EXPECT_EQ(s.Shown(), levelled);
    AdjustmentSettings brighterStill = s.brighter;
    brighterStill.brig = 75;
    page.SetSettings(brighterStill);
    page.ApplyAdjustments();
    EXPECT_EQ(s.Shown(), ApplyProcessing(s.session.WorkBitmap(), s.session.Processing()));
    EXPECT_FALSE(s.session.Processing().levels.IsIdentity());
    EXPECT_NE(s.Shown(), ApplyAdjustments(s.session.WorkBitmap(), brighterStill));
    page.UndoAllEdits();
    EXPECT_TRUE(s.session.Processing().IsNeutral());
    EXPECT_EQ(s.Shown(), ApplyAdjustments(s.session.CropBackup(), {}));

    // The next opening starts from reset levels.
    s.Open();
    EXPECT_EQ(Child<QLineEdit>(d, "edtLevelsLowInput")->text(), "0");
    EXPECT_EQ(d.Model().GetChannelLevels(0), ChannelLevels{});
    QTest::mouseClick(Child<QPushButton>(d, "btbtnCancel"), Qt::LeftButton);
}

TEST(LevelsDialog, CancelRestoresWhatWasShownAtOpening) {
    LevelsSession s;
    s.Open();
    LevelsDialog& d = *s.dialog;
    d.AutoLevels();
    EXPECT_NE(s.Shown(), s.adjusted);
    // The output bar: the high marker (at 317) dragged to 200 darkens the view further.
    const TBitmap32 automatic = s.Shown();
    QTest::mousePress(Child<QWidget>(d, "imgOutputBar"), Qt::LeftButton, {}, QPoint(316, kMarkerRow));
    QTest::mouseMove(Child<QWidget>(d, "imgOutputBar"), QPoint(200, kMarkerRow));
    QTest::mouseRelease(Child<QWidget>(d, "imgOutputBar"), Qt::LeftButton, {}, QPoint(200, kMarkerRow));
    EXPECT_EQ(Child<QLineEdit>(d, "edtLevelsHighOutput")->text(), QString::number(LevelsDialogModel::LevelAt(200, 320)));
    EXPECT_NE(s.Shown(), automatic);

    // "Отмена": the brightened result comes back, not the unadjusted WorkBitmap.
    QTest::mouseClick(Child<QPushButton>(d, "btbtnCancel"), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(s.Shown(), s.adjusted);
    EXPECT_NE(s.Shown(), s.session.WorkBitmap());
}

TEST(LevelsDialog, UpDownStepsTheFieldAndAppliesOnRelease) {
    LevelsSession s;
    s.Open();
    LevelsDialog& d = *s.dialog;
    // One step up of the gamma up-down: position 11, gamma 1.1, applied on release.
    QTest::mouseClick(Child<StepArrows>(d, "updwnLevelsGamma")->UpButton(), Qt::LeftButton);
    EXPECT_EQ(Child<StepArrows>(d, "updwnLevelsGamma")->Position(), 11);
    EXPECT_DOUBLE_EQ(d.Model().GetChannelLevels(0).gamma, 1.1);
    EXPECT_TRUE(Child<QLineEdit>(d, "edtLevelsGamma")->text() == "1,1" || Child<QLineEdit>(d, "edtLevelsGamma")->text() == "1.1") << Child<QLineEdit>(d, "edtLevelsGamma")->text().toStdString();
    EXPECT_EQ(s.Shown(), d.Model().Result());
    EXPECT_NE(s.Shown(), s.adjusted);
    // The low output up-down is not limited by the high one; its field follows it.
    QTest::mouseClick(Child<StepArrows>(d, "updwnLevelsLowOutput")->UpButton(), Qt::LeftButton);
    EXPECT_EQ(Child<QLineEdit>(d, "edtLevelsLowOutput")->text(), "1");
    EXPECT_EQ(d.Model().GetChannelLevels(0).lowOutput, 1);
    // A channel chosen from the list shows its own values; "Сброс уровней" resets all.
    d.SelectChannel(1);
    EXPECT_EQ(d.Model().Channel(), 1);
    EXPECT_EQ(Child<QLineEdit>(d, "edtLevelsGamma")->text(), "1");
    d.ResetAllChannels();
    EXPECT_EQ(d.Model().GetChannelLevels(0), ChannelLevels{});
    EXPECT_EQ(s.Shown(), s.adjusted);  // reset levels map the copy onto itself
    QTest::mouseClick(Child<QPushButton>(d, "btbtnCancel"), Qt::LeftButton);
}

TEST(LevelsDialog, ProcessingButtonOpensItThroughTheMainWindow) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir);
    QPushButton* button = form->Processing()->Page()->findChild<QPushButton*>("sSpeedButton19");
    EXPECT_EQ(button->text(), QString::fromUtf8(" Настройка уровней"));
    EXPECT_EQ(button->toolTip(), QString::fromUtf8("Уровни"));
    QString seen;
    // No photo yet: the dialog opens over the empty picture and closes cleanly.
    AnswerNextModal([&](QWidget* w) {
        seen = w->windowTitle();
        if (auto* levels = qobject_cast<LevelsDialog*>(w)) {
            levels->AutoLevels();
            levels->reject();
        } else {
            w->close();
        }
    });
    button->click();
    EXPECT_EQ(seen, QString::fromUtf8("Уровни"));
    EXPECT_TRUE(form->Session().Shown().Empty());
}

TEST(LevelsDialog, OpensBesideTheMainViewAndWhereTheOperatorMovedIt) {
    LevelsSession s;
    LevelsDialog& d = *s.dialog;
    QWidget view;  // the main view, in the screen's top-left corner
    view.setGeometry(0, 0, 200, 300);
    view.show();
    QCoreApplication::processEvents();
    d.OpenBeside(&view);
    s.Open();
    const QRect viewArea(view.mapToGlobal(QPoint(0, 0)), view.size());
    EXPECT_FALSE(d.frameGeometry().intersects(viewArea)) << d.x() << "," << d.y();
    EXPECT_GE(d.x(), viewArea.right());
    d.reject();
    // Not moved: nothing is remembered, so it follows the view.
    EXPECT_FALSE(IniFile(s.session.Folder().ConfigFile()).SectionExists("Levels"));

    s.Open();
    d.move(40, 350);
    QCoreApplication::processEvents();
    d.accept();
    const IniFile ini(s.session.Folder().ConfigFile());
    EXPECT_EQ(ini.ReadInteger("Levels", "Left", -1), 40);
    EXPECT_EQ(ini.ReadInteger("Levels", "Top", -1), 350);
    s.Open();
    EXPECT_EQ(d.pos(), QPoint(40, 350));
    d.reject();
}
