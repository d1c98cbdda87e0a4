#include "ui/editing/costume_editor.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <new>

#include "core/codecs/image_io.h"
#include "core/editing/costume_catalogue.h"
#include "core/error.h"
#include "core/workflow/crop_render.h"
#include "core/workflow/photo_session.h"
#include "ui/widgets/layered_view.h"
#include "ui/widgets/qt_text.h"

namespace lixora {

namespace {

constexpr double kZoomStep = 1.2;
// Zoom is held between these, so a long run of clicks cannot make the view vanish; and
// the photo is never shown larger than kMaxShownPixels (the view stretches it whole).
constexpr double kMinZoom = 0.02, kMaxZoom = 32.0;
constexpr double kMaxShownPixels = 16.0e6;
// Room around the photo for the costume's overhang and the grips, as parts of the
// photo's shown size (at least kMinMargin view pixels).
constexpr double kMarginShare = 0.3;
constexpr int kMinMargin = 40;
constexpr TColor32 kSilver = 0xFFC0C0C0u;
constexpr TColor32 kFrameDark = 0xFF000000u;
constexpr TColor32 kFrameLight = 0xFFFFFFFFu;

const char* const kMemoryMessage = "Недостаточно памяти для костюма.";

// The toolbar's pictures: a magnifier with a plus, a minus or "1:1", the picture fitted
// into a frame, and the video lesson's play button.
enum class ToolPicture { ZoomIn, ZoomOut, ActualSize, Fit, Video };

QIcon PaintedIcon(ToolPicture kind) {
    QPixmap picture(40, 40);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    if (kind == ToolPicture::Video) {
        p.setPen(QPen(QColor(20, 90, 40), 2));
        p.setBrush(QColor(46, 160, 67));
        p.drawEllipse(QRectF(3, 3, 34, 34));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(16, 11), QPointF(29, 20), QPointF(16, 29)}));
        return QIcon(picture);
    }
    if (kind == ToolPicture::Fit) {
        p.setPen(QPen(QColor(230, 230, 230), 2));
        p.setBrush(QColor(70, 130, 200));
        p.drawRect(QRectF(9, 9, 22, 22));
        p.setPen(QPen(QColor(230, 230, 230), 2.5));
        for (auto [x, y, dx, dy] : {std::array<int, 4>{3, 3, 1, 1}, {37, 3, -1, 1}, {3, 37, 1, -1}, {37, 37, -1, -1}}) {
            p.drawLine(QPointF(x, y), QPointF(x + 6 * dx, y));
            p.drawLine(QPointF(x, y), QPointF(x, y + 6 * dy));
        }
        return QIcon(picture);
    }
    p.setPen(QPen(QColor(90, 60, 20), 4));
    p.drawLine(QPointF(26, 26), QPointF(37, 37));
    p.setPen(QPen(QColor(230, 230, 230), 2));
    p.setBrush(QColor(70, 130, 200));
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.setPen(QPen(Qt::white, 3));
    if (kind == ToolPicture::ActualSize) {
        QFont font = p.font();
        font.setPixelSize(11);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, "1:1");
    } else {
        p.drawLine(QPointF(10, 16), QPointF(22, 16));
        if (kind == ToolPicture::ZoomIn) p.drawLine(QPointF(16, 10), QPointF(16, 22));
    }
    return QIcon(picture);
}

