#include "ui/workflow/markup_controller.h"

#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/imaging/rounding.h"
#include "core/workflow/markup_painters.h"
#include "ui/main/main_window.h"
#include "ui/widgets/layered_view.h"
#include "ui/widgets/qt_text.h"

namespace lixora {

namespace {

constexpr int kMagnifierWidth = 291, kMagnifierHeight = 225;
constexpr double kZoom = 3.0;

enum HandleIndex { kEyeLeft, kEyeRight, kTopLeft, kTopRight, kChinLeft, kChinRight, kCentreUp, kCentreDown };
const char* const kHandleNames[8] = {"SD_eye20", "SD_eye10", "Upper_02", "Upper_001",
                                     "Botor02",  "Botor01",  "Centa02",  "Centa01"};

HandleKind KindOf(int index) {
    switch (index) {
        case kEyeLeft:
        case kEyeRight:
            return HandleKind::Eye;
        case kTopLeft:
        case kTopRight:
            return HandleKind::HeadTop;
        case kChinLeft:
        case kChinRight:
            return HandleKind::Chin;
        default:
            return HandleKind::Centre;
    }
}

// A handle: a small arrow picture the operator drags.
class HandleLabel : public QLabel {
public:
    HandleLabel(MarkupController* owner, int index, QWidget* parent) : QLabel(parent), owner_(owner), index_(index) {
        setObjectName(kHandleNames[index]);
        setFixedSize(kHandleSize, kHandleSize);
        setCursor(Qt::PointingHandCursor);
        QPixmap picture(kHandleSize, kHandleSize);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(255, 210, 0));
        p.setPen(QPen(Qt::black, 1));
        const bool vertical = KindOf(index) == HandleKind::Centre;
        QPolygonF arrow;
        if (vertical)
            arrow << QPointF(12, 2) << QPointF(20, 12) << QPointF(12, 22) << QPointF(4, 12);
        else
            arrow << QPointF(12, 2) << QPointF(22, 12) << QPointF(12, 22) << QPointF(2, 12);
        p.drawPolygon(arrow);
        p.setPen(QPen(Qt::black, 2));
        if (vertical)
            p.drawLine(4, 12, 20, 12);
        else
            p.drawLine(12, 4, 12, 20);
        setPixmap(picture);
        hide();
    }

protected:
    void mousePressEvent(QMouseEvent* e) override { owner_->HandlePressed(index_, e->button(), e->position().toPoint()); }
    void mouseMoveEvent(QMouseEvent* e) override { owner_->HandleMoved(index_, e->position().toPoint()); }
    void mouseReleaseEvent(QMouseEvent*) override { owner_->HandleReleased(); }

private:
    MarkupController* owner_;
    int index_;
};

// A small drawing for the chin, head-top and check pages: a head with the line to place.
QPixmap Illustration(int highlight) {
    QPixmap picture(200, 150);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 60, 40), 2));
    p.setBrush(QColor(245, 215, 190));
    p.drawEllipse(QRectF(70, 30, 60, 80));          // face
    p.setBrush(QColor(110, 75, 45));
    p.drawChord(QRectF(66, 18, 68, 60), 0, 180 * 16);  // hair
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(88, 65), 3, 3);
    p.drawEllipse(QPointF(112, 65), 3, 3);
    p.setPen(QPen(QColor(90, 60, 40), 2));
    p.drawArc(QRectF(88, 80, 24, 14), 200 * 16, 140 * 16);
    auto dashed = [&](QColor colour, QLineF line) {
        p.setPen(QPen(colour, 2, Qt::DashLine));
        p.drawLine(line);
    };
    if (highlight == 1 || highlight == 3) {
        dashed(Qt::red, QLineF(10, 110, 190, 110));
        dashed(QColor(0, 127, 0), QLineF(100, 5, 100, 145));
    }
    if (highlight == 2 || highlight == 3) dashed(Qt::red, QLineF(10, 18, 190, 18));
    if (highlight == 3) {
        dashed(QColor(230, 200, 0), QLineF(10, 65, 190, 65));
        p.setPen(QPen(Qt::red, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(55, 8, 90, 138));
    }
    return picture;
}

QLabel* TextLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

MarkupController::MarkupController(TForm1* form) : QObject(form), form_(form) {
    BuildPage();
    for (int i = 0; i < 8; ++i) Handles[i] = new HandleLabel(this, i, form_->BigPan);
}

