// The photo session: the document's operations as the windows and lixora-cli use them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "core/storage/storage_test_util.h"
#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/output/save_result.h"
#include "core/workflow/crop_render.h"
#include "core/workflow/markup_session.h"
#include "core/workflow/photo_session.h"

namespace lixora {
namespace {

TBitmap32 Portrait(int size) {
    TBitmap32 b(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) b.Pixel(x, y) = Color32(x * 255 / size, y * 255 / size, (x + y) % 256);
    return b;
}

const DocFormat kPassport{35, 45, 5, 12, true, 0, 0, ""};

// A source photo opened, marked with four clicks and cropped, as entering "Обработка" does.
struct Cropped {
    test::TempFolder dir;
    std::string photo = dir.Path() + "/portrait.png";
    PhotoSession session{ProgramFolder(dir.Path())};
    Cropped() {
        WriteImage(Portrait(512), photo);
        session.SetFormat("passport", kPassport);
        session.OpenPhoto(photo, kSourcePhoto, {2000, 2000});
        session.EnterMarkup(kMagnifierWidth, kMagnifierHeight);
        for (auto [x, y] : {std::pair{203, 101}, {247, 103}, {224, 182}, {224, 45}}) session.MarkupClicked(x, y);
        session.EnterProcessing();
        session.RenderCrop();
    }
};

TEST(PhotoSession, EyesClickedInEitherOrderLevelTheSame) {
    const TBitmap32 preview = Portrait(512);
    MarkupSession leftFirst, rightFirst;
    leftFirst.Start(preview);
    rightFirst.Start(preview);
    for (auto [x, y] : {std::pair{203, 101}, {247, 103}, {224, 182}, {224, 45}}) leftFirst.Clicked(x, y);
    for (auto [x, y] : {std::pair{247, 103}, {203, 101}, {224, 182}, {224, 45}}) rightFirst.Clicked(x, y);
    EXPECT_FLOAT_EQ(leftFirst.ManAng(), -2.60f);  // the first (left) eye is higher: turned back
    EXPECT_FLOAT_EQ(rightFirst.ManAng(), leftFirst.ManAng());
    EXPECT_EQ(rightFirst.EyeLayer(), leftFirst.EyeLayer());
    EXPECT_TRUE(rightFirst.Preview() == leftFirst.Preview());
    EXPECT_EQ(rightFirst.FrameFor(kPassport).rect, leftFirst.FrameFor(kPassport).rect);
}

TEST(PhotoSession, AFileThatCannotBeReadChangesNothing) {
    Cropped c;
    const TBitmap32 shown = c.session.Shown(), work = c.session.WorkBitmap();
    EXPECT_THROW(c.session.OpenPhoto(c.dir.Path() + "/missing.jpg", kSourcePhoto, {800, 600}), Error);
    EXPECT_EQ(c.session.PhotoPath(), c.photo);
    EXPECT_TRUE(c.session.Shown() == shown);
    EXPECT_TRUE(c.session.WorkBitmap() == work);
    EXPECT_EQ(c.session.Flow().ActivePage(), kProcessingPage);
}

TEST(PhotoSession, TheCropStaysCurrentUntilPhotoMarkupOrFormatChange) {
    Cropped c;
    ASSERT_EQ(c.session.WorkBitmap().Width(), 414);
    EXPECT_TRUE(c.session.CropIsCurrent());
    // An editor's work on the crop does not make it stale.
    TBitmap32 edited = c.session.WorkBitmap();
    edited.FillRect({0, 0, 20, 20}, clWhite32);
    c.session.AcceptEditedPhoto(edited);
    EXPECT_TRUE(c.session.CropIsCurrent());
    // Printing, then back: the markup restored, the crop still current.
    c.session.EnterPrint();
    c.session.HideMarkup();
    EXPECT_EQ(c.session.EnterProcessing(), StepFlow::ProcessingEntry::RestoreMarkup);
    EXPECT_TRUE(c.session.CropIsCurrent());
    // Other format values make it stale.
    DocFormat taller = kPassport;
    taller.top = 6;
    c.session.SetFormatValues(taller);
    EXPECT_FALSE(c.session.CropIsCurrent());
    c.session.SetFormatValues(kPassport);
    EXPECT_TRUE(c.session.CropIsCurrent());
    // So does another photo.
    c.session.OpenPhoto(c.photo, kReadyPhoto, {});
    EXPECT_FALSE(c.session.CropIsCurrent());
}

TEST(PhotoSession, APhotoOpenedWholeIsCroppedWithoutReadingItAgain) {
    test::TempFolder dir;
    const std::string photo = dir / "portrait.jpg";
    WriteImage(Portrait(512), photo, 90);
    auto marked = [&](ViewArea view) {
        auto session = std::make_unique<PhotoSession>(ProgramFolder(dir.Path()));
        session->SetFormat("passport", kPassport);
        session->OpenPhoto(photo, kSourcePhoto, view);
        session->EnterMarkup(kMagnifierWidth, kMagnifierHeight);
        for (auto [x, y] : {std::pair{203, 101}, {247, 103}, {224, 182}, {224, 45}}) session->MarkupClicked(x, y);
        session->EnterProcessing();
        return session;
    };
    const auto whole = marked({2000, 2000});  // the preview is the photo
    const auto fitted = marked({700, 700});   // the same size: nothing shrunk either
    CropInput in;
    in.manAng = whole->ManAng();
    in.cropRect = whole->CropRect();
    in.previewWidth = 512;
    in.format = kPassport;
    const TBitmap32 fromFile = PrepareCrop(photo, whole->Folder(), Calibration{}, in);
    std::filesystem::remove(photo);
    whole->RenderCrop();
    fitted->RenderCrop();
    EXPECT_TRUE(whole->WorkBitmap() == fromFile);
    EXPECT_TRUE(fitted->WorkBitmap() == fromFile);
    // A shrunk preview is not the photo: the crop reads the file.
    WriteImage(Portrait(512), photo, 90);
    const auto shrunk = marked({300, 300});
    std::filesystem::remove(photo);
    EXPECT_THROW(shrunk->RenderCrop(), Error);
    // Nor is a photo read with another calibration than the crop's.
    WriteImage(Portrait(512), photo, 90);
    const auto recalibrated = marked({2000, 2000});
    recalibrated->SetCalibration(CalibrationFromStored(true, {60, 45, 70, 40, 50, 55}));
    std::filesystem::remove(photo);
    EXPECT_THROW(recalibrated->RenderCrop(), Error);
}

// lixora-cli opens the preview by its size alone: the same preview size, angle, frame and
// crop as the window's decoded preview, whether the photo fits the view or is shrunk.
TEST(PhotoSession, APreviewOpenedBySizeMarksAndCropsAsTheDecodedOne) {
    test::TempFolder dir;
    const std::string photo = dir / "portrait.jpg";
    TBitmap32 wide(600, 450);
    const TBitmap32 face = Portrait(450);
    for (int y = 0; y < 450; ++y)
        for (int x = 0; x < 600; ++x) wide.Pixel(x, y) = face.Pixel(std::min(x, 449), y);
    WriteImage(wide, photo, 90);
    for (const ViewArea view : {ViewArea{2000, 2000}, ViewArea{400, 400}, ViewArea{500, 300}}) {
        SCOPED_TRACE(std::to_string(view.width) + "x" + std::to_string(view.height));
        auto marked = [&](PhotoSession::PreviewPixels pixels) {
            auto session = std::make_unique<PhotoSession>(ProgramFolder(dir.Path()));
            session->SetFormat("passport", kPassport);
            session->OpenPhoto(photo, kSourcePhoto, view, pixels);
            session->EnterMarkup(kMagnifierWidth, kMagnifierHeight);
            const PreviewSize size = session->OpenedPreviewSize();
            auto at = [&](double fx, double fy) {
                session->MarkupClicked(static_cast<int>(fx * size.width), static_cast<int>(fy * size.height));
            };
            at(0.30, 0.22), at(0.41, 0.23), at(0.37, 0.40), at(0.37, 0.10);
            return session;
        };
        const auto decoded = marked(PhotoSession::PreviewPixels::Decoded);
        const auto bySize = marked(PhotoSession::PreviewPixels::SizeOnly);
        EXPECT_EQ(bySize->OpenedPreviewSize(),
                  (PreviewSize{decoded->SourcePreview().Width(), decoded->SourcePreview().Height()}));
        EXPECT_TRUE(bySize->Shown().Empty());
        EXPECT_FLOAT_EQ(bySize->ManAng(), decoded->ManAng());
        EXPECT_EQ(bySize->CropRect(), decoded->CropRect());
        EXPECT_EQ(bySize->UpdateFrame().Outside(), decoded->UpdateFrame().Outside());
        decoded->EnterProcessing();
        bySize->EnterProcessing();
        decoded->RenderCrop();
        bySize->RenderCrop();
        ASSERT_EQ(bySize->WorkBitmap().Width(), 414);
        EXPECT_TRUE(bySize->WorkBitmap() == decoded->WorkBitmap());
    }
}

// What entering "Обработка" does to the picture: a ready photo starts again as opened; back
// from printing unchanged, the edited crop stays; otherwise a fresh crop is made.
TEST(PhotoSession, EnteringProcessingRestartsKeepsOrRendersThePicture) {
    using Picture = PhotoSession::ProcessingStart::Picture;
    Cropped c;
    const TBitmap32 crop = c.session.WorkBitmap();
    TBitmap32 edited = crop;
    edited.FillRect({0, 0, 20, 20}, clWhite32);
    auto backFromPrinting = [&c]() {
        c.session.EnterPrint();
        c.session.HideMarkup();  // the markers leave the view on "Печать"
        return c.session.StartProcessing();
    };

    // Straight from the markup: a fresh crop, no controls of an earlier crop applied.
    c.session.EnterMarkup(kMagnifierWidth, kMagnifierHeight);
    PhotoSession::ProcessingStart start = c.session.StartProcessing();
    EXPECT_EQ(start.picture, Picture::CropRendered);
    EXPECT_FALSE(start.markupRestored);
    EXPECT_FALSE(start.applyControls);
    EXPECT_TRUE(c.session.WorkBitmap() == crop);

    // Back from printing, nothing changed: the editor's work stays and is shown.
    c.session.AcceptEditedPhoto(edited);
    start = backFromPrinting();
    EXPECT_EQ(start.picture, Picture::CropKept);
    EXPECT_TRUE(start.markupRestored);
    EXPECT_TRUE(start.applyControls);
    EXPECT_TRUE(c.session.WorkBitmap() == edited);
    EXPECT_TRUE(c.session.Shown() == edited);

    // Back from printing with other format values: a fresh crop of the restored markup.
    DocFormat taller = kPassport;
    taller.top = 6;
    c.session.SetFormatValues(taller);
    start = backFromPrinting();
    EXPECT_EQ(start.picture, Picture::CropRendered);
    EXPECT_TRUE(start.markupRestored);
    EXPECT_TRUE(start.applyControls);
    EXPECT_FALSE(c.session.WorkBitmap() == edited);
    EXPECT_TRUE(c.session.Shown() == c.session.WorkBitmap());

    // A ready photo: its work starts again from the photo as opened, whatever came before.
    const std::string ready = c.dir.Path() + "/ready.png";
    WriteImage(Portrait(64), ready);
    c.session.OpenPhoto(ready, kReadyPhoto, {});
    c.session.AcceptEditedPhoto(TBitmap32(64, 64, clWhite32));
    start = backFromPrinting();
    EXPECT_EQ(start.picture, Picture::ReadyPhotoRestarted);
    EXPECT_FALSE(start.applyControls);
    EXPECT_TRUE(c.session.WorkBitmap() == c.session.SourcePreview());
    EXPECT_TRUE(c.session.Shown() == c.session.SourcePreview());

    // A crop that cannot be made leaves WorkBitmap as it was.
    c.session.OpenPhoto(c.photo, kSourcePhoto, {300, 300});
    c.session.EnterMarkup(kMagnifierWidth, kMagnifierHeight);
    for (auto [x, y] : {std::pair{119, 59}, {145, 60}, {131, 107}, {131, 26}}) c.session.MarkupClicked(x, y);
    const TBitmap32 before = c.session.WorkBitmap();
    std::filesystem::remove(c.photo);
    EXPECT_THROW(c.session.StartProcessing(), Error);
    EXPECT_TRUE(c.session.WorkBitmap() == before);
}

TEST(PhotoSession, UndoAllOnlyWithTheCropOfThisPhoto) {
    Cropped c;
    const TBitmap32 crop = c.session.CropBackup();
    TBitmap32 edited = crop;
    edited.FillRect({0, 0, 20, 20}, clWhite32);
    c.session.AcceptEditedPhoto(edited);
    EXPECT_TRUE(c.session.RestoreCropBackup());
    EXPECT_TRUE(c.session.WorkBitmap() == crop);

    const std::string other = c.dir.Path() + "/ready.png";
    WriteImage(Portrait(64), other);
    c.session.OpenPhoto(other, kReadyPhoto, {});
    const TBitmap32 ready = c.session.WorkBitmap();
    EXPECT_FALSE(c.session.RestoreCropBackup());
    EXPECT_TRUE(c.session.WorkBitmap() == ready);
}

TEST(SaveResult, TypedExtensionDecidesTheTypeAndTheNameSuggested) {
    struct Case {
        const char* typed;
        int filter, expected;
    };
    const Case cases[] = {{"/a/single.jpg", 3, 1}, {"/a/single.JPEG", 2, 1}, {"/a/s.bmp", 1, 2}, {"/a/s.TIFF", 1, 3},
                          {"/a/s.tif", 2, 3},       {"/a/single", 3, 3},       {"/a/s.png", 2, 2}, {"/a/s.v1", 1, 1}};
    for (const Case& c : cases) EXPECT_EQ(SaveFilterForPath(c.typed, c.filter), c.expected) << c.typed;
    EXPECT_EQ(SuggestedSaveName("/photos/Иванов.JPG", ResultListForStep(kProcessingPage), 3), "Иванов_фото.tif");
    EXPECT_EQ(SuggestedSaveName("/photos/Иванов.jpg", ResultListForStep(kProcessingPage), 1), "Иванов_фото.jpg");
    EXPECT_EQ(SuggestedSaveName("/photos/Иванов.JPG", ResultListForStep(kPrintPage), 1), "Иванов_макет.jpg");
    EXPECT_EQ(SuggestedSaveName("", ResultListForStep(kProcessingPage), 2), "фото.bmp");
}

}  // namespace
}  // namespace lixora