QToolButton* ToolButton(const char* name, const char* caption, const char* hint, ToolPicture picture,
                        QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(Q(hint));
    if (*caption) {
        button->setText(Q(caption));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    button->setIcon(PaintedIcon(picture));
    button->setIconSize(QSize(40, 40));
    button->setMinimumHeight(60);
    button->setAutoRaise(true);
    return button;
}

QLabel* Heading(const char* text, const char* name, QWidget* parent) {
    auto* label = new QLabel(Q(text), parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QLabel* Text(const char* text, const char* name, QWidget* parent) {
    auto* label = new QLabel(Q(text), parent);
    label->setObjectName(name);
    return label;
}

// A one-pixel line of the frame: dark with a light line inside, so it shows on any suit.
void PaintFrameOutline(TBitmap32& buffer, int left, int top, int right, int bottom) {
    auto box = [&buffer](int l, int t, int r, int b, TColor32 colour) {
        buffer.FillRect({l, t, r, t + 1}, colour);
        buffer.FillRect({l, b - 1, r, b}, colour);
        buffer.FillRect({l, t, l + 1, b}, colour);
        buffer.FillRect({r - 1, t, r, b}, colour);
    };
    box(left, top, right, bottom, kFrameDark);
    if (right - left > 2 && bottom - top > 2) box(left + 1, top + 1, right - 1, bottom - 1, kFrameLight);
}

// The layer's frame with its eight grips, in view coordinates.
void PaintLayerFrame(TBitmap32& buffer, const RectF& rect, int gripRadius) {
    // Far beyond the buffer the frame does not show: keep the numbers in range.
    const float limit = 1.0e6f;
    auto clampInt = [limit](float v) { return static_cast<int>(std::lround(std::clamp(v, -limit, limit))); };
    const int left = clampInt(rect.left), top = clampInt(rect.top);
    const int right = clampInt(rect.right), bottom = clampInt(rect.bottom);
    PaintFrameOutline(buffer, left, top, right, bottom);
    const int midX = left + (right - left) / 2, midY = top + (bottom - top) / 2;
    const std::pair<int, int> grips[] = {{left, top},     {midX, top},        {right, top},   {right, midY},
                                         {right, bottom}, {midX, bottom},     {left, bottom}, {left, midY}};
    for (auto [x, y] : grips) {
        buffer.FillRect({x - gripRadius, y - gripRadius, x + gripRadius + 1, y + gripRadius + 1}, kFrameDark);
        buffer.FillRect({x - gripRadius + 1, y - gripRadius + 1, x + gripRadius, y + gripRadius}, kFrameLight);
    }
}

Qt::CursorShape CursorFor(LayerGrip grip) {
    switch (grip) {
        case LayerGrip::Body: return Qt::SizeAllCursor;
        case LayerGrip::TopLeft:
        case LayerGrip::BottomRight: return Qt::SizeFDiagCursor;
        case LayerGrip::TopRight:
        case LayerGrip::BottomLeft: return Qt::SizeBDiagCursor;
        case LayerGrip::Top:
        case LayerGrip::Bottom: return Qt::SizeVerCursor;
        case LayerGrip::Left:
        case LayerGrip::Right: return Qt::SizeHorCursor;
        case LayerGrip::None: break;
    }
    return Qt::ArrowCursor;
}

}  // namespace

CostumeEditor::CostumeEditor(PhotoSession& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName("Kostums");
    setWindowTitle(Q("Редактор фотографий"));
    BuildWindow();
}

void CostumeEditor::BuildWindow() {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);

    // The toolbar over the view, and the view.
    auto* left = new QVBoxLayout();
    auto* toolbar = new QWidget(this);
    toolbar->setObjectName("ToolBar");
    toolbar->setFixedHeight(72);
    auto* tools = new QHBoxLayout(toolbar);
    tools->setContentsMargins(2, 2, 2, 2);
    sSpeedButton8 = ToolButton("sSpeedButton8", "", "Увеличить", ToolPicture::ZoomIn, toolbar);
    sSpeedButton1 = ToolButton("sSpeedButton1", "", "Уменьшить", ToolPicture::ZoomOut, toolbar);
    sSpeedButton2 = ToolButton("sSpeedButton2", "", "Масштаб 100%", ToolPicture::ActualSize, toolbar);
    sSpeedButton3 = ToolButton("sSpeedButton3", "", "Уместить", ToolPicture::Fit, toolbar);
    sSpeedButton4 = ToolButton("sSpeedButton4", "Видеоурок\nпо теме", "Видеоурок в Интернет", ToolPicture::Video,
                               toolbar);
    for (QToolButton* b : {sSpeedButton8, sSpeedButton1, sSpeedButton2, sSpeedButton3}) tools->addWidget(b);
    tools->addStretch(1);
    tools->addWidget(sSpeedButton4);
    connect(sSpeedButton8, &QToolButton::clicked, this, &CostumeEditor::sSpeedButton8Click);
    connect(sSpeedButton1, &QToolButton::clicked, this, &CostumeEditor::sSpeedButton1Click);
    connect(sSpeedButton2, &QToolButton::clicked, this, &CostumeEditor::sSpeedButton2Click);
    connect(sSpeedButton3, &QToolButton::clicked, this, &CostumeEditor::sSpeedButton3Click);
    connect(sSpeedButton4, &QToolButton::clicked, this, &CostumeEditor::videoLessonRequested);

    // The view fills the area; the scroll bars move the picture when it is larger.
    ViewArea = new QWidget(this);
    ViewArea->setObjectName("ViewArea");
    auto* grid = new QGridLayout(ViewArea);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    IEN = new LayeredView(ViewArea);
    IEN->setObjectName("IEN");
    IEN->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    IEN->SetBackground(kSilver);
    IEN->SetResampler(Resampler::Draft);
    IEN->ShowPicture(&composite_);
    IEN->installEventFilter(this);
    HorzBar = new QScrollBar(Qt::Horizontal, ViewArea);
    VertBar = new QScrollBar(Qt::Vertical, ViewArea);
    grid->addWidget(IEN, 0, 0);
    grid->addWidget(VertBar, 0, 1);
    grid->addWidget(HorzBar, 1, 0);
    for (QScrollBar* bar : {HorzBar, VertBar}) {
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, this, [this]() { PlaceView(false); });
    }
    IEN->SetMouseDown([this](Qt::MouseButton button, int x, int y) { MouseDown(button, x, y); });
    IEN->SetMouseMove([this](Qt::MouseButton, int x, int y) { MouseMove(x, y); });
    IEN->SetMouseUp([this](Qt::MouseButton, int, int) { MouseUp(); });
    // The costume's frame and grips, drawn over the composed picture while it is shown.
    IEN->AddLayer({{}, [this](TBitmap32& buffer, const RectF& rect) {
                       if (fitting_ && fitting_->HasCostume() && fitting_->FrameShown())
                           PaintLayerFrame(buffer, rect, kGripViewRadius);
                   }});
    left->addWidget(toolbar);
    left->addWidget(ViewArea, 1);

    // The panel on the right: the two pages and the closing buttons.
    auto* panel = new QWidget(this);
    panel->setObjectName("RightPanel");
    panel->setFixedWidth(315);
    auto* side = new QVBoxLayout(panel);
    side->setContentsMargins(2, 2, 2, 2);
    Tabas = new QTabWidget(panel);
    Tabas->setObjectName("Tabas");
    sTabSheet3 = BuildClothesPage();
    sTabSheet4 = BuildAdjustmentPage();
    Tabas->addTab(sTabSheet3, Q("Одежда"));
    Tabas->addTab(sTabSheet4, Q("Подстройка"));
    NextBut = new QPushButton(Q("Готово!"), panel);
    NextBut->setObjectName("NextBut");
    NextBut->setDefault(true);
    NextBut->setMinimumHeight(40);
    sBitBtn1 = new QPushButton(Q("Закрыть без сохранения"), panel);
    sBitBtn1->setObjectName("sBitBtn1");
    sBitBtn1->setAutoDefault(false);
    sBitBtn1->setMinimumHeight(32);
    connect(NextBut, &QPushButton::clicked, this, &QDialog::accept);
    connect(sBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    side->addWidget(Tabas, 1);
    side->addWidget(NextBut);
    side->addWidget(sBitBtn1);

    row->addLayout(left, 1);
    row->addWidget(panel);
    resize(1100, 760);
}

QWidget* CostumeEditor::BuildClothesPage() {
    auto* page = new QWidget();
    page->setObjectName("sTabSheet3");
    auto* column = new QVBoxLayout(page);
    column->addWidget(Text("Каталог одежды", "Label8", page));
    TypeKost = new QComboBox(page);
    TypeKost->setObjectName("TypeKost");
    TypeKost->setEditable(false);
    connect(TypeKost, &QComboBox::currentIndexChanged, this, &CostumeEditor::TypeKostChange);
    column->addWidget(TypeKost);

    KostuView = new QListWidget(page);
    KostuView->setObjectName("KostuView");
    KostuView->setViewMode(QListView::IconMode);
    KostuView->setMovement(QListView::Static);
    KostuView->setResizeMode(QListView::Adjust);
    KostuView->setWrapping(true);
    KostuView->setSpacing(6);
    KostuView->setIconSize(QSize(kCostumeThumbnailWidth, kCostumeThumbnailWidth));
    KostuView->setSelectionMode(QAbstractItemView::SingleSelection);
    KostuView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    KostuView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    KostuView->setStyleSheet(
        "QListWidget { background: white; outline: 0; }"
        "QListWidget::item { border: 3px solid transparent; background: white; }"
        "QListWidget::item:selected { border: 3px solid red; background: white; }");
    connect(KostuView, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        KostuView->setCurrentItem(item);
        sSpeedButton5Click();
    });
    column->addWidget(KostuView, 1);

    auto* buttons = new QHBoxLayout();
    sSpeedButton5 = new QPushButton(Q("Выбрать\nкостюм"), page);
    sSpeedButton5->setObjectName("sSpeedButton5");
    sSpeedButton5->setToolTip(Q("Примерить костюм"));
    sSpeedButton5->setAutoDefault(false);
    sSpeedButton5->setStyleSheet("min-height: 34px;");  // two lines
    Nextas = new QPushButton(Q("Далее..."), page);
    Nextas->setObjectName("Nextas");
    Nextas->setToolTip(Q("Подстройка костюма"));
    Nextas->setAutoDefault(false);
    Nextas->setStyleSheet("min-height: 34px;");
    Nextas->setEnabled(false);
    connect(sSpeedButton5, &QPushButton::clicked, this, &CostumeEditor::sSpeedButton5Click);
    connect(Nextas, &QPushButton::clicked, this, &CostumeEditor::NextasClick);
    buttons->addWidget(sSpeedButton5);
    buttons->addWidget(Nextas);
    column->addLayout(buttons);

    Label9 = Text(
        "Если вы успешно заменили одежду, \n"
        "нажмите кнопку \"Готово\".\n"
        "\n"
        "Если требуется коррекция и ретушь,\n"
        "нажмите кнопку \"Далее\".",
        "Label9", page);
    column->addWidget(Label9);
    return page;
}

