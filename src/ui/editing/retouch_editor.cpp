/*
 * Implements the retouch editor window and the view it draws in. RetouchView paints the photo
 * itself, nearest-neighbour, with the brush outline over it, and repaints only the rectangles that
 * an outline move or a stroke reports. RetouchEditor builds the toolbar, the scroll area and the
 * right panel. Whenever a gauge, the colour or the checked brush changes, PassControlsToSession
 * copies all of them into retouch_. Mouse presses and moves reach retouch_ in photo coordinates,
 * and the rectangles it returns are repainted. Tip rebuilds wait for a single-shot timer. Edit
 * runs Prepare on the session's shown picture, then the modal loop, then Conclude, which hands an
 * accepted result to the session and drops the copy.
 */
#include "ui/editing/retouch_editor.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/workflow/photo_session.h"
#include "ui/widgets/gauge.h"
#include "ui/widgets/qt_text.h"

namespace lixora {

namespace {

// Opaque grey, the same as the viewport's style-sheet colour, so pixels outside the photo in
// Render blend with the area around the view.
constexpr TColor32 kViewBackground = 0xFF808080u;
constexpr int kToolBarHeight = 72;
constexpr int kPanelWidth = 315;
constexpr int kMaskControlSide = 150;  // the tip preview shows the middle of its 200 × 200 bitmap

// The advice shown for each brush: its bold title and its three lines.
struct Advice {
    RetouchBrush brush;
    const char* title;
    const char* lines;
};
const char* const kEffectLines = "Установите нужный нажим кисти\nдля настройки силы эффекта.\n";
// Looked up by brush in PassControlsToSession; None has no entry, so the labels keep the last
// advice. Entry 0 gives the text shown at first.
const Advice kAdvice[] = {
    {RetouchBrush::Paint, "Для замены фона:",
     "Используйте кисть окраски для\nзакрашивания фона нужным цветом.\nПриближайте фото для большей точности."},
    {RetouchBrush::Undo, "Для восстановления исходного:",
     "Проведите кистью отмены для возврата\nнужных фрагментов фотографии\nк исходному виду."},
    {RetouchBrush::Blur, "Для размытия деталей:", nullptr},
    {RetouchBrush::Sharpen, "Для повышения резкости:", nullptr},
    {RetouchBrush::Contrast, "Для повышения контраста:", nullptr},
    {RetouchBrush::RedEye, "Устранить эффект красных глаз:",
     "Установите нужный размер кисти\nи проведите по области зрачка\nдля устранения эффекта."},
};

// A null lines field marks the effect brushes. They share kEffectLines plus a last line: Sharpen
// gets the line about the eyes, while Blur and Contrast get the general one.
QString AdviceLines(const Advice& advice) {
    if (advice.lines) return Q(advice.lines);
    const char* last = advice.brush == RetouchBrush::Sharpen ? "Обычно применяется для области глаз."
                                                             : "Проведите кистью по нужным деталям.";
    return Q(kEffectLines) + Q(last);
}

// Takes the red, green and blue bytes of a 0xAARRGGBB value; alpha is dropped.
QColor ToQColor(TColor32 c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

QIcon ColourIcon(TColor32 color, QSize size) {
    QPixmap picture(size);
    picture.fill(ToQColor(color));
    QPainter p(&picture);
    p.setPen(QColor(64, 64, 64));
    // width − 1 and height − 1 keep the 1-pixel border inside the pixmap.
    p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return QIcon(picture);
}

enum class ToolIcon { ZoomIn, ZoomOut, Fit, OneToOne, Video };

QIcon DrawToolIcon(ToolIcon kind) {
    QPixmap picture(40, 40);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // A light plate under a dark glyph reads on light and dark styles alike.
    if (kind != ToolIcon::Video) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(235, 235, 235));
        p.drawRoundedRect(QRectF(1, 1, 38, 38), 7, 7);
        p.setBrush(Qt::NoBrush);
    }
    p.setPen(QPen(QColor(45, 45, 45), 3, Qt::SolidLine, Qt::RoundCap));
    switch (kind) {
        case ToolIcon::ZoomIn:
        case ToolIcon::ZoomOut:
            // ZoomIn and ZoomOut share the lens, the handle and the minus bar; ZoomIn adds the
            // vertical bar that turns the minus into a plus.
            p.drawEllipse(QPointF(16, 16), 11, 11);
            p.drawLine(QPointF(24, 24), QPointF(36, 36));
            p.drawLine(QPointF(10, 16), QPointF(22, 16));
            if (kind == ToolIcon::ZoomIn) p.drawLine(QPointF(16, 10), QPointF(16, 22));
            break;
        case ToolIcon::Fit:
            p.drawRect(QRectF(5, 8, 30, 24));
            p.setPen(QPen(QColor(45, 45, 45), 2));
            p.drawRect(QRectF(12, 14, 16, 12));
            break;
        case ToolIcon::OneToOne: {
            QFont font = p.font();
            font.setBold(true);
            font.setPixelSize(16);
            p.setFont(font);
            p.drawText(QRectF(0, 0, 40, 40), Qt::AlignCenter, "1:1");
            break;
        }
        case ToolIcon::Video: {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(200, 40, 40));
            p.drawRoundedRect(QRectF(3, 8, 34, 24), 6, 6);
            p.setBrush(Qt::white);
            QPainterPath play;
            play.moveTo(16, 13);
            play.lineTo(27, 20);
            play.lineTo(16, 27);
            play.closeSubpath();
            p.drawPath(play);
            break;
        }
    }
    return QIcon(picture);
}

