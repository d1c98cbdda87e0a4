/*
 * Hosts the main LayeredView inside a bordered frame, with a red warning bar pinned to the bottom
 * edge. Pages choose the view's scale (1:1, fitted to the client area, or a sheet scale), size the
 * view to the picture, and then CentreView moves it to the middle. A resize re-centres the view
 * and emits viewMoved. While no picture is visible, the panel paints a hint instead.
 */
#include "ui/widgets/centre_panel.h"

#include <QLabel>
#include <QPainter>
#include <algorithm>

#include "core/output/sheet_layout.h"
#include "core/workflow/markup_geometry.h"
#include "ui/widgets/layered_view.h"

namespace lixora {

namespace {
constexpr int kPanelBorder = 30;
constexpr int kWarningHeight = 26;
}  // namespace

CentrePanel::CentrePanel(QWidget* parent) : QFrame(parent) {
    setObjectName("BigPan");
    setFrameShape(QFrame::StyledPanel);
    view_ = new LayeredView(this);
    view_->setObjectName("ImgView");
    // The view stays hidden until a Show or Fit method places it, so paintEvent draws the hint
    // meanwhile.
    view_->hide();
    warning_ = new QLabel(this);
    warning_->setObjectName("MesCrop");
    warning_->setStyleSheet("background:#c62828; color:white; padding:4px; font-weight:bold;");
    warning_->hide();
}

void CentrePanel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // On every resize the bar is laid across the full width at the bottom.
    warning_->setGeometry(0, height() - kWarningHeight, width(), kWarningHeight);
    if (!view_->Bitmap().Empty()) CentreView();
    emit viewMoved();  // the markup handles stay beside their lines
}

QSize CentrePanel::ClientSize() const {
    // Each side loses kPanelBorder, and neither side drops below 1: a 50-pixel-high panel gives 1,
    // not −10.
    return QSize(std::max(1, width() - 2 * kPanelBorder), std::max(1, height() - 2 * kPanelBorder));
}

void CentrePanel::CentreView() {
    view_->move(CentreOffset(width(), view_->width()), CentreOffset(height(), view_->height()));
}

void CentrePanel::ShowUnscaled() {
    view_->SetScale(1.0);
    view_->SetOffset({0, 0});
    view_->SizeToBitmap();
    CentreView();
    view_->show();
}

void CentrePanel::FitToPanel() {
    const TBitmap32& b = view_->Bitmap();
    if (b.Empty()) return;
    const QSize client = ClientSize();
    double scale = 1.0;
    // Height is tested first. For a 600×400 client and a 1000×300 picture the height fits, so the
    // width ratio 0.6 is used; a picture no larger than the client keeps scale 1.
    if (client.height() < b.Height())
        scale = static_cast<double>(client.height()) / b.Height();
    else if (client.width() < b.Width())
        scale = static_cast<double>(client.width()) / b.Width();
    view_->SetOffset({0, 0});
    view_->SetScale(scale);
    view_->SizeToBitmap();
    CentreView();
    view_->show();
}

void CentrePanel::FitSheet() {
    const QSize client = contentsRect().size();
    const TBitmap32& sheet = view_->Bitmap();
    view_->SetOffset({0, 0});
    view_->SetScale(SheetViewScale({sheet.Width(), sheet.Height()}, client.width(), client.height()));
    view_->SizeToBitmap();
    CentreView();
    view_->show();
}

QString CentrePanel::EmptyHint() {
    return QString::fromUtf8("Откройте фото: Файл › Открыть фото…, или перетащите файл сюда");
}

void CentrePanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    // The hint is drawn only while the view is hidden or holds no picture.
    if (view_->isVisible() && !view_->Bitmap().Empty()) return;
    QPainter p(this);
    p.setPen(palette().color(QPalette::PlaceholderText));
    QFont font = p.font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    p.setFont(font);
    p.drawText(rect().adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap, EmptyHint());
}

void CentrePanel::ShowWarning(const QString& text) {
    warning_->setText(text);
    warning_->show();
    // raise keeps the bar above the view, which can cover the bottom of the panel.
    warning_->raise();
}

void CentrePanel::HideWarning() { warning_->hide(); }

}  // namespace lixora
