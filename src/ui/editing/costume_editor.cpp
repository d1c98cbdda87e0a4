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
#include "core/workflow/photo_session.h"
#include "ui/widgets/layered_view.h"
#include "ui/widgets/qt_text.h"

namespace lixora {

namespace {

// Room around the photo for the costume's overhang and the grips, as parts of the
// photo's shown size (at least kMinMargin view pixels).
constexpr double kMarginShare = 0.3;
constexpr int kMinMargin = 40;
// What "Уместить" shows: the photo with that room on every side, so no scroll bar is needed.
constexpr double kFitShare = 1 + 2 * kMarginShare;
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
    zoom_.LimitShownPixels(kMaxShownPixels);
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
    zoomInButton_ = ToolButton("sSpeedButton8", "", "Увеличить", ToolPicture::ZoomIn, toolbar);
    zoomOutButton_ = ToolButton("sSpeedButton1", "", "Уменьшить", ToolPicture::ZoomOut, toolbar);
    actualSizeButton_ = ToolButton("sSpeedButton2", "", "Масштаб 100%", ToolPicture::ActualSize, toolbar);
    fitButton_ = ToolButton("sSpeedButton3", "", "Уместить", ToolPicture::Fit, toolbar);
    videoLessonButton_ = ToolButton("sSpeedButton4", "Видеоурок\nпо теме", "Видеоурок в Интернет", ToolPicture::Video,
                               toolbar);
    for (QToolButton* b : {zoomInButton_, zoomOutButton_, actualSizeButton_, fitButton_}) tools->addWidget(b);
    tools->addStretch(1);
    tools->addWidget(videoLessonButton_);
    connect(zoomInButton_, &QToolButton::clicked, this, &CostumeEditor::ZoomIn);
    connect(zoomOutButton_, &QToolButton::clicked, this, &CostumeEditor::ZoomOut);
    connect(actualSizeButton_, &QToolButton::clicked, this, &CostumeEditor::ZoomToActualSize);
    connect(fitButton_, &QToolButton::clicked, this, &CostumeEditor::ZoomToFit);
    connect(videoLessonButton_, &QToolButton::clicked, this, &CostumeEditor::videoLessonRequested);

    // The view fills the area; the scroll bars move the picture when it is larger.
    viewArea_ = new QWidget(this);
    viewArea_->setObjectName("ViewArea");
    auto* grid = new QGridLayout(viewArea_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    view_ = new LayeredView(viewArea_);
    view_->setObjectName("IEN");
    view_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    view_->SetBackground(kSilver);
    view_->SetResampler(Resampler::Draft);
    view_->ShowPicture(&composite_);
    view_->installEventFilter(this);
    horizontalBar_ = new QScrollBar(Qt::Horizontal, viewArea_);
    verticalBar_ = new QScrollBar(Qt::Vertical, viewArea_);
    grid->addWidget(view_, 0, 0);
    grid->addWidget(verticalBar_, 0, 1);
    grid->addWidget(horizontalBar_, 1, 0);
    for (QScrollBar* bar : {horizontalBar_, verticalBar_}) {
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, this, [this]() { PlaceView(false); });
    }
    view_->SetMouseDown([this](Qt::MouseButton button, int x, int y) { OnViewPress(button, x, y); });
    view_->SetMouseMove([this](Qt::MouseButton, int x, int y) { OnViewMove(x, y); });
    view_->SetMouseUp([this](Qt::MouseButton, int, int) { OnViewRelease(); });
    // The costume's frame and grips, drawn over the composed picture while it is shown.
    view_->AddLayer({{}, [this](TBitmap32& buffer, const RectF& rect) {
                       if (fitting_ && fitting_->HasCostume() && fitting_->FrameShown())
                           PaintLayerFrame(buffer, rect, kGripViewRadius);
                   }});
    left->addWidget(toolbar);
    left->addWidget(viewArea_, 1);