QToolButton* ToolButton(const char* name, const char* hint, ToolIcon icon, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(Q(hint));
    button->setIcon(DrawToolIcon(icon));
    button->setIconSize(QSize(40, 40));
    button->setAutoRaise(true);
    // Eight pixels less than the bar, for the toolbar layout's 4-pixel top and bottom margins.
    button->setFixedHeight(kToolBarHeight - 8);
    return button;
}

QLabel* Caption(const char* text, QWidget* parent) { return new QLabel(Q(text), parent); }

}  // namespace

// ---- RetouchView ----------------------------------------------------------------------

RetouchView::RetouchView(QWidget* parent) : LayeredView(parent) {
    SetResampler(Resampler::Draft);
    SetBackground(kViewBackground);
}

IntPoint RetouchView::PhotoPoint(int x, int y) const {
    // The middle of the view pixel is mapped, and floor sends positions left of or above the photo
    // to negative coordinates instead of 0. At scale 2 with no offset, view x 5 maps to 5.5 / 2 =
    // 2.75, which is photo x 2.
    const QPointF p = ViewToBitmap(QPointF(x + 0.5, y + 0.5));
    return {static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))};
}

QRect RetouchView::ViewRect(const IntRect& rect) const {
    // View pixel v shows photo pixel floor((v + 0.5 − offset) / scale).
    const double s = Scale();
    const QPointF o = Offset();
    // The inverse of the formula above, widened by one pixel on each side against rounding. At
    // scale 2 with no offset, photo columns 10..11 (right exclusive) give view columns 18..23,
    // which covers views 20 to 21 that show column 10.
    const int left = static_cast<int>(std::floor(rect.left * s + o.x() - 0.5)) - 1;
    const int top = static_cast<int>(std::floor(rect.top * s + o.y() - 0.5)) - 1;
    const int right = static_cast<int>(std::ceil(rect.right * s + o.x() - 0.5)) + 1;
    const int bottom = static_cast<int>(std::ceil(rect.bottom * s + o.y() - 0.5)) + 1;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void RetouchView::PhotoChanged(const IntRect& rect) {
    // An empty rectangle means nothing changed; the rest is clipped to the widget before update.
    if (rect.Width() <= 0 || rect.Height() <= 0) return;
    update(ViewRect(rect) & QWidget::rect());
}

void RetouchView::Repaint(const std::vector<IntRect>& squares) {
    // The anti-aliased outline may touch one pixel beyond its square.
    for (const IntRect& r : squares) update(QRect(r.left - 2, r.top - 2, r.Width() + 4, r.Height() + 4));
}

void RetouchView::MoveOutline(int x, int y) {
    // A hidden outline was never drawn, so only the new square around the pointer needs
    // repainting. After that, SetCentre reports which rectangles to repaint.
    if (!outlineShown_) {
        outlineShown_ = true;
        outline_.SetCentre(x, y);
        // A square of side 2r + 1 centred on the pointer, with its right and bottom edges
        // exclusive.
        Repaint({{x - outline_.Radius(), y - outline_.Radius(), x + outline_.Radius() + 1, y + outline_.Radius() + 1}});
        return;
    }
    Repaint(outline_.SetCentre(x, y));
}

void RetouchView::SetOutlineRadius(int radius) {
    if (radius == outline_.Radius()) return;
    const int old = outline_.Radius();
    const std::vector<IntRect> squares = outline_.SetRadius(radius);
    if (!outlineShown_) return;
    const int cx = outline_.CentreX(), cy = outline_.CentreY();
    // The old square is repainted explicitly so a shrinking outline leaves no trace. The radius is
    // stored even while the outline is hidden, so the next MoveOutline draws the right size.
    Repaint({{cx - old, cy - old, cx + old + 1, cy + old + 1}});
    Repaint(squares);
}

void RetouchView::HideOutline() {
    if (!outlineShown_) return;
    outlineShown_ = false;
    const int r = outline_.Radius(), cx = outline_.CentreX(), cy = outline_.CentreY();
    Repaint({{cx - r, cy - r, cx + r + 1, cy + r + 1}});
}

QImage RetouchView::Render(const QRect& area) const {
    // A scratch image exactly the size of the area. If it cannot be allocated it comes back null
    // and paints nothing.
    QImage image(area.size(), QImage::Format_RGB32);
    if (image.isNull()) return image;
    const TBitmap32& photo = Bitmap();
    const double s = Scale();
    const QPointF o = Offset();
    // Nearest neighbour: the photo pixel under the middle of each view pixel.
    std::vector<int> columns(static_cast<size_t>(area.width()));
    // Columns are the same for every row, so they are computed once per call; −1 marks a column
    // outside the photo.
    for (int i = 0; i < area.width(); ++i) {
        const int x = static_cast<int>(std::floor((area.left() + i + 0.5 - o.x()) / s));
        columns[static_cast<size_t>(i)] = x >= 0 && x < photo.Width() ? x : -1;
    }
    for (int j = 0; j < area.height(); ++j) {
        auto* out = reinterpret_cast<uint32_t*>(image.scanLine(j));
        const int y = static_cast<int>(std::floor((area.top() + j + 0.5 - o.y()) / s));
        if (y < 0 || y >= photo.Height()) {
            std::fill(out, out + area.width(), kViewBackground);
            continue;
        }
        const TColor32* row = photo.Row(y);
        for (int i = 0; i < area.width(); ++i) {
            const int x = columns[static_cast<size_t>(i)];
            // Alpha is forced to 0xFF as Format_RGB32 requires, whatever the photo pixel holds.
            out[i] = x < 0 ? kViewBackground : (row[x] | 0xFF000000u);
        }
    }
    if (outlineShown_ && outline_.Radius() > 0) {
        const int r = outline_.Radius();
        // The outline's square plus a 2-pixel margin, so the outline is drawn only when it can
        // touch this area.
        const QRect square(outline_.CentreX() - r - 2, outline_.CentreY() - r - 2, 2 * r + 5, 2 * r + 5);
        if (square.intersects(area)) {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            // Lines through the middle of the pixels the pointer stands on.
            p.translate(0.5 - area.left(), 0.5 - area.top());
            const QRectF visible(area.left() - 2, area.top() - 2, area.width() + 4, area.height() + 4);
            for (const OutlineSegment& segment : outline_.Segments()) {
                const QLineF line(segment.x1, segment.y1, segment.x2, segment.y2);
                // Segments whose bounding box, widened by one pixel for the pen, misses the area
                // are skipped.
                if (!visible.intersects(QRectF(line.p1(), line.p2()).normalized().adjusted(-1, -1, 1, 1))) continue;
                p.setPen(QPen(QColor::fromRgba(segment.color), 1.0));
                p.drawLine(line);
            }
        }
    }
    return image;
}

void RetouchView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Each rectangle of the update region is rendered on its own, so only changed pixels are
    // computed.
    for (const QRect& r : event->region()) {
        const QRect area = r & rect();
        if (area.isEmpty()) continue;
        painter.drawImage(area.topLeft(), Render(area));
    }
    // Emitted once the whole region is drawn.
    emit painted();
}

