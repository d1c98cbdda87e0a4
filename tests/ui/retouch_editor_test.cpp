// The retouch and background editor on a photo session of its own (no main window): the
// opening buttons and their advice, cancel and apply with and without the format's corner,
// the tip rebuilt 50 ms after a gauge is released, the zoom buttons and limits with the
// outline following, the undo brush's original copied once, painting with the mouse at a
// zoom, Ctrl+Z and Ctrl+Y; and once through the main window, that the two buttons of
// "Обработка" open it with their brush.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <memory>

#include "core/codecs/image_io.h"
#include "core/editing/editor_zoom.h"
#include "core/imaging/corner.h"
#include "core/workflow/photo_session.h"
#include "ui/editing/retouch_editor.h"
#include "ui/processing/processing_controller.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/gauge.h"
#include "ui/widgets/layered_view.h"

using namespace lixora;
using namespace lixora::testing;

namespace {

// The editor's own widgets, found as a user finds them: by what they are.
template <typename T>
T* Find(RetouchEditor& editor, const char* name) {
    T* widget = editor.findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}
QPushButton* FindButton(RetouchEditor& editor, const char* name) { return Find<QPushButton>(editor, name); }
RetouchView* View(RetouchEditor& editor) { return Find<RetouchView>(editor, "Imaga"); }
QAbstractButton* CloseWithoutSaving(RetouchEditor& editor) { return FindButton(editor, "sBitBtn1"); }
QAbstractButton* ApplyButton(RetouchEditor& editor) { return FindButton(editor, "NextBut"); }

// The brush buttons of the editor, by brush.
struct BrushName {
    RetouchBrush brush;
    const char* name;
};
constexpr BrushName kBrushButtons[] = {{RetouchBrush::Paint, "Brush01"},   {RetouchBrush::Undo, "Undos"},
                                       {RetouchBrush::Blur, "Brush03"},    {RetouchBrush::Sharpen, "Brush04"},
                                       {RetouchBrush::RedEye, "SatBrush"}, {RetouchBrush::Contrast, "Brush07"}};
const char* BrushButtonName(RetouchBrush brush) {
    for (const BrushName& b : kBrushButtons)
        if (b.brush == brush) return b.name;
    return "";
}
// Exactly the button of `brush` is pressed.
void ExpectOnlyPressed(RetouchEditor& editor, RetouchBrush brush) {
    for (const BrushName& b : kBrushButtons) EXPECT_EQ(FindButton(editor, b.name)->isChecked(), b.brush == brush) << b.name;
}

// A session that has just cropped a photo into "Обработка", and the editor made on it.
struct Editor {
    TempProgramFolder dir;
    PhotoSession session{ProgramFolder(dir.Str())};
    std::unique_ptr<RetouchEditor> window;
    TBitmap32 shownBefore, workBefore;

    explicit Editor(const char* format = "Паспорт РФ") {
        CropThroughSession(session, dir, format);
        shownBefore = session.Shown();
        workBefore = session.WorkBitmap();
        window = std::make_unique<RetouchEditor>(session);
    }

    // Opens the editor with `opener`; once it is up and its tip built, `inside` runs as the
    // operator's work, and the operator leaves by the button `inside` returns.
    bool Run(RetouchBrush opener, const std::function<QAbstractButton*(RetouchEditor&)>& inside) {
        AnswerNextModal([this, inside](QWidget*) {
            EXPECT_TRUE(QTest::qWaitFor([this]() { return !window->TipRebuildPending(); }, 2000));
            if (QAbstractButton* leave = inside(*window)) leave->click();
        });
        return window->Edit(opener);
    }
};

// A left-button drag over the view from `from` to `to` in `steps` pointer moves.
void Stroke(RetouchView* view, QPoint from, QPoint to, int steps) {
    QTest::mouseMove(view, from);
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i) QTest::mouseMove(view, from + (to - from) * i / steps);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
}

