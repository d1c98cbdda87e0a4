/*
 * Implements a slider with no text whose position progress_ is kept inside min_..max_ by every
 * setter and by pointer input. A press, or a drag with the left button held, maps the pointer's x
 * to a position, emits moved only when the position changes, and shows the optional tip. The
 * release that ends a press emits released once. SetProgress, SetRange and SetMinimum repaint
 * without any signal.
 */
#include "ui/widgets/gauge.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QStyleOption>
#include <algorithm>

#include "core/editing/retouch_session.h"
#include "core/tonal/slider_position.h"

namespace lixora {

Gauge::Gauge(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(18);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_StyledBackground);
}

void Gauge::SetProgress(int progress) {
    progress = std::clamp(progress, min_, max_);
    // An unchanged value skips the repaint.
    if (progress == progress_) return;
    progress_ = progress;
    update();
}

void Gauge::SetRange(int minimum, int maximum) {
    min_ = minimum;
    // An inverted range collapses: SetRange(10, 5) gives 10..10.
    max_ = std::max(minimum, maximum);
    progress_ = std::clamp(progress_, min_, max_);
    update();
}

void Gauge::SetMinimum(int minimum) {
    // The new minimum is held within kMinimum..max_.
    SetRange(std::clamp(minimum, kMinimum, max_), max_);
}

int Gauge::PositionAt(int x, int width) {
    return std::clamp(SliderPositionAt(x, width), kMinimum, kMaximum);
}

void Gauge::SetFromPointer(int x) {
    // The default 0..100 range uses PositionAt; any other range goes through GaugePositionAt with
    // min_ and max_.
    const int position = min_ == kMinimum && max_ == kMaximum ? PositionAt(x, width())
                                                               : GaugePositionAt(x, width(), {min_, max_, min_});
    if (position == progress_) return;
    progress_ = position;
    update();
    emit moved(progress_);
}

void Gauge::mousePressEvent(QMouseEvent* event) {
    // Any button sets the position; only the left one drags.
    pressed_ = true;
    SetFromPointer(event->position().toPoint().x());
    ShowTip(event->globalPosition().toPoint());
}

void Gauge::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    SetFromPointer(event->position().toPoint().x());
    ShowTip(event->globalPosition().toPoint());
}

void Gauge::mouseReleaseEvent(QMouseEvent* event) {
    // released fires once, when the last button goes up.
    if (!pressed_ || event->buttons() != Qt::NoButton) return;
    pressed_ = false;
    if (tipShown_) QToolTip::hideText();
    tipShown_ = false;
    emit released();
}

void Gauge::ShowTip(const QPoint& globalPos) {
    if (!pressedTip_) return;
    tipShown_ = true;
    QToolTip::showText(globalPos + QPoint(0, -32), pressedTip_(progress_), this);
}

void Gauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &p, this);
    const QRect bar = rect().adjusted(0, 3, -1, -4);
    const QPalette& pal = palette();
    p.setPen(pal.color(QPalette::Mid));
    p.setBrush(pal.color(QPalette::Base));
    p.drawRect(bar);
    // The fill is progress_ over max_ in whole pixels: a 200-wide widget gives a 199-wide bar, so
    // at 50 the fill is 198·50/100 = 99.
    const int filled = max_ > 0 ? (bar.width() - 1) * progress_ / max_ : 0;
    if (filled > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(isEnabled() ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid));
        p.drawRect(bar.left() + 1, bar.top() + 1, filled, bar.height() - 1);
    }
}

}  // namespace lixora
