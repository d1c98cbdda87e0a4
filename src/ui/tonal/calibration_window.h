#pragma once
// CalibrationWindow "Калибровка монитора": the operator prints the test photo, then moves six
// sliders until the test photo on screen looks like the paper. The window's check box and
// sliders are the session's monitor calibration: every change goes into
// PhotoSession::SetCalibration at once, and every photo read from a file afterwards (and
// the print compensation of the sheet) uses it. Opening the window takes the session's
// calibration into the controls.
#include <QDialog>
#include <array>
#include <string>

#include "core/imaging/bitmap32.h"
#include "core/tonal/calibration.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;

namespace lixora {

class LayeredView;
class PhotoSession;
class Gauge;

class CalibrationWindow : public QDialog {
    Q_OBJECT
public:
    // The calibration of `session`; the test photo is the program folder's
    // Docs/Styles/Testa.jpg, printed on `printer` (the print page's printer).
    CalibrationWindow(PhotoSession& session, QPrinter* printer, QWidget* parent = nullptr);

    LayeredView* TestPhoto = nullptr;  // the test photo, fitted on white
    QLabel* MissingPhoto = nullptr;    // says so when Testa.jpg cannot be read
    QCheckBox* IsCalibr = nullptr;     // "Использовать калибровку монитора"
    Gauge* MyBrig = nullptr;
    Gauge* MyCont = nullptr;
    Gauge* MyGam = nullptr;          // 1..100: gamma = position / 50
    Gauge* MyRed = nullptr;
    Gauge* MyGreen = nullptr;
    Gauge* MyBlue = nullptr;
    // sEdit1..sEdit6: position − 50 of brightness, contrast, gamma, red, green, blue.
    std::array<QLineEdit*, 6> sEdit{};
    QPushButton* sButton1 = nullptr;  // "Печать тестовой фотографии"
    QPushButton* sButton2 = nullptr;  // "Сброс настроек"
    QPushButton* sButton3 = nullptr;  // "Применить"

    // The switch and the six positions as the controls show them.
    Calibration Current() const;
    // The test photo as read, untouched (empty when Testa.jpg is missing or unreadable).
    const TBitmap32& UntouchedPhoto() const { return untouched_; }

    // Handlers, as the controls call them.
    void FormActivate();    // the window is shown: controls from the session, preview
    void MyBrigMouseMove(); // a slider moved: the six fields
    void MyBrigMouseUp();   // a slider released: the test photo corrected by all six values
    void IsCalibrClick();   // the switch: the test photo corrected while it is on
    void sButton1Click();   // print the test photo, then switch calibration on
    void sButton2Click();   // all sliders neutral, the untouched test photo
    void sButton3Click();   // close

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildWindow();
    void ShowCalibration(const Calibration& calibration);  // into the controls, no handler
    void RefreshFields();
    // The untouched test photo into the view, corrected when `calibrate`.
    void ShowTestPhoto(bool calibrate);
    void FitTestPhoto();
    // The controls become the session's calibration.
    void Publish();

    PhotoSession& session_;
    QPrinter* printer_;
    TBitmap32 untouched_;
};

}  // namespace lixora