// Records the rectangles the view repaints.
struct PaintLog : QObject {
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

TEST(RetouchEditor, OpenersPressTheirBrushAndEveryButtonShowsItsAdvice) {
    Editor e;
    RetouchEditor& w = *e.window;
    EXPECT_EQ(w.windowTitle(), Text("Редактор фотографий"));
    EXPECT_EQ(Find<QTabWidget>(w, "Tabas")->tabText(0), Text("Фон и ретушь"));
    struct Opening {
        RetouchBrush opener;
        const char* title;
        const char* firstLine;
    };
    for (const Opening& o : {Opening{RetouchBrush::Paint, "Для замены фона:", "Используйте кисть окраски для"},
                             Opening{RetouchBrush::Blur, "Для размытия деталей:", "Установите нужный нажим кисти"}}) {
        SCOPED_TRACE(o.title);
        e.Run(o.opener, [&](RetouchEditor& ed) {
            ExpectOnlyPressed(ed, o.opener);
            EXPECT_EQ(ed.Retouch().SelectedBrush(), o.opener);
            EXPECT_EQ(ed.AdviceTitle(), Text(o.title));
            EXPECT_EQ(ed.AdviceText().split('\n').value(0), Text(o.firstLine));
            EXPECT_TRUE(ed.isMaximized());
            return CloseWithoutSaving(ed);
        });
    }

    // Each of the six buttons: its two-line caption, its brush and its advice.
    struct Button {
        RetouchBrush brush;
        const char* caption;
        const char* title;
        const char* lines;
    };
    const Button buttons[] = {
        {RetouchBrush::Paint, "Кисть \nокраски", "Для замены фона:",
         "Используйте кисть окраски для\nзакрашивания фона нужным цветом.\nПриближайте фото для большей точности."},
        {RetouchBrush::Undo, "Кисть \nотмены", "Для восстановления исходного:",
         "Проведите кистью отмены для возврата\nнужных фрагментов фотографии\nк исходному виду."},
        {RetouchBrush::Blur, "Кисть \nразмытия", "Для размытия деталей:",
         "Установите нужный нажим кисти\nдля настройки силы эффекта.\nПроведите кистью по нужным деталям."},
        {RetouchBrush::Sharpen, "Кисть \nрезкости", "Для повышения резкости:",
         "Установите нужный нажим кисти\nдля настройки силы эффекта.\nОбычно применяется для области глаз."},
        {RetouchBrush::RedEye, "Красный\nглаз", "Устранить эффект красных глаз:",
         "Установите нужный размер кисти\nи проведите по области зрачка\nдля устранения эффекта."},
        {RetouchBrush::Contrast, "Кисть \nконтраста", "Для повышения контраста:",
         "Установите нужный нажим кисти\nдля настройки силы эффекта.\nПроведите кистью по нужным деталям."},
    };
    e.Run(RetouchBrush::Paint, [&](RetouchEditor& ed) {
        for (const Button& b : buttons) {
            QPushButton* button = FindButton(ed, BrushButtonName(b.brush));
            SCOPED_TRACE(b.title);
            EXPECT_EQ(button->text(), Text(b.caption));
            QTest::mouseClick(button, Qt::LeftButton);
            ExpectOnlyPressed(ed, b.brush);  // the others are released
            EXPECT_EQ(ed.Retouch().SelectedBrush(), b.brush);
            EXPECT_EQ(ed.AdviceTitle(), Text(b.title));
            EXPECT_EQ(ed.AdviceText(), Text(b.lines));
            EXPECT_TRUE(ed.TipRebuildPending());  // a brush button rebuilds the tip
        }
        // The red-eye button sets the desaturation the editor uses.
        QTest::mouseClick(FindButton(ed, "SatBrush"), Qt::LeftButton);
        EXPECT_EQ(ed.Retouch().RedEyeBrush().Amount(), kRedEyeSaturationAmount);
        // Choosing a brush by name does what its button does.
        ed.SelectBrush(RetouchBrush::Sharpen);
        ExpectOnlyPressed(ed, RetouchBrush::Sharpen);
        EXPECT_EQ(ed.Retouch().SelectedBrush(), RetouchBrush::Sharpen);
        EXPECT_EQ(ed.AdviceTitle(), Text("Для повышения резкости:"));
        EXPECT_TRUE(ed.TipRebuildPending());
        return CloseWithoutSaving(ed);
    });
    // The opener presses its brush even when another one was pressed last time.
    e.Run(RetouchBrush::Paint, [](RetouchEditor& ed) {
        EXPECT_TRUE(FindButton(ed, "Brush01")->isChecked());
        return CloseWithoutSaving(ed);
    });
}

TEST(RetouchEditor, SwatchesAndColourSetThePaintColour) {
    Editor e;
    e.Run(RetouchBrush::Paint, [](RetouchEditor& ed) {
        EXPECT_EQ(ed.Color(), kDefaultPaintColor);
        for (size_t i = 0; i < kBackgroundSwatches.size(); ++i) {
            QPushButton* swatch = FindButton(ed, QString("Shape%1").arg(i + 1).toUtf8().constData());
            QTest::mousePress(swatch, Qt::LeftButton);
            QTest::mouseRelease(swatch, Qt::LeftButton);
            EXPECT_EQ(ed.Color(), kBackgroundSwatches[i]);
            EXPECT_EQ(ed.Retouch().PaintBrush().Color(), kBackgroundSwatches[i]);  // taken at once
        }
        // A stroke paints with the colour chosen: the middle of a hard dab converges to it.
        Find<Gauge>(ed, "gHardness")->SetProgress(100);
        ed.RebuildTip();
        RetouchView* view = View(ed);
        const QPoint at(60, 60);
        for (int i = 0; i < 6; ++i) Stroke(view, at, at, 0);
        // (Each dab weighs 254/256, truncated: the fixed point lies two below the colour.)
        const IntPoint p = view->PhotoPoint(at.x(), at.y());
        const TColor32 got = ed.Retouch().Photo().Pixel(p.x, p.y), want = kBackgroundSwatches[3];
        for (int shift : {0, 8, 16}) EXPECT_NEAR(int((got >> shift) & 0xFF), int((want >> shift) & 0xFF), 2) << shift;
        return CloseWithoutSaving(ed);
    });
}

TEST(RetouchEditor, ClosingWithoutSavingLeavesViewWorkBitmapAndCorner) {
    // The format lays a corner: nothing of it is laid again either.
    Editor e("Пенсионное удостоверение");
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        const bool applied = e.Run(RetouchBrush::Paint, [way](RetouchEditor& ed) -> QAbstractButton* {
            Stroke(View(ed), {20, 20}, {200, 200}, 12);
            EXPECT_GT(ed.Retouch().DabCount(), 1);
            if (way == 0) return CloseWithoutSaving(ed);  // "Закрыть без сохранения"
            QTest::keyClick(&ed, Qt::Key_Escape);  // the window closed
            return nullptr;
        });
        EXPECT_FALSE(applied);
        EXPECT_EQ(e.session.Shown(), e.shownBefore);
        EXPECT_EQ(e.session.WorkBitmap(), e.workBefore);
    }
}

