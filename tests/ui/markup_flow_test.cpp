// The whole markup through the main view's mouse, then the crop of "Обработка".
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QMessageBox>
#include <QTest>
#include <vector>
#include <filesystem>

#include "core/codecs/image_io.h"
#include "core/face/face_clicks.h"
#include "core/face/face_finder.h"
#include "core/imaging/pixel_ops.h"
#include "core/imaging/resample.h"
#include "core/workflow/markup_painters.h"
#include "core/workflow/crop_render.h"
#include "core/workflow/markup_session.h"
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
// Returns every handle from index 0 to kMarkupHandleCount - 1, looked up by the names
// MarkupController gives them.
std::vector<QLabel*> Handles(MainWindow& form) {
    std::vector<QLabel*> handles;
    for (int i = 0; i < kMarkupHandleCount; ++i) handles.push_back(Handle(form, i));
    return handles;
}

// A portrait-like picture: a gradient with a darker oval where a head would be.
TBitmap32 GeneratedPhoto(int w, int h) {
    // For 512 × 512, the oval is centred at (256, 204.8), with half-axes of 112.64 across and
    // 153.6 down.
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x - w / 2.0) / (w * 0.22), dy = (y - h * 0.4) / (h * 0.3);
            const bool head = dx * dx + dy * dy < 1;
            // Each channel stays in byte range. For example, y = 511 gives a head red of 200 - 127
            // = 73, and x = 511 gives a background red of 255.
            b.Pixel(x, y) = head ? Color32(200 - y / 4, 150, 120 + x / 8) : Color32(x / 2, 90 + y / 4, 230);
        }
    return b;
}

void Click(LayeredView* view, QPoint at) {
    // The cursor is moved first, so the view gets a move event at the point before the click.
    QTest::mouseMove(view, at);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
    // Lets the markup react to the click before the next one.
    QCoreApplication::processEvents();
}

// Opens a generated portrait as a source photo with `format` chosen and clicks the two
// pupils, the chin and the head top at `top`.
void MarkGeneratedPhoto(MainWindow& form, const TempProgramFolder& dir, const char* format, int top) {
    // The format is chosen before loading the photo, so the markup step is open when GoToNextStep
    // runs.
    form.Formats()->ChooseFormat(format);
    const std::string photoPath = dir.Str() + "/portrait.png";
    WriteImage(GeneratedPhoto(512, 512), photoPath);
    ASSERT_TRUE(form.LoadPhoto(photoPath, kSourcePhoto));
    form.GoToNextStep();
    // The clicks go in the order the markup asks for: two pupils, the chin, then the head top.
    // Only the head top varies between callers.
    for (QPoint p : {QPoint(203, 101), QPoint(247, 103), QPoint(224, 182), QPoint(224, top)}) Click(MainView(form), p);
}

}  // namespace

