// The markup step as the operator sees it: the instructions per stage, the cursors, the
// magnifier, the handles beside the view and "Разметить снова".
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <vector>

#include "core/codecs/image_io.h"
#include "core/imaging/rounding.h"
#include "core/workflow/markup_painters.h"
#include "ui/main/main_window.h"
#include "ui/workflow/format_page.h"
#include "ui/widgets/centre_panel.h"
#include "ui/workflow/photo_browser.h"
#include "core/workflow/photo_session.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/layered_view.h"
#include "ui/workflow/markup_controller.h"

using namespace lixora;
using namespace lixora::testing;
using lixora::testing::StartMainWindow;
using lixora::testing::TempProgramFolder;

namespace {

// The handles beside the view, in MarkupHandles' order.
QLabel* Handle(MainWindow& form, int index) { return form.findChild<QLabel*>(MarkupController::HandleName(index)); }
// Gathers the handles in index order, 0 to kMarkupHandleCount - 1; a name findChild cannot find
// gives a null entry, not a shorter vector.
std::vector<QLabel*> Handles(MainWindow& form) {
    std::vector<QLabel*> handles;
    for (int i = 0; i < kMarkupHandleCount; ++i) handles.push_back(Handle(form, i));
    return handles;
}

// Fills a synthetic picture from the coordinates: red x / 2, green 90 + y / 4, blue (x * y) % 256,
// so (10, 20) becomes (5, 95, 200). At 512 × 512, green stays between 90 and 217 and never reaches
// full brightness.
TBitmap32 Portrait(int w, int h) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.Pixel(x, y) = Color32(x / 2, 90 + y / 4, (x * y) % 256);
    return b;
}

// Moves before clicking so the view handles a move at the same point first, then drains the event
// queue so that work posted by the click has run before the caller checks anything.
void Click(LayeredView* view, QPoint at) {
    QTest::mouseMove(view, at);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
}

// The literals are UTF-8, so Cyrillic expectations go through fromUtf8 before being compared with
// the window's strings.
QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Whether the example picture shows `Docs/Add/<name>` of the program folder.
bool ShowsExample(const MarkupController& markup, const TempProgramFolder& dir, const char* name) {
    // A file that fails to load gives a null image and a false result; both sides become RGB32 so
    // that only pixels, not storage formats, are compared.
    const QImage expected(QString::fromStdString(dir.Str() + "/Docs/Add/" + name));
    return !expected.isNull() && markup.Page()->findChild<QLabel*>("EyeImage")->pixmap().toImage().convertToFormat(QImage::Format_RGB32) ==
                                     expected.convertToFormat(QImage::Format_RGB32);
}

// Opens a 512 × 512 source photo with "Паспорт РФ" and enters the markup.
void OpenForMarkup(MainWindow& form, const TempProgramFolder& dir) {
    form.Formats()->ChooseFormat("Паспорт РФ");
    const std::string path = dir.Str() + "/portrait.png";
    WriteImage(Portrait(512, 512), path);
    // ASSERT_* in a void helper returns only from the helper; the calling test keeps running after
    // a failure here.
    ASSERT_TRUE(form.LoadPhoto(path, kSourcePhoto));
    form.GoToNextStep();
    ASSERT_EQ(StepTabs(form)->currentIndex(), kMarkupPage);
}

QPushButton* MarkAgainButton(MarkupController& markup, int page) {
    // Every page tab may hold its own MarkAgainButton, so the search stays inside the tab
    // MesTab<page>; the result is null when that tab has none.
    for (QPushButton* b : markup.Page()->findChild<QWidget*>(QString("MesTab%1").arg(page))->findChildren<QPushButton*>())
        if (b->objectName() == "MarkAgainButton") return b;
    return nullptr;
}

// Drags a handle by `by` in its own coordinates with `button`.
void Drag(QLabel* handle, QPoint by, Qt::MouseButton button = Qt::LeftButton) {
    // Presses at (12, 12) inside the handle, then sends the move as a hand-built QMouseEvent whose
    // buttons state holds the pressed button, so the handle sees a drag; the release lands at the
    // moved point.
    const QPoint from(12, 12);
    QTest::mousePress(handle, button, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(from + by), handle->mapToGlobal(QPointF(from + by)), Qt::NoButton,
                     button, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, button, Qt::NoModifier, from + by);
}

}  // namespace