TEST(RetouchEditor, ApplyWritesTheResultWithTheCornerLaidAgain) {
    struct Case {
        const char* format;
        bool corner;
    };
    for (const Case& c : {Case{"Паспорт РФ", false}, Case{"Пенсионное удостоверение", true}}) {
        SCOPED_TRACE(c.format);
        Editor e(c.format);
        TBitmap32 edited;
        ASSERT_TRUE(e.Run(RetouchBrush::Paint, [&](RetouchEditor& ed) {
            Stroke(View(ed), {10, 40}, {300, 60}, 20);
            edited = ed.Retouch().Photo();
            return ApplyButton(ed);
        }));
        ASSERT_NE(edited, e.shownBefore);
        TBitmap32 expected = edited;
        if (c.corner) {
            ApplyCorner(ReadImage(e.session.Folder().CornerMask(3)), expected);
            EXPECT_NE(expected, edited);
        }
        EXPECT_EQ(e.session.WorkBitmap(), expected);
        EXPECT_EQ(e.session.Shown(), expected);
        EXPECT_EQ(e.session.CropBackup(), e.workBefore);  // undo-all still reaches the crop
    }
}

TEST(RetouchEditor, MissingCornerPictureKeepsTheEditsAndSaysSo) {
    Editor e("Пенсионное удостоверение");
    std::filesystem::remove(e.session.Folder().CornerMask(3));
    TBitmap32 edited;
    QString message;
    ASSERT_TRUE(e.Run(RetouchBrush::Paint, [&](RetouchEditor& ed) {
        Stroke(View(ed), {10, 40}, {300, 60}, 20);
        edited = ed.Retouch().Photo();
        // The message comes once the editor has closed.
        QTimer::singleShot(0, [&message]() { AnswerNextMessageBox(QMessageBox::Ok, &message); });
        return ApplyButton(ed);
    }));
    EXPECT_TRUE(message.contains(Text("уголка"))) << message.toStdString();
    EXPECT_EQ(e.session.WorkBitmap(), edited);
    EXPECT_EQ(e.session.Shown(), edited);
}

