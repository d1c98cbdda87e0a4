#pragma once
// FullView "Полноэкранный просмотр": the main view's picture alone on a black, borderless
// window over the whole screen, fitted with its proportions kept and resampled smoothly
// (area averaging when reduced, bilinear when enlarged). Escape or a click closes it.
#include <QDialog>

#include "core/imaging/bitmap32.h"

namespace lixora {

class FullView : public QDialog {
    Q_OBJECT
public:
    explicit FullView(QWidget* parent = nullptr);

    // "Полноэкранный просмотр": shows a copy of `picture` modally until Escape or a
    // click; the copy is let go when the window closes.
    int ShowPicture(const TBitmap32& picture);
    // The picture as it is painted now: fitted to the window (empty before the first paint
    // or without a picture).
    const TBitmap32& Fitted() const { return fitted_; }
    // Where the fitted picture lies in the window.
    QRect PictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;      // Escape closes
    void mousePressEvent(QMouseEvent* event) override;  // a click closes
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Refit();

    TBitmap32 picture_;
    TBitmap32 fitted_;
};

}  // namespace lixora