TEST(MarkupWindow, InstructionsCursorsAndMagnifierFollowTheStages) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    OpenForMarkup(*form, dir);
    MarkupController& markup = *form->Markup();
    LayeredView* view = MainView(*form);

    EXPECT_EQ(markup.Instruction(0), Text("Определите центр зрачка\nлевого глаза"));
    EXPECT_EQ(markup.Instruction(1), Text("Определите линию\nподбородка и центр лица"));
    EXPECT_EQ(markup.Instruction(2), Text("Определите верхнюю\nграницу головы"));
    EXPECT_EQ(markup.Instruction(3), Text("Проверьте разметку."));
    // The note of the head-top page: two lines, as the instruction texts.
    bool note = false;
    for (QLabel* l : markup.Page()->findChild<QWidget*>("MesTab2")->findChildren<QLabel*>())
        note |= l->text() == Text("Если причёска достаточно высокая, \nследует немного опустить линию границы");
    EXPECT_TRUE(note);
    bool check = false;
    for (QLabel* l : markup.Page()->findChild<QWidget*>("MesTab3")->findChildren<QLabel*>())
        check |= l->text() == Text("Рамка обрезки не должна выходить за пределы фото.\n"
                                   "Вы можете немного изменить разметку,  используя \n"
                                   "ползунки вокруг фотографии.");
    EXPECT_TRUE(check);
    EXPECT_EQ(view->cursor().shape(), Qt::CrossCursor);
    EXPECT_TRUE(ShowsExample(markup, dir, "Eyes001.jpg"));

    // The magnifier puts the photo point under the pointer at its centre.
    QTest::mouseMove(view, QPoint(201, 103));
    QCoreApplication::processEvents();
    // Worked offset for the pointer at (201, 103) at scale 3: x = -603 + 145.5 = -457.5 and y =
    // -309 + 112.5 = -196.5, each passed through RoundToInt before the comparison.
    EXPECT_EQ(markup.Page()->findChild<LayeredView*>("MaxView")->Offset(), QPointF(RoundToInt(-201 * 3.0 + 291 / 2.0), RoundToInt(-103 * 3.0 + 225 / 2.0)));
    EXPECT_EQ(markup.Page()->findChild<LayeredView*>("MaxView")->Scale(), 3.0);

    // The first left click fixes the left eye; the page stays 0, and only the instruction and the
    // example picture switch to the right eye.
    Click(view, QPoint(203, 101));
    EXPECT_EQ(markup.Instruction(0), Text("Определите центр зрачка\nправого глаза"));
    EXPECT_TRUE(ShowsExample(markup, dir, "Eyes002.jpg"));
    EXPECT_EQ(markup.ShownPage(), 0);
    // A right click is no eye.
    QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, QPoint(260, 101));
    // Had the right click been taken as the second eye, the shown page would have moved on to 1.
    EXPECT_EQ(markup.ShownPage(), 0);

    // The second eye, level with the first, ends the eye stage; the chin stage switches to a
    // vertical resize cursor.
    Click(view, QPoint(253, 101));
    EXPECT_EQ(markup.ShownPage(), 1);
    EXPECT_EQ(view->cursor().shape(), Qt::SizeVerCursor);
    Click(view, QPoint(228, 190));
    EXPECT_EQ(markup.ShownPage(), 2);
    EXPECT_EQ(view->cursor().shape(), Qt::SizeVerCursor);
    EXPECT_EQ(QCursor::pos(), view->mapToGlobal(QPoint(228, 190 - 50)));  // the pointer jumps 50 pixels up
    // With the chin at y = 190, y = 138 lies 52 pixels above it and is ignored, while y = 137 lies
    // 53 above and ends the head-top stage.
    Click(view, QPoint(228, 190 - 52));  // closer than 53 pixels to the chin: ignored
    EXPECT_EQ(markup.ShownPage(), 2);
    Click(view, QPoint(228, 190 - 53));
    EXPECT_EQ(markup.ShownPage(), 3);
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
    for (QLabel* h : Handles(*form)) EXPECT_EQ(h->cursor().shape(), Qt::PointingHandCursor);
}