    // The panel on the right: the two pages and the closing buttons.
    auto* panel = new QWidget(this);
    panel->setObjectName("RightPanel");
    panel->setFixedWidth(315);
    auto* side = new QVBoxLayout(panel);
    side->setContentsMargins(2, 2, 2, 2);
    pages_ = new QTabWidget(panel);
    pages_->setObjectName("Tabas");
    clothesPage_ = BuildClothesPage();
    adjustmentPage_ = BuildAdjustmentPage();
    pages_->addTab(clothesPage_, Q("Одежда"));
    pages_->addTab(adjustmentPage_, Q("Подстройка"));
    doneButton_ = new QPushButton(Q("Готово!"), panel);
    doneButton_->setObjectName("NextBut");
    doneButton_->setDefault(true);
    doneButton_->setMinimumHeight(40);
    closeWithoutSavingButton_ = new QPushButton(Q("Закрыть без сохранения"), panel);
    closeWithoutSavingButton_->setObjectName("sBitBtn1");
    closeWithoutSavingButton_->setAutoDefault(false);
    closeWithoutSavingButton_->setMinimumHeight(32);
    connect(doneButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(closeWithoutSavingButton_, &QPushButton::clicked, this, &QDialog::reject);
    side->addWidget(pages_, 1);
    side->addWidget(doneButton_);
    side->addWidget(closeWithoutSavingButton_);

    row->addLayout(left, 1);
    row->addWidget(panel);
    resize(1100, 760);
}

QWidget* CostumeEditor::BuildClothesPage() {
    auto* page = new QWidget();
    page->setObjectName("sTabSheet3");
    auto* column = new QVBoxLayout(page);
    column->addWidget(Text("Каталог одежды", "Label8", page));
    catalogueBox_ = new QComboBox(page);
    catalogueBox_->setObjectName("TypeKost");
    catalogueBox_->setEditable(false);
    connect(catalogueBox_, &QComboBox::currentIndexChanged, this, &CostumeEditor::OnCatalogueChosen);
    column->addWidget(catalogueBox_);

    thumbnails_ = new QListWidget(page);
    thumbnails_->setObjectName("KostuView");
    thumbnails_->setViewMode(QListView::IconMode);
    thumbnails_->setMovement(QListView::Static);
    thumbnails_->setResizeMode(QListView::Adjust);
    thumbnails_->setWrapping(true);
    thumbnails_->setSpacing(6);
    thumbnails_->setIconSize(QSize(kCostumeThumbnailWidth, kCostumeThumbnailWidth));
    thumbnails_->setSelectionMode(QAbstractItemView::SingleSelection);
    thumbnails_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    thumbnails_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    thumbnails_->setStyleSheet(
        "QListWidget { background: white; outline: 0; }"
        "QListWidget::item { border: 3px solid transparent; background: white; }"
        "QListWidget::item:selected { border: 3px solid red; background: white; }");
    connect(thumbnails_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        thumbnails_->setCurrentItem(item);
        ChooseSelectedCostume();
    });
    column->addWidget(thumbnails_, 1);

    auto* buttons = new QHBoxLayout();
    chooseCostumeButton_ = new QPushButton(Q("Выбрать\nкостюм"), page);
    chooseCostumeButton_->setObjectName("sSpeedButton5");
    chooseCostumeButton_->setToolTip(Q("Примерить костюм"));
    chooseCostumeButton_->setAutoDefault(false);
    chooseCostumeButton_->setStyleSheet("min-height: 34px;");  // two lines
    nextButton_ = new QPushButton(Q("Далее..."), page);
    nextButton_->setObjectName("Nextas");
    nextButton_->setToolTip(Q("Подстройка костюма"));
    nextButton_->setAutoDefault(false);
    nextButton_->setStyleSheet("min-height: 34px;");
    nextButton_->setEnabled(false);
    connect(chooseCostumeButton_, &QPushButton::clicked, this, &CostumeEditor::ChooseSelectedCostume);
    connect(nextButton_, &QPushButton::clicked, this, &CostumeEditor::GoToAdjustment);
    buttons->addWidget(chooseCostumeButton_);
    buttons->addWidget(nextButton_);
    column->addLayout(buttons);

