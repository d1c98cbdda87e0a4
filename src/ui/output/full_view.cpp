/*
 * Shows one picture full screen. ShowPicture keeps a copy, sizes the window to the screen and runs
 * it modally. Refit scales that copy into fitted_ whenever the size changes, and paintEvent draws
 * fitted_ centred on black. Closing by Escape or click ends in hideEvent, which drops both
 * bitmaps.
 */
#include "ui/output/full_view.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "core/imaging/resample.h"
#include "ui/widgets/layered_view.h"
#include "ui/widgets/qt_text.h"

namespace lixora {

FullView::FullView(QWidget* parent) : QDialog(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName("Full");
    setWindowTitle(Q("Полноэкранный просмотр"));
    // Allowed because paintEvent fills the whole rectangle black before drawing, so nothing behind
    // needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
}

int FullView::ShowPicture(const TBitmap32& picture) {
    picture_ = picture;
    fitted_ = TBitmap32();
    // Over the whole screen the main window is on.
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) setGeometry(screen->geometry());
    setWindowState(windowState() | Qt::WindowFullScreen);
    Refit();
    return exec();
}

void FullView::Refit() {
    fitted_ = TBitmap32();
    if (picture_.Empty() || width() <= 0 || height() <= 0) return;
    // The smaller ratio keeps the proportions: 3000×2000 on 1920×1080 gives min(0.64, 0.54) =
    // 0.54, so 1620×1080.
    const double scale = std::min(double(width()) / picture_.Width(), double(height()) / picture_.Height());
    const int w = std::max(1, static_cast<int>(std::lround(picture_.Width() * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(picture_.Height() * scale)));
    // An unchanged size reuses the copy without resampling.
    fitted_ = (w == picture_.Width() && h == picture_.Height()) ? picture_ : Stretch(picture_, w, h, Resampler::Draft);
}

QRect FullView::PictureRect() const {
    if (fitted_.Empty()) return {};
    // Centred: 1620 wide on 1920 starts at x = 150.
    return QRect((width() - fitted_.Width()) / 2, (height() - fitted_.Height()) / 2, fitted_.Width(), fitted_.Height());
}

void FullView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!fitted_.Empty()) p.drawImage(PictureRect().topLeft(), WrapBitmap(fitted_).convertToFormat(QImage::Format_RGB32));
}

void FullView::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Refit();
}

void FullView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FullView::mousePressEvent(QMouseEvent*) { reject(); }

void FullView::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    picture_ = TBitmap32();
    fitted_ = TBitmap32();
}

}  // namespace lixora
