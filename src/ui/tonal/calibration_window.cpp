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

QLabel* Heading(const char* text, QWidget* parent) {
    auto* label = new QLabel(Q(text), parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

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
    BuildWindow();
    // The test photo is read once; the window works without it.
    const std::string path = session_.Folder().CalibrationTestPhoto();
    try {
        untouched_ = ReadImage(path);
    } catch (const Error& e) {
        untouched_ = TBitmap32();
        MissingPhoto->setText(Q(std::string("Нет тестовой фотографии. ") + e.what()));
    } catch (const std::bad_alloc&) {
        untouched_ = TBitmap32();
        MissingPhoto->setText(Q("Нет тестовой фотографии: недостаточно памяти. " + path));
    }
    MissingPhoto->setVisible(untouched_.Empty());
    sButton1->setEnabled(!untouched_.Empty());
    ShowTestPhoto(false);
}

void CalibrationWindow::BuildWindow() {
    auto* row = new QHBoxLayout(this);
    row->setSizeConstraint(QLayout::SetFixedSize);  // a fixed dialog border

    auto* left = new QVBoxLayout();
    TestPhoto = new LayeredView(this);
    TestPhoto->setObjectName("TestPhoto");
    TestPhoto->setFixedSize(kViewWidth, kViewHeight);
    TestPhoto->SetBackground(0xFFFFFFFFu);
    TestPhoto->SetResampler(Resampler::Draft);
    left->addWidget(TestPhoto);
    MissingPhoto = new QLabel(this);
    MissingPhoto->setObjectName("MissingPhoto");
    MissingPhoto->setWordWrap(true);
    MissingPhoto->setMaximumWidth(kViewWidth);
    MissingPhoto->hide();
    left->addWidget(MissingPhoto);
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
    IsCalibr = new QCheckBox(Q("Использовать калибровку монитора"), this);
    IsCalibr->setObjectName("IsCalibr");
    connect(IsCalibr, &QCheckBox::clicked, this, &CalibrationWindow::IsCalibrClick);
    right->addWidget(IsCalibr);
    right->addSpacing(8);

    auto slider = [&](const char* name) {
        auto* gauge = new Gauge(this);
        gauge->setObjectName(name);
        gauge->SetProgress(Calibration::kNeutral);
        gauge->setMinimumWidth(220);
        connect(gauge, &Gauge::moved, this, &CalibrationWindow::MyBrigMouseMove);
        connect(gauge, &Gauge::released, this, &CalibrationWindow::MyBrigMouseUp);
        return gauge;
    };
    MyBrig = slider("MyBrig");
    MyCont = slider("MyCont");
    MyGam = slider("MyGam");
    MyGam->SetMinimum(Calibration::kGammaMin);
    MyRed = slider("MyRed");
    MyGreen = slider("MyGreen");
    MyBlue = slider("MyBlue");
    for (size_t i = 0; i < sEdit.size(); ++i) {
        sEdit[i] = new QLineEdit(Q("0"), this);
        sEdit[i]->setObjectName(QString("sEdit%1").arg(i + 1));
        sEdit[i]->setReadOnly(true);
        sEdit[i]->setFixedWidth(44);
        sEdit[i]->setAlignment(Qt::AlignRight);
    }

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(6);
    int line = 0;
    grid->addWidget(Heading("Основные настройки", this), line++, 0, 1, 4);
    const std::pair<const char*, Gauge*> tone[] = {{"Яркость", MyBrig}, {"Контраст", MyCont}, {"Гамма", MyGam}};
    for (size_t i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(Q(tone[i].first), this), line++, 0, 1, 4);
        grid->addWidget(tone[i].second, line, 0, 1, 3);
        grid->addWidget(sEdit[i], line++, 3);
    }
    grid->setRowMinimumHeight(line++, 6);
    grid->addWidget(Heading("Коррекция цветов", this), line++, 0, 1, 4);
    const std::tuple<const char*, Gauge*, const char*> colours[] = {
        {"aqua", MyRed, "red"}, {"fuchsia", MyGreen, "lime"}, {"yellow", MyBlue, "blue"}};
    for (size_t i = 0; i < 3; ++i) {
        const auto& [leftColour, gauge, rightColour] = colours[i];
        grid->addWidget(Swatch(leftColour, this), line, 0);
        grid->addWidget(gauge, line, 1);
        grid->addWidget(Swatch(rightColour, this), line, 2);
        grid->addWidget(sEdit[3 + i], line++, 3);
    }
    grid->setColumnStretch(1, 1);
    right->addLayout(grid);
    right->addStretch(1);

    sButton1 = new QPushButton(Q("Печать тестовой фотографии"), this);
    sButton1->setObjectName("sButton1");
    sButton1->setMinimumHeight(34);
    sButton2 = new QPushButton(Q("Сброс настроек"), this);
    sButton2->setObjectName("sButton2");
    sButton3 = new QPushButton(Q("Применить"), this);
    sButton3->setObjectName("sButton3");
    for (QPushButton* b : {sButton1, sButton2, sButton3}) b->setAutoDefault(false);
    connect(sButton1, &QPushButton::clicked, this, &CalibrationWindow::sButton1Click);
    connect(sButton2, &QPushButton::clicked, this, &CalibrationWindow::sButton2Click);
    connect(sButton3, &QPushButton::clicked, this, &CalibrationWindow::sButton3Click);
    right->addWidget(sButton1);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(sButton2);
    buttons->addStretch(1);
    buttons->addWidget(sButton3);
    right->addLayout(buttons);
    row->addLayout(right);
}

