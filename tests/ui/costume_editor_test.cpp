// The costume editor on the offscreen platform, over a session that has just cropped a
// photo: the catalogue and thumbnails, choosing, moving and resizing the costume with the
// mouse, "Далее...", the hue controls, "Готово!" with the corner laid again, and closing
// without saving.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "core/codecs/image_io.h"
#include "core/editing/costume_catalogue.h"
#include "core/editing/costume_fitting.h"
#include "core/editing/editor_zoom.h"
#include "core/imaging/corner.h"
#include "core/workflow/photo_session.h"
#include "ui/editing/costume_editor.h"
#include "ui/processing/processing_controller.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/layered_view.h"

using namespace lixora;
using namespace lixora::testing;

namespace {

namespace fs = std::filesystem;

// The editor on its own over a session with a cropped photo of `format`.
struct Editor {
    // Declared first because members are built in declaration order and `session` is made from
    // `dir.Str()`. In reverse order, `window` and its child editor go before `session` and `dir`,
    // so the editor never outlives the session it holds.
    TempProgramFolder dir;
    PhotoSession session{ProgramFolder(dir.Str())};
    // The editor's Qt parent, so the editor made with `new` below is deleted along with it.
    QWidget window;
    CostumeEditor* editor = nullptr;
    // Snapshots taken right after the crop, before any editing. Tests compare the session against
    // them after the editor closes.
    TBitmap32 shown, work;

    explicit Editor(const char* format = "Паспорт РФ") {
        // The crop must come before the snapshots; otherwise `shown` and `work` would hold the
        // uncropped photo.
        CropThroughSession(session, dir, format);
        shown = session.Shown();
        work = session.WorkBitmap();
        editor = new CostumeEditor(session, &window);
    }

    // Opens the editor, runs `actions` on it while it is shown, then presses `close`
    // (closing whatever happens in `actions`). Returns what EditShownPhoto returned.
    bool Run(const std::function<void(CostumeEditor&)>& actions, const std::function<void(CostumeEditor&)>& close) {
        // Registered before `EditShownPhoto` because that call blocks in the editor's modal loop.
        // The callback runs inside that loop, so `actions` see the editor while it is shown.
        AnswerNextModal([this, actions, close](QWidget* modal) {
            // Guards against another modal window taking the answer meant for the editor.
            EXPECT_EQ(modal, editor);
            // Lets events posted as the editor opened be handled before `actions` read its
            // widgets.
            QCoreApplication::processEvents();
            actions(*editor);
            close(*editor);
        });
        return editor->EditShownPhoto();
    }

