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

#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/workflow/doc_format.h"
#include "core/workflow/crop_render.h"
#include "core/workflow/photo_session.h"
#include "ui/widgets/gauge.h"
#include "ui/widgets/qt_text.h"

namespace lixora {

namespace {

constexpr TColor32 kViewBackground = 0xFF808080u;
constexpr int kToolBarHeight = 72;
constexpr int kPanelWidth = 315;
constexpr int kMaskControlSide = 150;  // ImgMask shows the middle of its 200 × 200 bitmap

// The advice shown for each brush: WhatThis and the three lines of Plana.
struct Advice {
    RetouchBrush brush;
    const char* title;
    const char* lines;
};
const char* const kEffectLines = "Установите нужный нажим кисти\nдля настройки силы эффекта.\n";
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

QString AdviceLines(const Advice& advice) {
    if (advice.lines) return Q(advice.lines);
    const char* last = advice.brush == RetouchBrush::Sharpen ? "Обычно применяется для области глаз."
                                                             : "Проведите кистью по нужным деталям.";
    return Q(kEffectLines) + Q(last);
}

QColor ToQColor(TColor32 c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

QIcon ColourIcon(TColor32 color, QSize size) {
    QPixmap picture(size);
    picture.fill(ToQColor(color));
    QPainter p(&picture);
    p.setPen(QColor(64, 64, 64));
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
    const QPointF p = ViewToBitmap(QPointF(x + 0.5, y + 0.5));
    return {static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))};
}

QRect RetouchView::ViewRect(const IntRect& rect) const {
    // View pixel v shows photo pixel floor((v + 0.5 − offset) / scale).
    const double s = Scale();
    const QPointF o = Offset();
    const int left = static_cast<int>(std::floor(rect.left * s + o.x() - 0.5)) - 1;
    const int top = static_cast<int>(std::floor(rect.top * s + o.y() - 0.5)) - 1;
    const int right = static_cast<int>(std::ceil(rect.right * s + o.x() - 0.5)) + 1;
    const int bottom = static_cast<int>(std::ceil(rect.bottom * s + o.y() - 0.5)) + 1;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void RetouchView::PhotoChanged(const IntRect& rect) {
    if (rect.Width() <= 0 || rect.Height() <= 0) return;
    update(ViewRect(rect) & QWidget::rect());
}

void RetouchView::Repaint(const std::vector<IntRect>& squares) {
    // The anti-aliased outline may touch one pixel beyond its square.
    for (const IntRect& r : squares) update(QRect(r.left - 2, r.top - 2, r.Width() + 4, r.Height() + 4));
}

void RetouchView::MoveOutline(int x, int y) {
    if (!outlineShown_) {
        outlineShown_ = true;
        outline_.SetCentre(x, y);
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
    QImage image(area.size(), QImage::Format_RGB32);
    if (image.isNull()) return image;
    const TBitmap32& photo = Bitmap();
    const double s = Scale();
    const QPointF o = Offset();
    // Nearest neighbour: the photo pixel under the middle of each view pixel.
    std::vector<int> columns(static_cast<size_t>(area.width()));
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
            out[i] = x < 0 ? kViewBackground : (row[x] | 0xFF000000u);
        }
    }
    if (outlineShown_ && outline_.Radius() > 0) {
        const int r = outline_.Radius();
        const QRect square(outline_.CentreX() - r - 2, outline_.CentreY() - r - 2, 2 * r + 5, 2 * r + 5);
        if (square.intersects(area)) {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            // Lines through the middle of the pixels the pointer stands on.
            p.translate(0.5 - area.left(), 0.5 - area.top());
            const QRectF visible(area.left() - 2, area.top() - 2, area.width() + 4, area.height() + 4);
            for (const OutlineSegment& segment : outline_.Segments()) {
                const QLineF line(segment.x1, segment.y1, segment.x2, segment.y2);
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
    for (const QRect& r : event->region()) {
        const QRect area = r & rect();
        if (area.isEmpty()) continue;
        painter.drawImage(area.topLeft(), Render(area));
    }
    emit painted();
}

void RetouchView::leaveEvent(QEvent* event) {
    HideOutline();
    LayeredView::leaveEvent(event);
}

// ---- RetouchEditor ---------------------------------------------------------------------------

RetouchEditor::RetouchEditor(PhotoSession& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName("SmEdita");
    setWindowTitle(Q("Редактор фотографий"));
    BuildWindow();
    // FormCreate: the brushes and the outline exist with the session and the view.
    ShowPreview(retouch_.TipPreview());
    UpdateSettings();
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
    sSpeedButton8 = ToolButton("sSpeedButton8", "Увеличить", ToolIcon::ZoomIn, toolBar);
    sSpeedButton1 = ToolButton("sSpeedButton1", "Уменьшить", ToolIcon::ZoomOut, toolBar);
    sSpeedButton2 = ToolButton("sSpeedButton2", "Масштаб 100%", ToolIcon::Fit, toolBar);
    sSpeedButton3 = ToolButton("sSpeedButton3", "Уместить", ToolIcon::OneToOne, toolBar);
    sSpeedButton4 = ToolButton("sSpeedButton4", "Видеоурок в Интернет", ToolIcon::Video, toolBar);
    sSpeedButton4->setText(Q("Видеоурок\nпо теме"));
    sSpeedButton4->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (QToolButton* b : {sSpeedButton8, sSpeedButton1, sSpeedButton2, sSpeedButton3}) tools->addWidget(b);
    tools->addSpacing(24);
    tools->addWidget(sSpeedButton4);
    tools->addStretch(1);
    connect(sSpeedButton8, &QToolButton::clicked, this, &RetouchEditor::sSpeedButton8Click);
    connect(sSpeedButton1, &QToolButton::clicked, this, &RetouchEditor::sSpeedButton1Click);
    connect(sSpeedButton2, &QToolButton::clicked, this, &RetouchEditor::sSpeedButton2Click);
    connect(sSpeedButton3, &QToolButton::clicked, this, &RetouchEditor::sSpeedButton3Click);
    connect(sSpeedButton4, &QToolButton::clicked, this, &RetouchEditor::videoLessonRequested);
    root->addWidget(toolBar);

    auto* body = new QHBoxLayout();
    body->setSpacing(0);
    ImagaArea = new QScrollArea(this);
    ImagaArea->setObjectName("ImagaArea");
    ImagaArea->setAlignment(Qt::AlignCenter);
    ImagaArea->setWidgetResizable(false);
    ImagaArea->setFrameShape(QFrame::NoFrame);
    // Grey around the photo, whatever the style.
    ImagaArea->viewport()->setObjectName("ImagaBack");
    ImagaArea->viewport()->setAttribute(Qt::WA_StyledBackground);
    ImagaArea->viewport()->setStyleSheet("QWidget#ImagaBack { background-color: rgb(128, 128, 128); }");
    Imaga = new RetouchView();
    Imaga->setObjectName("Imaga");
    Imaga->ShowPicture(&retouch_.Photo());
    ImagaArea->setWidget(Imaga);
    Imaga->SetMouseDown([this](Qt::MouseButton button, int x, int y) { ImagaMouseDown(button, x, y); });
    Imaga->SetMouseMove([this](Qt::MouseButton, int x, int y) { ImagaMouseMove(x, y); });
    Imaga->SetMouseUp([this](Qt::MouseButton button, int, int) { ImagaMouseUp(button); });
    body->addWidget(ImagaArea, 1);
    body->addWidget(BuildPanel());
    root->addLayout(body, 1);

    tmrUpdate = new QTimer(this);
    tmrUpdate->setObjectName("tmrUpdate");
    tmrUpdate->setSingleShot(true);
    tmrUpdate->setInterval(kTipRebuildDelayMs);
    connect(tmrUpdate, &QTimer::timeout, this, &RetouchEditor::tmrUpdateTimer);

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

    Tabas = new QTabWidget(panel);
    Tabas->setObjectName("Tabas");
    sTabSheet1 = new QWidget(Tabas);
    sTabSheet1->setObjectName("sTabSheet1");
    Tabas->addTab(sTabSheet1, Q("Фон и ретушь"));
    auto* page = new QVBoxLayout(sTabSheet1);
    page->setSpacing(5);

    auto* colours = new QGridLayout();
    colours->addWidget(Caption("Цвет фона", sTabSheet1), 0, 0);
    Coloras = new QPushButton(sTabSheet1);
    Coloras->setObjectName("Coloras");
    Coloras->setToolTip(Q("Цвет фона"));
    Coloras->setIconSize(QSize(64, 18));
    Coloras->setAutoDefault(false);
    connect(Coloras, &QPushButton::clicked, this, &RetouchEditor::ColorasClick);
    colours->addWidget(Coloras, 0, 1);
    colours->addWidget(Caption("Основные", sTabSheet1), 1, 0);
    auto* swatches = new QHBoxLayout();
    for (int i = 0; i < 4; ++i) {
        auto* swatch = new QPushButton(sTabSheet1);
        swatch->setObjectName(QString("Shape%1").arg(i + 1));
        swatch->setFixedSize(28, 24);
        swatch->setIcon(ColourIcon(kBackgroundSwatches[static_cast<size_t>(i)], QSize(20, 16)));
        swatch->setIconSize(QSize(20, 16));
        swatch->setFlat(true);
        swatch->setAutoDefault(false);
        connect(swatch, &QPushButton::pressed, this, [this, i]() { Shape1MouseDown(i); });
        swatches->addWidget(swatch);
        Shapes[static_cast<size_t>(i)] = swatch;
    }
    swatches->addStretch(1);
    colours->addLayout(swatches, 1, 1);
    page->addLayout(colours);

    BrushGroup = new QButtonGroup(this);
    BrushGroup->setExclusive(true);
    auto* brushes = new QGridLayout();
    auto brush = [&](QPushButton*& button, const char* name, const char* caption, int row, int col) {
        button = new QPushButton(Q(caption), sTabSheet1);
        button->setObjectName(name);
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setMinimumHeight(44);
        BrushGroup->addButton(button);
        brushes->addWidget(button, row, col);
    };
    brush(Brush01, "Brush01", "Кисть \nокраски", 0, 0);
    brush(Undos, "Undos", "Кисть \nотмены", 0, 1);
    brush(Brush03, "Brush03", "Кисть \nразмытия", 1, 0);
    brush(Brush04, "Brush04", "Кисть \nрезкости", 1, 1);
    brush(SatBrush, "SatBrush", "Красный\nглаз", 2, 0);
    brush(Brush07, "Brush07", "Кисть \nконтраста", 2, 1);
    connect(BrushGroup, &QButtonGroup::buttonClicked, this, [this](QAbstractButton*) { BrushClick(); });
    page->addLayout(brushes);

    WhatThis = new QLabel(Q("Для замены фона:"), sTabSheet1);
    WhatThis->setObjectName("WhatThis");
    QFont bold = WhatThis->font();
    bold.setBold(true);
    WhatThis->setFont(bold);
    Plana = new QLabel(AdviceLines(kAdvice[0]), sTabSheet1);
    Plana->setObjectName("Plana");
    page->addWidget(WhatThis);
    page->addWidget(Plana);

    auto gauge = [&](Gauge*& g, const char* name, const char* caption, const GaugeRange& range) {
        page->addWidget(Caption(caption, sTabSheet1));
        g = new Gauge(sTabSheet1);
        g->setObjectName(name);
        g->SetRange(range.min, range.max);
        g->SetProgress(range.initial);
        connect(g, &Gauge::moved, this, [this](int) { UpdateSettings(); });
        connect(g, &Gauge::released, this, &RetouchEditor::gOpacityMouseUp);
        page->addWidget(g);
    };
    gauge(gSize, "gSize", "Размер кисти", kBrushSizeGauge);
    gauge(gHardness, "gHardness", "Мягкость", kBrushHardnessGauge);
    gauge(gOpacity, "gOpacity", "Нажим", kBrushPressureGauge);

    page->addWidget(Caption("Вид кисти", sTabSheet1));
    ImgMask = new QLabel(sTabSheet1);
    ImgMask->setObjectName("ImgMask");
    ImgMask->setFixedSize(kMaskControlSide, kMaskControlSide);
    ImgMask->setAlignment(Qt::AlignCenter);  // the middle of the 200 × 200 preview at full size
    ImgMask->setFrameShape(QFrame::Box);
    page->addWidget(ImgMask, 0, Qt::AlignHCenter);
    page->addStretch(1);
    column->addWidget(Tabas, 1);

    NextBut = new QPushButton(Q("Применить"), panel);
    NextBut->setObjectName("NextBut");
    NextBut->setDefault(true);
    NextBut->setMinimumHeight(36);
    sBitBtn1 = new QPushButton(Q("Закрыть без сохранения"), panel);
    sBitBtn1->setObjectName("sBitBtn1");
    sBitBtn1->setAutoDefault(false);
    sBitBtn1->setMinimumHeight(36);
    connect(NextBut, &QPushButton::clicked, this, &QDialog::accept);
    connect(sBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    column->addWidget(NextBut);
    column->addWidget(sBitBtn1);
    SetColor(kDefaultPaintColor);
    return panel;
}

QPushButton* RetouchEditor::BrushButton(RetouchBrush brush) const {
    switch (brush) {
        case RetouchBrush::Paint: return Brush01;
        case RetouchBrush::Undo: return Undos;
        case RetouchBrush::Blur: return Brush03;
        case RetouchBrush::Sharpen: return Brush04;
        case RetouchBrush::RedEye: return SatBrush;
        case RetouchBrush::Contrast: return Brush07;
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

double RetouchEditor::ViewScale() const { return Imaga->Scale(); }

void RetouchEditor::SetColor(TColor32 color) {
    color_ = color | 0xFF000000u;
    Coloras->setIcon(ColourIcon(color_, QSize(64, 18)));
    UpdateSettings();  // ColorasChange
}

void RetouchEditor::UpdateSettings() {
    retouch_.SetSize(gSize->Progress());
    retouch_.SetHardness(gHardness->Progress());
    retouch_.SetPressure(gOpacity->Progress());
    retouch_.SetColor(color_);
    const RetouchBrush brush = ButtonBrush(BrushGroup->checkedButton());
    retouch_.SelectBrush(brush);
    for (const Advice& advice : kAdvice)
        if (advice.brush == brush) {
            WhatThis->setText(Q(advice.title));
            Plana->setText(AdviceLines(advice));
        }
}

void RetouchEditor::Shape1MouseDown(int swatch) {
    if (swatch < 0 || swatch >= static_cast<int>(kBackgroundSwatches.size())) return;
    SetColor(kBackgroundSwatches[static_cast<size_t>(swatch)]);
}

void RetouchEditor::ColorasClick() {
    const QColor chosen = QColorDialog::getColor(ToQColor(color_), this, Q("Цвет фона"));
    if (!chosen.isValid()) return;
    SetColor(0xFF000000u | (static_cast<TColor32>(chosen.red()) << 16) | (static_cast<TColor32>(chosen.green()) << 8) |
             static_cast<TColor32>(chosen.blue()));
}

void RetouchEditor::BrushClick() {
    UpdateSettings();
    tmrUpdate->start();
}

void RetouchEditor::gOpacityMouseUp() {
    UpdateSettings();
    tmrUpdate->start();
}

void RetouchEditor::tmrUpdateTimer() {
    tmrUpdate->stop();
    UpdateSettings();  // the gauges as they stand now
    Imaga->SetOutlineRadius(retouch_.OutlineRadius(ViewScale()));
    retouch_.RebuildTip();
    ShowPreview(retouch_.TipPreview());
    UpdateSettings();
}

void RetouchEditor::ShowPreview(const TBitmap32& preview) {
    maskPreview_ = WrapBitmap(preview).convertToFormat(QImage::Format_RGB32);
    ImgMask->setPixmap(QPixmap::fromImage(maskPreview_));
}

void RetouchEditor::FormActivate() {
    Tabas->setCurrentWidget(sTabSheet1);
    ShowPreview(TBitmap32(kTipPreviewSide, kTipPreviewSide, clWhite32));
    UpdateSettings();
    tmrUpdate->start();
}

void RetouchEditor::SetViewScale(double scale) {
    scale = ClampRetouchZoom(scale);
    const double old = Imaga->Scale();
    QScrollBar* h = ImagaArea->horizontalScrollBar();
    QScrollBar* v = ImagaArea->verticalScrollBar();
    const QSize client = ImagaArea->viewport()->size();
    // The photo point in the middle of what is visible.
    const QPointF middle = Imaga->ViewToBitmap(Imaga->mapFrom(ImagaArea->viewport(), QPoint(client.width() / 2, client.height() / 2)));
    Imaga->SetScale(scale);
    Imaga->SizeToBitmap();
    if (old != scale) {
        h->setValue(static_cast<int>(std::lround(middle.x() * scale - client.width() / 2.0)));
        v->setValue(static_cast<int>(std::lround(middle.y() * scale - client.height() / 2.0)));
    }
    Imaga->SetOutlineRadius(retouch_.OutlineRadius(scale));
}

void RetouchEditor::sSpeedButton8Click() { SetViewScale(ZoomedIn(ViewScale())); }

void RetouchEditor::sSpeedButton1Click() { SetViewScale(ZoomedOut(ViewScale())); }

void RetouchEditor::sSpeedButton2Click() {
    const QSize client = ImagaArea->viewport()->size();
    SetViewScale(FitWithMarginZoom(retouch_.Photo().Width(), retouch_.Photo().Height(), client.width(), client.height()));
}

void RetouchEditor::sSpeedButton3Click() { SetViewScale(1.0); }

void RetouchEditor::UndoStroke() { Imaga->PhotoChanged(retouch_.Undo()); }

void RetouchEditor::RedoStroke() { Imaga->PhotoChanged(retouch_.Redo()); }

void RetouchEditor::ImagaMouseDown(Qt::MouseButton button, int x, int y) {
    if (button != Qt::LeftButton) return;
    leftHeld_ = true;
    Imaga->MoveOutline(x, y);
    Imaga->PhotoChanged(retouch_.Press(Imaga->PhotoPoint(x, y)));
}

void RetouchEditor::ImagaMouseMove(int x, int y) {
    Imaga->MoveOutline(x, y);
    if (!leftHeld_) return;
    Imaga->PhotoChanged(retouch_.Move(Imaga->PhotoPoint(x, y)));
}

void RetouchEditor::ImagaMouseUp(Qt::MouseButton button) {
    if (button != Qt::LeftButton) return;
    leftHeld_ = false;
    retouch_.Release();
    Imaga->setCursor(Qt::ArrowCursor);
}

TBitmap32 RetouchEditor::EditedWithCorner() {
    TBitmap32 edited = retouch_.Photo();
    try {
        LayFormatCorner(edited, session_.Folder(), session_.Format().corner);
    } catch (const Error& e) {
        // The edits are kept all the same; only the corner is missing from them.
        QMessageBox::warning(parentWidget() ? parentWidget() : this, Q("Ликсора"),
                             Q(std::string("Уголок не наложен. ") + e.what()));
    }
    return edited;
}

void RetouchEditor::Prepare(RetouchBrush opener) {
    retouch_.Open(session_.Shown());
    Imaga->ShowPicture(&retouch_.Photo());
    Imaga->SizeToBitmap();
    if (QPushButton* button = BrushButton(opener)) button->setChecked(true);
    FormActivate();
}

bool RetouchEditor::Conclude(int result) {
    leftHeld_ = false;
    retouch_.Release();
    tmrUpdate->stop();
    Imaga->HideOutline();
    const bool apply = result == QDialog::Accepted && !retouch_.Photo().Empty();
    if (apply) session_.AcceptEditedPhoto(EditedWithCorner());
    // The copy and its strokes are not needed until the next opening.
    retouch_.Open(TBitmap32());
    Imaga->ShowPicture(&retouch_.Photo());
    return apply;
}

bool RetouchEditor::Edit(RetouchBrush opener) {
    Prepare(opener);
    setWindowState(windowState() | Qt::WindowMaximized);
    return Conclude(exec());
}

}  // namespace lixora
