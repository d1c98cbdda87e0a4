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
#include "core/tonal/levels_tool.h"
#include "core/workflow/photo_session.h"
#include "ui/processing/levels_dialog.h"
#include "ui/processing/processing_controller.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/gauge.h"

using namespace lixora;
using namespace lixora::testing;

namespace {

constexpr int kMarkerRow = 16;  // inside the markers' rows of a bar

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
        QWidget* bar = dialog->imgInputBar;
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
    ASSERT_EQ(d.cmbbxChannel->count(), 4);
    EXPECT_EQ(d.cmbbxChannel->itemText(2), QString::fromUtf8("Зелёный"));
    const std::pair<QPushButton*, const char*> buttons[] = {{d.btnResetChannel, "Сбросить канал"},
                                                           {d.btbtnOK, "OK"},
                                                           {d.btbtnCancel, "Отмена"},
                                                           {d.btnResetLevelsTool, "Сброс уровней"},
                                                           {d.btnAutoAdjustment, "Авто уровни"}};
    for (auto [button, caption] : buttons) EXPECT_EQ(button->text(), QString::fromUtf8(caption));
    EXPECT_TRUE(d.btbtnOK->isDefault());
    EXPECT_EQ(d.btnAutoAdjustment->toolTip(), "Adjust levels automatically");
    EXPECT_EQ(d.imgInputBar->size(), QSize(320, 20));
    EXPECT_EQ(d.imgOutputBar->size(), QSize(320, 20));
    EXPECT_EQ(d.updwnLevelsGamma->Position(), 10);
    EXPECT_EQ(d.updwnLevelsGamma->Min(), 1);
    EXPECT_EQ(d.updwnLevelsGamma->Max(), 100);

