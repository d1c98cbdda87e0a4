// The panel "Проверка фото": shown once the frame stands, failed items first, the verdict in
// the status bar, the same marks on "Обработка"; a handle's move measures the frame again.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "core/codecs/image_io.h"
#include "core/face/face_finder.h"
#include "core/imaging/pixel_ops.h"
#include "core/workflow/photo_session.h"
#include "ui/main/main_window.h"
#include "ui/ui_test_support.h"
#include "ui/workflow/format_page.h"
#include "ui/workflow/markup_controller.h"
#include "ui/workflow/photo_check_panel.h"

using namespace lixora;
using namespace lixora::testing;

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

bool WaitForCheck(PhotoCheckPanel* panel) {
    return QTest::qWaitFor([&]() { return !panel->Measuring() && panel->Check().has_value(); }, 60000);
}

}  // namespace

TEST(PhotoCheckPanel, ClickedFrameWithoutAFaceThenAHandleMovesIt) {
    TempProgramFolder dir;
    PhotoSession session{ProgramFolder(dir.Str())};
    session.SetFormat("Паспорт РФ", LoadDocFormat(dir.Str() + "/Docs/Паспорт РФ.ini"));
    const std::string photo = dir.Str() + "/card.png";
    // Twice the view's size: the photo holds 300 dpi across the frame.
    WriteImage(TBitmap32(1200, 1600, 0xFFE8E8E8u), photo);
    session.OpenPhoto(photo, kSourcePhoto, ViewArea{600, 800});
    session.EnterMarkup(kMagnifierWidth, kMagnifierHeight);
    PhotoCheckPanel panel(session);
    QString verdict;
    QObject::connect(&panel, &PhotoCheckPanel::verdictChanged, [&](const QString& v) { verdict = v; });
    for (auto [x, y] : {std::pair{260, 300}, {340, 300}, {300, 420}}) session.MarkupClicked(x, y);
    panel.FrameChanged();
    EXPECT_TRUE(panel.MarkupView()->isHidden());  // no frame yet
    session.MarkupClicked(300, 150);
    session.UpdateFrame();
    panel.FrameChanged();
    ASSERT_TRUE(WaitForCheck(&panel));
    EXPECT_FALSE(panel.MarkupView()->isHidden());
    EXPECT_EQ(verdict, U("Фото годится"));
    EXPECT_TRUE(panel.Lines().contains(U("? Поворот головы: не измерено — лицо не найдено"))) << panel.Lines().join("\n").toStdString();

    // The head top dragged far up: the frame leaves the photo, its line comes first at once.
    session.MoveMarkupLine(HandleKind::HeadTop, -140);
    panel.FrameChanged();
    EXPECT_FALSE(panel.Measuring());
    ASSERT_FALSE(panel.Lines().isEmpty());
    EXPECT_TRUE(panel.Lines().front().startsWith(U("✗ За пределы фото выходит: "))) << panel.Lines().front().toStdString();
    EXPECT_EQ(verdict, U("Фото не годится: рамка"));
    EXPECT_EQ(panel.ProcessingView()->text(), panel.MarkupView()->text());

    // Another photo: the marks go.
    panel.Clear();
    EXPECT_TRUE(panel.Lines().isEmpty());
    EXPECT_TRUE(verdict.isEmpty());
    EXPECT_TRUE(panel.MarkupView()->isHidden());
}

TEST(PhotoCheckPanel, AutoMarkupOnAGoodPortraitSaysItWillDo) {
    if (!FaceFinderAvailable() || !std::filesystem::exists(kFaceModelPath))
        GTEST_SKIP() << "no face finder in this build or no model at " << kFaceModelPath;
    TempProgramFolder dir;
    // The passport at half its size: the 512-pixel fixture holds 300 dpi across its frame.
    DocFormat half = LoadDocFormat(dir.Str() + "/Docs/Паспорт РФ.ini");
    half.width = 18;
    half.height = 23;
    half.top = 3;
    half.face = 6;
    SaveDocFormat(FormatFilePath(dir.Str() + "/Docs", "Малый паспорт"), half);
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    form->Formats()->ChooseFormat("Малый паспорт");
    // The studio portrait with its backdrop carried up, so the passport frame fits.
    const TBitmap32 portrait = ReadImage(std::string(LIXORA_SOURCE_DIR) + "/tests/fixtures/portrait.png");
    TBitmap32 padded(portrait.Width(), portrait.Height() + 160);
    for (int y = 0; y < 160; ++y) std::copy(portrait.Row(0), portrait.Row(0) + portrait.Width(), padded.Row(y));
    DrawOpaque(padded, 0, 160, portrait);
    const std::string photo = dir.Str() + "/padded.png";
    WriteImage(padded, photo);
    ASSERT_TRUE(form->LoadPhoto(photo, kSourcePhoto));
    form->GoToNextStep();
    MarkupController* markup = form->Markup();
    markup->Page()->findChild<QPushButton*>("AutoMarkButton")->click();
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !markup->AutoMarkupRunning(); }, 60000));
    ASSERT_EQ(markup->ShownPage(), 3) << markup->AutoMarkupMessage().toStdString();
    PhotoCheckPanel* panel = form->CheckPanel();
    ASSERT_TRUE(WaitForCheck(panel));
    EXPECT_EQ(panel->Verdict(), U("Фото годится")) << panel->Lines().join("\n").toStdString();
    EXPECT_EQ(StatusPanel(*form, 2)->text(), U("Фото годится"));
    EXPECT_TRUE(panel->MarkupView()->isVisible());
    EXPECT_EQ(panel->Lines().size(), 11);
}