QWidget* CostumeEditor::BuildAdjustmentPage() {
    auto* page = new QWidget();
    page->setObjectName("sTabSheet4");
    auto* column = new QVBoxLayout(page);
    Label1 = Heading("Размер и положение", "Label1", page);
    Label2 = Text(
        "Установите оптимальный размер\n"
        "слоя одежды и его положение для\n"
        "достижения наилучшего эффекта.\n"
        "\n"
        "Обратите особое внимание на \n"
        "область воротника. Вы можете\n"
        "приближать изображение для\n"
        "более точной подстройки.",
        "Label2", page);
    Label3 = Heading("Цвет одежды", "Label3", page);
    Label4 = Text(
        "Попробуйте поменять оттенок цвета\n"
        "одежды для лучшего сочетания.\n"
        "\n"
        "Если костюм чёрный, то вы сможете\n"
        "изменить отдельно цвет галстука,\n"
        "рубашки и других цветных элементов.",
        "Label4", page);
    Tintas = new QSlider(Qt::Horizontal, page);
    Tintas->setObjectName("Tintas");
    Tintas->setRange(kMinTint, kMaxTint);
    Tintas->setValue(kDefaultTint);
    Tintas->setCursor(Qt::PointingHandCursor);
    connect(Tintas, &QSlider::valueChanged, this, &CostumeEditor::TintasChange);
    column->addWidget(Label1);
    column->addWidget(Label2);
    column->addSpacing(16);
    column->addWidget(Label3);
    column->addWidget(Label4);
    column->addWidget(Tintas);
    column->addStretch(1);
    return page;
}