TEST(RetouchEditor, GaugeReleaseRebuildsTheTipFiftyMillisecondsLater) {
    Editor e;
    e.Run(RetouchBrush::Paint, [](RetouchEditor& ed) {
        EXPECT_EQ(ed.Retouch().TipMask().Width(), kBrushSizeGauge.initial);  // built at opening
        auto* timer = Find<QTimer>(ed, "tmrUpdate");
        EXPECT_EQ(timer->interval(), 50);
        EXPECT_TRUE(timer->isSingleShot());
        Gauge* g = Find<Gauge>(ed, "gSize");
        const int x = g->width() / 2;
        QTest::mousePress(g, Qt::LeftButton, {}, QPoint(x / 2, g->height() / 2));
        QTest::mouseMove(g, QPoint(x, g->height() / 2));
        const int size = GaugePositionAt(x, g->width(), kBrushSizeGauge);
        EXPECT_EQ(g->Progress(), size);
        EXPECT_EQ(ed.Retouch().Size(), size);  // the spacing follows at once
        EXPECT_FALSE(ed.TipRebuildPending());
        QTest::mouseRelease(g, Qt::LeftButton, {}, QPoint(x, g->height() / 2));
        // Not yet: the tip waits for the timer.
        EXPECT_TRUE(ed.TipRebuildPending());
        EXPECT_EQ(ed.Retouch().TipMask().Width(), kBrushSizeGauge.initial);
        EXPECT_TRUE(QTest::qWaitFor([&]() { return ed.Retouch().TipMask().Width() == size; }, 1000));
        EXPECT_EQ(ed.Retouch().TipMask(), BuildTipMask(size, kBrushHardnessGauge.initial));
        // The preview shows the new tip in the middle of its white square.
        const QImage preview = ed.MaskPreview();
        EXPECT_EQ(preview.size(), QSize(kTipPreviewSide, kTipPreviewSide));
        EXPECT_EQ(qBlue(preview.pixel(100, 100)), 0);
        EXPECT_EQ(preview.pixel(0, 0), qRgb(255, 255, 255));
        const int inside = (kTipPreviewSide - size) / 2;
        EXPECT_EQ(qBlue(preview.pixel(inside, 100)), ed.Retouch().TipMask().Pixel(0, size / 2) & 0xFF);
        EXPECT_EQ(View(ed)->Outline().Radius(), ed.Retouch().OutlineRadius(ed.ViewScale()));

        // Hardness 100 gives a hard disc as wide as the tip.
        Gauge* hardness = Find<Gauge>(ed, "gHardness");
        hardness->SetProgress(100);
        QTest::mousePress(hardness, Qt::LeftButton, {}, QPoint(hardness->width() + 10, 5));
        QTest::mouseRelease(hardness, Qt::LeftButton, {}, QPoint(hardness->width() + 10, 5));
        EXPECT_TRUE(QTest::qWaitFor([&]() { return !ed.TipRebuildPending(); }, 1000));
        EXPECT_EQ(ed.Retouch().Hardness(), 100);
        EXPECT_EQ(ed.Retouch().TipMask(), BuildTipMask(size, 100));
        return CloseWithoutSaving(ed);
    });
}

