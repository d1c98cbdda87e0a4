// "Калибровка монитора": the window's sliders and switch are the session's calibration,
// the test photo preview, the test print, the window without its test photo, and through
// the main window the menu command, its message, the next photo read and Confyg.ini.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "core/codecs/image_io.h"
#include "core/imaging/color.h"
#include "core/output/pdf_probe.h"
#include "core/storage/ini_file.h"
#include "core/workflow/photo_session.h"
#include "core/workflow/program_settings.h"
#include "ui/main/main_window.h"
#include "ui/tonal/calibration_window.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/gauge.h"
#include "ui/widgets/layered_view.h"

using namespace lixora;
using namespace lixora::testing;

namespace {

template <typename T>
T* Child(QWidget& window, const char* name) {
    T* child = window.findChild<T*>(QString::fromUtf8(name));
    if (!child) ADD_FAILURE() << "no " << name;
    return child;
}

// Presses a slider at `fraction` of its width and lets go, as the operator does.
void Drag(Gauge* gauge, double fraction) {
    const QPoint at(static_cast<int>(gauge->width() * fraction), gauge->height() / 2);
    QTest::mousePress(gauge, Qt::LeftButton, {}, at);
    QTest::mouseRelease(gauge, Qt::LeftButton, {}, at);
}

// The window on its own, over a session of a fresh program folder, shown.
struct Window {
    TempProgramFolder dir;
    PhotoSession session{ProgramFolder(dir.Str())};
    QPrinter printer{QPrinter::HighResolution};
    std::unique_ptr<CalibrationWindow> window;

    explicit Window(bool withTestPhoto = true) {
        if (!withTestPhoto) std::filesystem::remove(session.Folder().CalibrationTestPhoto());
        window = std::make_unique<CalibrationWindow>(session, &printer);
        window->show();
        QCoreApplication::processEvents();
    }
    std::vector<std::string> Fields() const {
        std::vector<std::string> texts;
        for (const QString& text : window->FieldTexts()) texts.push_back(text.toStdString());
        return texts;
    }
};

TEST(CalibrationWindow, NeutralShowsTheTestPhotoUntouched) {
    Window w;
    CalibrationWindow& c = *w.window;
    ASSERT_FALSE(c.UntouchedPhoto().Empty());
    EXPECT_EQ(c.UntouchedPhoto(), ReadImage(w.session.Folder().CalibrationTestPhoto()));
    EXPECT_TRUE(c.MissingPhotoMessage().isEmpty());
    EXPECT_EQ(w.Fields(), std::vector<std::string>(6, "0"));
    // Switched on with every slider neutral: the identity.
    QTest::mouseClick(Child<QCheckBox>(c, "IsCalibr"), Qt::LeftButton);
    ASSERT_TRUE(c.Current().on);
    EXPECT_TRUE(w.session.MonitorCalibration().on);
    EXPECT_EQ(c.ShownTestPhoto(), c.UntouchedPhoto());
    // Fitted on white: the 414 × 532 photo at its own size, centred.
    EXPECT_EQ(c.TestPhotoScale(), 1.0);
    const TBitmap32 view = c.TestPhotoView();
    EXPECT_EQ(view.Pixel(2, 2), 0xFFFFFFFFu);
    const TBitmap32& photo = c.UntouchedPhoto();
    const int left = (view.Width() - photo.Width()) / 2, top = (view.Height() - photo.Height()) / 2;
    EXPECT_EQ(c.TestPhotoOffset(), QPointF(left, top));
    EXPECT_EQ(view.Pixel(left + 200, top + 300), photo.Pixel(200, 300));
}

TEST(CalibrationWindow, ATestPhotoOfOtherProportionsKeepsThem) {
    TempProgramFolder dir;
    PhotoSession session{ProgramFolder(dir.Str())};
    TBitmap32 square(512, 512, Color32(30, 60, 90));
    WriteImage(square, session.Folder().CalibrationTestPhoto());
    QPrinter printer;
    CalibrationWindow c(session, &printer);
    c.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(c.UntouchedPhoto().Width(), 512);
    // The painted picture: as wide as high, inside the view, on white.
    const TBitmap32 view = c.TestPhotoView();
    int left = view.Width(), right = -1, top = view.Height(), bottom = -1;
    for (int y = 0; y < view.Height(); ++y)
        for (int x = 0; x < view.Width(); ++x)
            if (view.Pixel(x, y) != 0xFFFFFFFFu) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0);
    EXPECT_EQ(right - left, bottom - top);
    EXPECT_GT(right - left, 300);
}