void RetouchView::leaveEvent(QEvent* event) {
    // Without this the outline would stay drawn at the last pointer position after the pointer
    // leaves the view.
    HideOutline();
    LayeredView::leaveEvent(event);
}

// ---- RetouchEditor ---------------------------------------------------------------------------

RetouchEditor::RetouchEditor(PhotoSession& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName("SmEdita");
    setWindowTitle(Q("Редактор фотографий"));
    BuildWindow();
    // The brushes and the outline exist with the session and the view.
    ShowPreview(retouch_.TipPreview());
    PassControlsToSession();
}

void RetouchEditor::BuildWindow() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* toolBar = new QWidget(this);
    toolBar->setObjectName("ToolBar");
    toolBar->setFixedHeight(kToolBarHeight);
    auto* tools = new QHBoxLayout(toolBar);
    tools->setContentsMargins(6, 4, 6, 4);
    zoomInButton_ = ToolButton("sSpeedButton8", "Увеличить", ToolIcon::ZoomIn, toolBar);
    zoomOutButton_ = ToolButton("sSpeedButton1", "Уменьшить", ToolIcon::ZoomOut, toolBar);
    actualSizeButton_ = ToolButton("sSpeedButton2", "Масштаб 100%", ToolIcon::OneToOne, toolBar);
    fitButton_ = ToolButton("sSpeedButton3", "Уместить", ToolIcon::Fit, toolBar);
    videoLessonButton_ = ToolButton("sSpeedButton4", "Видеоурок в Интернет", ToolIcon::Video, toolBar);
    videoLessonButton_->setText(Q("Видеоурок\nпо теме"));
    videoLessonButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (QToolButton* b : {zoomInButton_, zoomOutButton_, actualSizeButton_, fitButton_}) tools->addWidget(b);
    tools->addSpacing(24);
    tools->addWidget(videoLessonButton_);
    tools->addStretch(1);
    connect(zoomInButton_, &QToolButton::clicked, this, &RetouchEditor::ZoomIn);
    connect(zoomOutButton_, &QToolButton::clicked, this, &RetouchEditor::ZoomOut);
    connect(actualSizeButton_, &QToolButton::clicked, this, &RetouchEditor::ZoomToActualSize);
    connect(fitButton_, &QToolButton::clicked, this, &RetouchEditor::ZoomToFit);
    connect(videoLessonButton_, &QToolButton::clicked, this, &RetouchEditor::videoLessonRequested);
    root->addWidget(toolBar);

    auto* body = new QHBoxLayout();
    body->setSpacing(0);
    viewArea_ = new QScrollArea(this);
    viewArea_->setObjectName("ImagaArea");
    viewArea_->setAlignment(Qt::AlignCenter);
    // The view keeps the scaled photo size set by SizeToBitmap, and the scroll area scrolls it
    // instead of stretching it.
    viewArea_->setWidgetResizable(false);
    viewArea_->setFrameShape(QFrame::NoFrame);
    // Grey around the photo, whatever the style.
    viewArea_->viewport()->setObjectName("ImagaBack");
    viewArea_->viewport()->setAttribute(Qt::WA_StyledBackground);
    viewArea_->viewport()->setStyleSheet("QWidget#ImagaBack { background-color: rgb(128, 128, 128); }");
    // The filter catches viewport resizes, so the fitted zoom can follow them.
    viewArea_->viewport()->installEventFilter(this);
    view_ = new RetouchView();
    view_->setObjectName("Imaga");
    // Shows retouch_'s photo, which is empty until Prepare; Prepare and Conclude show it again
    // after each Open.
    view_->ShowPicture(&retouch_.Photo());
    viewArea_->setWidget(view_);
    view_->SetMouseDown([this](Qt::MouseButton button, int x, int y) { OnViewPress(button, x, y); });
    view_->SetMouseMove([this](Qt::MouseButton, int x, int y) { OnViewMove(x, y); });
    // The button is passed on because only the left button ends a stroke.
    view_->SetMouseUp([this](Qt::MouseButton button, int, int) { OnViewRelease(button); });
    body->addWidget(viewArea_, 1);
    body->addWidget(BuildPanel());
    root->addLayout(body, 1);

    tipRebuildTimer_ = new QTimer(this);
    tipRebuildTimer_->setObjectName("tmrUpdate");
    tipRebuildTimer_->setSingleShot(true);
    // Each start of a single-shot timer restarts the interval, so quick changes to the controls
    // lead to one rebuild after the last of them.
    tipRebuildTimer_->setInterval(kTipRebuildDelayMs);
    connect(tipRebuildTimer_, &QTimer::timeout, this, &RetouchEditor::RebuildTip);

    // Strokes back and forth, as in any photo editor.
    auto* undo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this);
    connect(undo, &QShortcut::activated, this, &RetouchEditor::UndoStroke);
    for (QKeySequence keys : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}) {
        auto* redo = new QShortcut(keys, this);
        connect(redo, &QShortcut::activated, this, &RetouchEditor::RedoStroke);
    }
}

