// The processing page on the offscreen window: sliders moved by the mouse recompute once
// on release, the lists, "Отмена" and " Отменить", the panel, and the preset dialogs.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <filesystem>

#include "core/codecs/image_io.h"
#include "core/storage/ini_file.h"
#include "core/tonal/adjustment_pipeline.h"
#include "core/workflow/step_flow.h"
#include "ui/main/main_window.h"
#include "ui/processing/preset_dialogs.h"
#include "ui/processing/processing_controller.h"
#include "ui/workflow/format_page.h"
#include "ui/widgets/centre_panel.h"
#include "ui/workflow/photo_browser.h"
#include "core/workflow/photo_session.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/gauge.h"
#include "ui/widgets/layered_view.h"

using namespace lixora;
using namespace lixora::testing;
using lixora::testing::AnswerNextMessageBox;
using lixora::testing::AnswerNextModal;
using lixora::testing::TempProgramFolder;

namespace {

// Builds a width×height gradient whose channels depend on x, y and tint, each taken modulo 256, so
// a test can tell this bitmap from the session's crop; with tint 77 the pixel at (0,0) is red 117,
// green 60, blue 167.
TBitmap32 Crop(int width, int height, uint32_t tint) {
    TBitmap32 b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.Pixel(x, y) = Color32((40 + x * 3 + tint) % 256, (60 + y * 2) % 256, (90 + x + y + tint) % 256);
    return b;
}

// The processing page on its own, over a session that has just cropped a photo:
// WorkBitmap and CropBackup hold the crop, it is shown unprocessed, the panel expanded.
struct Session {
    // Declared before session because session is built from dir.Str() and members are initialised
    // in declaration order.
    TempProgramFolder dir;
    PhotoSession session{ProgramFolder(dir.Str())};
    // Parent of the page, so the page is destroyed with it; being declared after session, the
    // window is destroyed before the session the page refers to.
    QWidget window;
    ProcessingController* page = nullptr;
    TBitmap32 crop;