    doneAdvice_ = Text(
        "Если вы успешно заменили одежду, \n"
        "нажмите кнопку \"Готово\".\n"
        "\n"
        "Если требуется коррекция и ретушь,\n"
        "нажмите кнопку \"Далее\".",
        "Label9", page);
    column->addWidget(doneAdvice_);
    return page;
}

QWidget* CostumeEditor::BuildAdjustmentPage() {
    auto* page = new QWidget();
    page->setObjectName("sTabSheet4");
    auto* column = new QVBoxLayout(page);
    sizeHeading_ = Heading("Размер и положение", "Label1", page);
    sizeAdvice_ = Text(
        "Установите оптимальный размер\n"
        "слоя одежды и его положение для\n"
        "достижения наилучшего эффекта.\n"
        "\n"
        "Обратите особое внимание на \n"
        "область воротника. Вы можете\n"
        "приближать изображение для\n"
        "более точной подстройки.",
        "Label2", page);
    colourHeading_ = Heading("Цвет одежды", "Label3", page);
    colourAdvice_ = Text(
        "Попробуйте поменять оттенок цвета\n"
        "одежды для лучшего сочетания.\n"
        "\n"
        "Если костюм чёрный, то вы сможете\n"
        "изменить отдельно цвет галстука,\n"
        "рубашки и других цветных элементов.",
        "Label4", page);
    hueSlider_ = new QSlider(Qt::Horizontal, page);
    hueSlider_->setObjectName("Tintas");
    hueSlider_->setRange(kMinTint, kMaxTint);
    hueSlider_->setValue(kDefaultTint);
    hueSlider_->setCursor(Qt::PointingHandCursor);
    connect(hueSlider_, &QSlider::valueChanged, this, &CostumeEditor::OnHueChanged);
    column->addWidget(sizeHeading_);
    column->addWidget(sizeAdvice_);
    column->addSpacing(16);
    column->addWidget(colourHeading_);
    column->addWidget(colourAdvice_);
    column->addWidget(hueSlider_);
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
    OnOpening();
    setWindowState(windowState() | Qt::WindowMaximized);
    const int result = exec();

    bool replaced = false;
    if (result == QDialog::Accepted) {
        try {
            // The costume covers the lower corners: the format's corner is laid again. A
            // corner that cannot be read keeps the costume, and the operator is told.
            const std::string warning = session_.AcceptEditorResult(fitting_->Flatten());
            replaced = true;
            if (!warning.empty()) QMessageBox::warning(parentWidget(), Q("Ликсора"), Q(warning));
        } catch (const std::bad_alloc&) {
            QMessageBox::warning(parentWidget(), Q("Ликсора"), Q(kMemoryMessage));
        }
    }
    // The costume layer does not outlive the opening.
    fitting_.reset();
    composite_ = TBitmap32();
    view_->BitmapChanged();
    return replaced;
}

void CostumeEditor::Done() { accept(); }

QStringList CostumeEditor::Catalogues() const {
    QStringList names;
    for (const std::string& name : catalogues_) names << Q(name);
    return names;
}

QString CostumeEditor::CurrentCatalogue() const { return catalogueBox_->currentText(); }

void CostumeEditor::ChooseCatalogue(const QString& name) {
    const int index = catalogueBox_->findText(name);
    if (index >= 0) catalogueBox_->setCurrentIndex(index);
}

int CostumeEditor::SelectedCostume() const {
    const QListWidgetItem* item = thumbnails_->currentItem();
    if (!item || !item->isSelected()) return -1;
    const std::string path = S(item->data(Qt::UserRole).toString());
    for (size_t i = 0; i < pictures_.size(); ++i)
        if (pictures_[i] == path) return static_cast<int>(i);
    return -1;
}

void CostumeEditor::SelectCostume(int index) {
    const QString path = index >= 0 && index < static_cast<int>(pictures_.size()) ? Q(pictures_[index]) : QString();
    for (int row = 0; row < thumbnails_->count(); ++row)
        if (!path.isEmpty() && thumbnails_->item(row)->data(Qt::UserRole).toString() == path) {
            thumbnails_->setCurrentRow(row);
            return;
        }
    thumbnails_->clearSelection();
    thumbnails_->setCurrentRow(-1);
}

bool CostumeEditor::CanGoToAdjustment() const { return nextButton_->isEnabled(); }

bool CostumeEditor::AdjustmentPageShown() const { return pages_->currentWidget() == adjustmentPage_; }

int CostumeEditor::Hue() const { return hueSlider_->value(); }

void CostumeEditor::SetHue(int hue) { hueSlider_->setValue(hue); }

bool CostumeEditor::HueControlsShown() const { return hueSlider_->isVisibleTo(this); }

void CostumeEditor::CloseWithoutSaving() { reject(); }

void CostumeEditor::OnOpening() {
    pages_->setCurrentWidget(clothesPage_);
    ListCatalogues();
    nextButton_->setEnabled(false);
    ShowHueControls(fitting_ && fitting_->HueControlsVisible());
    Redraw();
    ZoomToFit();
}

void CostumeEditor::ShowHueControls(bool shown) {
    for (QWidget* w : {static_cast<QWidget*>(colourHeading_), static_cast<QWidget*>(colourAdvice_),
                       static_cast<QWidget*>(hueSlider_)})
        w->setVisible(shown);
}

void CostumeEditor::ListCatalogues() {
    // Listed at every opening, so a catalogue just imported is there without a restart.
    const std::string previous = catalogueBox_->currentIndex() >= 0 ? S(catalogueBox_->currentText()) : std::string();
    const CostumeCatalogueList list = ListCostumeCatalogues(session_.Folder(), previous);
    const bool sameList = list.names == catalogues_ && list.selected == catalogueBox_->currentIndex();
    if (!sameList) {
        const QSignalBlocker quiet(catalogueBox_);
        catalogueBox_->clear();
        for (const std::string& name : list.names) catalogueBox_->addItem(Q(name));
        catalogueBox_->setCurrentIndex(list.selected);
        catalogues_ = list.names;
    }
    // The thumbnails stay with their selection unless the catalogue's files changed.
    FillThumbnails(true);
}

void CostumeEditor::OnCatalogueChosen() { FillThumbnails(false); }

void CostumeEditor::FillThumbnails(bool keepSelection) {
    CostumeCatalogueList list;
    list.names = catalogues_;
    list.selected = catalogueBox_->currentIndex();
    const std::vector<std::string> pictures = ListCostumePictures(session_.Folder(), list);
    if (keepSelection && pictures == pictures_ && thumbnails_->count() > 0) return;

    const QString chosen = keepSelection && thumbnails_->currentItem()
                               ? thumbnails_->currentItem()->data(Qt::UserRole).toString()
                               : QString();
    thumbnails_->clear();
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
        thumbnails_->addItem(item);
        if (!chosen.isEmpty() && item->data(Qt::UserRole).toString() == chosen) thumbnails_->setCurrentItem(item);
    }
    QApplication::restoreOverrideCursor();
    thumbnails_->setIconSize(QSize(kCostumeThumbnailWidth, tallest));
}