TEST(RetouchEditor, ZoomButtonsDoWhatTheySayStopAtTheLimitsAndTheOutlineFollows) {
    Editor e;
    double kept = 0;
    e.Run(RetouchBrush::Paint, [&](RetouchEditor& ed) {
        const TBitmap32& photo = ed.Retouch().Photo();
        RetouchView* view = View(ed);
        EXPECT_EQ(ed.ViewScale(), 1.0);
        QTest::mouseMove(view, QPoint(30, 40));
        EXPECT_TRUE(view->OutlineShown());
        EXPECT_EQ(view->Outline().CentreX(), 30);
        EXPECT_EQ(view->Outline().Radius(), 25);
        struct Step {
            const char* button;
            const char* hint;
            int presses;
            double scale;
        };
        for (const Step& s : {Step{"sSpeedButton8", "Увеличить", 1, 1.2}, Step{"sSpeedButton8", "Увеличить", 30, kMaxEditorZoom},
                              Step{"sSpeedButton1", "Уменьшить", 60, kMinEditorZoom},
                              Step{"sSpeedButton2", "Масштаб 100%", 1, 1.0},
                              Step{"sSpeedButton1", "Уменьшить", 1, 1.0 / 1.2}}) {
            auto* button = Find<QToolButton>(ed, s.button);
            SCOPED_TRACE(s.hint);
            EXPECT_EQ(button->toolTip(), Text(s.hint));
            for (int i = 0; i < s.presses; ++i) QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_DOUBLE_EQ(ed.ViewScale(), s.scale);
            EXPECT_EQ(view->Outline().Radius(), ed.Retouch().OutlineRadius(s.scale));
            EXPECT_EQ(view->width(), std::lround(photo.Width() * s.scale));
        }
        EXPECT_EQ(ed.Retouch().OutlineRadius(kMaxEditorZoom), 250);
        EXPECT_EQ(ed.Retouch().OutlineRadius(kMinEditorZoom), 2);  // 2.5 to the even neighbour
        // "Уместить" fits the photo into the view with a margin.
        auto* fit = Find<QToolButton>(ed, "sSpeedButton3");
        EXPECT_EQ(fit->toolTip(), Text("Уместить"));
        QTest::mouseClick(fit, Qt::LeftButton);
        const QSize client = Find<QScrollArea>(ed, "ImagaArea")->viewport()->size();
        EXPECT_DOUBLE_EQ(ed.ViewScale(), EditorZoom::FitScale(photo.Width(), photo.Height(), client.width(), client.height()));
        EXPECT_LE(view->width(), client.width());
        EXPECT_LE(view->height(), client.height());
        // The operations are the buttons' own.
        ed.ZoomToActualSize();
        EXPECT_EQ(ed.ViewScale(), 1.0);
        ed.ZoomIn();
        EXPECT_DOUBLE_EQ(ed.ViewScale(), 1.2);
        ed.ZoomOut();
        EXPECT_DOUBLE_EQ(ed.ViewScale(), 1.0);
        ed.ZoomToFit();
        kept = ed.ViewScale();
        return CloseWithoutSaving(ed);
    });
    // The zoom stays for the next opening.
    e.Run(RetouchBrush::Blur, [&](RetouchEditor& ed) {
        EXPECT_EQ(ed.ViewScale(), kept);
        return CloseWithoutSaving(ed);
    });
}

TEST(RetouchEditor, DraggingAGaugeWithTheUndoBrushCopiesNoPicture) {
    Editor e;
    e.Run(RetouchBrush::Paint, [](RetouchEditor& ed) {
        QTest::mouseClick(FindButton(ed, "Undos"), Qt::LeftButton);
        const int taken = ed.Retouch().UndoBrush().PatternsTaken();
        EXPECT_EQ(ed.Retouch().UndoBrush().Pattern(), ed.Retouch().Original());
        for (const char* name : {"gSize", "gHardness", "gOpacity"}) {
            Gauge* gauge = Find<Gauge>(ed, name);
            const int y = gauge->height() / 2;
            QTest::mousePress(gauge, Qt::LeftButton, {}, QPoint(2, y));
            for (int x = 4; x < gauge->width(); x += 8) QTest::mouseMove(gauge, QPoint(x, y));
            QTest::mouseRelease(gauge, Qt::LeftButton, {}, QPoint(gauge->width() - 1, y));
        }
        EXPECT_TRUE(QTest::qWaitFor([&]() { return !ed.TipRebuildPending(); }, 1000));
        EXPECT_EQ(ed.Retouch().UndoBrush().PatternsTaken(), taken) << "the original was copied again";
        EXPECT_EQ(ed.Retouch().UndoBrush().Pattern(), ed.Retouch().Original());
        return CloseWithoutSaving(ed);
    });
}