    // The crop is made before the controller is built, so CropBackup already holds it; showing the
    // window and processing events lays the widgets out so gauges have real widths, and
    // ToggleEditPanel opens the panel that the tests expect expanded.
    Session() {
        CropThroughSession(session, dir);
        crop = session.CropBackup();
        page = new ProcessingController(session, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(page->Page());
        window.resize(340, 900);
        window.show();
        QCoreApplication::processEvents();
        page->ToggleEditPanel();
        QCoreApplication::processEvents();
    }
    // Returns a reference into the session, so tests copy it into a TBitmap32 when they need the
    // picture from before a change.
    const TBitmap32& Shown() const { return session.Shown(); }
};

template <typename T>
T* Child(const ProcessingController* page, const char* name) {
    // Looks the widget up by object name anywhere under the page; a missing name records a
    // non-fatal failure and yields nullptr, and the test goes on.
    T* child = page->Page()->findChild<T*>(QString::fromUtf8(name));
    if (!child) ADD_FAILURE() << "no " << name;
    return child;
}

// Presses at `from`, moves through the midpoint to `to` at half height, and never releases, so the
// gauge stays pressed; callers release it themselves when a counted run is wanted.
void Drag(Gauge* gauge, int from, int to) {
    QTest::mousePress(gauge, Qt::LeftButton, {}, QPoint(from, gauge->height() / 2));
    QTest::mouseMove(gauge, QPoint((from + to) / 2, gauge->height() / 2));
    QTest::mouseMove(gauge, QPoint(to, gauge->height() / 2));
}

}  // namespace

TEST(ProcessingPage, PanelCaptionsAndLaterButtons) {
    Session s;
    ProcessingController* p = s.page;
    EXPECT_EQ(p->EditPanelHeight(), ProcessingController::kExpandedHeight);
    EXPECT_EQ(p->EditPanelCaption(), QString::fromUtf8("Закрыть панель настройки"));
    EXPECT_TRUE(Child<Gauge>(p, "MyBrig")->isVisible());
    EXPECT_EQ(Child<QComboBox>(p, "SharpBox")->count(), 4);
    EXPECT_EQ(Child<QComboBox>(p, "BestRes")->itemText(2), QString::fromUtf8("Авто уровни"));
    QPushButton* undoAll = Child<QPushButton>(p, "sSpeedButton22");
    EXPECT_EQ(undoAll->text(), QString::fromUtf8(" Отменить"));
    EXPECT_EQ(undoAll->toolTip(), QString::fromUtf8("Отменить всё редактирование"));
    // Each retouch and editor button is usable straight after the crop, before any adjustment.
    for (const char* editor : {"sSpeedButton19", "sSpeedButton13", "sSpeedButton8", "sSpeedButton20", "sSpeedButton23"})
        EXPECT_TRUE(Child<QPushButton>(p, editor)->isEnabled()) << editor;
    // "ОК" closes the panel without recomputing; "Основные параметры" opens it again.
    const int runs = p->RunCount();
    QTest::mouseClick(Child<QPushButton>(p, "sSpeedButton15"), Qt::LeftButton);
    EXPECT_EQ(p->EditPanelHeight(), ProcessingController::kCollapsedHeight);
    EXPECT_EQ(p->EditPanelCaption(), QString::fromUtf8("Настройка параметров изображения"));
    EXPECT_EQ(p->RunCount(), runs);
    QTest::mouseClick(Child<QPushButton>(p, "sSpeedButton21"), Qt::LeftButton);
    EXPECT_EQ(p->EditPanelHeight(), ProcessingController::kExpandedHeight);
    // Entering with a new crop (back from printing) neither resets the controls nor recomputes.
    AdjustmentSettings contrast;
    contrast.cont = 80;
    p->SetSettings(contrast);
    // HideMarkup, EnterProcessing, RenderCrop is the re-entry sequence: the view shows the bare
    // crop although the controls keep contrast 80, and the run count stays unchanged.
    s.session.HideMarkup();
    s.session.EnterProcessing();
    s.session.RenderCrop();
    EXPECT_EQ(s.Shown(), s.crop);
    EXPECT_EQ(p->Settings(), contrast);
    EXPECT_EQ(p->RunCount(), runs);
}

TEST(ProcessingPage, SliderDraggedByMouseFollowsOnceAFrameAndCountsOnRelease) {
    Session s;
    ProcessingController* p = s.page;
    // Each gauge paired with the label that shows its value beside the name.
    const std::pair<const char*, const char*> sliders[] = {{"MyBrig", "brightnessValue"}, {"MyCont", "contrastValue"},
                                                           {"MySat", "saturationValue"},  {"MyRed", "redValue"},
                                                           {"MyGreen", "greenValue"},     {"MyBlue", "blueValue"}};
    for (auto [name, valueName] : sliders) {
        SCOPED_TRACE(name);
        Gauge* gauge = Child<Gauge>(p, name);
        const int w = gauge->width();
        ASSERT_GT(w, 100);
        const TBitmap32 before = s.Shown();
        const int runs = p->RunCount();
        // From the middle to a fifth of the width, e.g. 150 to 60 on a 300-pixel gauge, left
        // unreleased.
        Drag(gauge, w / 2, w / 5);
        EXPECT_EQ(gauge->Progress(), Gauge::PositionAt(w / 5, w));
        // The value beside the name follows the pointer; the picture follows with the
        // latest position at the next frame, and the drag does not count as a run.
        EXPECT_EQ(Child<QLabel>(p, valueName)->text(), QString::number(gauge->Progress() - 50));
        // qWaitFor keeps the event loop running until the picture changes, which is when the next
        // frame's update has been applied.
        ASSERT_TRUE(QTest::qWaitFor([&]() { return s.Shown() != before; }));
        EXPECT_EQ(s.Shown(), ApplyAdjustments(s.crop, p->Settings()));
        EXPECT_EQ(p->RunCount(), runs);
        // Releasing at the same point adds exactly one run and stores the settings in the session.
        QTest::mouseRelease(gauge, Qt::LeftButton, {}, QPoint(w / 5, gauge->height() / 2));
        EXPECT_EQ(p->RunCount(), runs + 1);
        EXPECT_EQ(s.Shown(), ApplyAdjustments(s.crop, p->Settings()));
        EXPECT_EQ(s.session.Processing().settings, p->Settings());
    }
    // While pressed, the setting (position − 50) is shown beside the pointer; gone on release.
    Gauge* brightness = Child<Gauge>(p, "MyBrig");
    const int w = brightness->width(), h = brightness->height();
    QTest::mousePress(brightness, Qt::LeftButton, {}, QPoint(w * 4 / 5, h / 2));
    EXPECT_EQ(brightness->PressedTipText(), QString::number(brightness->Progress() - 50));
    EXPECT_FALSE(brightness->PressedTipText().isEmpty());
    QTest::mouseRelease(brightness, Qt::LeftButton, {}, QPoint(w * 4 / 5, h / 2));
    EXPECT_TRUE(brightness->PressedTipText().isEmpty());
    // Beyond either end.
    Drag(brightness, 10, w + 40);
    EXPECT_EQ(brightness->Progress(), 100);
    EXPECT_EQ(Child<QLabel>(p, "brightnessValue")->text(), "50");
    Drag(brightness, 10, -30);
    EXPECT_EQ(brightness->Progress(), 0);
    QTest::mouseRelease(brightness, Qt::LeftButton, {}, QPoint(-30, 5));
    // At width 200 each pixel is half a position, and halves round to the even neighbour, so
    // pixels 1, 3 and 5 map to 0, 2 and 2.
    EXPECT_EQ(Gauge::PositionAt(1, 200), 0);  // 0.5 to the even neighbour
    EXPECT_EQ(Gauge::PositionAt(3, 200), 2);  // 1.5
    EXPECT_EQ(Gauge::PositionAt(5, 200), 2);  // 2.5
}

TEST(ProcessingPage, AnEditorsResultIsNotAdjustedASecondTime) {
    Session s;
    ProcessingController* p = s.page;
    Gauge* brightness = Child<Gauge>(p, "MyBrig");
    const int w = brightness->width(), h = brightness->height();
    // Released at four-fifths, so exactly one brightening run reaches the view before the editor's
    // result is handed over.
    Drag(brightness, w / 2, w * 4 / 5);
    QTest::mouseRelease(brightness, Qt::LeftButton, {}, QPoint(w * 4 / 5, h / 2));
    const TBitmap32 brightened = s.Shown();
    // Guards against a drag that changed nothing, which would make the later equality checks pass
    // trivially.
    ASSERT_NE(brightened, s.crop);

    // The retouch editor's "Применить" hands back the shown picture: it holds the
    // brightness already, so the controls return to neutral and the view stays.
    s.session.AcceptEditedPhoto(brightened);
    EXPECT_TRUE(p->Settings().IsNeutral());
    EXPECT_EQ(Child<QLabel>(p, "brightnessValue")->text(), "0");
    EXPECT_EQ(s.Shown(), brightened);
    // Brightness nudged: brightened once, by the nudge alone.
    Drag(brightness, w / 2, w / 2 + 12);
    QTest::mouseRelease(brightness, Qt::LeftButton, {}, QPoint(w / 2 + 12, h / 2));
    ASSERT_GT(p->Settings().brig, 50);
    // Expected result is the adjustment applied to the edited picture, not to the crop, so
    // brightness is counted once.
    EXPECT_EQ(s.Shown(), ApplyAdjustments(brightened, p->Settings()));

    // "Отмена" cannot bring the positions from before the editor back onto its result.
    QTest::mouseClick(Child<QPushButton>(p, "sSpeedButton12"), Qt::LeftButton);
    EXPECT_TRUE(p->Settings().IsNeutral());
    // Default-constructed settings are neutral, so this is the edited picture passed through
    // neutral adjustments.
    EXPECT_EQ(s.Shown(), ApplyAdjustments(brightened, {}));
}

TEST(ProcessingPage, CancelRestoresThePositionsThePanelOpenedWith) {
    Session s;
    ProcessingController* p = s.page;
    AdjustmentSettings confirmed;
    confirmed.brig = 70;
    confirmed.sharp = 1;
    // Set, applied and confirmed in that order; the confirmed positions are what "Отмена" returns
    // to later.
    p->SetSettings(confirmed);
    p->ApplyAdjustments();
    p->ConfirmPanel();
    const TBitmap32 kept = s.Shown();

    // ConfirmPanel left the panel closed, so toggling opens it again with the confirmed positions
    // as its starting point.
    p->ToggleEditPanel();  // opened again
    AdjustmentSettings tried = confirmed;
    tried.cont = 20;
    tried.best = 1;
    p->SetSettings(tried);
    p->ApplyAdjustments();
    // The tried settings must change the picture, otherwise restoring `kept` would prove nothing.
    ASSERT_NE(s.Shown(), kept);
    QTest::mouseClick(Child<QPushButton>(p, "sSpeedButton12"), Qt::LeftButton);
    EXPECT_EQ(p->Settings(), confirmed);
    EXPECT_EQ(s.session.Processing().settings, confirmed);
    EXPECT_EQ(s.Shown(), kept);
    EXPECT_FALSE(p->EditPanelOpen());
}

TEST(ProcessingPage, ListsRecomputeAndCancelCommands) {
    Session s;
    ProcessingController* p = s.page;
    int runs = p->RunCount();
    // setCurrentIndex emits the same change signal as a user choice, so each list recomputes once:
    // two runs for the two lists.
    Child<QComboBox>(p, "SharpBox")->setCurrentIndex(3);  // as a choice from the list
    Child<QComboBox>(p, "BestRes")->setCurrentIndex(2);
    EXPECT_EQ(p->RunCount(), runs + 2);
    // Brace order puts brightness first and sharpness seventh, as the preset test's Brig 64 and
    // Sharp 1 show; here sharpness 3 and the list choice 2.
    EXPECT_EQ(s.Shown(), ApplyAdjustments(s.crop, {50, 50, 50, 50, 50, 50, 3, 2}));

    // An editor's result in WorkBitmap: the controls are neutral, and "Отмена" keeps it.
    const TBitmap32 edited = Crop(90, 120, 77);
    s.session.AcceptEditedPhoto(edited);
    AdjustmentSettings red;
    red.red = 90;
    p->SetSettings(red);
    runs = p->RunCount();
    // "Отмена" after an editor's result recomputes once, leaves the controls neutral, keeps the
    // edited picture and collapses the panel to kCancelledHeight.
    QTest::mouseClick(Child<QPushButton>(p, "sSpeedButton12"), Qt::LeftButton);
    EXPECT_EQ(p->RunCount(), runs + 1);
    EXPECT_TRUE(p->Settings().IsNeutral());
    EXPECT_EQ(s.Shown(), edited);
    EXPECT_EQ(p->EditPanelHeight(), ProcessingController::kCancelledHeight);

    // " Отменить" brings back the crop itself.
    AdjustmentSettings saturation;
    saturation.sat = 10;
    p->SetSettings(saturation);
    // " Отменить" goes past the editor's result back to the crop kept in CropBackup.
    QTest::mouseClick(Child<QPushButton>(p, "sSpeedButton22"), Qt::LeftButton);
    EXPECT_TRUE(p->Settings().IsNeutral());
    EXPECT_EQ(s.session.WorkBitmap(), s.crop);
    EXPECT_EQ(s.Shown(), s.crop);
}

TEST(ProcessingPage, UndoAllKeepsAPhotoOpenedAfterTheCrop) {
    Session s;
    // A ready photo opened since the crop: the copy belongs to another photo.
    const std::string readyPath = s.dir.Str() + "/ready.png";
    WriteImage(Crop(70, 70, 9), readyPath);
    s.session.OpenPhoto(readyPath, kReadyPhoto, {});
    const TBitmap32 ready = s.session.WorkBitmap();
    ASSERT_EQ(ready.Width(), 70);
    // Undo-all must not bring back a crop that belongs to the earlier photo.
    QTest::mouseClick(Child<QPushButton>(s.page, "sSpeedButton22"), Qt::LeftButton);
    EXPECT_EQ(s.session.WorkBitmap(), ready);
    EXPECT_EQ(s.Shown(), ready);
}

TEST(ProcessingPage, PresetsSavedAndLoadedThroughTheDialogs) {
    Session s;
    ProcessingController* p = s.page;
    // Removing the folder makes the save create it, so the test covers a first save.
    std::filesystem::remove_all(std::filesystem::path(s.dir.Str()) / "Docs/Presets");  // made on first save
    p->SetSettings({64, 50, 50, 50, 50, 30, 1, 0});

    QString empty, badName;
    // The callback runs once the next modal opens: an empty name and a name with "..", each
    // answered by a message box, leave the dialog open; only the third name saves.
    AnswerNextModal([&](QWidget* w) {
        auto* dialog = qobject_cast<SavePresetDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Сохранение настроек"));
        dialog->SetName({});
        AnswerNextMessageBox(QMessageBox::Ok, &empty);
        dialog->findChild<QPushButton*>("SaveButton")->click();
        EXPECT_TRUE(dialog->isVisible());
        dialog->SetName("../outside");
        AnswerNextMessageBox(QMessageBox::Ok, &badName);
        dialog->findChild<QPushButton*>("SaveButton")->click();
        EXPECT_TRUE(dialog->isVisible());
        dialog->SetName(QString::fromUtf8("Мой портрет"));
        dialog->findChild<QPushButton*>("SaveButton")->click();
    });
    // The spy is attached before the click, so the single emission made during the modal dialog is
    // recorded.
    QSignalSpy saved(p, &ProcessingController::presetSaved);
    QTest::mouseClick(Child<QPushButton>(p, "sSpeedButton11"), Qt::LeftButton);
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.at(0).at(0).toString(), QString::fromUtf8("Мой портрет"));
    EXPECT_EQ(empty, QString::fromUtf8("Пожалуйста, введите название настройки."));
    EXPECT_NE(badName.indexOf(QString::fromUtf8("«..»")), -1) << badName.toStdString();
    // The ".." name must not have written a file anywhere above the presets folder.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(s.dir.Str()) / "Docs/outside.ini"));
    // The preset is read back from its file under the section "Base" to check what the dialog
    // wrote.
    IniFile ini(s.session.Folder().PresetFile("Мой портрет"));
    EXPECT_EQ(ini.ReadInteger("Base", "Brig", 0), 64);
    EXPECT_EQ(ini.ReadInteger("Base", "Sharp", 0), 1);
    // The dialog stays a child of the page after closing, and keeps the last name for the next
    // save.
    EXPECT_EQ(p->Page()->findChild<SavePresetDialog*>()->Name(), "Мой портрет");  // kept for next time