void MarkupController::BuildPage() {
    // The pages scroll on low screens rather than push the window taller.
    auto* scroll = new QScrollArea();
    scroll->setObjectName("MarkupPage");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page_ = scroll;
    auto* content = new QWidget(scroll);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    MesTab = new QStackedWidget(content);
    MesTab->setObjectName("MesTab");
    layout->addWidget(MesTab);
    scroll->setWidget(content);

    const char* captions[4] = {"Глаза", "Подбородок", "Верх", "Коррекция"};
    QWidget* pages[4];
    QVBoxLayout* pageLayouts[4];
    for (int i = 0; i < 4; ++i) {
        pages[i] = new QWidget(MesTab);
        pages[i]->setObjectName(QString("MesTab%1").arg(i));
        pages[i]->setWindowTitle(Q(captions[i]));
        pageLayouts[i] = new QVBoxLayout(pages[i]);
        auto* heading = new QLabel(Q(captions[i]), pages[i]);
        QFont f = heading->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.2);
        heading->setFont(f);
        pageLayouts[i]->addWidget(heading);
        Instruction[i] = TextLabel(QString(), pages[i]);
        Instruction[i]->setObjectName(QString("Instruction%1").arg(i));
        pageLayouts[i]->addWidget(Instruction[i]);
        MesTab->addWidget(pages[i]);
    }
    Instruction[0]->setText(Q("Определите центр зрачка\nлевого глаза"));
    Instruction[1]->setText(Q("Определите линию\nподбородка и центр лица"));
    Instruction[2]->setText(Q("Определите верхнюю\nграницу головы"));
    Instruction[3]->setText(Q("Проверьте разметку."));

    EyeImage = new QLabel(pages[0]);
    EyeImage->setObjectName("EyeImage");
    EyeImage->setFixedSize(291, 96);
    EyeImage->setScaledContents(true);
    pageLayouts[0]->addWidget(EyeImage);
    MaxView = new LayeredView(pages[0]);
    MaxView->setObjectName("MaxView");
    MaxView->setFixedSize(kMagnifierWidth, kMagnifierHeight);
    MaxView->SetResampler(Resampler::Nearest);
    MaxView->SetBackground(0xFFFFFFFFu);
    pageLayouts[0]->addWidget(MaxView);

    auto markAgain = [this](QWidget* parent, QVBoxLayout* into) {
        auto* b = new QPushButton(Q("Разметить снова"), parent);
        b->setObjectName("sSpeedButton17");
        b->setToolTip(Q("Разметить фотографию снова"));
        connect(b, &QPushButton::clicked, this, &MarkupController::MarkAgain);
        into->addWidget(b);
    };
    for (int i = 1; i < 4; ++i) {
        auto* picture = new QLabel(pages[i]);
        picture->setPixmap(Illustration(i));
        pageLayouts[i]->addWidget(picture);
    }
    markAgain(pages[1], pageLayouts[1]);
    pageLayouts[2]->addWidget(TextLabel(Q("Примечание:"), pages[2]));
    pageLayouts[2]->addWidget(
        TextLabel(Q("Если причёска достаточно высокая, \nследует немного опустить линию границы"), pages[2]));
    pageLayouts[3]->addWidget(TextLabel(Q("Рамка обрезки не должна выходить за пределы фото.\n"
                                          "Вы можете немного изменить разметку,  используя \n"
                                          "ползунки вокруг фотографии."),
                                        pages[3]));
    auto* more = new QPushButton(Q("Подробнее..."), pages[3]);
    more->setObjectName("sSpeedButton16");
    more->setToolTip(Q("Основные требования к разметке"));
    pageLayouts[3]->addWidget(more);
    markAgain(pages[3], pageLayouts[3]);
    for (auto* l : pageLayouts) l->addStretch(1);

    // The rules dialog.
    NormCrop = new QDialog(form_);
    NormCrop->setObjectName("NormCrop");
    NormCrop->setWindowTitle(Q("Проверка правильности разметки"));
    auto* rules = new QVBoxLayout(NormCrop);
    auto* heading = new QLabel(Q("Рекомендации по правильной разметке фото."), NormCrop);
    QFont hf = heading->font();
    hf.setBold(true);
    heading->setFont(hf);
    rules->addWidget(heading);
    const char* texts[6] = {
        "1. Глаза должны лежать на одной линии; если это не так, разметьте глаза снова.",
        "2. Фотография должна содержать всю голову и хотя бы часть шеи.",
        "3. Рамка обрезки не должна выходить за пределы фото: небольшой выход исправляется ползунками, "
        "при большом нужна другая фотография.",
        "4. При высокой причёске линию верхней границы головы следует немного опустить.",
        "5. Если черты лица не позволяют выполнить все требования, допускаются отклонения на 1–3 мм.",
        "6. Для детских фотографий допускаются бóльшие отклонения."};
    for (const char* t : texts) rules->addWidget(TextLabel(Q(t), NormCrop));
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, NormCrop);
    connect(ok, &QDialogButtonBox::accepted, NormCrop, &QDialog::accept);
    rules->addWidget(ok);
    connect(more, &QPushButton::clicked, NormCrop, &QDialog::exec);
}