TEST(CalibrationWindow, SlidersAreTheSessionsCalibrationAndTheReleaseShowsTheCorrection) {
    Window w;
    CalibrationWindow& c = *w.window;
    Drag(Child<Gauge>(c, "MyGam"), 1.0);  // gamma 2
    EXPECT_EQ(Child<Gauge>(c, "MyGam")->Progress(), 100);
    EXPECT_EQ(c.FieldTexts()[2], "50");
    Drag(Child<Gauge>(c, "MyRed"), 0.3);
    const int red = Child<Gauge>(c, "MyRed")->Progress();
    EXPECT_EQ(c.FieldTexts()[3], QString::number(red - 50));
    // The release shows the correction although calibration is not switched on.
    ASSERT_FALSE(c.Current().on);
    TBitmap32 expected = c.UntouchedPhoto();
    Calibration moved;
    moved.gamma = 100;
    moved.red = red;
    ApplyCalibration(expected, moved);
    EXPECT_EQ(c.ShownTestPhoto(), expected);
    // The session holds the same state, off.
    EXPECT_FALSE(w.session.MonitorCalibration().on);
    EXPECT_EQ(w.session.MonitorCalibration().gamma, 100);
    EXPECT_EQ(w.session.MonitorCalibration().red, red);

    // Gamma 2 maps level 64 to 128 on the test photo's pixels too.
    TBitmap32 grey(1, 1, Color32(64, 64, 64));
    Calibration gamma2;
    gamma2.gamma = 100;
    ApplyCalibration(grey, gamma2);
    EXPECT_EQ(grey.Pixel(0, 0), Color32(128, 128, 128));

    // The gamma slider stops at 1: gamma is never 0.
    Drag(Child<Gauge>(c, "MyGam"), 0.0);
    EXPECT_EQ(Child<Gauge>(c, "MyGam")->Progress(), 1);
    EXPECT_EQ(c.FieldTexts()[2], "-49");
    EXPECT_EQ(w.session.MonitorCalibration().gamma, 1);

    // The switch off again shows the untouched photo; "Сброс настроек" makes the sliders
    // neutral and keeps the switch.
    QTest::mouseClick(Child<QCheckBox>(c, "IsCalibr"), Qt::LeftButton);
    QTest::mouseClick(Child<QCheckBox>(c, "IsCalibr"), Qt::LeftButton);
    EXPECT_FALSE(c.Current().on);
    EXPECT_EQ(c.ShownTestPhoto(), c.UntouchedPhoto());
    QTest::mouseClick(Child<QCheckBox>(c, "IsCalibr"), Qt::LeftButton);
    c.ResetSliders();
    EXPECT_TRUE(c.Current().on);
    EXPECT_EQ(w.Fields(), std::vector<std::string>(6, "0"));
    EXPECT_EQ(c.ShownTestPhoto(), c.UntouchedPhoto());
    const Calibration after = w.session.MonitorCalibration();
    EXPECT_TRUE(after.on);
    EXPECT_EQ(after.gamma, 50);
    EXPECT_EQ(after.red, 50);

    // "Применить" closes; the controls keep what they show.
    Drag(Child<Gauge>(c, "MyBrig"), 0.8);
    const int brig = Child<Gauge>(c, "MyBrig")->Progress();
    QTest::mouseClick(Child<QPushButton>(c, "sButton3"), Qt::LeftButton);
    EXPECT_FALSE(c.isVisible());
    EXPECT_EQ(c.result(), QDialog::Rejected);
    c.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(Child<Gauge>(c, "MyBrig")->Progress(), brig);
    EXPECT_EQ(c.FieldTexts()[0], QString::number(brig - 50));
}