    // Back to neutral, then the preset loads the same look with one recomputation.
    QTest::mouseClick(Child<QPushButton>(p, "sSpeedButton12"), Qt::LeftButton);
    const int runs = p->RunCount();
    QString noSelection;
    // Pressing load with nothing selected shows a message and does nothing; selecting row 0 then
    // loads the only preset.
    AnswerNextModal([&](QWidget* w) {
        auto* dialog = qobject_cast<LoadPresetDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->Names().size(), 1);
        AnswerNextMessageBox(QMessageBox::Ok, &noSelection);
        dialog->findChild<QPushButton*>("LoadButton")->click();
        dialog->SelectRow(0);
        dialog->findChild<QPushButton*>("LoadButton")->click();
    });
    QTest::mouseClick(Child<QPushButton>(p, "sSpeedButton7"), Qt::LeftButton);
    EXPECT_EQ(noSelection, QString::fromUtf8("Пожалуйста, выберите настройку."));
    // Loading sets all eight values and recomputes once, not once per control.
    EXPECT_EQ(p->RunCount(), runs + 1);
    EXPECT_EQ(p->Settings(), (AdjustmentSettings{64, 50, 50, 50, 50, 30, 1, 0}));
    EXPECT_EQ(s.Shown(), ApplyAdjustments(s.crop, p->Settings()));
}