QWidget* RetouchEditor::BuildPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName("PanelRight");
    panel->setFixedWidth(kPanelWidth);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(6, 6, 6, 8);

    pages_ = new QTabWidget(panel);
    pages_->setObjectName("Tabas");
    backgroundPage_ = new QWidget(pages_);
    backgroundPage_->setObjectName("sTabSheet1");
    pages_->addTab(backgroundPage_, Q("Фон и ретушь"));
    auto* page = new QVBoxLayout(backgroundPage_);
    page->setSpacing(5);

    auto* colours = new QGridLayout();
    colours->addWidget(Caption("Цвет фона", backgroundPage_), 0, 0);
    colourButton_ = new QPushButton(backgroundPage_);
    colourButton_->setObjectName("Coloras");
    colourButton_->setToolTip(Q("Цвет фона"));
    colourButton_->setIconSize(QSize(64, 18));
    colourButton_->setAutoDefault(false);
    connect(colourButton_, &QPushButton::clicked, this, &RetouchEditor::OnChooseColour);
    colours->addWidget(colourButton_, 0, 1);
    colours->addWidget(Caption("Основные", backgroundPage_), 1, 0);
    auto* swatches = new QHBoxLayout();
    // Four swatches; their index into kBackgroundSwatches is checked again in ChooseSwatch.
    for (int i = 0; i < 4; ++i) {
        auto* swatch = new QPushButton(backgroundPage_);
        swatch->setObjectName(QString("Shape%1").arg(i + 1));
        swatch->setFixedSize(28, 24);
        swatch->setIcon(ColourIcon(kBackgroundSwatches[static_cast<size_t>(i)], QSize(20, 16)));
        swatch->setIconSize(QSize(20, 16));
        swatch->setFlat(true);
        swatch->setAutoDefault(false);
        // pressed, not clicked, so the colour changes on mouse down.
        connect(swatch, &QPushButton::pressed, this, [this, i]() { ChooseSwatch(i); });
        swatches->addWidget(swatch);
        swatchButtons_[static_cast<size_t>(i)] = swatch;
    }
    swatches->addStretch(1);
    colours->addLayout(swatches, 1, 1);
    page->addLayout(colours);

    brushButtons_ = new QButtonGroup(this);
    // At most one brush is checked. None is checked at first, so the brush is None until Prepare
    // or a click.
    brushButtons_->setExclusive(true);
    auto* brushes = new QGridLayout();
    auto brush = [&](QPushButton*& button, const char* name, const char* caption, int row, int col) {
        button = new QPushButton(Q(caption), backgroundPage_);
        button->setObjectName(name);
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setMinimumHeight(44);
        brushButtons_->addButton(button);
        brushes->addWidget(button, row, col);
    };
    brush(paintBrushButton_, "Brush01", "Кисть \nокраски", 0, 0);
    brush(undoBrushButton_, "Undos", "Кисть \nотмены", 0, 1);
    brush(blurBrushButton_, "Brush03", "Кисть \nразмытия", 1, 0);
    brush(sharpenBrushButton_, "Brush04", "Кисть \nрезкости", 1, 1);
    brush(redEyeBrushButton_, "SatBrush", "Красный\nглаз", 2, 0);
    brush(contrastBrushButton_, "Brush07", "Кисть \nконтраста", 2, 1);
    // buttonClicked fires only on clicks, so SelectBrush, which sets the checked button in code,
    // calls OnBrushButton itself.
    connect(brushButtons_, &QButtonGroup::buttonClicked, this, [this](QAbstractButton*) { OnBrushButton(); });
    page->addLayout(brushes);

    adviceTitle_ = new QLabel(Q("Для замены фона:"), backgroundPage_);
    adviceTitle_->setObjectName("WhatThis");
    QFont bold = adviceTitle_->font();
    bold.setBold(true);
    adviceTitle_->setFont(bold);
    adviceText_ = new QLabel(AdviceLines(kAdvice[0]), backgroundPage_);
    adviceText_->setObjectName("Plana");
    page->addWidget(adviceTitle_);
    page->addWidget(adviceText_);

    auto gauge = [&](Gauge*& g, const char* name, const char* caption, const GaugeRange& range) {
        page->addWidget(Caption(caption, backgroundPage_));
        g = new Gauge(backgroundPage_);
        g->setObjectName(name);
        g->SetRange(range.min, range.max);
        g->SetProgress(range.initial);
        // A moving gauge updates the values at once; only its release schedules the tip rebuild.
        connect(g, &Gauge::moved, this, [this](int) { PassControlsToSession(); });
        connect(g, &Gauge::released, this, &RetouchEditor::OnGaugeReleased);
        page->addWidget(g);
    };
    gauge(sizeGauge_, "gSize", "Размер кисти", kBrushSizeGauge);
    gauge(hardnessGauge_, "gHardness", "Мягкость", kBrushHardnessGauge);
    gauge(pressureGauge_, "gOpacity", "Нажим", kBrushPressureGauge);

    page->addWidget(Caption("Вид кисти", backgroundPage_));
    tipPreview_ = new QLabel(backgroundPage_);
    tipPreview_->setObjectName("ImgMask");
    tipPreview_->setFixedSize(kMaskControlSide, kMaskControlSide);
    tipPreview_->setAlignment(Qt::AlignCenter);  // the middle of the 200 × 200 preview at full size
    tipPreview_->setFrameShape(QFrame::Box);
    page->addWidget(tipPreview_, 0, Qt::AlignHCenter);
    page->addStretch(1);
    column->addWidget(pages_, 1);

    applyButton_ = new QPushButton(Q("Применить"), panel);
    applyButton_->setObjectName("NextBut");
    applyButton_->setDefault(true);
    applyButton_->setMinimumHeight(36);
    closeWithoutSavingButton_ = new QPushButton(Q("Закрыть без сохранения"), panel);
    closeWithoutSavingButton_->setObjectName("sBitBtn1");
    closeWithoutSavingButton_->setAutoDefault(false);
    closeWithoutSavingButton_->setMinimumHeight(36);
    // Both buttons only end exec in Edit; Conclude decides what is kept.
    connect(applyButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(closeWithoutSavingButton_, &QPushButton::clicked, this, &QDialog::reject);
    column->addWidget(applyButton_);
    column->addWidget(closeWithoutSavingButton_);
    // Called last because SetColor runs PassControlsToSession, which reads every gauge, the brush
    // group and the advice labels, all created above.
    SetColor(kDefaultPaintColor);
    return panel;
}