bool MarkupController::OnCorrectionPage() const { return MesTab->currentIndex() == 3; }

void MarkupController::SetInstruction(const char* first, const char* second) {
    Instruction[0]->setText(Q(first) + "\n" + Q(second));
}

void MarkupController::SetupMagnifier(const TBitmap32& preview) {
    MaxView->SetBitmap(preview);
    MaxView->SetScale(kZoom);
    MaxView->ClearLayers();
    LayeredView::Layer crosshair;
    crosshair.location = {0, 0, kMagnifierWidth, kMagnifierHeight};
    crosshair.paint = [](TBitmap32& buffer, const RectF&) { PaintCrosshair(buffer); };
    MaxView->AddLayer(std::move(crosshair));
    MesTab->setCurrentIndex(0);
}

void MarkupController::InstallLayers() {
    LayeredView* view = form_->ImgView;
    view->ClearLayers();
    // EyeLayer: a cross on the first eye, the eye line once levelled.
    view->AddLayer({{}, [this](TBitmap32& b, const RectF&) {
                        if (session_.Levelled())
                            PaintEyeLine(b, session_.EyeLayer(), session_.Preview().Width());
                        else
                            PaintEyeCross(b, session_.EyeLayer());
                    },
                    4});
    if (session_.HasChinLayer())
        view->AddLayer({{}, [this, view](TBitmap32& b, const RectF&) {
                            if (session_.Levelled()) {
                                PaintChinLine(b, session_.ChinLayer(), session_.Preview().Width());
                                PaintCentreLine(b, session_.ChinLayer(), view->height());
                            } else {
                                PaintEyeCross(b, session_.ChinLayer());
                                PaintEyeLink(b, session_.EyeLayer(), session_.ChinLayer());
                            }
                        },
                        5});
    if (session_.HasTopLayer())
        view->AddLayer({{}, [this](TBitmap32& b, const RectF&) {
                            PaintChinLine(b, session_.TopLayer(), session_.Preview().Width());
                        },
                        0});
    if (session_.Stage() == MarkupStage::Correction)
        view->AddLayer({{}, [this](TBitmap32& b, const RectF&) { PaintFrame(b, cropRect_); }, 0});
}

void MarkupController::StartEyeStep() {
    LayeredView* view = form_->ImgView;
    session_.Start(view->Bitmap(), kMagnifierWidth, kMagnifierHeight);
    MesTab->setCurrentIndex(0);
    SetInstruction("Определите центр зрачка", "левого глаза");
    EyeImage->setPixmap(QPixmap(Q(form_->Folder().EyesExample(1))));
    InstallLayers();
    view->setCursor(Qt::CrossCursor);
    view->SetMouseMove([this](Qt::MouseButton, int x, int y) { PointerMoved(x, y); });
    view->SetMouseDown([this](Qt::MouseButton button, int x, int y) { Clicked(button, x, y); });
}

void MarkupController::PointerMoved(int x, int y) {
    session_.PointerMoved(x, y);
    MaxView->SetOffset(QPointF(RoundToInt(-x * kZoom + kMagnifierWidth / 2.0),
                               RoundToInt(-y * kZoom + kMagnifierHeight / 2.0)));
    form_->ImgView->LayersChanged();
}

void MarkupController::Clicked(Qt::MouseButton button, int x, int y) {
    if (button != Qt::LeftButton) return;
    LayeredView* view = form_->ImgView;
    const MarkupStage before = session_.Stage();
    if (session_.Clicked(x, y) == MarkupSession::Click::Ignored) return;
    switch (before) {
        case MarkupStage::FirstEye:
            SetInstruction("Определите центр зрачка", "правого глаза");
            EyeImage->setPixmap(QPixmap(Q(form_->Folder().EyesExample(2))));
            InstallLayers();
            break;
        case MarkupStage::SecondEye:
            view->Bitmap() = session_.Preview();  // levelled; the view keeps its size
            view->BitmapChanged();
            form_->SetAngleField(session_.ManAng());
            view->setCursor(Qt::SizeVerCursor);
            MesTab->setCurrentIndex(1);
            InstallLayers();
            break;
        case MarkupStage::Chin:
            QCursor::setPos(QCursor::pos() - QPoint(0, 50));
            view->setCursor(Qt::SizeVerCursor);
            MesTab->setCurrentIndex(2);
            InstallLayers();
            break;
        case MarkupStage::HeadTop:
            view->ClearMouseHandlers();
            BuildFrame();
            form_->MarkupCompleted();
            break;
        case MarkupStage::Correction:
            break;
    }
    view->LayersChanged();
}