// A step starts with nothing drawn where the pointer is not: no eye cross before the
// pointer comes over the photo, no link from the first eye to a corner point after it.
TEST(MarkupWindow, StepsStartWithoutMarkersAwayFromThePointer) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    OpenForMarkup(*form, dir);
    MarkupController& markup = *form->Markup();
    LayeredView* view = MainView(*form);
    // The portrait has no yellow and no white: every such pixel is a marker's.
    auto markerPixels = [&](TColor32 colour, QPoint awayFrom) {
        const TBitmap32 shown = view->Compose();
        int count = 0;
        for (int y = 0; y < shown.Height(); ++y)
            for (int x = 0; x < shown.Width(); ++x)
                count += shown.Pixel(x, y) == colour && (std::abs(x - awayFrom.x()) > 2 || std::abs(y - awayFrom.y()) > 2);
        return count;
    };
    EXPECT_EQ(markerPixels(kMarkerYellow, QPoint(-10, -10)), 0);
    QTest::mouseMove(view, QPoint(203, 101));
    QCoreApplication::processEvents();
    EXPECT_GT(markerPixels(kMarkerYellow, QPoint(-10, -10)), 0);  // the cross under the pointer

    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(203, 101));
    QCoreApplication::processEvents();
    ASSERT_EQ(markup.Instruction(0), Text("Определите центр зрачка\nправого глаза"));
    // Right after the click the pointer rests on the first eye; white pixels within 2 pixels of it
    // are skipped, so a zero-length link drawn there would not count.
    EXPECT_EQ(markerPixels(clWhite32, QPoint(203, 101)), 0);  // the link has no length yet
    QTest::mouseMove(view, QPoint(253, 101));
    QCoreApplication::processEvents();
    EXPECT_GT(markerPixels(clWhite32, QPoint(203, 101)), 0);  // now it runs to the pointer

    // "Разметить снова" starts the eye step again with no cross left behind.
    form->Markup()->MarkAgain();
    EXPECT_EQ(markerPixels(kMarkerYellow, QPoint(-10, -10)), 0);
}