    s.Open();
    EXPECT_EQ(d.imgHistogram->size(), QSize(LevelsDialog::kHistogramPanelWidth - 10, LevelsDialog::kHistogramPanelHeight - 8));
    EXPECT_TRUE(d.edtLevelsLowInput->isReadOnly());
    EXPECT_EQ(d.edtLevelsHighInput->text(), "255");
    EXPECT_EQ(d.Model().HistogramPicture().Width(), 256);
    // The shown picture is untouched by opening, and "OK" without changes keeps it.
    QTest::mouseClick(d.btbtnOK, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(s.Shown(), s.adjusted);
}

TEST(LevelsDialog, InputMarkerDraggedWithTheMouseChangesTheViewAndOkKeepsIt) {
    LevelsSession s;
    s.Open();
    LevelsDialog& d = *s.dialog;
    // The low marker stands at x = 3; dragged to 100 it means rnd(97 / 314 · 255) = 79.
    s.DragInput(3, 100);
    EXPECT_EQ(d.edtLevelsLowInput->text(), "79");
    EXPECT_EQ(d.updwnLevelsLowInput->Position(), 79);
    EXPECT_EQ(d.Model().GetChannelLevels(0).lowInput, 79);
    EXPECT_NE(s.Shown(), s.adjusted);
    EXPECT_EQ(s.Shown(), d.Model().Result());
    EXPECT_EQ(s.session.WorkBitmap(), s.session.CropBackup());  // the base stays
    const TBitmap32 levelled = s.Shown();

    QTest::mouseClick(d.btbtnOK, Qt::LeftButton);
    EXPECT_EQ(s.Shown(), levelled);

    // A slider of the processing page released afterwards recomputes from WorkBitmap:
    // the levels are gone.
    ProcessingController page(s.session);
    page.SetSettings(s.brighter);
    page.gHAMouseUp();
    EXPECT_EQ(s.Shown(), s.adjusted);

    // The next opening starts from reset levels.
    s.Open();
    EXPECT_EQ(d.edtLevelsLowInput->text(), "0");
    EXPECT_EQ(d.Model().GetChannelLevels(0), ChannelLevels{});
    QTest::mouseClick(d.btbtnCancel, Qt::LeftButton);
}

TEST(LevelsDialog, CancelRestoresWhatWasShownAtOpening) {
    LevelsSession s;
    s.Open();
    LevelsDialog& d = *s.dialog;
    QTest::mouseClick(d.btnAutoAdjustment, Qt::LeftButton);
    EXPECT_NE(s.Shown(), s.adjusted);
    // The output bar: the high marker (at 317) dragged to 200 darkens the view further.
    const TBitmap32 automatic = s.Shown();
    QTest::mousePress(d.imgOutputBar, Qt::LeftButton, {}, QPoint(316, kMarkerRow));
    QTest::mouseMove(d.imgOutputBar, QPoint(200, kMarkerRow));
    QTest::mouseRelease(d.imgOutputBar, Qt::LeftButton, {}, QPoint(200, kMarkerRow));
    EXPECT_EQ(d.edtLevelsHighOutput->text(), QString::number(LevelsDialogModel::LevelAt(200, 320)));
    EXPECT_NE(s.Shown(), automatic);

    // "Отмена": the brightened result comes back, not the unadjusted WorkBitmap.
    QTest::mouseClick(d.btbtnCancel, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(s.Shown(), s.adjusted);
    EXPECT_NE(s.Shown(), s.session.WorkBitmap());
}

TEST(LevelsDialog, UpDownStepsTheFieldAndAppliesOnRelease) {
    LevelsSession s;
    s.Open();
    LevelsDialog& d = *s.dialog;
    // One step up of the gamma up-down: position 11, gamma 1.1, applied on release.
    QTest::mouseClick(d.updwnLevelsGamma->UpButton(), Qt::LeftButton);
    EXPECT_EQ(d.updwnLevelsGamma->Position(), 11);
    EXPECT_DOUBLE_EQ(d.Model().GetChannelLevels(0).gamma, 1.1);
    EXPECT_TRUE(d.edtLevelsGamma->text() == "1,1" || d.edtLevelsGamma->text() == "1.1") << d.edtLevelsGamma->text().toStdString();
    EXPECT_EQ(s.Shown(), d.Model().Result());
    EXPECT_NE(s.Shown(), s.adjusted);
    // The low output up-down is not limited by the high one; its field follows it.
    QTest::mouseClick(d.updwnLevelsLowOutput->UpButton(), Qt::LeftButton);
    EXPECT_EQ(d.edtLevelsLowOutput->text(), "1");
    EXPECT_EQ(d.Model().GetChannelLevels(0).lowOutput, 1);
    // A channel chosen from the list shows its own values; "Сброс уровней" resets all.
    d.cmbbxChannel->setCurrentIndex(1);
    EXPECT_EQ(d.Model().Channel(), 1);
    EXPECT_EQ(d.edtLevelsGamma->text(), "1");
    QTest::mouseClick(d.btnResetLevelsTool, Qt::LeftButton);
    EXPECT_EQ(d.Model().GetChannelLevels(0), ChannelLevels{});
    EXPECT_EQ(s.Shown(), s.adjusted);  // reset levels map the copy onto itself
    QTest::mouseClick(d.btbtnCancel, Qt::LeftButton);
}

TEST(LevelsDialog, ProcessingButtonOpensItThroughTheMainWindow) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir);
    QPushButton* button = form->Processing()->sSpeedButton19;
    EXPECT_EQ(button->text(), QString::fromUtf8(" Настройка уровней"));
    EXPECT_EQ(button->toolTip(), QString::fromUtf8("Уровни"));
    QString seen;
    // No photo yet: the dialog opens over the empty picture and closes cleanly.
    AnswerNextModal([&](QWidget* w) {
        seen = w->windowTitle();
        if (auto* levels = qobject_cast<LevelsDialog*>(w)) {
            QTest::mouseClick(levels->btnAutoAdjustment, Qt::LeftButton);
            QTest::mouseClick(levels->btbtnCancel, Qt::LeftButton);
        } else {
            w->close();
        }
    });
    button->click();
    EXPECT_EQ(seen, QString::fromUtf8("Уровни"));
    EXPECT_TRUE(form->Session().Shown().Empty());
}