// Returns null for None, which callers treat as no button.
QPushButton* RetouchEditor::BrushButton(RetouchBrush brush) const {
    switch (brush) {
        case RetouchBrush::Paint: return paintBrushButton_;
        case RetouchBrush::Undo: return undoBrushButton_;
        case RetouchBrush::Blur: return blurBrushButton_;
        case RetouchBrush::Sharpen: return sharpenBrushButton_;
        case RetouchBrush::RedEye: return redEyeBrushButton_;
        case RetouchBrush::Contrast: return contrastBrushButton_;
        case RetouchBrush::None: break;
    }
    return nullptr;
}

RetouchBrush RetouchEditor::ButtonBrush(const QAbstractButton* button) const {
    for (RetouchBrush brush : {RetouchBrush::Paint, RetouchBrush::Undo, RetouchBrush::Blur, RetouchBrush::Sharpen,
                               RetouchBrush::RedEye, RetouchBrush::Contrast})
        if (button && BrushButton(brush) == button) return brush;
    return RetouchBrush::None;
}

double RetouchEditor::ViewScale() const { return view_->Scale(); }

void RetouchEditor::SetColor(TColor32 color) {
    // Alpha is forced to opaque, so every stored colour, from a swatch or the dialog, has an alpha
    // of 0xFF.
    color_ = color | 0xFF000000u;
    colourButton_->setIcon(ColourIcon(color_, QSize(64, 18)));
    PassControlsToSession();
}