Calibration CalibrationWindow::Current() const {
    Calibration c;
    c.on = IsCalibr->isChecked();
    c.brightness = MyBrig->Progress();
    c.contrast = MyCont->Progress();
    c.gamma = MyGam->Progress();
    c.red = MyRed->Progress();
    c.green = MyGreen->Progress();
    c.blue = MyBlue->Progress();
    return c;
}

void CalibrationWindow::ShowCalibration(const Calibration& c) {
    IsCalibr->setChecked(c.on);
    MyBrig->SetProgress(c.brightness);
    MyCont->SetProgress(c.contrast);
    MyGam->SetProgress(c.gamma);
    MyRed->SetProgress(c.red);
    MyGreen->SetProgress(c.green);
    MyBlue->SetProgress(c.blue);
}

void CalibrationWindow::RefreshFields() {
    const Gauge* gauges[6] = {MyBrig, MyCont, MyGam, MyRed, MyGreen, MyBlue};
    for (size_t i = 0; i < sEdit.size(); ++i)
        sEdit[i]->setText(QString::number(gauges[i]->Progress() - Calibration::kNeutral));
}

void CalibrationWindow::Publish() { session_.SetCalibration(Current()); }

void CalibrationWindow::ShowTestPhoto(bool calibrate) {
    TBitmap32 shown = untouched_;
    if (calibrate && !shown.Empty()) ApplyCalibration(shown, Current());
    TestPhoto->SetBitmap(shown);
    FitTestPhoto();
}

void CalibrationWindow::FitTestPhoto() {
    // Fitted into the view and centred on white; a small photo keeps its own size.
    const TBitmap32& photo = TestPhoto->Bitmap();
    if (photo.Empty()) return;
    const double scale = std::min({1.0, double(kViewWidth) / photo.Width(), double(kViewHeight) / photo.Height()});
    TestPhoto->SetScale(scale);
    TestPhoto->SetOffset({std::floor((kViewWidth - photo.Width() * scale) / 2),
                          std::floor((kViewHeight - photo.Height() * scale) / 2)});
}

void CalibrationWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void CalibrationWindow::FormActivate() {
    sButton1->setFocus();
    ShowCalibration(session_.MonitorCalibration());
    RefreshFields();
    ShowTestPhoto(IsCalibr->isChecked());
}

void CalibrationWindow::MyBrigMouseMove() {
    RefreshFields();
    Publish();
}

void CalibrationWindow::MyBrigMouseUp() {
    // The correction is shown whether or not calibration is switched on.
    ShowTestPhoto(true);
    Publish();
}

void CalibrationWindow::IsCalibrClick() {
    ShowTestPhoto(IsCalibr->isChecked());
    Publish();
}

void CalibrationWindow::sButton1Click() {
    if (!printer_ || untouched_.Empty()) return;
    QPrintDialog dialog(printer_, this);
    dialog.setObjectName("Printos");
    dialog.setWindowTitle(Q("Печать"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (dialog.exec() != QDialog::Accepted) return;  // cancelled: nothing printed, nothing switched
    try {
        PrintAt300Dpi(TestPhoto->Bitmap(), *printer_);
    } catch (const Error& e) {
        QMessageBox::warning(this, Q("Ликсора"), Q(e.what()));
        return;
    }
    // The first print switches calibration on.
    IsCalibr->setChecked(true);
    IsCalibrClick();
}

void CalibrationWindow::sButton2Click() {
    for (Gauge* gauge : {MyBrig, MyCont, MyGam, MyRed, MyGreen, MyBlue}) gauge->SetProgress(Calibration::kNeutral);
    RefreshFields();
    ShowTestPhoto(false);  // the switch stays as it is
    Publish();
}

void CalibrationWindow::sButton3Click() { reject(); }

}  // namespace lixora