TEST(MarkupFlow, FourClicksThenTheCropOfTheFormat) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));

    // Asserted because the frame and crop sizes below depend on this format's file.
    ASSERT_TRUE(form->Formats()->ChooseFormat("Паспорт РФ"));
    const std::string photoPath = dir.Str() + "/portrait.png";
    WriteImage(GeneratedPhoto(512, 512), photoPath);
    ASSERT_TRUE(form->LoadPhoto(photoPath, kSourcePhoto));
    ASSERT_EQ(MainView(*form)->Bitmap().Width(), 512);  // fits the view: shown as it is

    form->GoToNextStep();
    ASSERT_EQ(StepTabs(*form)->currentIndex(), kMarkupPage);
    // Page 0 waits for the first eye.
    EXPECT_EQ(form->Markup()->ShownPage(), 0);
    // Disabled until all four points are set.
    EXPECT_FALSE(StepButton(*form)->isEnabled());

    const QPoint eye1(203, 101), eye2(247, 103), chin(224, 182), top(224, 45);
    Click(MainView(*form), eye1);
    Click(MainView(*form), QPoint(205, 101));  // too close to the first eye: ignored
    EXPECT_EQ(form->Markup()->ShownPage(), 0);
    Click(MainView(*form), eye2);
    // A second eye click that is far enough from the first moves the markup to page 1.
    EXPECT_EQ(form->Markup()->ShownPage(), 1);
    // The eyes differ by 44 pixels across and 2 down, a slope of about 2.6 degrees, which the
    // session reports as -2.60.
    EXPECT_FLOAT_EQ(form->Session().ManAng(), -2.60f);
    Click(MainView(*form), chin);
    EXPECT_EQ(form->Markup()->ShownPage(), 2);
    Click(MainView(*form), top);
    EXPECT_EQ(form->Markup()->ShownPage(), 3);
    EXPECT_TRUE(StepButton(*form)->isEnabled());
    // The frame fits inside the photo, so no warning is shown.
    EXPECT_FALSE(FrameWarning(*form)->isVisible());
    EXPECT_TRUE(StepTabs(*form)->isTabVisible(kProcessingPage));
    for (QLabel* handle : Handles(*form)) EXPECT_TRUE(handle->isVisible()) << handle->objectName().toStdString();

    // The same clicks on the core session give the frame the window shows.
    const ProgramFolder folder(dir.Str());
    const DocFormat format = LoadDocFormat(folder.FormatFile("Паспорт РФ"));
    // A separate core session is fed the same points. The view shows the photo at its own 512
    // width, so view points equal photo points.
    MarkupSession session;
    session.Start(ReadImage(photoPath));
    for (QPoint p : {eye1, eye2, chin, top}) session.Clicked(p.x(), p.y());
    const Frame frame = session.FrameFor(format);
    EXPECT_FLOAT_EQ(form->Session().CropRect().left, frame.rect.left);
    EXPECT_FLOAT_EQ(form->Session().CropRect().top, frame.rect.top);
    EXPECT_FLOAT_EQ(form->Session().CropRect().bottom, frame.rect.bottom);

    form->GoToNextStep();
    ASSERT_EQ(StepTabs(*form)->currentIndex(), kProcessingPage);
    // Builds the crop from the core session's angle and frame, the preview width and the format.
    CropInput input;
    input.manAng = session.ManAng();
    input.cropRect = frame.rect;
    input.previewWidth = 512;
    input.format = format;
    TBitmap32 mask;
    // A corner mask is loaded only when the format uses a corner.
    if (format.corner >= 1) {
        mask = ReadImage(folder.CornerMask(format.corner));
        input.cornerMask = &mask;
    }
    const TBitmap32 expected = RenderCrop(ReadImage(photoPath), input);
    // The crop width comes from the frame and format, not from the 512-pixel photo.
    EXPECT_EQ(expected.Width(), 414);
    EXPECT_EQ(form->Session().WorkBitmap().Width(), 414);
    EXPECT_EQ(form->Session().WorkBitmap().Height(), 530);
    EXPECT_TRUE(form->Session().WorkBitmap() == expected);
    // The backup starts equal to the fresh crop.
    EXPECT_TRUE(form->Session().CropBackup() == expected);
    EXPECT_FALSE(ProgressBar(*form)->isVisible());
}

TEST(MarkupFlow, DraggingTheHeadTopHandleMovesTheFrame) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    MarkGeneratedPhoto(*form, dir, "Паспорт РФ", 45);
    ASSERT_EQ(form->Markup()->ShownPage(), 3);

    // The third handle is Upper_02.
    QLabel* upper = Handle(*form, 2);  // Upper_02
    ASSERT_EQ(upper->objectName(), "Upper_02");
    const int handleTop = upper->y();
    const FloatRect before = form->Session().CropRect();
    // Pressing at (12, 12) and releasing at (12, 4) drags the handle 8 pixels up.
    QTest::mousePress(upper, Qt::LeftButton, Qt::NoModifier, QPoint(12, 12));
    QTest::mouseMove(upper, QPoint(12, 4));
    QTest::mouseRelease(upper, Qt::LeftButton, Qt::NoModifier, QPoint(12, 4));
    EXPECT_EQ(upper->y(), handleTop - 8);
    EXPECT_EQ(Handle(*form, 3)->y(), handleTop - 8);  // its pair follows
    EXPECT_LT(form->Session().CropRect().top, before.top);      // a taller head: the frame grows upwards
}

TEST(MarkupFlow, FrameOutsideThePhotoKeepsProcessingClosed) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir);
    // With the head top at 14 this format's frame reaches above the photo.
    MarkGeneratedPhoto(*form, dir, "Виза США", 14);
    ASSERT_EQ(form->Markup()->ShownPage(), 3);
    EXPECT_TRUE(FrameWarning(*form)->isVisible());
    // The text names the side that is out, here the top one.
    EXPECT_EQ(FrameWarning(*form)->text(), QString::fromUtf8("За пределы фото выходит: верхняя сторона "));
    EXPECT_FALSE(StepButton(*form)->isEnabled());
    EXPECT_FALSE(StepTabs(*form)->isTabVisible(kProcessingPage));
}