TEST(CalibrationWindow, TestPrintGoesThroughThePrintDialogAndSwitchesCalibrationOn) {
    Window w;
    CalibrationWindow& c = *w.window;
    const std::string pdf = w.dir.Str() + "/test.pdf";
    w.printer.setOutputFormat(QPrinter::PdfFormat);
    w.printer.setOutputFileName(QString::fromStdString(pdf));
    w.printer.setPageSize(QPageSize(QPageSize::A4));

    // Cancelled: nothing printed, not switched on.
    AnswerNext<QPrintDialog>([](QPrintDialog* dialog) { dialog->reject(); });
    QTest::mouseClick(Child<QPushButton>(c, "sButton1"), Qt::LeftButton);
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_FALSE(c.Current().on);
    EXPECT_FALSE(w.session.MonitorCalibration().on);

    Drag(Child<Gauge>(c, "MyBlue"), 0.9);  // the print shows the preview's correction
    bool dialogSeen = false;
    AnswerNext<QPrintDialog>([&](QPrintDialog* dialog) {
        dialogSeen = dialog->objectName() == "Printos";
        dialog->accept();
    });
    QTest::mouseClick(Child<QPushButton>(c, "sButton1"), Qt::LeftButton);
    EXPECT_TRUE(dialogSeen);
    const auto placed = ProbePdf(pdf);
    ASSERT_TRUE(placed.found);
    EXPECT_EQ(placed.pixelWidth, 414);
    EXPECT_NEAR(placed.widthMm, 414 * 25.4 / 300, 0.03);  // at 300 dpi (to a printer dot)
    EXPECT_TRUE(c.Current().on);
    EXPECT_TRUE(w.session.MonitorCalibration().on);
    TBitmap32 expected = c.UntouchedPhoto();
    ApplyCalibration(expected, c.Current());
    EXPECT_EQ(c.ShownTestPhoto(), expected);
}

TEST(CalibrationWindow, WithoutTheTestPhotoTheWindowStillWorks) {
    for (const bool unreadable : {false, true}) {
        SCOPED_TRACE(unreadable ? "unreadable" : "missing");
        TempProgramFolder dir;
        const ProgramFolder folder(dir.Str());
        if (unreadable) {
            std::ofstream(folder.CalibrationTestPhoto(), std::ios::binary | std::ios::trunc) << "not a photo";
        } else {
            std::filesystem::remove(folder.CalibrationTestPhoto());
        }
        PhotoSession session(folder);
        QPrinter printer;
        CalibrationWindow c(session, &printer);
        c.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(c.UntouchedPhoto().Empty());
        EXPECT_FALSE(c.MissingPhotoMessage().isEmpty());
        EXPECT_TRUE(c.MissingPhotoMessage().contains("Testa.jpg")) << c.MissingPhotoMessage().toStdString();
        EXPECT_FALSE(Child<QPushButton>(c, "sButton1")->isEnabled());  // nothing to print
        Drag(Child<Gauge>(c, "MyCont"), 1.0);
        EXPECT_EQ(c.FieldTexts()[1], "50");
        QTest::mouseClick(Child<QCheckBox>(c, "IsCalibr"), Qt::LeftButton);
        EXPECT_TRUE(session.MonitorCalibration().on);
        EXPECT_EQ(session.MonitorCalibration().contrast, 100);
        EXPECT_EQ(c.TestPhotoView().Pixel(10, 10), 0xFFFFFFFFu);  // the empty view, white
        c.ResetSliders();
        EXPECT_EQ(session.MonitorCalibration().contrast, 50);
    }
}