TEST(MarkupWindow, HandlesSitOnTheirLinesAndStopAtTheirLimits) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    OpenForMarkup(*form, dir);
    MarkupController& markup = *form->Markup();
    LayeredView* view = MainView(*form);
    // The head top at y = 40 keeps the frame inside the photo, unlike y = 14 used in the other
    // tests, which raises the frame warning.
    for (QPoint p : {QPoint(203, 101), QPoint(253, 101), QPoint(228, 190), QPoint(228, 40)}) Click(view, p);
    ASSERT_EQ(markup.ShownPage(), 3);

    const int vl = view->x(), vt = view->y(), vw = view->width(), vh = view->height();
    const MarkupSession& s = form->Session().Markup();
    // Handles come in pairs per horizontal line: index left sits 24 pixels left of the view and
    // left + 1 at its right edge, both at the layer's rounded top plus the view's top plus 13. For
    // example, a layer top of 100.4 and a view top of 50 give y = 163.
    auto expectLine = [&](int left, float layerTop) {
        SCOPED_TRACE(Handle(*form, left)->objectName().toStdString());
        EXPECT_EQ(Handle(*form, left)->pos(), QPoint(vl - 24, RoundToInt(layerTop) + vt + 13));
        EXPECT_EQ(Handle(*form, left + 1)->pos(), QPoint(vl + vw, RoundToInt(layerTop) + vt + 13));
    };
    expectLine(0, s.EyeLayer().top);
    expectLine(2, s.TopLayer().top);
    expectLine(4, s.ChinLayer().top);
    // Handles 6 and 7 mark the centre line, at the chin layer's rounded left plus the view's left
    // plus 13; one sits 24 pixels above the view and one just below it.
    EXPECT_EQ(Handle(*form, 6)->pos(), QPoint(RoundToInt(s.ChinLayer().left) + vl + 13, vt - 24));
    EXPECT_EQ(Handle(*form, 7)->pos(), QPoint(RoundToInt(s.ChinLayer().left) + vl + 13, vt + vh));

    // The window grows: the view is centred again and the handles go along with it.
    form->resize(form->width() + 120, form->height() + 80);
    QCoreApplication::processEvents();
    // The view must really have moved for the following checks to mean anything; they measure
    // against its new position, not the saved one.
    ASSERT_NE(view->pos(), QPoint(vl, vt));
    EXPECT_EQ(Handle(*form, 0)->pos(), QPoint(view->x() - 24, RoundToInt(s.EyeLayer().top) + view->y() + 13));
    EXPECT_EQ(Handle(*form, 7)->pos(), QPoint(RoundToInt(s.ChinLayer().left) + view->x() + 13, view->y() + vh));
    // Shrinking back must return the view to the saved spot, because the drag checks below still
    // use the saved vl, vt, vw and vh.
    form->resize(form->width() - 120, form->height() - 80);
    QCoreApplication::processEvents();
    ASSERT_EQ(view->pos(), QPoint(vl, vt));

    QLabel* eyeRight = Handle(*form, 1);
    const QPoint eyeLeft = Handle(*form, 0)->pos();
    const float eyeTop = s.EyeLayer().top;
    const float frameBottom = form->Session().CropRect().bottom;

    // Dragging SD_eye10 moves SD_eye20, the eye line and the frame's size together.
    Drag(eyeRight, QPoint(0, 6));
    EXPECT_EQ(Handle(*form, 0)->pos(), eyeLeft + QPoint(0, 6));
    EXPECT_EQ(eyeRight->y(), eyeLeft.y() + 6);
    EXPECT_FLOAT_EQ(s.EyeLayer().top, eyeTop + 6);
    EXPECT_NE(form->Session().CropRect().bottom, frameBottom);

    // A right-button drag moves nothing.
    Drag(eyeRight, QPoint(0, 5), Qt::RightButton);
    EXPECT_EQ(eyeRight->y(), eyeLeft.y() + 6);

    // Up to one handle height from the head-top handle, not onto it.
    const int gapAbove = eyeRight->y() - (Handle(*form, 2)->y() + 24);
    Drag(eyeRight, QPoint(0, -gapAbove));
    EXPECT_EQ(eyeRight->y(), eyeLeft.y() + 6);  // p = top of Upper_02 + 24: refused
    Drag(eyeRight, QPoint(0, -gapAbove + 1));
    EXPECT_EQ(eyeRight->y(), Handle(*form, 2)->y() + 25);

    // The centre line stays over the view.
    QLabel* centre = Handle(*form, 7);
    const int centreX = centre->x();
    // Handles 6 and 7 share an x, so this delta would bring the dragged handle to the view's right
    // edge vl + vw in form coordinates; the move is refused and handle 7 keeps its x.
    Drag(centre, QPoint(vl + vw - Handle(*form, 6)->x(), 0));
    EXPECT_EQ(centre->x(), centreX);
    // A 10-pixel move to the left is allowed; handle 6 follows, and the chin layer's left, mapped
    // as above, equals the new x.
    Drag(centre, QPoint(-10, 0));
    EXPECT_EQ(centre->x(), centreX - 10);
    EXPECT_EQ(Handle(*form, 6)->x(), centreX - 10);
    EXPECT_EQ(RoundToInt(s.ChinLayer().left) + vl + 13, centreX - 10);  // the centre line moved too
}