// Every call copies all controls, so the order in which they change does not matter; repeated
// calls with the same values are harmless.
void RetouchEditor::PassControlsToSession() {
    retouch_.SetSize(sizeGauge_->Progress());
    retouch_.SetHardness(hardnessGauge_->Progress());
    retouch_.SetPressure(pressureGauge_->Progress());
    retouch_.SetColor(color_);
    const RetouchBrush brush = ButtonBrush(brushButtons_->checkedButton());
    retouch_.SelectBrush(brush);
    for (const Advice& advice : kAdvice)
        if (advice.brush == brush) {
            adviceTitle_->setText(Q(advice.title));
            adviceText_->setText(AdviceLines(advice));
        }
}

void RetouchEditor::ChooseSwatch(int swatch) {
    if (swatch < 0 || swatch >= static_cast<int>(kBackgroundSwatches.size())) return;
    SetColor(kBackgroundSwatches[static_cast<size_t>(swatch)]);
}

void RetouchEditor::OnChooseColour() {
    const QColor chosen = QColorDialog::getColor(ToQColor(color_), this, Q("Цвет фона"));
    // A cancelled dialog returns an invalid colour, and the colour stays as it was.
    if (!chosen.isValid()) return;
    // The chosen colour is rebuilt as an opaque 0xAARRGGBB value.
    SetColor(0xFF000000u | (static_cast<TColor32>(chosen.red()) << 16) | (static_cast<TColor32>(chosen.green()) << 8) |
             static_cast<TColor32>(chosen.blue()));
}