TEST(MarkupFlow, MissingCornerPictureKeepsTheMarkupAndSaysWhy) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    // The format must use a corner, so there is a mask file to remove.
    const DocFormat format = LoadDocFormat(form->Folder().FormatFile("Пенсионное удостоверение"));
    ASSERT_GE(format.corner, 1);
    // Only the corner picture is deleted. The format file still asks for it.
    std::filesystem::remove(form->Folder().CornerMask(format.corner));
    MarkGeneratedPhoto(*form, dir, "Пенсионное удостоверение", 45);
    ASSERT_EQ(form->Markup()->ShownPage(), 3);
    ASSERT_TRUE(StepButton(*form)->isEnabled());

    QString text;
    // The error arrives as a message box, answered OK with its text kept.
    lixora::testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
    form->GoToNextStep();
    EXPECT_TRUE(text.contains(QString::fromUtf8("уголка"))) << text.toStdString();
    EXPECT_EQ(StepTabs(*form)->currentIndex(), kMarkupPage);  // back on the markup, as it was
    EXPECT_EQ(form->Markup()->ShownPage(), 3);
    // The working bitmap is still the source preview, so no partial crop was kept.
    EXPECT_TRUE(form->Session().WorkBitmap() == form->Session().SourcePreview());  // no crop
    for (QLabel* handle : Handles(*form)) EXPECT_TRUE(handle->isVisible());
}

TEST(MarkupFlow, EyesClickedRightToLeftLevelTheSameWay) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    form->Formats()->ChooseFormat("Паспорт РФ");
    const std::string photoPath = dir.Str() + "/portrait.png";
    WriteImage(GeneratedPhoto(512, 512), photoPath);
    ASSERT_TRUE(form->LoadPhoto(photoPath, kSourcePhoto));
    form->GoToNextStep();
    // "левого глаза" read as the subject's left eye: the right one in the picture first.
    for (QPoint p : {QPoint(247, 103), QPoint(203, 101), QPoint(224, 182), QPoint(224, 45)}) Click(MainView(*form), p);
    EXPECT_FLOAT_EQ(form->Session().ManAng(), -2.60f);  // as with the left eye first

    // A core session is clicked eyes left-to-right for comparison.
    MarkupSession leftFirst;
    leftFirst.Start(ReadImage(photoPath));
    for (QPoint p : {QPoint(203, 101), QPoint(247, 103), QPoint(224, 182), QPoint(224, 45)}) leftFirst.Clicked(p.x(), p.y());
    const Frame frame = leftFirst.FrameFor(LoadDocFormat(form->Folder().FormatFile("Паспорт РФ")));
    // The whole rectangle matches, not just one side.
    EXPECT_EQ(form->Session().CropRect(), frame.rect);
}