TEST(ProcessingPage, AfterARealCropSlidersAndUndoAll) {
    TempProgramFolder dir;
    auto form = std::make_unique<MainWindow>(ProgramFolder(dir.Str()));
    form->CreateWindows();
    form->show();
    QCoreApplication::processEvents();
    // A normal window state and a fixed geometry give a fixed view layout, so the click points
    // below land in the same place on every run.
    form->setWindowState(Qt::WindowNoState);
    form->setGeometry(0, 0, 1400, 1000);
    QCoreApplication::processEvents();
    form->Formats()->ChooseFormat("Паспорт РФ");
    const std::string photoPath = dir.Str() + "/portrait.png";
    TBitmap32 photo(512, 512);
    // A 512×512 gradient: red x/2 spans 0–255, green 90–217, blue falls from 230 to 26 at
    // (511,511).
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) photo.Pixel(x, y) = Color32(x / 2, 90 + y / 4, 230 - (x + y) / 5);
    WriteImage(photo, photoPath);
    ASSERT_TRUE(form->LoadPhoto(photoPath, kSourcePhoto));
    form->GoToNextStep();
    // Four clicks in the main view on the crop step, each handled by processEvents before the
    // next.
    for (QPoint p : {QPoint(203, 101), QPoint(247, 103), QPoint(224, 182), QPoint(224, 45)}) {
        QTest::mouseMove(MainView(*form), p);
        QTest::mouseClick(MainView(*form), Qt::LeftButton, Qt::NoModifier, p);
        QCoreApplication::processEvents();
    }
    form->GoToNextStep();
    // Stops the test if the crop step did not advance to processing.
    ASSERT_EQ(StepTabs(*form)->currentIndex(), kProcessingPage);
    const TBitmap32 crop = form->Session().CropBackup();
    ASSERT_FALSE(crop.Empty());
    EXPECT_EQ(MainView(*form)->Bitmap(), crop);  // shown unprocessed

    ProcessingController* p = form->Processing();
    // The panel is opened and laid out before MySat's width is read for the drag.
    QTest::mouseClick(Child<QPushButton>(p, "EditButa"), Qt::LeftButton);
    QCoreApplication::processEvents();
    const int w = Child<Gauge>(p, "MySat")->width();
    // Dragged to 5 pixels short of the right end, then released to commit one run.
    Drag(Child<Gauge>(p, "MySat"), w / 2, w - 5);
    QTest::mouseRelease(Child<Gauge>(p, "MySat"), Qt::LeftButton, {}, QPoint(w - 5, 5));
    EXPECT_EQ(MainView(*form)->Bitmap(), ApplyAdjustments(crop, p->Settings()));
    TBitmap32 edited = form->Session().WorkBitmap();
    // A white 50×50 block, so the accepted picture differs from the adjusted one.
    edited.FillRect({0, 0, 50, 50}, clWhite32);  // as an editor would leave it
    form->Session().AcceptEditedPhoto(edited);
    // Undo-all drops both the editor's block and the saturation, showing the crop through neutral
    // settings.
    QTest::mouseClick(Child<QPushButton>(p, "sSpeedButton22"), Qt::LeftButton);
    EXPECT_EQ(form->Session().WorkBitmap(), crop);
    EXPECT_EQ(MainView(*form)->Bitmap(), ApplyAdjustments(crop, {}));
}