TEST(RetouchEditor, MouseStrokeAtAZoomThenCtrlZAndCtrlY) {
    Editor e;
    e.Run(RetouchBrush::Paint, [&](RetouchEditor& ed) {
        RetouchView* view = View(ed);
        ed.SetViewScale(2.0);
        auto* area = Find<QScrollArea>(ed, "ImagaArea");
        area->horizontalScrollBar()->setValue(0);
        area->verticalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
        const TBitmap32 original = ed.Retouch().Photo();
        PaintLog log;
        view->installEventFilter(&log);

        // A press and one short move: the press stamps, the move (less than the spacing
        // in photo pixels) stamps nothing and repaints only the outline around the pointer.
        QTest::mouseMove(view, QPoint(100, 120));
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 120));
        EXPECT_EQ(ed.Retouch().DabCount(), 1);
        EXPECT_EQ(ed.Retouch().LastPoint(), view->PhotoPoint(100, 120));
        EXPECT_EQ(view->PhotoPoint(100, 120), (IntPoint{50, 60}));
        QCoreApplication::processEvents();
        log.painted = QRegion();
        QTest::mouseMove(view, QPoint(110, 120));
        QCoreApplication::processEvents();
        EXPECT_EQ(ed.Retouch().DabCount(), 1);
        EXPECT_FALSE(log.painted.isEmpty());
        const int r = view->Outline().Radius();
        EXPECT_TRUE(QRegion(QRect(100 - r - 3, 120 - r - 3, 2 * r + 17, 2 * r + 7)).contains(log.painted.boundingRect()))
            << log.painted.boundingRect().width() << "x" << log.painted.boundingRect().height();

        // Moving on stamps along the way and repaints what it changed, not the whole view.
        log.painted = QRegion();
        for (int x = 120; x <= 400; x += 20) QTest::mouseMove(view, QPoint(x, 120));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(400, 120));
        QCoreApplication::processEvents();
        EXPECT_GT(ed.Retouch().DabCount(), 10);
        EXPECT_FALSE(log.painted.isEmpty());
        EXPECT_FALSE(ed.Retouch().Painting());
        EXPECT_LT(log.painted.boundingRect().height(), view->height() / 2);
        const TBitmap32 painted = ed.Retouch().Photo();
        EXPECT_NE(painted, original);
        // The stroke lies where the pointer went, in photo pixels: at (125, 60), not beyond.
        EXPECT_NE(painted.Pixel(125, 60), original.Pixel(125, 60));
        EXPECT_EQ(painted.Pixel(125, 140), original.Pixel(125, 140));
        EXPECT_EQ(painted.Pixel(260, 60), original.Pixel(260, 60));
        // The view shows the photo pixel under the pointer.
        const QImage shown = view->Render(QRect(200, 120, 1, 1));
        EXPECT_EQ(shown.pixel(0, 0), painted.Pixel(100, 60) | 0xFF000000u);

        QTest::keyClick(&ed, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(ed.Retouch().Photo(), original);
        QTest::keyClick(&ed, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(ed.Retouch().Photo(), painted);
        QTest::keyClick(&ed, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(&ed, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(ed.Retouch().Photo(), painted);
        // A second stroke, taken back: the first stays.
        Stroke(view, QPoint(100, 300), QPoint(300, 300), 10);
        EXPECT_NE(ed.Retouch().Photo(), painted);
        QTest::keyClick(&ed, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(ed.Retouch().Photo(), painted);
        view->removeEventFilter(&log);
        return CloseWithoutSaving(ed);
    });
}

TEST(RetouchEditor, ProcessingButtonsOpenItWithTheirBrush) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir);
    CropThroughSession(form->Session(), dir);
    const TBitmap32 before = form->Session().Shown();
    ProcessingController* page = form->Processing();
    struct Case {
        QPushButton* button;
        RetouchBrush brush;
        bool apply;
    };
    for (const Case& c : {Case{page->Page()->findChild<QPushButton*>("sSpeedButton8"), RetouchBrush::Paint, false},
                          Case{page->Page()->findChild<QPushButton*>("sSpeedButton13"), RetouchBrush::Blur, true}}) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        EXPECT_TRUE(c.button->isEnabled());
        bool seen = false;
        AnswerNextModal([&](QWidget* modal) {
            auto* editor = qobject_cast<RetouchEditor*>(modal);
            if (!editor) {
                ADD_FAILURE() << "another window opened";
                modal->close();
                return;
            }
            seen = true;
            EXPECT_EQ(editor->objectName(), "SmEdita");
            EXPECT_EQ(editor->Retouch().SelectedBrush(), c.brush);
            ExpectOnlyPressed(*editor, c.brush);
            EXPECT_EQ(editor->Retouch().Photo(), form->Session().Shown());
            if (c.apply) {
                EXPECT_TRUE(QTest::qWaitFor([&]() { return !editor->TipRebuildPending(); }, 2000));
                Stroke(View(*editor), {40, 40}, {200, 80}, 10);
            }
            (c.apply ? ApplyButton(*editor) : CloseWithoutSaving(*editor))->click();
        });
        c.button->click();
        EXPECT_TRUE(seen);
    }
    // The blurred photo is in the main view and is what the sliders start from.
    EXPECT_NE(form->Session().Shown(), before);
    EXPECT_EQ(form->Session().WorkBitmap(), form->Session().Shown());
    EXPECT_EQ(MainView(*form)->Bitmap(), form->Session().Shown());
}
