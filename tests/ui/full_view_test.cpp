// "Полноэкранный просмотр": the picture fitted on black over the whole screen, smoothly
// resampled, closed by Escape or a click; opened from the menu with the shown picture.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "core/codecs/image_io.h"
#include "core/imaging/color.h"
#include "core/imaging/resample.h"
#include "core/workflow/photo_session.h"
#include "ui/main/main_window.h"
#include "ui/output/full_view.h"
#include "ui/ui_test_support.h"

using namespace lixora;
using namespace lixora::testing;

namespace {

// Calls `answer` with the full-screen window once it is shown.
void WhenFullShown(std::function<void(FullView*)> answer) {
    AnswerNextModal([answer](QWidget* w) {
        auto* full = qobject_cast<FullView*>(w);
        ASSERT_NE(full, nullptr);
        answer(full);
    });
}

TEST(FullView, FittedOnBlackSmoothlyAndClosedByEscapeOrClick) {
    QWidget owner;
    FullView full(&owner);
    // A small checkered picture: fitting enlarges it, the filter blends the squares.
    TBitmap32 picture(40, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) picture.Pixel(x, y) = ((x / 4 + y / 4) % 2) ? Color32(250, 20, 20) : Color32(20, 20, 250);

    QSize screen;
    QRect placed;
    TBitmap32 fitted;
    Qt::WindowFlags flags;
    TColor32 corner = 0;
    WhenFullShown([&](FullView* f) {
        QCoreApplication::processEvents();
        screen = f->size();
        placed = f->PictureRect();
        fitted = f->Fitted();
        flags = f->windowFlags();
        corner = f->grab().toImage().pixel(0, 0);
        QTest::keyClick(f, Qt::Key_Escape);
    });
    EXPECT_EQ(full.ShowPicture(picture), QDialog::Rejected);
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    ASSERT_FALSE(fitted.Empty());
    EXPECT_EQ(screen, owner.screen()->geometry().size());
    // Proportions kept, as large as the screen allows, centred.
    const double scale = std::min(double(screen.width()) / 40, double(screen.height()) / 20);
    EXPECT_EQ(fitted.Width(), std::lround(40 * scale));
    EXPECT_EQ(fitted.Height(), std::lround(20 * scale));
    EXPECT_TRUE(fitted.Width() == screen.width() || fitted.Height() == screen.height());
    EXPECT_EQ(placed.center().x(), QRect(QPoint(), screen).center().x());
    EXPECT_EQ(placed.center().y(), QRect(QPoint(), screen).center().y());
    EXPECT_EQ(fitted, Stretch(picture, fitted.Width(), fitted.Height(), Resampler::Draft));
    if (placed.top() > 0 || placed.left() > 0) EXPECT_EQ(corner & 0xFFFFFFu, 0u);  // black around it

    // A click closes it too.
    bool shown = false;
    WhenFullShown([&](FullView* f) {
        shown = f->isVisible();
        QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(5, 5));
    });
    EXPECT_EQ(full.ShowPicture(picture), QDialog::Rejected);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(full.Fitted().Empty());  // the copy is let go after closing
}

TEST(FullView, MenuShowsTheMainViewsPicture) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    const std::string path = dir.Str() + "/photo.png";
    WriteImage(TBitmap32(300, 400, Color32(30, 140, 70)), path);
    ASSERT_TRUE(form->OpenPhotoFile(path));
    auto* item = form->findChild<QAction*>("FullScreenItem");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    TColor32 centre = 0;
    WhenFullShown([&](FullView* f) {
        centre = f->Fitted().Pixel(f->Fitted().Width() / 2, f->Fitted().Height() / 2);
        QTest::keyClick(f, Qt::Key_Escape);
    });
    item->trigger();
    EXPECT_EQ(centre, Color32(30, 140, 70));
}

}  // namespace