bool CostumeEditor::EditShownPhoto() {
    if (session_.Shown().Empty()) return false;
    try {
        fitting_.emplace(session_.Shown(), session_.Format().color);
    } catch (const std::bad_alloc&) {
        QMessageBox::warning(parentWidget(), Q("Ликсора"), Q(kMemoryMessage));
        return false;
    }
    FormActivate();
    setWindowState(windowState() | Qt::WindowMaximized);
    const int result = exec();

    bool replaced = false;
    if (result == QDialog::Accepted) {
        try {
            TBitmap32 photo = fitting_->Flatten();
            LayCorner(photo);
            session_.AcceptEditedPhoto(photo);
            replaced = true;
        } catch (const std::bad_alloc&) {
            QMessageBox::warning(parentWidget(), Q("Ликсора"), Q(kMemoryMessage));
        }
    }
    // The costume layer does not outlive the opening.
    fitting_.reset();
    composite_ = TBitmap32();
    IEN->BitmapChanged();
    return replaced;
}

void CostumeEditor::LayCorner(TBitmap32& photo) {
    // The costume covers the lower corners: the format's corner mask is laid again, as
    // after the crop.
    try {
        LayFormatCorner(photo, session_.Folder(), session_.Format().corner);
    } catch (const Error& e) {
        // The costume is kept; only the corner is missing, and the operator is told.
        QMessageBox::warning(parentWidget(), Q("Ликсора"), Q(std::string("Уголок не наложен. ") + e.what()));
    }
}