void RetouchEditor::OnBrushButton() {
    PassControlsToSession();
    tipRebuildTimer_->start();
}

void RetouchEditor::OnGaugeReleased() {
    PassControlsToSession();
    tipRebuildTimer_->start();
}

void RetouchEditor::RebuildTip() {
    tipRebuildTimer_->stop();
    PassControlsToSession();  // the gauges as they stand now
    // The outline radius depends on the view scale as well as the brush size, so it is set from
    // the current zoom.
    view_->SetOutlineRadius(retouch_.OutlineRadius(ViewScale()));
    retouch_.RebuildTip();
    ShowPreview(retouch_.TipPreview());
    PassControlsToSession();
}

void RetouchEditor::ShowPreview(const TBitmap32& preview) {
    // Kept in maskPreview_ as RGB32 and shown in the label.
    maskPreview_ = WrapBitmap(preview).convertToFormat(QImage::Format_RGB32);
    tipPreview_->setPixmap(QPixmap::fromImage(maskPreview_));
}

void RetouchEditor::OnOpening() {
    pages_->setCurrentWidget(backgroundPage_);
    // A white placeholder until the timer rebuilds the real tip for this opening.
    ShowPreview(TBitmap32(kTipPreviewSide, kTipPreviewSide, clWhite32));
    PassControlsToSession();
    tipRebuildTimer_->start();
}

void RetouchEditor::ApplyZoom(double scale) {
    const double old = view_->Scale();
    QScrollBar* h = viewArea_->horizontalScrollBar();
    QScrollBar* v = viewArea_->verticalScrollBar();
    const QSize client = viewArea_->viewport()->size();
    // The photo point in the middle of what is visible.
    const QPointF middle = view_->ViewToBitmap(view_->mapFrom(viewArea_->viewport(), QPoint(client.width() / 2, client.height() / 2)));
    view_->SetScale(scale);
    view_->SizeToBitmap();
    // With an unchanged scale, as on a resize while fitted, the scroll position is left alone; the
    // outline radius is refreshed in both cases.
    if (old != scale) {
        h->setValue(static_cast<int>(std::lround(middle.x() * scale - client.width() / 2.0)));
        v->setValue(static_cast<int>(std::lround(middle.y() * scale - client.height() / 2.0)));
    }
    view_->SetOutlineRadius(retouch_.OutlineRadius(scale));
}

void RetouchEditor::SetViewScale(double scale) { ApplyZoom(zoom_.Set(scale)); }

void RetouchEditor::ZoomIn() { ApplyZoom(zoom_.ZoomIn()); }

void RetouchEditor::ZoomOut() { ApplyZoom(zoom_.ZoomOut()); }

void RetouchEditor::ZoomToActualSize() { ApplyZoom(zoom_.ActualSize()); }

