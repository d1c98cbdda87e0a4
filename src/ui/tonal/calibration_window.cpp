/*
 * Builds the monitor-calibration dialog, reads the test photo once into untouched_, and keeps the
 * check box and six sliders in step with the session's calibration. Each time the window is shown,
 * showEvent loads the session's values into the controls. After that, every pointer move refreshes
 * the value fields and publishes the controls back to the session. The preview is rebuilt from
 * untouched_ only on a slider release, a switch click, a reset or a successful print. Setting the
 * controls from code raises no clicked or moved signal, so loading values never publishes them
 * back.
 */
#include "ui/tonal/calibration_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <new>

#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/workflow/photo_session.h"
#include "print/print_at_300dpi.h"
#include "ui/widgets/gauge.h"
#include "ui/widgets/layered_view.h"
#include "ui/widgets/qt_text.h"

namespace lixora {

namespace {

// The test photo's place: Testa.jpg (414 × 532) fits at its own size.
constexpr int kViewWidth = 430, kViewHeight = 550;

// A section title for the grid; it copies the label's own font so only the weight changes.
QLabel* Heading(const char* text, QWidget* parent) {
    auto* label = new QLabel(Q(text), parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// A 14×14 square coloured by a style sheet, placed at either end of a colour slider.
QLabel* Swatch(const char* colour, QWidget* parent) {
    auto* swatch = new QLabel(parent);
    swatch->setFixedSize(14, 14);
    swatch->setStyleSheet(QString("background:%1; border:1px solid #404040;").arg(colour));
    return swatch;
}

}  // namespace

CalibrationWindow::CalibrationWindow(PhotoSession& session, QPrinter* printer, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      session_(session),
      printer_(printer) {
    setObjectName("Calibra");
    setWindowTitle(Q("Калибровка монитора"));
    // BuildWindow must run before the photo is read, because the failure paths write into
    // missingPhotoLabel_ and the lines after them use printButton_.
    BuildWindow();
    // The test photo is read once; the window works without it.
    const std::string path = session_.Folder().CalibrationTestPhoto();
    // Only Error and std::bad_alloc are caught here, and any other exception from ReadImage leaves
    // the constructor; after a caught failure untouched_ is reset to empty and the window runs
    // without a photo.
    try {
        untouched_ = ReadImage(path);
    } catch (const Error& e) {
        untouched_ = TBitmap32();
        missingPhotoLabel_->setText(Q(std::string("Нет тестовой фотографии. ") + e.what()));
    } catch (const std::bad_alloc&) {
        untouched_ = TBitmap32();
        missingPhotoLabel_->setText(Q("Нет тестовой фотографии: недостаточно памяти. " + path));
    }
    // Both follow whether a photo was read: for example, a missing file shows the message and
    // disables printing.
    missingPhotoLabel_->setVisible(untouched_.Empty());
    printButton_->setEnabled(!untouched_.Empty());
    // The uncorrected photo is placed first; showEvent later redraws it according to the session's
    // switch.
    ShowTestPhoto(false);
}

void CalibrationWindow::BuildWindow() {
    // Two columns: the photo view and its message on the left, and the instructions, switch,
    // sliders and buttons on the right.
    auto* row = new QHBoxLayout(this);
    row->setSizeConstraint(QLayout::SetFixedSize);  // a fixed dialog border

    auto* left = new QVBoxLayout();
    testPhotoView_ = new LayeredView(this);
    testPhotoView_->setObjectName("TestPhoto");
    // The fixed size lets FitTestPhoto fit and centre against kViewWidth × kViewHeight rather than
    // the widget's current size.
    testPhotoView_->setFixedSize(kViewWidth, kViewHeight);
    // The background fills whatever the fitted photo leaves uncovered, and FitTestPhoto's offsets
    // centre the photo on it.
    testPhotoView_->SetBackground(0xFFFFFFFFu);
    testPhotoView_->SetResampler(Resampler::Draft);
    left->addWidget(testPhotoView_);
    missingPhotoLabel_ = new QLabel(this);
    missingPhotoLabel_->setObjectName("MissingPhoto");
    missingPhotoLabel_->setWordWrap(true);
    missingPhotoLabel_->setMaximumWidth(kViewWidth);
    missingPhotoLabel_->hide();
    left->addWidget(missingPhotoLabel_);
    left->addStretch(1);
    row->addLayout(left);

    auto* right = new QVBoxLayout();
    auto* label1 = new QLabel(Q("1. Сначала распечатайте тестовую фотографию."), this);
    label1->setObjectName("Label1");
    auto* label2 = new QLabel(Q("2. Затем подберите такие настройки яркости, \nконтраста и цветового баланса, чтобы "
                                "\nтестовые фотографии на мониторе и на \nбумаге выглядели максимально похоже."),
                              this);
    label2->setObjectName("Label2");
    right->addWidget(label1);
    right->addWidget(label2);
    right->addSpacing(8);
    calibrationSwitch_ = new QCheckBox(Q("Использовать калибровку монитора"), this);
    calibrationSwitch_->setObjectName("IsCalibr");
    // The switch is connected to clicked, so only a user click publishes; setChecked in
    // ShowCalibration and PrintTestPhoto emits no clicked, which is why PrintTestPhoto calls
    // OnSwitchClicked itself.
    connect(calibrationSwitch_, &QCheckBox::clicked, this, &CalibrationWindow::OnSwitchClicked);
    right->addWidget(calibrationSwitch_);
    right->addSpacing(8);

    // Each gauge starts neutral; all six share the same two handlers, which re-read every control
    // rather than only the one that moved.
    auto slider = [&](const char* name) {
        auto* gauge = new Gauge(this);
        gauge->setObjectName(name);
        gauge->SetProgress(Calibration::kNeutral);
        gauge->setMinimumWidth(220);
        connect(gauge, &Gauge::moved, this, &CalibrationWindow::OnSliderMoved);
        connect(gauge, &Gauge::released, this, &CalibrationWindow::OnSliderReleased);
        return gauge;
    };
    brightnessSlider_ = slider("MyBrig");
    contrastSlider_ = slider("MyCont");
    gammaSlider_ = slider("MyGam");
    // Gamma cannot go below Calibration::kGammaMin, and SetMinimum raises the current position if
    // it was lower.
    gammaSlider_->SetMinimum(Calibration::kGammaMin);
    redSlider_ = slider("MyRed");
    greenSlider_ = slider("MyGreen");
    blueSlider_ = slider("MyBlue");
    // The fields are read-only echoes filled by RefreshFields, and their index order (brightness,
    // contrast, gamma, red, green, blue) must match the gauges array there.
    for (size_t i = 0; i < valueFields_.size(); ++i) {
        valueFields_[i] = new QLineEdit(Q("0"), this);
        valueFields_[i]->setObjectName(QString("sEdit%1").arg(i + 1));
        valueFields_[i]->setReadOnly(true);
        valueFields_[i]->setFixedWidth(44);
        valueFields_[i]->setAlignment(Qt::AlignRight);
    }

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(6);
    int line = 0;
    // Rows run as follows: 0 is a heading; 1–6 are a name row and a slider row for each of
    // brightness, contrast and gamma; 7 is a 6-pixel gap; 8 is a heading; 9–11 are the colour
    // rows.
    grid->addWidget(Heading("Основные настройки", this), line++, 0, 1, 4);
    const std::pair<const char*, Gauge*> tone[] = {{"Яркость", brightnessSlider_}, {"Контраст", contrastSlider_}, {"Гамма", gammaSlider_}};
    for (size_t i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(Q(tone[i].first), this), line++, 0, 1, 4);
        // Tone sliders span columns 0–2, and their field sits in column 3.
        grid->addWidget(tone[i].second, line, 0, 1, 3);
        grid->addWidget(valueFields_[i], line++, 3);
    }
    grid->setRowMinimumHeight(line++, 6);
    grid->addWidget(Heading("Коррекция цветов", this), line++, 0, 1, 4);
    const std::tuple<const char*, Gauge*, const char*> colours[] = {
        {"aqua", redSlider_, "red"}, {"fuchsia", greenSlider_, "lime"}, {"yellow", blueSlider_, "blue"}};
    // Each colour row puts the slider in column 1 between two swatches (aqua on the left and red
    // on the right for the red slider), with its field valueFields_[3 + i] in column 3.
    for (size_t i = 0; i < 3; ++i) {
        const auto& [leftColour, gauge, rightColour] = colours[i];
        grid->addWidget(Swatch(leftColour, this), line, 0);
        grid->addWidget(gauge, line, 1);
        grid->addWidget(Swatch(rightColour, this), line, 2);
        grid->addWidget(valueFields_[3 + i], line++, 3);
    }
    // Column 1 takes the spare width, so the colour sliders stretch between the fixed-size
    // swatches.
    grid->setColumnStretch(1, 1);
    right->addLayout(grid);
    right->addStretch(1);

    printButton_ = new QPushButton(Q("Печать тестовой фотографии"), this);
    printButton_->setObjectName("sButton1");
    printButton_->setMinimumHeight(34);
    resetButton_ = new QPushButton(Q("Сброс настроек"), this);
    resetButton_->setObjectName("sButton2");
    applyButton_ = new QPushButton(Q("Применить"), this);
    applyButton_->setObjectName("sButton3");
    // With autoDefault off, none of the buttons becomes the default when it gets focus, so
    // pressing Enter does not press whichever button is focused.
    for (QPushButton* b : {printButton_, resetButton_, applyButton_}) b->setAutoDefault(false);
    connect(printButton_, &QPushButton::clicked, this, &CalibrationWindow::PrintTestPhoto);
    connect(resetButton_, &QPushButton::clicked, this, &CalibrationWindow::ResetSliders);
    // Every change is already in the session through Publish, so this button only closes the
    // dialog, through reject.
    connect(applyButton_, &QPushButton::clicked, this, &QDialog::reject);
    right->addWidget(printButton_);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(resetButton_);
    buttons->addStretch(1);
    buttons->addWidget(applyButton_);
    right->addLayout(buttons);
    row->addLayout(right);
}

// Reads the switch and the six positions straight from the widgets; the window keeps no other copy
// of the calibration.
Calibration CalibrationWindow::Current() const {
    Calibration c;
    c.on = calibrationSwitch_->isChecked();
    c.brightness = brightnessSlider_->Progress();
    c.contrast = contrastSlider_->Progress();
    c.gamma = gammaSlider_->Progress();
    c.red = redSlider_->Progress();
    c.green = greenSlider_->Progress();
    c.blue = blueSlider_->Progress();
    return c;
}

// Fills the controls without running any handler: setChecked emits no clicked, and
// Gauge::SetProgress emits nothing and clamps each value into its gauge's range.
void CalibrationWindow::ShowCalibration(const Calibration& c) {
    calibrationSwitch_->setChecked(c.on);
    brightnessSlider_->SetProgress(c.brightness);
    contrastSlider_->SetProgress(c.contrast);
    gammaSlider_->SetProgress(c.gamma);
    redSlider_->SetProgress(c.red);
    greenSlider_->SetProgress(c.green);
    blueSlider_->SetProgress(c.blue);
}

const TBitmap32& CalibrationWindow::ShownTestPhoto() const { return testPhotoView_->Bitmap(); }

double CalibrationWindow::TestPhotoScale() const { return testPhotoView_->Scale(); }

QPointF CalibrationWindow::TestPhotoOffset() const { return testPhotoView_->Offset(); }

TBitmap32 CalibrationWindow::TestPhotoView() const { return testPhotoView_->Compose(); }

// The label's text is returned only while untouched_ is empty, so the message is empty once a
// photo was read.
QString CalibrationWindow::MissingPhotoMessage() const {
    return untouched_.Empty() ? missingPhotoLabel_->text() : QString();
}

std::array<QString, 6> CalibrationWindow::FieldTexts() const {
    std::array<QString, 6> texts;
    for (size_t i = 0; i < texts.size(); ++i) texts[i] = valueFields_[i]->text();
    return texts;
}

// Fields show offsets from neutral: a gauge at kNeutral + 12 shows "12", and one at kNeutral − 5
// shows "-5".
void CalibrationWindow::RefreshFields() {
    const Gauge* gauges[6] = {brightnessSlider_, contrastSlider_, gammaSlider_, redSlider_, greenSlider_, blueSlider_};
    for (size_t i = 0; i < valueFields_.size(); ++i)
        valueFields_[i]->setText(QString::number(gauges[i]->Progress() - Calibration::kNeutral));
}

// The whole set is sent each time, the switch included.
void CalibrationWindow::Publish() { session_.SetCalibration(Current()); }

void CalibrationWindow::ShowTestPhoto(bool calibrate) {
    // Every call starts from untouched_ rather than from the photo now shown, so the no-calibrate
    // path gives the photo as read; an empty photo is set as is, and FitTestPhoto then returns
    // early.
    TBitmap32 shown = untouched_;
    if (calibrate && !shown.Empty()) ApplyCalibration(shown, Current());
    testPhotoView_->SetBitmap(shown);
    FitTestPhoto();
}

void CalibrationWindow::FitTestPhoto() {
    // Fitted into the view and centred on white; a small photo keeps its own size.
    const TBitmap32& photo = testPhotoView_->Bitmap();
    if (photo.Empty()) return;
    // The photo is never enlarged. For 414×532 both ratios, 430/414 and 550/532, exceed 1, so the
    // scale is 1 and the offset is floor(16/2) = 8 and floor(18/2) = 9. An 860×1100 photo gets
    // scale 0.5 and offset (0, 0).
    const double scale = std::min({1.0, double(kViewWidth) / photo.Width(), double(kViewHeight) / photo.Height()});
    testPhotoView_->SetScale(scale);
    testPhotoView_->SetOffset({std::floor((kViewWidth - photo.Width() * scale) / 2),
                               std::floor((kViewHeight - photo.Height() * scale) / 2)});
}

// The controls are reloaded from the session on every show, so values the session received while
// the window was hidden appear here.
void CalibrationWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ShowSessionCalibration();
}

void CalibrationWindow::ShowSessionCalibration() {
    printButton_->setFocus();
    ShowCalibration(session_.MonitorCalibration());
    RefreshFields();
    // Here the preview follows the switch, unlike on a slider release.
    ShowTestPhoto(calibrationSwitch_->isChecked());
}

void CalibrationWindow::OnSliderMoved() {
    // During a drag the fields and the session follow every position, but the preview waits for
    // the release.
    RefreshFields();
    Publish();
}

void CalibrationWindow::OnSliderReleased() {
    // The correction is shown whether or not calibration is switched on.
    ShowTestPhoto(true);
    Publish();
}

void CalibrationWindow::OnSwitchClicked() {
    // By the time clicked arrives, isChecked already holds the new state.
    ShowTestPhoto(calibrationSwitch_->isChecked());
    Publish();
}

void CalibrationWindow::PrintTestPhoto() {
    // Without a printer or a photo this does nothing; with no photo the button is disabled anyway.
    if (!printer_ || untouched_.Empty()) return;
    QPrintDialog dialog(printer_, this);
    dialog.setObjectName("Printos");
    dialog.setWindowTitle(Q("Печать"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (dialog.exec() != QDialog::Accepted) return;  // cancelled: nothing printed, nothing switched
    try {
        // The bitmap printed is the one in the view, so a corrected preview is printed corrected.
        PrintAt300Dpi(testPhotoView_->Bitmap(), *printer_);
    } catch (const Error& e) {
        QMessageBox::warning(this, Q("Ликсора"), Q(e.what()));
        return;
    }
    // The first print switches calibration on.
    calibrationSwitch_->setChecked(true);
    // setChecked emits no clicked, so the handler is called directly to redraw the corrected
    // preview and publish the switch.
    OnSwitchClicked();
}

void CalibrationWindow::ResetSliders() {
    // Every gauge, gamma included, returns to kNeutral, and SetProgress clamps it into that
    // gauge's range.
    for (Gauge* gauge : {brightnessSlider_, contrastSlider_, gammaSlider_, redSlider_, greenSlider_, blueSlider_})
        gauge->SetProgress(Calibration::kNeutral);
    RefreshFields();
    ShowTestPhoto(false);  // the switch stays as it is
    Publish();
}

}  // namespace lixora
