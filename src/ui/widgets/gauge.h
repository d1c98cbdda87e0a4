#pragma once
// Gauge: the program's slider. A bar from 0 to 100 (or another range) without text;
// pressing sets the position from the pointer, so does moving with the left button held
// (each new position is told), and releasing tells the owner once: the moment a change
// counts. Setting the position from code signals nothing.
#include <QString>
#include <QWidget>
#include <functional>

namespace lixora {

class Gauge : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinimum = 0, kMaximum = 100;

    explicit Gauge(QWidget* parent = nullptr);

    int Progress() const { return progress_; }
    // Limited to the range; repaints, no signal.
    void SetProgress(int progress);
    // The lowest position (0 unless set; the calibration's gamma slider starts at 1).
    void SetMinimum(int minimum);

    // Another range than 0..100; the position is kept inside it. The pointer at x still
    // sets round(x / width · maximum), halves to even, then limited to the range.
    void SetRange(int minimum, int maximum);
    int Minimum() const { return min_; }
    int Maximum() const { return max_; }

    // The position for a pointer at `x` on a bar `width` pixels wide: round(x / width · 100),
    // halves to even, limited to 0..100.
    static int PositionAt(int x, int width);

    // While the bar is pressed or dragged, a tip beside the pointer shows `text(position)`
    // (the tone sliders show the setting, position − 50); none unless set.
    void SetPressedTip(std::function<QString(int)> text) { pressedTip_ = std::move(text); }
    // The tip's text now, empty when none is shown.
    QString PressedTipText() const { return tipShown_ && pressedTip_ ? pressedTip_(progress_) : QString(); }

    QSize sizeHint() const override { return {200, 18}; }
    QSize minimumSizeHint() const override { return {40, 14}; }

signals:
    // The pointer set a new position (press or drag).
    void moved(int progress);
    // The buttons were released after a press on the bar.
    void released();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetFromPointer(int x);
    void ShowTip(const QPoint& globalPos);

    std::function<QString(int)> pressedTip_;
    bool tipShown_ = false;

    int progress_ = 50;
    int min_ = kMinimum, max_ = kMaximum;
    bool pressed_ = false;
};

}  // namespace lixora