// The menu command, as the operator uses it: the window, the message, the status bar; the
// open photo stays, the next one is calibrated; Confyg.ini at close, and the next start.
TEST(CalibrationWindow, MenuCommandSwitchesOnForTheNextPhotoAndConfygKeepsIt) {
    TempProgramFolder dir;
    const std::string photo = dir.Str() + "/grey.png";
    WriteImage(TBitmap32(300, 400, Color32(64, 64, 64)), photo);
    {
        auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
        auto* item = form->findChild<QAction*>("CalibrationItem");
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isEnabled());
        EXPECT_EQ(StatusPanel(*form, 3)->text(), QString::fromUtf8("Калибровка монитора отключена"));
        ASSERT_TRUE(form->OpenPhotoFile(photo));
        const TBitmap32 before = form->Session().Shown();

        QString message;
        bool windowSeen = false;
        AnswerNext<CalibrationWindow>([&](CalibrationWindow* c) {
            windowSeen = c->windowTitle() == QString::fromUtf8("Калибровка монитора");
            Drag(Child<Gauge>(*c, "MyGam"), 1.0);
            QTest::mouseClick(Child<QCheckBox>(*c, "IsCalibr"), Qt::LeftButton);
            AnswerNext<QMessageBox>([&](QMessageBox* box) {
                message = box->text();
                box->accept();
            });
            QTest::mouseClick(Child<QPushButton>(*c, "sButton3"), Qt::LeftButton);
        });
        item->trigger();
        EXPECT_TRUE(windowSeen);
        EXPECT_EQ(message, QString::fromUtf8("Настройки калибровки вступят в силу после загрузки новой фотографии."));
        EXPECT_EQ(StatusPanel(*form, 3)->text(), QString::fromUtf8("Калибровка монитора включена"));
        EXPECT_EQ(form->Session().Shown(), before);  // the open photo is not recalibrated
        ASSERT_TRUE(form->OpenPhotoFile(photo));
        EXPECT_EQ(form->Session().Shown().Pixel(10, 10), Color32(128, 128, 128));  // gamma 2
        form->close();
    }
    const IniFile ini(ProgramFolder(dir.Str()).ConfigFile());
    EXPECT_EQ(ini.ReadInteger("Calibrate", "Mode", -1), 1);
    EXPECT_EQ(ini.ReadInteger("Calibrate", "Sat", -1), 100);  // the gamma slider's key
    EXPECT_EQ(ini.ReadInteger("Calibrate", "Brig", -1), 50);
    {
        // The next start reads it back.
        auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
        EXPECT_TRUE(form->Session().MonitorCalibration().on);
        EXPECT_EQ(form->Session().MonitorCalibration().gamma, 100);
        EXPECT_EQ(StatusPanel(*form, 3)->text(), QString::fromUtf8("Калибровка монитора включена"));
        // Switched off, sliders moved: the message is not shown, nothing is calibrated.
        int brightness = 0;
        AnswerNext<CalibrationWindow>([&](CalibrationWindow* c) {
            EXPECT_EQ(Child<Gauge>(*c, "MyGam")->Progress(), 100);
            QTest::mouseClick(Child<QCheckBox>(*c, "IsCalibr"), Qt::LeftButton);
            Drag(Child<Gauge>(*c, "MyBrig"), 0.9);
            brightness = c->Current().brightness;
            c->close();  // the title bar's close does what "Применить" does
        });
        form->findChild<QAction*>("CalibrationItem")->trigger();
        EXPECT_EQ(StatusPanel(*form, 3)->text(), QString::fromUtf8("Калибровка монитора отключена"));
        ASSERT_TRUE(form->OpenPhotoFile(photo));
        EXPECT_EQ(form->Session().Shown().Pixel(10, 10), Color32(64, 64, 64));
        EXPECT_GT(brightness, 80);
        form->close();
    }
    // Off: "Mode" 0, and the next start has the sliders where they were left.
    const std::string text = [&] {
        std::ifstream in(ProgramFolder(dir.Str()).ConfigFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    EXPECT_NE(text.find("Mode=0"), std::string::npos) << text;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    const Calibration next = form->Session().MonitorCalibration();
    EXPECT_FALSE(next.on);
    EXPECT_EQ(next.gamma, 100);
    EXPECT_GT(next.brightness, 80);
}

TEST(CalibrationWindow, MovedWhileOffKeepsThePositions) {
    TempProgramFolder dir;
    {
        auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
        AnswerNext<CalibrationWindow>([&](CalibrationWindow* c) {
            Drag(Child<Gauge>(*c, "MyGam"), 0.9);
            Drag(Child<Gauge>(*c, "MyGreen"), 0.2);
            c->close();
        });
        form->findChild<QAction*>("CalibrationItem")->trigger();
        EXPECT_EQ(form->Session().MonitorCalibration().gamma, 90);
        form->close();
    }
    std::ifstream in(ProgramFolder(dir.Str()).ConfigFile(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("Mode=0"), std::string::npos) << text;
    EXPECT_NE(text.find("Sat=90"), std::string::npos) << text;
    auto form = StartMainWindow(dir, QRect(0, 0, 1400, 1000));
    EXPECT_FALSE(form->Session().MonitorCalibration().on);
    EXPECT_EQ(form->Session().MonitorCalibration().gamma, 90);
    EXPECT_EQ(form->Session().MonitorCalibration().green, 20);
}

}  // namespace