TEST(MarkupFlow, AutoPlacesTheFourPointsAsClicksThereWould) {
    // The test needs both the face finder in the build and its model file on disk.
    if (!FaceFinderAvailable() || !std::filesystem::exists(kFaceModelPath))
        GTEST_SKIP() << "no face finder in this build or no model at " << kFaceModelPath;
    TempProgramFolder dir;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    form->Formats()->ChooseFormat("Паспорт РФ");
    // The studio portrait with room above the hair, so the passport frame fits.
    const TBitmap32 portrait = ReadImage(std::string(LIXORA_SOURCE_DIR) + "/tests/fixtures/portrait.png");
    // 160 white rows above the portrait give the passport frame room at the top.
    TBitmap32 padded(portrait.Width(), portrait.Height() + 160, clWhite32);
    DrawOpaque(padded, 0, 160, portrait);
    const std::string photo = dir.Str() + "/padded.png";
    WriteImage(padded, photo);
    ASSERT_TRUE(form->LoadPhoto(photo, kSourcePhoto));
    form->GoToNextStep();
    MarkupController* markup = form->Markup();
    ASSERT_TRUE(markup->Page()->findChild<QPushButton*>("AutoMarkButton")->isVisible());
    markup->Page()->findChild<QPushButton*>("AutoMarkButton")->click();
    // Auto markup runs in the background, so the test polls for up to 60 s.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !markup->AutoMarkupRunning(); }, 60000));
    ASSERT_EQ(markup->ShownPage(), 3) << markup->AutoMarkupMessage().toStdString();
    EXPECT_TRUE(StepButton(*form)->isEnabled());
    for (QLabel* handle : Handles(*form)) EXPECT_TRUE(handle->isVisible());

    // The same frame as four clicks at the finder's points.
    const TBitmap32& preview = form->Session().SourcePreview();
    // The finder's points are mapped from the padded photo's size to the preview's size, which is
    // what the clicks use.
    const auto clicks = ClicksForFace(*FindFaceInFile(photo), padded.Width(), padded.Height(), preview.Width(),
                                      preview.Height());
    ASSERT_TRUE(clicks);
    MarkupSession byHand;
    byHand.Start(preview);
    for (ClickPoint p : {clicks->eye1, clicks->eye2, clicks->chin, clicks->top}) byHand.Clicked(p.x, p.y);
    EXPECT_EQ(form->Session().CropRect(), byHand.FrameFor(form->Session().Format()).rect);

    // "Авто" over a finished markup asks first: "No" keeps the operator's markup as it is.
    form->Session().MoveMarkupLine(HandleKind::Chin, 6);
    const FloatRect moved = form->Session().CropRect();
    QString asked;
    // No is queued before the click because the button asks when a markup is already finished.
    lixora::testing::AnswerNextMessageBox(QMessageBox::No, &asked);
    markup->Page()->findChild<QPushButton*>("AutoMarkButton")->click();
    EXPECT_EQ(asked, QString::fromUtf8("Разметить заново автоматически?"));
    EXPECT_FALSE(markup->AutoMarkupRunning());
    EXPECT_EQ(markup->ShownPage(), 3);
    EXPECT_EQ(form->Session().CropRect(), moved);
    // Yes redoes the markup and returns the frame to the finder's result.
    lixora::testing::AnswerNextMessageBox(QMessageBox::Yes);
    markup->Page()->findChild<QPushButton*>("AutoMarkButton")->click();
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !markup->AutoMarkupRunning(); }, 60000));
    ASSERT_EQ(markup->ShownPage(), 3);
    EXPECT_EQ(form->Session().CropRect(), byHand.FrameFor(form->Session().Format()).rect);

    // Two faces: the larger one is marked and the operator is told, beside the markup.
    const TBitmap32 smaller = Stretch(padded, padded.Width() * 9 / 10, padded.Height() * 9 / 10, Resampler::Draft);
    TBitmap32 pair(padded.Width() + smaller.Width(), padded.Height(), clWhite32);
    DrawOpaque(pair, 0, 0, padded);
    DrawOpaque(pair, padded.Width(), padded.Height() - smaller.Height(), smaller);
    const std::string twoFaces = dir.Str() + "/two.png";
    WriteImage(pair, twoFaces);
    ASSERT_TRUE(form->LoadPhoto(twoFaces, kSourcePhoto));
    form->GoToNextStep();
    markup->Page()->findChild<QPushButton*>("AutoMarkButton")->click();
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !markup->AutoMarkupRunning(); }, 60000));
    EXPECT_EQ(markup->ShownPage(), 3) << markup->AutoMarkupMessage().toStdString();
    // The larger face is marked, and the count appears in the message.
    EXPECT_EQ(markup->AutoMarkupMessage(), QString::fromUtf8("На фото 2 лиц: размечено самое крупное."));
    EXPECT_TRUE(markup->Page()->findChild<QLabel*>("AutoMessage")->isVisible());

    // No face: a message on the markup page, the manual clicks as before.
    const std::string plain = dir.Str() + "/plain.png";
    // A single flat colour gives the finder no face.
    WriteImage(TBitmap32(400, 500, Color32(200, 210, 220)), plain);
    ASSERT_TRUE(form->LoadPhoto(plain, kSourcePhoto));
    form->GoToNextStep();
    markup->Page()->findChild<QPushButton*>("AutoMarkButton")->click();
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !markup->AutoMarkupRunning(); }, 60000));
    // With no face found, the markup stays at page 0 for manual clicks.
    EXPECT_EQ(markup->ShownPage(), 0);
    EXPECT_TRUE(!markup->AutoMarkupMessage().isEmpty());
    EXPECT_TRUE(markup->AutoMarkupMessage().contains(QString::fromUtf8("не найдено лицо")));

    // "Размечать автоматически": opening a photo for the markup goes straight to a checked frame.
    form->findChild<QAction*>("AutoMarkupItem")->trigger();
    ASSERT_TRUE(form->Settings().autoMarkup);
    ASSERT_TRUE(form->OpenPhotoFile(photo));
    form->GoToNextStep();
    // The frame arrives without pressing the button, once background detection ends.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return markup->ShownPage() == 3; }, 60000));
    EXPECT_EQ(form->Session().CropRect(), byHand.FrameFor(form->Session().Format()).rect);
}