TEST(ProcessingPage, BackFromPrintingKeepsTheEditorsWorkAndShowsWhatTheControlsSay) {
    TempProgramFolder dir;
    // Starts the main window at a fixed 1400×1000 geometry, the same one the previous test sets by
    // hand, so the same click points are used.
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    form->Formats()->ChooseFormat("Паспорт РФ");
    const std::string photoPath = dir.Str() + "/portrait.png";
    WriteImage(Crop(512, 512, 0), photoPath);
    ASSERT_TRUE(form->LoadPhoto(photoPath, kSourcePhoto));
    form->GoToNextStep();
    for (QPoint p : {QPoint(203, 101), QPoint(247, 103), QPoint(224, 182), QPoint(224, 45)}) {
        QTest::mouseMove(MainView(*form), p);
        QTest::mouseClick(MainView(*form), Qt::LeftButton, Qt::NoModifier, p);
        QCoreApplication::processEvents();
    }
    form->GoToNextStep();
    ASSERT_EQ(StepTabs(*form)->currentIndex(), kProcessingPage);
    PhotoSession& session = form->Session();
    TBitmap32 edited = session.WorkBitmap();
    edited.FillRect({0, 0, 60, 60}, clWhite32);  // an editor's work
    // After this the controls start from the edited picture; brightness 80 is then applied to it.
    session.AcceptEditedPhoto(edited);
    ProcessingController* p = form->Processing();
    AdjustmentSettings brighter;
    brighter.brig = 80;
    p->SetSettings(brighter);
    p->ApplyAdjustments();
    const TBitmap32 adjusted = ApplyAdjustments(edited, p->Settings());
    ASSERT_EQ(session.Shown(), adjusted);

    // The print step receives the edited picture with brightness 80 applied.
    form->GoToNextStep();  // "Печать"
    ASSERT_EQ(StepTabs(*form)->currentIndex(), kPrintPage);
    EXPECT_EQ(session.PrintPhoto(), adjusted);
    // Switching tabs back must keep the edited WorkBitmap and the brightness, and show their
    // combination.
    StepTabs(*form)->setCurrentIndex(kProcessingPage);  // the tab clicked
    EXPECT_EQ(session.WorkBitmap(), edited);
    EXPECT_EQ(p->Settings(), brighter);
    EXPECT_EQ(session.Shown(), adjusted);
    // Going to printing again yields the same print photo as the first time.
    StepTabs(*form)->setCurrentIndex(kPrintPage);
    EXPECT_EQ(session.PrintPhoto(), adjusted);
}