void CostumeEditor::FormActivate() {
    Tabas->setCurrentWidget(sTabSheet3);
    ListCatalogues();
    Nextas->setEnabled(false);
    const bool hue = fitting_ && fitting_->HueControlsVisible();
    for (QWidget* w : {static_cast<QWidget*>(Label3), static_cast<QWidget*>(Label4), static_cast<QWidget*>(Tintas)})
        w->setVisible(hue);
    fitToView_ = true;
    Redraw();
    FitToView();
}

void CostumeEditor::ListCatalogues() {
    // Listed at every opening, so a catalogue just imported is there without a restart.
    const std::string previous = TypeKost->currentIndex() >= 0 ? S(TypeKost->currentText()) : std::string();
    const CostumeCatalogueList list = ListCostumeCatalogues(session_.Folder(), previous);
    const bool sameList = list.names == catalogues_ && list.selected == TypeKost->currentIndex();
    if (!sameList) {
        const QSignalBlocker quiet(TypeKost);
        TypeKost->clear();
        for (const std::string& name : list.names) TypeKost->addItem(Q(name));
        TypeKost->setCurrentIndex(list.selected);
        catalogues_ = list.names;
    }
    // The thumbnails stay with their selection unless the catalogue's files changed.
    FillThumbnails(true);
}

void CostumeEditor::TypeKostChange() { FillThumbnails(false); }