void CostumeEditor::ChooseSelectedCostume() {
    QListWidgetItem* item = thumbnails_->currentItem();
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
    nextButton_->setEnabled(fitting_->NextEnabled());
    ShowHueControls(fitting_->HueControlsVisible());
    Redraw();
}

void CostumeEditor::GoToAdjustment() {
    if (fitting_) fitting_->HideFrame();
    Redraw();
    pages_->setCurrentWidget(adjustmentPage_);
}

void CostumeEditor::OnHueChanged() {
    if (!fitting_ || !fitting_->HasCostume()) return;
    fitting_->SetTint(hueSlider_->value());
    Redraw();
}

void CostumeEditor::Redraw() {
    if (fitting_)
        fitting_->FlattenInto(composite_);
    else
        composite_ = TBitmap32();
    LayeredView::Layer& frame = *view_->Layers().front();
    if (fitting_ && fitting_->HasCostume()) {
        const LayerRect& r = fitting_->Layer();
        frame.location = {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.x + r.width),
                          static_cast<float>(r.y + r.height)};
    }
    view_->BitmapChanged();
}

double CostumeEditor::Zoom() const { return view_->Scale(); }

void CostumeEditor::ApplyZoom(double zoom) {
    view_->SetScale(zoom);
    PlaceView(true);
}

void CostumeEditor::SetZoom(double zoom) { ApplyZoom(zoom_.Set(zoom)); }

void CostumeEditor::ZoomIn() { ApplyZoom(zoom_.ZoomIn()); }

void CostumeEditor::ZoomOut() { ApplyZoom(zoom_.ZoomOut()); }

void CostumeEditor::ZoomToActualSize() { ApplyZoom(zoom_.ActualSize()); }

void CostumeEditor::ZoomToFit() {
    const QSize area = viewArea_->size();
    zoom_.SetPicture(composite_.Width(), composite_.Height());
    ApplyZoom(zoom_.Fit(composite_.Width() * kFitShare, composite_.Height() * kFitShare,
                        area.width() - 2 * kMinMargin, area.height() - 2 * kMinMargin));
}

void CostumeEditor::PlaceView(bool centre) {
    // The photo at its zoom with room around it for the costume's overhang and the grips;
    // smaller than the view it stands in the middle, larger the scroll bars move it.
    const double zoom = view_->Scale();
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
    const int x = place(horizontalBar_, view_->width(), shownW, marginX);
    const int y = place(verticalBar_, view_->height(), shownH, marginY);
    view_->SetOffset(QPointF(x, y));
}

bool CostumeEditor::eventFilter(QObject* watched, QEvent* event) {
    // The wheel scrolls the picture when it is larger than the view.
    if (watched == view_ && event->type() == QEvent::Wheel && verticalBar_->isVisible()) {
        QCoreApplication::sendEvent(verticalBar_, event);
        return true;
    }
    if (watched == view_ && event->type() == QEvent::Resize) {
        if (zoom_.FollowsView())
            ZoomToFit();
        else
            PlaceView(false);
    }
    return QDialog::eventFilter(watched, event);
}

double CostumeEditor::GripRadius() const { return kGripViewRadius / std::max(view_->Scale(), 1e-6); }

void CostumeEditor::OnViewPress(Qt::MouseButton button, int x, int y) {
    if (button != Qt::LeftButton || !fitting_ || !fitting_->HasCostume()) return;
    const QPointF p = view_->ViewToBitmap(QPointF(x, y));
    fitting_->PointerPressed(p.x(), p.y(), GripRadius());
}

void CostumeEditor::OnViewMove(int x, int y) {
    if (!fitting_ || !fitting_->HasCostume()) return;
    const QPointF p = view_->ViewToBitmap(QPointF(x, y));
    if (fitting_->Dragging()) {
        if (fitting_->PointerMoved(p.x(), p.y())) Redraw();
        return;
    }
    view_->setCursor(CursorFor(fitting_->HitTest(p.x(), p.y(), GripRadius())));
}

void CostumeEditor::OnViewRelease() {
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