void RetouchEditor::ZoomToFit() {
    const QSize client = viewArea_->viewport()->size();
    // Fits the photo's size into the viewport's current size.
    ApplyZoom(zoom_.Fit(retouch_.Photo().Width(), retouch_.Photo().Height(), client.width(), client.height()));
}

bool RetouchEditor::eventFilter(QObject* watched, QEvent* event) {
    // After "Уместить" the photo stays fitted while the window changes size.
    if (watched == viewArea_->viewport() && event->type() == QEvent::Resize && zoom_.FollowsView()) ZoomToFit();
    return QDialog::eventFilter(watched, event);
}

// Undo and Redo return the changed photo rectangle, which is repainted.
void RetouchEditor::UndoStroke() { view_->PhotoChanged(retouch_.Undo()); }

void RetouchEditor::RedoStroke() { view_->PhotoChanged(retouch_.Redo()); }

void RetouchEditor::OnViewPress(Qt::MouseButton button, int x, int y) {
    // Other buttons neither start a stroke nor move the outline.
    if (button != Qt::LeftButton) return;
    leftHeld_ = true;
    view_->MoveOutline(x, y);
    view_->PhotoChanged(retouch_.Press(view_->PhotoPoint(x, y)));
}

void RetouchEditor::OnViewMove(int x, int y) {
    // The outline follows the pointer even with no button held; the photo changes only while the
    // left button is down after a press in the view.
    view_->MoveOutline(x, y);
    if (!leftHeld_) return;
    view_->PhotoChanged(retouch_.Move(view_->PhotoPoint(x, y)));
}

void RetouchEditor::OnViewRelease(Qt::MouseButton button) {
    if (button != Qt::LeftButton) return;
    // The stroke ends in retouch_, and the cursor goes back to the arrow.
    leftHeld_ = false;
    retouch_.Release();
    view_->setCursor(Qt::ArrowCursor);
}

void RetouchEditor::Prepare(RetouchBrush opener) {
    // The session's shown picture is opened in retouch_ and shown in the view at its scaled size.
    // A None opener leaves whichever brush button was checked before.
    retouch_.Open(session_.Shown());
    view_->ShowPicture(&retouch_.Photo());
    view_->SizeToBitmap();
    if (QPushButton* button = BrushButton(opener)) button->setChecked(true);
    OnOpening();
}

bool RetouchEditor::Conclude(int result) {
    // The stroke is ended and the timer stopped, so no rebuild fires after the window has closed.
    // Only an accepted, non-empty photo is handed over.
    leftHeld_ = false;
    retouch_.Release();
    tipRebuildTimer_->stop();
    view_->HideOutline();
    const bool apply = result == QDialog::Accepted && !retouch_.Photo().Empty();
    if (apply) {
        // Shown over the parent when there is one, since this window is closing.
        const std::string warning = session_.AcceptEditorResult(retouch_.Photo());
        // The edits are kept all the same; only the corner is missing from them.
        if (!warning.empty())
            QMessageBox::warning(parentWidget() ? parentWidget() : this, Q("Ликсора"), Q(warning));
    }
    // The copy and its strokes are not needed until the next opening.
    retouch_.Open(TBitmap32());
    // The view is given retouch_'s emptied photo again after Open.
    view_->ShowPicture(&retouch_.Photo());
    return apply;
}

void RetouchEditor::Apply() { accept(); }

void RetouchEditor::CloseWithoutSaving() { reject(); }

void RetouchEditor::SelectBrush(RetouchBrush brush) {
    if (QPushButton* button = BrushButton(brush)) {
        button->setChecked(true);
    } else if (QAbstractButton* pressed = brushButtons_->checkedButton()) {
        // No brush: every button released.
        brushButtons_->setExclusive(false);
        pressed->setChecked(false);
        brushButtons_->setExclusive(true);
    }
    OnBrushButton();
}

QString RetouchEditor::AdviceTitle() const { return adviceTitle_->text(); }

QString RetouchEditor::AdviceText() const { return adviceText_->text(); }

bool RetouchEditor::TipRebuildPending() const { return tipRebuildTimer_->isActive(); }

bool RetouchEditor::Edit(RetouchBrush opener) {
    Prepare(opener);
    // Maximized at every opening; exec's Accepted or Rejected result goes to Conclude.
    setWindowState(windowState() | Qt::WindowMaximized);
    return Conclude(exec());
}

}  // namespace lixora
