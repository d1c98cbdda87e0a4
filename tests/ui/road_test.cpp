// One photo's whole road, from opening to the print sheet, through the window's pages
// and through lixora-cli on the same photo and clicks: the crop, the adjusted photo and
// the sheet must be the same pixels.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "core/cli_runner.h"
#include "core/codecs/image_io.h"
#include "core/workflow/photo_session.h"
#include "ui/output/print_controller.h"
#include "ui/processing/processing_controller.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/centre_panel.h"
#include "ui/widgets/layered_view.h"
#include "ui/workflow/format_page.h"

using namespace lixora;
using namespace lixora::testing;

namespace {

// A portrait-like JPEG larger than the view, so that opening it decodes at a reduced scale.
void WritePortrait(const std::string& path) {
    TBitmap32 b(1600, 1600);
    for (int y = 0; y < 1600; ++y)
        for (int x = 0; x < 1600; ++x) {
            const double dx = (x - 800) / 352.0, dy = (y - 640) / 480.0;
            const bool head = dx * dx + dy * dy < 1;
            b.Pixel(x, y) = head ? Color32(200 - y / 12, 150 + (x % 7), 120 + x / 24)
                                 : Color32(x / 7, 90 + y / 12, 230 - (x + y) / 20);
        }
    WriteImage(b, path, 92);
}

void Click(LayeredView* view, QPoint at) {
    QTest::mouseMove(view, at);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
}

std::string Point(QPoint p) { return std::to_string(p.x()) + "," + std::to_string(p.y()); }

}  // namespace

TEST(Road, WindowAndCommandLineGiveTheSamePixels) {
    TempProgramFolder dir;
    const std::string photo = dir.Str() + "/portrait.jpg";
    WritePortrait(photo);
    auto form = StartMainWindow(dir, QRect(0, 0, 1200, 900));
    PhotoSession& session = form->Session();

    // Opening and markup through the window.
    form->Formats()->ChooseFormat("Паспорт РФ");
    const QSize client = ViewPanel(*form)->ClientSize();
    ASSERT_TRUE(form->OpenPhotoFile(photo));
    const TBitmap32& preview = session.SourcePreview();
    ASSERT_LT(preview.Width(), 1600);  // fitted, by the reduced decode
    const double s = preview.Width() / 1600.0;
    const QPoint eye1(RoundToInt(710 * s), RoundToInt(560 * s)), eye2(RoundToInt(890 * s), RoundToInt(572 * s));
    const QPoint chin(RoundToInt(800 * s), RoundToInt(930 * s)), top(RoundToInt(800 * s), RoundToInt(250 * s));
    form->GoToNextStep();
    for (QPoint p : {eye1, eye2, chin, top}) Click(MainView(*form), p);
    form->GoToNextStep();
    ASSERT_EQ(StepTabs(*form)->currentIndex(), kProcessingPage);
    const TBitmap32 crop = session.WorkBitmap();

    // Processing: sliders, sharpening and automatic levels.
    ProcessingController* processing = form->Processing();
    processing->SetSettings({62, 45, 38, 55, 50, 47, 1, 2});
    processing->ApplyAdjustments();
    const TBitmap32 adjusted = session.Shown();

    // Printing: 10 × 15 cm, four copies with cut lines.
    form->GoToNextStep();
    ASSERT_EQ(StepTabs(*form)->currentIndex(), kPrintPage);
    PrintController* print = form->Print();
    print->ChoosePaper(1);
    print->ChoosePhotoCount(4);
    print->SetCutLines(true);
    const TBitmap32 sheet = session.Shown();

    // The same road through the command line.
    const std::string cropOut = dir.Str() + "/crop.png", adjustedOut = dir.Str() + "/adjusted.png",
                      sheetOut = dir.Str() + "/sheet.png";
    const CliRun render = RunLixoraCli(
        {"--program-dir", dir.Str(), "render", photo, "-o", cropOut, "--format", "Паспорт РФ", "--eye1", Point(eye1),
         "--eye2", Point(eye2), "--chin", Point(chin), "--top", Point(top), "--view",
         std::to_string(client.width()) + "x" + std::to_string(client.height())});
    ASSERT_EQ(render.exitCode, 0) << render.err;
    const CliRun adjust = RunLixoraCli({"--program-dir", dir.Str(), "adjust", cropOut, "-o", adjustedOut, "--brig", "62",
                                        "--cont", "45", "--sat", "38", "--red", "55", "--green", "50", "--blue", "47",
                                        "--sharp", "1", "--best", "2"});
    ASSERT_EQ(adjust.exitCode, 0) << adjust.err;
    const CliRun layout = RunLixoraCli(
        {"--program-dir", dir.Str(), "sheet", adjustedOut, "-o", sheetOut, "--paper", "1", "--count", "4", "--cut-lines"});
    ASSERT_EQ(layout.exitCode, 0) << layout.err;

    EXPECT_TRUE(ReadImage(cropOut) == crop);
    EXPECT_TRUE(ReadImage(adjustedOut) == adjusted);
    EXPECT_TRUE(ReadImage(sheetOut) == sheet);
    EXPECT_EQ(sheet.Width(), 1182);
}