void CostumeEditor::FillThumbnails(bool keepSelection) {
    CostumeCatalogueList list;
    list.names = catalogues_;
    list.selected = TypeKost->currentIndex();
    const std::vector<std::string> pictures = ListCostumePictures(session_.Folder(), list);
    if (keepSelection && pictures == pictures_ && KostuView->count() > 0) return;

    const QString chosen = keepSelection && KostuView->currentItem()
                               ? KostuView->currentItem()->data(Qt::UserRole).toString()
                               : QString();
    KostuView->clear();
    pictures_ = pictures;
    int tallest = 1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (const std::string& path : pictures) {
        TBitmap32 thumbnail;
        try {
            thumbnail = CostumeThumbnail(path);
        } catch (const Error&) {
            continue;  // a picture that cannot be read is not offered
        } catch (const std::bad_alloc&) {
            continue;
        }
        if (thumbnail.Empty()) continue;
        tallest = std::max(tallest, thumbnail.Height());
        // The same picture when selected: the red frame marks the choice, not a tint.
        const QPixmap pixmap = QPixmap::fromImage(WrapBitmap(thumbnail).copy());
        QIcon icon(pixmap);
        icon.addPixmap(pixmap, QIcon::Selected);
        auto* item = new QListWidgetItem(icon, QString());
        item->setData(Qt::UserRole, Q(path));
        item->setToolTip(Q(std::filesystem::path(path).stem().string()));
        KostuView->addItem(item);
        if (!chosen.isEmpty() && item->data(Qt::UserRole).toString() == chosen) KostuView->setCurrentItem(item);
    }
    QApplication::restoreOverrideCursor();
    KostuView->setIconSize(QSize(kCostumeThumbnailWidth, tallest));
}

void CostumeEditor::sSpeedButton5Click() {
    QListWidgetItem* item = KostuView->currentItem();
    if (!fitting_ || !item || !item->isSelected()) return;
    try {
        fitting_->ChooseCostumeFile(S(item->data(Qt::UserRole).toString()));
    } catch (const Error& e) {
        QMessageBox::warning(this, Q("Ликсора"), Q(e.what()));
        return;
    } catch (const std::bad_alloc&) {
        QMessageBox::warning(this, Q("Ликсора"), Q(kMemoryMessage));
        return;
    }
    Nextas->setEnabled(fitting_->NextEnabled());
    const bool hue = fitting_->HueControlsVisible();
    for (QWidget* w : {static_cast<QWidget*>(Label3), static_cast<QWidget*>(Label4), static_cast<QWidget*>(Tintas)})
        w->setVisible(hue);
    Redraw();
}

void CostumeEditor::NextasClick() {
    if (fitting_) fitting_->HideFrame();
    Redraw();
    Tabas->setCurrentWidget(sTabSheet4);
}

void CostumeEditor::TintasChange() {
    if (!fitting_ || !fitting_->HasCostume()) return;
    fitting_->SetTint(Tintas->value());
    Redraw();
}

void CostumeEditor::Redraw() {
    if (fitting_)
        fitting_->FlattenInto(composite_);
    else
        composite_ = TBitmap32();
    LayeredView::Layer& frame = *IEN->Layers().front();
    if (fitting_ && fitting_->HasCostume()) {
        const LayerRect& r = fitting_->Layer();
        frame.location = {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.x + r.width),
                          static_cast<float>(r.y + r.height)};
    }
    IEN->BitmapChanged();
}

double CostumeEditor::Zoom() const { return IEN->Scale(); }

void CostumeEditor::SetZoom(double zoom) {
    double largest = kMaxZoom;
    if (!composite_.Empty())
        largest = std::min(largest, std::sqrt(kMaxShownPixels / (double(composite_.Width()) * composite_.Height())));
    IEN->SetScale(std::clamp(zoom, kMinZoom, std::max(kMinZoom, largest)));
    PlaceView(true);
}