TEST(MarkupWindow, MarkAgainStartsOverOnTheUnturnedPreview) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    OpenForMarkup(*form, dir);
    MarkupController& markup = *form->Markup();
    LayeredView* view = MainView(*form);
    const TBitmap32 source = form->Session().SourcePreview();

    // From the chin page.
    Click(view, QPoint(203, 101));
    // The second eye is 10 pixels lower than the first, so the session gets a non-zero angle and
    // the view shows a turned bitmap instead of the preview.
    Click(view, QPoint(253, 111));
    ASSERT_EQ(markup.ShownPage(), 1);
    ASSERT_NE(form->Session().ManAng(), 0.0f);
    ASSERT_FALSE(view->Bitmap() == source);
    QPushButton* again = MarkAgainButton(markup, 1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->toolTip(), Text("Разметить фотографию снова"));
    again->click();
    EXPECT_EQ(markup.ShownPage(), 0);
    EXPECT_EQ(markup.Instruction(0), Text("Определите центр зрачка\nлевого глаза"));
    EXPECT_TRUE(ShowsExample(markup, dir, "Eyes001.jpg"));
    EXPECT_TRUE(view->Bitmap() == source);
    EXPECT_EQ(form->Session().ManAng(), 0.0f);
    EXPECT_EQ(view->cursor().shape(), Qt::CrossCursor);
    EXPECT_FALSE(StepButton(*form)->isEnabled());

    // From the correction page, with the frame outside the photo.
    for (QPoint p : {QPoint(203, 101), QPoint(253, 101), QPoint(228, 190), QPoint(228, 14)}) Click(view, p);
    // With the head top at y = 14 the frame lies outside the photo, so the frame warning is up
    // when marking again is clicked.
    ASSERT_EQ(markup.ShownPage(), 3);
    again = MarkAgainButton(markup, 3);
    ASSERT_NE(again, nullptr);
    again->click();
    EXPECT_EQ(markup.ShownPage(), 0);
    EXPECT_FALSE(FrameWarning(*form)->isVisible());
    for (QLabel* h : Handles(*form)) EXPECT_FALSE(h->isVisible());
    EXPECT_FALSE(StepTabs(*form)->isTabVisible(kProcessingPage));
    EXPECT_FALSE(StepButton(*form)->isEnabled());
    EXPECT_EQ(view->LayerCount(), 1);  // the new first-eye cross only

    // And the markup runs through again.
    for (QPoint p : {QPoint(203, 101), QPoint(253, 101), QPoint(228, 190), QPoint(228, 40)}) Click(view, p);
    EXPECT_EQ(markup.ShownPage(), 3);
    EXPECT_TRUE(StepButton(*form)->isEnabled());

    // Marking again after a frame inside the photo: refreshing the step tabs meanwhile
    // (the catalogue window may) keeps the step closed.
    MarkAgainButton(markup, 3)->click();
    // Here the frame was inside the photo and the step button enabled; after marking again,
    // refreshing the tabs must not enable it a second time.
    form->UpdateStepTabs();
    EXPECT_FALSE(StepButton(*form)->isEnabled());
}

TEST(MarkupWindow, OpeningAnotherPhotoClearsTheMarkupAndSetsUpTheMagnifier) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    OpenForMarkup(*form, dir);
    MarkupController& markup = *form->Markup();
    // The frame ends outside the photo, so the warning and the disabled step button are in place
    // before the new photo loads.
    for (QPoint p : {QPoint(203, 101), QPoint(253, 101), QPoint(228, 190), QPoint(228, 14)}) Click(MainView(*form), p);
    ASSERT_TRUE(FrameWarning(*form)->isVisible());
    ASSERT_FALSE(StepButton(*form)->isEnabled());

    const std::string next = dir.Str() + "/next.png";
    WriteImage(Portrait(300, 200), next);
    ASSERT_TRUE(form->LoadPhoto(next, kSourcePhoto));
    EXPECT_FALSE(FrameWarning(*form)->isVisible());
    for (QLabel* h : Handles(*form)) EXPECT_FALSE(h->isVisible());
    EXPECT_EQ(MainView(*form)->LayerCount(), 0);
    EXPECT_EQ(StepTabs(*form)->currentIndex(), kFormatPage);
    EXPECT_TRUE(StepTabs(*form)->isTabVisible(kMarkupPage));
    EXPECT_FALSE(StepTabs(*form)->isTabVisible(kProcessingPage));
    EXPECT_TRUE(StepButton(*form)->isEnabled());
    EXPECT_EQ(StepButton(*form)->text(), Text("Далее"));
    EXPECT_EQ(form->Session().PhotoPath(), next);
    EXPECT_EQ(markup.ShownPage(), 0);
    // The magnifier is set up on load, before the markup step is entered: same bitmap as the main
    // view, scale 3, one layer.
    EXPECT_TRUE(markup.Page()->findChild<LayeredView*>("MaxView")->Bitmap() == MainView(*form)->Bitmap());
    EXPECT_EQ(markup.Page()->findChild<LayeredView*>("MaxView")->Scale(), 3.0);
    EXPECT_EQ(markup.Page()->findChild<LayeredView*>("MaxView")->LayerCount(), 1);
    EXPECT_TRUE(form->Session().SourcePreview() == MainView(*form)->Bitmap());
    EXPECT_TRUE(form->Session().WorkBitmap() == MainView(*form)->Bitmap());
    // Shown unscaled and centred in the panel.
    EXPECT_EQ(MainView(*form)->size(), QSize(300, 200));
    // A 300 × 200 picture fits, so it keeps its own size and is centred; for example, a panel 1700
    // wide gives x = (1700 - 300) / 2 = 700.
    EXPECT_EQ(MainView(*form)->x(), RoundToInt((ViewPanel(*form)->width() - 300) / 2.0));
    EXPECT_EQ(MainView(*form)->y(), RoundToInt((ViewPanel(*form)->height() - 200) / 2.0));

    // The markup starts afresh on the new photo.
    form->GoToNextStep();
    ASSERT_EQ(StepTabs(*form)->currentIndex(), kMarkupPage);
    EXPECT_EQ(MainView(*form)->LayerCount(), 1);
    EXPECT_EQ(markup.Instruction(0), Text("Определите центр зрачка\nлевого глаза"));
}

