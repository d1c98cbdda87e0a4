#pragma once
// CalibrationWindow "Калибровка монитора": the operator prints the test photo, then moves six
// sliders until the test photo on screen looks like the paper. The window's check box and
// sliders are the session's monitor calibration: every change goes into
// PhotoSession::SetCalibration at once, and every photo read from a file afterwards (and
// the print compensation of the sheet) uses it. Opening the window takes the session's
// calibration into the controls.
#include <QDialog>
#include <QPointF>
#include <QString>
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

    // The switch and the six positions as the controls show them.
    Calibration Current() const;
    // The test photo as read, untouched (empty when Testa.jpg is missing or unreadable).
    const TBitmap32& UntouchedPhoto() const { return untouched_; }
    // The test photo as the window shows it now: corrected or not, and its place in the
    // view (scale and top-left corner), and the view as painted.
    const TBitmap32& ShownTestPhoto() const;
    double TestPhotoScale() const;
    QPointF TestPhotoOffset() const;
    TBitmap32 TestPhotoView() const;
    // Why the test photo is missing; empty when it was read.
    QString MissingPhotoMessage() const;
    // The six fields beside the sliders: position − 50 of brightness, contrast, gamma,
    // red, green, blue.
    std::array<QString, 6> FieldTexts() const;

    // "Печать тестовой фотографии": the print dialog, the test photo as shown printed at
    // 300 dpi, and calibration switched on.
    void PrintTestPhoto();
    // "Сброс настроек": all sliders neutral, the untouched test photo; the switch stays.
    void ResetSliders();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildWindow();
    void ShowCalibration(const Calibration& calibration);  // into the controls, no handler
    void RefreshFields();
    // The window is shown: controls from the session, the preview.
    void ShowSessionCalibration();
    void OnSliderMoved();
    // A slider released: the test photo corrected by all six values, whatever the switch.
    void OnSliderReleased();
    void OnSwitchClicked();
    // The untouched test photo into the view, corrected when `calibrate`.
    void ShowTestPhoto(bool calibrate);
    void FitTestPhoto();
    // The controls become the session's calibration.
    void Publish();

    LayeredView* testPhotoView_ = nullptr;  // the test photo, fitted on white
    QLabel* missingPhotoLabel_ = nullptr;   // says so when Testa.jpg cannot be read
    QCheckBox* calibrationSwitch_ = nullptr;  // "Использовать калибровку монитора"
    Gauge* brightnessSlider_ = nullptr;
    Gauge* contrastSlider_ = nullptr;
    Gauge* gammaSlider_ = nullptr;  // 1..100: gamma = position / 50
    Gauge* redSlider_ = nullptr;
    Gauge* greenSlider_ = nullptr;
    Gauge* blueSlider_ = nullptr;
    std::array<QLineEdit*, 6> valueFields_{};  // position − 50, in the order of FieldTexts
    QPushButton* printButton_ = nullptr;  // "Печать тестовой фотографии"
    QPushButton* resetButton_ = nullptr;  // "Сброс настроек"
    QPushButton* applyButton_ = nullptr;  // "Применить"
    PhotoSession& session_;
    QPrinter* printer_;
    TBitmap32 untouched_;
};

}  // namespace lixora