    // For example, `Costume("Мужские костюмы", "Костюм синий")` gives `<dir>/Docs/Styles/Мужские
    // костюмы/Костюм синий.jpg`. Its mask is the same path with `.jpeg` appended.
    std::string Costume(const char* catalogue, const char* name) const {
        return dir.Str() + "/Docs/Styles/" + catalogue + "/" + name + ".jpg";
    }
};

// A real press and release through QTest, so the button gets the same mouse events an operator
// would send.
void Press(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

// The editor's own widgets, found as a user finds them: by what they are.
template <typename T>
T* Find(CostumeEditor& editor, const char* name) {
    // `EXPECT_NE` rather than `ASSERT_NE`, since gtest's `ASSERT_*` only work in functions
    // returning void. On failure the null pointer is still returned after the failure is recorded.
    T* widget = editor.findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}
QAbstractButton* Button(CostumeEditor& k, const char* name) { return Find<QAbstractButton>(k, name); }
LayeredView* View(CostumeEditor& k) { return Find<LayeredView>(k, "IEN"); }
QListWidget* Thumbnails(CostumeEditor& k) { return Find<QListWidget>(k, "KostuView"); }

// Picks the catalogue and the costume and presses "Выбрать костюм".
void Choose(CostumeEditor& k, const char* catalogue, const std::string& picture) {
    // An `ASSERT` failure here leaves only `Choose`; the calling lambda goes on.
    ASSERT_TRUE(k.Catalogues().contains(QString::fromUtf8(catalogue))) << catalogue;
    k.ChooseCatalogue(QString::fromUtf8(catalogue));
    // The position of a path in `CostumePictures` is the index that `SelectCostume` takes.
    const std::vector<std::string> pictures = k.CostumePictures();
    const auto found = std::find(pictures.begin(), pictures.end(), picture);
    ASSERT_NE(found, pictures.end()) << picture;
    k.SelectCostume(static_cast<int>(found - pictures.begin()));
    // The button whose text the opening test checks as "Выбрать\nкостюм".
    Press(Button(k, "sSpeedButton5"));
}

// Usable as the `close` argument of `Run`. `kDone` confirms the edit; `kCancel` leaves the editor
// without saving.
const auto kDone = [](CostumeEditor& k) { Press(Button(k, "NextBut")); };
const auto kCancel = [](CostumeEditor& k) { Press(Button(k, "sBitBtn1")); };

// Maps photo coordinates through the view's current zoom and scroll, then rounds to a whole view
// point for mouse events.
QPoint ViewPoint(CostumeEditor& k, double x, double y) { return View(k)->BitmapToView(QPointF(x, y)).toPoint(); }

}  // namespace

TEST(CostumeEditor, CataloguesThumbnailsAndButtonsAtOpening) {
    Editor e;
    e.Run(
        [&](CostumeEditor& k) {
            EXPECT_EQ(k.windowTitle(), QString::fromUtf8("Редактор фотографий"));
            EXPECT_TRUE(k.isMaximized());
            EXPECT_FALSE(k.AdjustmentPageShown());
            // The page shown when the editor opens; "Далее..." later switches to "sTabSheet4".
            EXPECT_EQ(Find<QTabWidget>(k, "Tabas")->currentWidget()->objectName(), "sTabSheet3");
            // The shipped catalogues by name, the fourth selected, its costumes as thumbnails.
            auto* catalogueBox = Find<QComboBox>(k, "TypeKost");
            ASSERT_EQ(k.Catalogues().size(), 4);
            ASSERT_EQ(catalogueBox->count(), 4);
            EXPECT_EQ(catalogueBox->currentIndex(), 3);
            EXPECT_EQ(k.CurrentCatalogue(), QString::fromUtf8("Форменная одежда"));
            // Counts the pictures on disk in the catalogue's folder, independently of the editor,
            // so the thumbnail count is checked against the files.
            const auto shipped = [&](const char* catalogue) {
                return static_cast<int>(ListCostumePicturesIn(e.dir.Str() + "/Docs/Styles/" + catalogue).size());
            };
            QListWidget* thumbnails = Thumbnails(k);
            EXPECT_EQ(thumbnails->count(), shipped("Форменная одежда"));
            EXPECT_EQ(static_cast<int>(k.CostumePictures().size()), shipped("Форменная одежда"));
            EXPECT_EQ(thumbnails->iconSize().width(), kCostumeThumbnailWidth);
            // Changing the combo box alone reloads the thumbnails for the new catalogue.
            catalogueBox->setCurrentIndex(2);
            EXPECT_EQ(k.CurrentCatalogue(), QString::fromUtf8("Мужские костюмы"));
            EXPECT_EQ(thumbnails->count(), shipped("Мужские костюмы"));
            EXPECT_EQ(Button(k, "sSpeedButton5")->text(), QString::fromUtf8("Выбрать\nкостюм"));
            EXPECT_FALSE(k.CanGoToAdjustment());
            EXPECT_FALSE(Button(k, "Nextas")->isEnabled());
            // Choosing with no thumbnail selected does nothing.
            k.SelectCostume(-1);
            EXPECT_EQ(k.SelectedCostume(), -1);
            Press(Button(k, "sSpeedButton5"));
            EXPECT_FALSE(k.Fitting()->HasCostume());
            EXPECT_FALSE(k.CanGoToAdjustment());
            // A double click chooses; "Далее..." hides the frame and shows "Подстройка".
            QListWidgetItem* item = thumbnails->item(1);
            const QRect r = thumbnails->visualItemRect(item);
            // The single click selects row 1 and the double click chooses it. The release ends the
            // press sequence.
            QTest::mouseClick(thumbnails->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(thumbnails->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseRelease(thumbnails->viewport(), Qt::LeftButton, {}, r.center());
            ASSERT_TRUE(k.Fitting()->HasCostume());
            EXPECT_EQ(k.SelectedCostume(), 1);
            EXPECT_TRUE(k.Fitting()->FrameShown());
            EXPECT_TRUE(k.CanGoToAdjustment());
            EXPECT_TRUE(Button(k, "Nextas")->isEnabled());
            // The first placement depends only on the photo's size and the costume picture's size.
            EXPECT_EQ(k.Fitting()->Layer(),
                      PlaceCostume(e.shown.Width(), e.shown.Height(), k.Fitting()->LayerPicture().Width(),
                                   k.Fitting()->LayerPicture().Height()));
            Press(Button(k, "Nextas"));
            EXPECT_FALSE(k.Fitting()->FrameShown());
            EXPECT_TRUE(k.AdjustmentPageShown());
            EXPECT_EQ(Find<QTabWidget>(k, "Tabas")->currentWidget()->objectName(), "sTabSheet4");
        },
        kCancel);
    // The chosen catalogue and thumbnail stay for the next opening; the costume does not.
    e.Run(
        [&](CostumeEditor& k) {
            // A fresh `Run` on the same editor object, which keeps the catalogue and selection but
            // drops the fitting.
            EXPECT_FALSE(k.AdjustmentPageShown());
            EXPECT_EQ(k.CurrentCatalogue(), QString::fromUtf8("Мужские костюмы"));
            EXPECT_EQ(Thumbnails(k)->currentRow(), 1);
            EXPECT_EQ(k.SelectedCostume(), 1);
            EXPECT_FALSE(k.Fitting()->HasCostume());
            EXPECT_FALSE(k.CanGoToAdjustment());
        },
        kCancel);
}

TEST(CostumeEditor, ClosingWithoutSavingLeavesEverything) {
    // However the editor is left without "Готово!", the photo stays as it was.
    const std::function<void(CostumeEditor&)> closes[] = {
        kCancel,
        [](CostumeEditor& k) { QTest::keyClick(&k, Qt::Key_Escape); },
        [](CostumeEditor& k) { k.close(); },
    };
    // Each way of closing gets a fresh `Editor`, so nothing from an earlier close carries over.
    for (const auto& close : closes) {
        Editor e;
        const bool replaced = e.Run(
            [&](CostumeEditor& k) {
                Choose(k, "Мужские костюмы", e.Costume("Мужские костюмы", "Костюм синий"));
                k.SetHue(90);
                // The hue change makes the composite differ, so there is an edit for the close to
                // discard.
                EXPECT_NE(k.Composite(), e.shown);
            },
            close);
        EXPECT_FALSE(replaced);
        EXPECT_EQ(e.session.Shown(), e.shown);
        EXPECT_EQ(e.session.WorkBitmap(), e.work);
        // Closing in any of the three ways discards the fitting, leaving no pointer to it.
        EXPECT_EQ(e.editor->Fitting(), nullptr);
    }
}

TEST(CostumeEditor, DoneGivesThePhotoSizedResultWithTheCornerLaidAgain) {
    struct Case {
        const char* format;
        bool chooseCostume;
    } cases[] = {
        {"Паспорт РФ", true},                  // colour, no corner
        {"Пенсионное удостоверение", true},    // black and white, with a corner
        {"Пенсионное удостоверение", false},   // confirmed without a costume: the corner again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        Editor e(c.format);
        const std::string costume = e.Costume("Мужские костюмы", "Костюм серый");
        // Filled inside the lambda and read after `Run` returns to rebuild the expected result.
        LayerRect layer;
        const bool replaced = e.Run(
            [&](CostumeEditor& k) {
                // With no costume, "Готово!" is still pressed, and the result is the photo with
                // only the corner.
                if (!c.chooseCostume) return;
                Choose(k, "Мужские костюмы", costume);
                layer = k.Fitting()->Layer();
                // The target layer: the body moves down by 7, and the right edge moves in by 20
                // while x stays.
                layer.y += 7;
                layer.width -= 20;
                // Moved and resized with the mouse: the body down by 7, the right grip left by 20.
                Press(Button(k, "sSpeedButton2"));  // 100 %
                const LayerRect l = k.Fitting()->Layer();
                QTest::mousePress(View(k), Qt::LeftButton, {}, ViewPoint(k, l.x + l.width / 2, l.y + l.height / 2));
                QTest::mouseMove(View(k), ViewPoint(k, l.x + l.width / 2, l.y + l.height / 2 + 7));
                QTest::mouseRelease(View(k), Qt::LeftButton, {}, ViewPoint(k, l.x + l.width / 2, l.y + l.height / 2 + 7));
                // The right grip sits at the middle of the right edge. Its y includes the 7
                // already moved.
                QTest::mousePress(View(k), Qt::LeftButton, {}, ViewPoint(k, l.x + l.width, l.y + 7 + l.height / 2));
                QTest::mouseMove(View(k), ViewPoint(k, l.x + l.width - 20, l.y + 7 + l.height / 2));
                QTest::mouseRelease(View(k), Qt::LeftButton, {}, ViewPoint(k, l.x + l.width - 20, l.y + 7 + l.height / 2));
                EXPECT_EQ(k.Fitting()->Layer(), layer);
            },
            kDone);
        ASSERT_TRUE(replaced);
        // The photo's size, the costume where it was put, the corner over it.
        CostumeFitting expected(e.shown, e.session.Format().color);
        if (c.chooseCostume) {
            expected.ChooseCostumeFile(costume);
            expected.SetLayer(layer);
        }
        TBitmap32 result = expected.Flatten();
        // A negative index means the format has no corner. Masks are numbered from 1, so index 0
        // reads `CornerMask(1)`.
        const int corner = CornerTypeIndex(e.session.Format().corner);
        if (corner >= 0) ApplyCorner(ReadImage(e.session.Folder().CornerMask(corner + 1)), result);
        EXPECT_EQ(e.session.WorkBitmap().Width(), e.shown.Width());
        EXPECT_EQ(e.session.WorkBitmap().Height(), e.shown.Height());
        EXPECT_EQ(e.session.WorkBitmap(), result);
        EXPECT_EQ(e.session.Shown(), result);
        if (c.chooseCostume) EXPECT_NE(result, e.shown);
    }
}

TEST(CostumeEditor, HueControlsOnlyForColourFormatsAndTheHueNeverAccumulates) {
    // A colour format and a black-and-white one, as the cases in the done test mark them.
    for (const char* format : {"Паспорт РФ", "Пенсионное удостоверение"}) {
        SCOPED_TRACE(format);
        Editor e(format);
        const bool colour = e.session.Format().color;
        const std::string costume = e.Costume("Женская одежда", "Жакет бордовый");
        e.Run(
            [&](CostumeEditor& k) {
                Choose(k, "Женская одежда", costume);
                k.GoToAdjustment();
                EXPECT_EQ(k.HueControlsShown(), colour);
                for (const char* name : {"Label3", "Label4", "Tintas"})
                    EXPECT_EQ(Find<QWidget>(k, name)->isVisible(), colour) << name;
                EXPECT_TRUE(Find<QWidget>(k, "Label2")->isVisible());
                const TBitmap32 loaded = k.Fitting()->LayerPicture();
                // For black-and-white formats the costume is loaded grey: every pixel has equal
                // red, green and blue.
                if (!colour) {
                    for (size_t i = 0; i < loaded.PixelCount(); ++i) {
                        const TColor32 p = loaded.Bits()[i];
                        ASSERT_TRUE(RedOf(p) == GreenOf(p) && GreenOf(p) == BlueOf(p));
                    }
                    return;
                }
                // Moves of the slider each start again from the costume as chosen.
                CostumeFitting once(e.shown, true);
                once.ChooseCostumeFile(costume);
                once.SetTint(1);
                // Hue 120, then slider 45, then 1. The result must equal one tint of 1 from the
                // original, so earlier hues never compound.
                k.SetHue(120);
                Find<QSlider>(k, "Tintas")->setValue(45);  // as the operator moves it
                k.SetHue(1);
                EXPECT_EQ(k.Fitting()->LayerPicture(), once.LayerPicture());
                TBitmap32 composite;
                // The editor's composite must be the fitting's own flattening.
                k.Fitting()->FlattenInto(composite);
                EXPECT_EQ(k.Composite(), composite);
            },
            kCancel);
    }
}

TEST(CostumeEditor, ASecondCostumeReplacesTheFirstAndTintKeepsItsPosition) {
    Editor e;
    e.Run(
        [&](CostumeEditor& k) {
            Choose(k, "Мужские костюмы", e.Costume("Мужские костюмы", "Костюм чёрный"));
            // The hue set before the second choice stays as a value but is not applied to the new
            // picture.
            k.SetHue(60);
            Choose(k, "Детская одежда", e.Costume("Детская одежда", "Свитер синий"));
            CostumeFitting second(e.shown, true);
            second.ChooseCostumeFile(e.Costume("Детская одежда", "Свитер синий"));
            EXPECT_EQ(k.Fitting()->LayerPicture(), second.LayerPicture());  // shown without a hue change
            EXPECT_EQ(k.Composite(), second.Flatten());
            EXPECT_EQ(k.Hue(), 60);
        },
        kCancel);
}

TEST(CostumeEditor, ACostumeWithoutItsMaskIsRefusedWithAMessage) {
    Editor e;
    const std::string first = e.Costume("Мужские костюмы", "Костюм серый");
    const std::string broken = e.Costume("Мужские костюмы", "Костюм синий");
    // Deletes only the mask, so the costume picture is still listed and can be chosen.
    fs::remove(broken + ".jpeg");
    QString message;
    e.Run(
        [&](CostumeEditor& k) {
            Choose(k, "Мужские костюмы", first);
            const LayerRect placed = k.Fitting()->Layer();
            const TBitmap32 picture = k.Fitting()->LayerPicture();
            // Set up before the choice because the refusal message is modal and would otherwise
            // block.
            AnswerNextMessageBox(QMessageBox::Ok, &message);
            Choose(k, "Мужские костюмы", broken);
            // The costume shown before stays.
            EXPECT_EQ(k.Fitting()->Layer(), placed);
            EXPECT_EQ(k.Fitting()->LayerPicture(), picture);
        },
        kCancel);
    EXPECT_TRUE(message.contains(QString::fromUtf8("Костюм синий"))) << message.toStdString();
}

TEST(CostumeEditor, DraggingGripsAndBodyAtAnyZoomAndEscapeDuringADrag) {
    Editor e;
    e.Run(
        [&](CostumeEditor& k) {
            Choose(k, "Мужские костюмы", e.Costume("Мужские костюмы", "Костюм синий"));
            // Zoom: in, out and 100 %, "Уместить" fits the photo into the view.
            struct Tool {
                const char* button;
                const char* hint;
            };
            for (const Tool& t : {Tool{"sSpeedButton8", "Увеличить"}, Tool{"sSpeedButton1", "Уменьшить"},
                                  Tool{"sSpeedButton2", "Масштаб 100%"}, Tool{"sSpeedButton3", "Уместить"}})
                EXPECT_EQ(Button(k, t.button)->toolTip(), QString::fromUtf8(t.hint));
            // The zoom steps by a factor of 1.2: 100 % gives 1.0, one in gives 1.2, and two out
            // give 1/1.2.
            Press(Button(k, "sSpeedButton2"));
            EXPECT_DOUBLE_EQ(k.Zoom(), 1.0);
            Press(Button(k, "sSpeedButton8"));
            EXPECT_DOUBLE_EQ(k.Zoom(), 1.2);
            Press(Button(k, "sSpeedButton1"));
            Press(Button(k, "sSpeedButton1"));
            EXPECT_DOUBLE_EQ(k.Zoom(), 1.0 / 1.2);
            Press(Button(k, "sSpeedButton3"));
            const QSize area = View(k)->size();
            // "Уместить" must make the whole photo fit the view area.
            EXPECT_LE(e.shown.Width() * k.Zoom(), area.width());
            EXPECT_LE(e.shown.Height() * k.Zoom(), area.height());
            // All of it, with the room around the photo: nothing to scroll.
            for (QScrollBar* bar : k.findChildren<QScrollBar*>())
                if (bar->parentWidget()->objectName() == "ViewArea") EXPECT_FALSE(bar->isVisible());
            // However often it is pressed, zooming in never makes a picture of absurd size,
            // nor goes beyond the editors' limit; out, it stops at the other limit.
            for (int i = 0; i < 40; ++i) Press(Button(k, "sSpeedButton8"));
            EXPECT_LE(e.shown.Width() * k.Zoom() * e.shown.Height() * k.Zoom(), CostumeEditor::kMaxShownPixels * 1.001);
            EXPECT_LE(k.Zoom(), kMaxEditorZoom);
            EXPECT_GT(k.Zoom(), 4.0);
            // Sixty steps out are enough to reach the lower limit exactly.
            for (int i = 0; i < 60; ++i) k.ZoomOut();
            EXPECT_EQ(k.Zoom(), kMinEditorZoom);
            k.SetZoom(2.0);  // an exact zoom: view pixels are half photo pixels
            const LayerRect start = k.Fitting()->Layer();
            // The top-left grip up and left by 10 photo pixels: the opposite sides stay.
            QTest::mousePress(View(k), Qt::LeftButton, {}, ViewPoint(k, start.x, start.y));
            QTest::mouseMove(View(k), ViewPoint(k, start.x - 10, start.y - 10));
            QTest::mouseRelease(View(k), Qt::LeftButton, {}, ViewPoint(k, start.x - 10, start.y - 10));
            LayerRect grown = start;
            // Dragging the top-left grip changes x and y, and grows width and height by the same
            // amount. For example, x 100 and width 300 become 90 and 310, so the right edge stays
            // at 400.
            grown.x -= 10, grown.y -= 10, grown.width += 10, grown.height += 10;
            EXPECT_EQ(k.Fitting()->Layer(), grown);
            // Escape during a drag puts the layer back and keeps the editor open.
            const QPoint middle = ViewPoint(k, grown.x + grown.width / 2, grown.y + grown.height / 2);
            QTest::mousePress(View(k), Qt::LeftButton, {}, middle);
            // At zoom 2 these 40 view pixels are 20 photo pixels, enough to change the layer.
            QTest::mouseMove(View(k), middle + QPoint(40, 40));
            EXPECT_NE(k.Fitting()->Layer(), grown);
            QTest::keyClick(&k, Qt::Key_Escape);
            EXPECT_EQ(k.Fitting()->Layer(), grown);
            EXPECT_TRUE(k.isVisible());
            // The release after Escape must not reapply the drag; the check at the end still sees
            // `grown`.
            QTest::mouseRelease(View(k), Qt::LeftButton, {}, middle + QPoint(40, 40));
            // A press beside the layer moves nothing.
            QTest::mousePress(View(k), Qt::LeftButton, {}, ViewPoint(k, grown.x - 30, grown.y - 30));
            QTest::mouseMove(View(k), ViewPoint(k, grown.x, grown.y));
            QTest::mouseRelease(View(k), Qt::LeftButton, {}, ViewPoint(k, grown.x, grown.y));
            EXPECT_EQ(k.Fitting()->Layer(), grown);
        },
        kCancel);
}

TEST(CostumeEditor, TheProcessingButtonOpensTheEditorFromTheMainWindow) {
    TempProgramFolder dir;
    auto form = StartMainWindow(dir);
    CropThroughSession(form->Session(), dir);
    const TBitmap32 before = form->Session().Shown();
    QWidget* seen = nullptr;
    AnswerNextModal([&seen](QWidget* modal) {
        seen = modal;
        // Only the editor is cancelled. Any other window is recorded in `seen` and fails the name
        // check below.
        if (auto* k = qobject_cast<CostumeEditor*>(modal)) Press(Button(*k, "sBitBtn1"));
    });
    // The costume editor is reached through this processing-page button after a crop.
    QPushButton* button = form->Processing()->Page()->findChild<QPushButton*>("sSpeedButton20");
    ASSERT_TRUE(button->isEnabled());
    EXPECT_EQ(button->text(), QString::fromUtf8(" Замена одежды"));
    button->click();
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->objectName(), "Kostums");
    // The editor was cancelled, so the main window's photo is unchanged.
    EXPECT_EQ(form->Session().Shown(), before);
}