TEST(MarkupWindow, MoreButtonShowsTheMarkupRules) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    QPushButton* more = form->Markup()->Page()->findChild<QWidget*>("MesTab3")->findChild<QPushButton*>("MarkupRulesButton");
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->text(), Text("Подробнее..."));
    EXPECT_EQ(more->toolTip(), Text("Основные требования к разметке"));
    QString title, heading;
    int rules = 0;
    // The callback runs on the next modal dialog. It keeps the title, takes the first label as the
    // heading and counts labels longer than 2 characters that start with a digit and a dot, so "1.
    // ..." counts but "10. ..." does not. accept() then closes the dialog so that click() returns.
    lixora::testing::AnswerNextModal([&](QWidget* w) {
        title = w->windowTitle();
        const QList<QLabel*> labels = w->findChildren<QLabel*>();
        if (!labels.isEmpty()) heading = labels.front()->text();
        for (QLabel* l : labels) rules += l->text().size() > 2 && l->text()[0].isDigit() && l->text()[1] == '.';
        static_cast<QDialog*>(w)->accept();
    });
    more->click();
    EXPECT_EQ(title, Text("Проверка правильности разметки"));
    EXPECT_EQ(heading, Text("Рекомендации по правильной разметке фото."));
    EXPECT_EQ(rules, 6);
}

TEST(MarkupWindow, SavedSheetOpensOnPrintingUnchangedAndFittedToThePanel) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    const std::string sheet = dir.Str() + "/sheet.png";
    // 1800 pixels is taller than the 1000-pixel-high window, so fitting the sheet needs a view
    // scale below 1.
    const TBitmap32 picture = Portrait(1200, 1800);  // taller than the panel
    WriteImage(picture, sheet);
    ASSERT_TRUE(form->LoadPhoto(sheet, kSavedSheet));
    EXPECT_EQ(StepTabs(*form)->currentIndex(), kPrintPage);
    EXPECT_FALSE(StepTabs(*form)->isTabVisible(kFormatPage));
    EXPECT_FALSE(StepTabs(*form)->isTabVisible(kMarkupPage));
    EXPECT_FALSE(StepTabs(*form)->isTabVisible(kProcessingPage));
    EXPECT_EQ(StepButton(*form)->text(), Text("Сохранить"));
    EXPECT_TRUE(StepButton(*form)->isEnabled());
    // The stored bitmap stays 1200 × 1800; only the view's scale fits it to the panel, and the
    // centring uses the view's own width.
    EXPECT_TRUE(MainView(*form)->Bitmap() == picture);  // kept whole, only shown smaller
    EXPECT_TRUE(form->Session().WorkBitmap() == picture);
    EXPECT_LT(MainView(*form)->Scale(), 1.0);
    EXPECT_EQ(MainView(*form)->x(), RoundToInt((ViewPanel(*form)->width() - MainView(*form)->width()) / 2.0));
}