void MarkupController::BuildFrame() {
    form_->ImgView->ClearMouseHandlers();
    InstallLayers();
    UpdateFrame();
    form_->ImgView->setCursor(Qt::ArrowCursor);
    MesTab->setCurrentIndex(3);
    PlaceHandles();
    ShowHandles(true);
    form_->SetStepButtonEnabled(true);
}

void MarkupController::UpdateFrame() {
    cropRect_ = session_.FrameFor(form_->ShownFormat()).rect;
    const FrameCheck check = CheckFrame(cropRect_, form_->ImgView->width(), form_->ImgView->height());
    form_->FrameChecked(!check.Outside(), check.WarningText());
    form_->ImgView->LayersChanged();
}

void MarkupController::RestoreMarkers(const SavedMarkup& saved, float manAng) {
    session_.Restore(form_->ImgView->Bitmap(), saved, manAng);
    BuildFrame();
}

void MarkupController::RemoveMarkup() {
    form_->ImgView->ClearLayers();
    form_->ImgView->ClearMouseHandlers();
    ShowHandles(false);
}

void MarkupController::MarkAgain() {
    form_->MesCrop->hide();
    ShowHandles(false);
    RemoveMarkup();
    form_->ImgView->SetBitmap(form_->SourcePreview);
    form_->SetAngleField(0);
    StartEyeStep();
    form_->SetStepButtonEnabled(false);
    form_->HideProcessingTab();
}

void MarkupController::ViewMoved() {
    if (!Handles[kEyeLeft]->isHidden()) PlaceHandles();
}

void MarkupController::PlaceHandles() {
    LayeredView* view = form_->ImgView;
    const int vl = view->x(), vt = view->y(), vw = view->width();
    auto placeLine = [&](int left, int right, float layerTop) {
        const HandlePlacement h = PlaceLineHandles(layerTop, vl, vt, vw);
        Handles[left]->move(h.leftX, h.top);
        Handles[right]->move(h.rightX, h.top);
    };
    placeLine(kEyeLeft, kEyeRight, session_.EyeLayer().top);
    placeLine(kTopLeft, kTopRight, session_.TopLayer().top);
    placeLine(kChinLeft, kChinRight, session_.ChinLayer().top);
    const int centreLeft = PlaceCentreHandles(session_.ChinLayer().left, vl);
    Handles[kCentreUp]->move(centreLeft, vt - kHandleSize);
    Handles[kCentreDown]->move(centreLeft, vt + view->height());
}

void MarkupController::ShowHandles(bool show) {
    for (QLabel* h : Handles) {
        h->setVisible(show);
        if (show) h->raise();
    }
}

void MarkupController::HandlePressed(int, Qt::MouseButton button, QPoint at) {
    dragging_ = button == Qt::LeftButton;
    pressPoint_ = at;
}

void MarkupController::HandleReleased() { dragging_ = false; }

void MarkupController::HandleMoved(int index, QPoint at) {
    if (!dragging_) return;
    const HandleKind kind = KindOf(index);
    const LayeredView* view = form_->ImgView;
    const HandleState state{Handles[kEyeLeft]->y(), Handles[kTopLeft]->y(), Handles[kChinLeft]->y(),
                            view->x(),              view->y(),              view->width(),
                            view->height()};
    const int pair = index - index % 2;  // the left (or upper) handle of the pair
    const int d = kind == HandleKind::Centre ? at.x() - pressPoint_.x() : at.y() - pressPoint_.y();
    const int p = (kind == HandleKind::Centre ? Handles[pair]->x() : Handles[pair]->y()) + d;
    if (d == 0 || !HandleMoveAccepted(kind, p, state)) return;
    for (int i : {pair, pair + 1}) {
        QLabel* h = Handles[i];
        h->move(kind == HandleKind::Centre ? h->pos() + QPoint(d, 0) : h->pos() + QPoint(0, d));
    }
    session_.MoveLine(kind, static_cast<float>(d));
    UpdateFrame();
}

}  // namespace lixora