void CostumeEditor::PlaceView(bool centre) {
    // The photo at its zoom with room around it for the costume's overhang and the grips;
    // smaller than the view it stands in the middle, larger the scroll bars move it.
    const double zoom = IEN->Scale();
    const int shownW = static_cast<int>(std::lround(composite_.Width() * zoom));
    const int shownH = static_cast<int>(std::lround(composite_.Height() * zoom));
    const int marginX = std::max(kMinMargin, static_cast<int>(shownW * kMarginShare));
    const int marginY = std::max(kMinMargin, static_cast<int>(shownH * kMarginShare));
    auto place = [centre](QScrollBar* bar, int view, int shown, int margin) {
        const int content = shown + 2 * margin;
        if (content <= view) {
            bar->hide();
            return (view - shown) / 2;
        }
        const QSignalBlocker quiet(bar);
        bar->setRange(0, content - view);
        bar->setPageStep(view);
        bar->setSingleStep(std::max(1, view / 20));
        if (centre) bar->setValue((content - view) / 2);
        bar->show();
        return margin - bar->value();
    };
    const int x = place(HorzBar, IEN->width(), shownW, marginX);
    const int y = place(VertBar, IEN->height(), shownH, marginY);
    IEN->SetOffset(QPointF(x, y));
}

void CostumeEditor::FitToView() {
    const TBitmap32& photo = composite_;
    if (photo.Empty()) return;
    // The photo with the room a placed costume overhangs (a tenth of the width each side).
    const QSize area = ViewArea->size();
    const double zoomX = (area.width() - 2.0 * kMinMargin) / (photo.Width() * 1.25);
    const double zoomY = (area.height() - 2.0 * kMinMargin) / (photo.Height() * 1.05);
    SetZoom(std::max(kMinZoom, std::min(zoomX, zoomY)));
}

void CostumeEditor::sSpeedButton8Click() {
    fitToView_ = false;
    SetZoom(Zoom() * kZoomStep);
}

void CostumeEditor::sSpeedButton1Click() {
    fitToView_ = false;
    SetZoom(Zoom() / kZoomStep);
}

void CostumeEditor::sSpeedButton2Click() {
    fitToView_ = false;
    SetZoom(1.0);
}

void CostumeEditor::sSpeedButton3Click() {
    fitToView_ = true;
    FitToView();
}

bool CostumeEditor::eventFilter(QObject* watched, QEvent* event) {
    // The wheel scrolls the picture when it is larger than the view.
    if (watched == IEN && event->type() == QEvent::Wheel && VertBar->isVisible()) {
        QCoreApplication::sendEvent(VertBar, event);
        return true;
    }
    if (watched == IEN && event->type() == QEvent::Resize) {
        if (fitToView_)
            FitToView();
        else
            PlaceView(false);
    }
    return QDialog::eventFilter(watched, event);
}

double CostumeEditor::GripRadius() const { return kGripViewRadius / std::max(IEN->Scale(), 1e-6); }

void CostumeEditor::MouseDown(Qt::MouseButton button, int x, int y) {
    if (button != Qt::LeftButton || !fitting_ || !fitting_->HasCostume()) return;
    const QPointF p = IEN->ViewToBitmap(QPointF(x, y));
    fitting_->PointerPressed(p.x(), p.y(), GripRadius());
}

void CostumeEditor::MouseMove(int x, int y) {
    if (!fitting_ || !fitting_->HasCostume()) return;
    const QPointF p = IEN->ViewToBitmap(QPointF(x, y));
    if (fitting_->Dragging()) {
        if (fitting_->PointerMoved(p.x(), p.y())) Redraw();
        return;
    }
    IEN->setCursor(CursorFor(fitting_->HitTest(p.x(), p.y(), GripRadius())));
}

void CostumeEditor::MouseUp() {
    if (fitting_ && fitting_->Dragging()) fitting_->PointerReleased();
}

void CostumeEditor::keyPressEvent(QKeyEvent* event) {
    // Escape during a drag puts the costume back instead of closing the editor.
    if (event->key() == Qt::Key_Escape && fitting_ && fitting_->Dragging()) {
        fitting_->CancelDrag();
        Redraw();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace lixora
