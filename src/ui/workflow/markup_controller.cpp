/*
 * Runs the photo markup step: a stack of four pages (eyes, chin, head top, check) next to the
 * central view, a magnifier that follows the pointer, and eight drag handles placed over the view.
 * Clicks on the view go to the session's markup, and the stage before each click decides which
 * page, cursor and paint layers come next. The head-top click leads to BuildFrame, which shows the
 * crop frame, the check page and the handles. "Авто" runs a face search on a worker thread and
 * replays the points it finds through the same click path on the GUI thread. A generation counter
 * and the photo path throw away stale results. Dragging a handle moves a markup line in the
 * session, and every move checks the frame again.
 */
#include "ui/workflow/markup_controller.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QTimer>
#include <thread>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/face/face_clicks.h"
#include "core/imaging/rounding.h"
#include "core/workflow/markup_painters.h"
#include "core/workflow/photo_session.h"
#include "ui/widgets/centre_panel.h"
#include "ui/widgets/layered_view.h"
#include "ui/widgets/qt_text.h"

namespace lixora {

namespace {

// The magnifier scale: each picture pixel is shown as a 3×3 block.
constexpr double kZoom = 3.0;

// Entry i names handle i. Entries 2k and 2k+1 form a pair, and HandleMoved moves both together.
const char* const kHandleNames[kMarkupHandleCount] = {"SD_eye20", "SD_eye10", "Upper_02", "Upper_001",
                                                      "Botor02",  "Botor01",  "Centa02",  "Centa01"};

// A handle: a small arrow picture the operator drags.
class HandleLabel : public QLabel {
public:
    // Each label passes its mouse events to the controller along with its own index. It stays
    // hidden until ShowHandles(true) is called.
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
        // Arrows the way the handle moves its line: the centre line sideways, the others
        // up and down.
        const bool sideways = MarkupHandles::KindOf(index) == HandleKind::Centre;
        if (sideways) {
            p.drawPolygon(QPolygonF({QPointF(1, 12), QPointF(10, 4), QPointF(10, 20)}));
            p.drawPolygon(QPolygonF({QPointF(23, 12), QPointF(14, 4), QPointF(14, 20)}));
        } else {
            p.drawPolygon(QPolygonF({QPointF(12, 1), QPointF(20, 10), QPointF(4, 10)}));
            p.drawPolygon(QPolygonF({QPointF(12, 23), QPointF(20, 14), QPointF(4, 14)}));
        }
        setPixmap(picture);
        hide();
    }

protected:
    // Positions are in the label's own coordinates. Because the label itself is moved while it is
    // dragged, the offset from the press point measures the movement since the last placement.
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
    // Qt angles are in sixteenths of a degree, so 0 to 180*16 fills the upper half of the ellipse.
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

MarkupController::MarkupController(PhotoSession& session, CentrePanel* panel, QObject* parent)
    : QObject(parent), session_(session), panel_(panel), view_(panel->View()) {
    BuildPage();
    // The handles are children of the panel, not the view, so they float above it. They are placed
    // through Place(), which uses the view's position.
    for (int i = 0; i < kMarkupHandleCount; ++i) handleLabels_[i] = new HandleLabel(this, i, panel_);
    // When the view moves, the visible handles are placed again to follow it.
    connect(panel_, &CentrePanel::viewMoved, this, &MarkupController::ViewMoved);
}

MarkupController::~MarkupController() {
    // The last search thread is joined here, because destroying a joinable std::thread calls
    // std::terminate.
    if (autoThread_.joinable()) autoThread_.join();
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
    markupPages_ = new QStackedWidget(content);
    markupPages_->setObjectName("MesTab");
    layout->addWidget(markupPages_);
    scroll->setWidget(content);

    // Page indices 0 to 3 are used throughout: 0 eyes, 1 chin, 2 top, 3 check.
    const char* captions[4] = {"Глаза", "Подбородок", "Верх", "Коррекция"};
    QWidget* pages[4];
    QVBoxLayout* pageLayouts[4];
    for (int i = 0; i < 4; ++i) {
        pages[i] = new QWidget(markupPages_);
        pages[i]->setObjectName(QString("MesTab%1").arg(i));
        pages[i]->setWindowTitle(Q(captions[i]));
        pageLayouts[i] = new QVBoxLayout(pages[i]);
        auto* heading = new QLabel(Q(captions[i]), pages[i]);
        QFont f = heading->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.2);
        heading->setFont(f);
        pageLayouts[i]->addWidget(heading);
        instructions_[i] = TextLabel(QString(), pages[i]);
        instructions_[i]->setObjectName(QString("Instruction%1").arg(i));
        pageLayouts[i]->addWidget(instructions_[i]);
        markupPages_->addWidget(pages[i]);
    }
    // Page 0's text is replaced by SetInstruction at each eye click. The other three texts stay as
    // set here.
    instructions_[0]->setText(Q("Определите центр зрачка\nлевого глаза"));
    instructions_[1]->setText(Q("Определите линию\nподбородка и центр лица"));
    instructions_[2]->setText(Q("Определите верхнюю\nграницу головы"));
    instructions_[3]->setText(Q("Проверьте разметку."));

    eyeExample_ = new QLabel(pages[0]);
    eyeExample_->setObjectName("EyeImage");
    eyeExample_->setFixedSize(291, 96);
    eyeExample_->setScaledContents(true);
    pageLayouts[0]->addWidget(eyeExample_);
    magnifier_ = new LayeredView(pages[0]);
    magnifier_->setObjectName("MaxView");
    magnifier_->setFixedSize(kMagnifierWidth, kMagnifierHeight);
    // Nearest-neighbour scaling keeps the enlarged pixels as sharp blocks, so the pupil can be
    // placed exactly.
    magnifier_->SetResampler(Resampler::Nearest);
    magnifier_->SetBackground(0xFFFFFFFFu);
    pageLayouts[0]->addWidget(magnifier_);
    // "Авто" and its word under every markup page: it may mark a finished markup anew, and
    // what it says about the face stays in view on the check page.
    autoMarkButton_ = new QPushButton(Q("Авто"), content);
    autoMarkButton_->setObjectName("AutoMarkButton");
    autoMarkButton_->setToolTip(Q("Найти лицо и разметить фото автоматически"));
    connect(autoMarkButton_, &QPushButton::clicked, this, &MarkupController::AutoMarkup);
    layout->addWidget(autoMarkButton_);
    autoMessage_ = TextLabel(QString(), content);
    autoMessage_->setObjectName("AutoMessage");
    autoMessage_->setStyleSheet("color:#c62828; font-weight:bold;");
    autoMessage_->hide();
    layout->addWidget(autoMessage_);
    layout->addStretch(1);

    // Both the chin page and the check page get this button, and each copy restarts the markup
    // through MarkAgain.
    auto markAgain = [this](QWidget* parent, QVBoxLayout* into) {
        auto* b = new QPushButton(Q("Разметить снова"), parent);
        b->setObjectName("MarkAgainButton");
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
    more->setObjectName("MarkupRulesButton");
    more->setToolTip(Q("Основные требования к разметке"));
    pageLayouts[3]->addWidget(more);
    markAgain(pages[3], pageLayouts[3]);
    for (auto* l : pageLayouts) l->addStretch(1);

    // The rules dialog.
    rulesDialog_ = new QDialog(page_);
    rulesDialog_->setObjectName("NormCrop");
    rulesDialog_->setWindowTitle(Q("Проверка правильности разметки"));
    auto* rules = new QVBoxLayout(rulesDialog_);
    auto* heading = new QLabel(Q("Рекомендации по правильной разметке фото."), rulesDialog_);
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
    for (const char* t : texts) rules->addWidget(TextLabel(Q(t), rulesDialog_));
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, rulesDialog_);
    connect(ok, &QDialogButtonBox::accepted, rulesDialog_, &QDialog::accept);
    rules->addWidget(ok);
    connect(more, &QPushButton::clicked, rulesDialog_, &QDialog::exec);
}

void MarkupController::SetInstruction(const char* first, const char* second) {
    // SetInstruction only changes page 0, the eye page.
    instructions_[0]->setText(Q(first) + "\n" + Q(second));
}

void MarkupController::SetupMagnifier() {
    magnifier_->SetBitmap(session_.Shown());
    magnifier_->SetScale(kZoom);
    magnifier_->ClearLayers();
    LayeredView::Layer crosshair;
    crosshair.location = {0, 0, kMagnifierWidth, kMagnifierHeight};
    // The crosshair layer covers the whole magnifier and does not move. PointerMoved moves the
    // picture underneath it.
    crosshair.paint = [](TBitmap32& buffer, const RectF&) { PaintCrosshair(buffer); };
    magnifier_->AddLayer(std::move(crosshair));
    markupPages_->setCurrentIndex(0);
}

// The layers are rebuilt because which ones exist depends on HasChinLayer, HasTopLayer and the
// stage. Every stage change therefore calls this again.
void MarkupController::InstallLayers() {
    LayeredView* view = view_;
    const MarkupSession& markup = session_.Markup();
    view->ClearLayers();
    // EyeLayer: a cross on the first eye (once the pointer is there), the eye line once
    // levelled.
    view->AddLayer({{}, [&markup](TBitmap32& b, const RectF&) {
                        if (markup.Levelled())
                            PaintEyeLine(b, markup.EyeLayer(), markup.Preview().Width());
                        else if (markup.MarkerUnderPointer())
                            PaintEyeCross(b, markup.EyeLayer());
                    },
                    4});
    if (markup.HasChinLayer())
        view->AddLayer({{}, [&markup, view](TBitmap32& b, const RectF&) {
                            if (markup.Levelled()) {
                                PaintChinLine(b, markup.ChinLayer(), markup.Preview().Width());
                                PaintCentreLine(b, markup.ChinLayer(), view->height());
                            } else {
                                PaintEyeCross(b, markup.ChinLayer());
                                PaintEyeLink(b, markup.EyeLayer(), markup.ChinLayer());
                            }
                        },
                        5});
    if (markup.HasTopLayer())
        view->AddLayer({{}, [&markup](TBitmap32& b, const RectF&) {
                            PaintChinLine(b, markup.TopLayer(), markup.Preview().Width());
                        },
                        0});
    // The frame layer exists only in the Correction stage. It reads CropRect when it paints, so
    // handle drags show up at once.
    if (markup.Stage() == MarkupStage::Correction)
        view->AddLayer({{}, [this](TBitmap32& b, const RectF&) { PaintFrame(b, session_.CropRect()); }, 0});
}

void MarkupController::EnterMarkupStep() {
    view_->setCursor(Qt::CrossCursor);
    // Old layers, handlers and handles are removed, and the scale is reset, before the session
    // decides between restoring a saved markup and starting a fresh one.
    RemoveMarkup();
    view_->SetScale(1.0);
    if (session_.EnterMarkup(kMagnifierWidth, kMagnifierHeight) == StepFlow::MarkupEntry::RestoreSaved) {
        // Back from processing or printing: the levelled preview with the saved markers.
        panel_->ShowUnscaled();
        BuildFrame();
        return;
    }
    StartEyeStep();
    // The zero-delay timer runs the search after control returns to the event loop, so the entry
    // into the step finishes first.
    if (autoOnEntry_) QTimer::singleShot(0, this, &MarkupController::AutoMarkup);  // "Размечать автоматически"
}

void MarkupController::ShowRestoredMarkup() {
    panel_->ShowUnscaled();
    BuildFrame();
}

void MarkupController::ResetPages() {
    RemoveMarkup();
    markupPages_->setCurrentIndex(0);
}

void MarkupController::StartEyeStep() {
    ++autoGeneration_;  // a search still running belongs to the markup before
    autoMessage_->hide();
    markupPages_->setCurrentIndex(0);
    SetInstruction("Определите центр зрачка", "левого глаза");
    eyeExample_->setPixmap(QPixmap(Q(session_.Folder().EyesExample(1))));
    InstallLayers();
    view_->setCursor(Qt::CrossCursor);
    // Pointer moves drive the magnifier and the eye cross, and presses go to Clicked. Both
    // handlers are cleared again by RemoveMarkup or BuildFrame.
    view_->SetMouseMove([this](Qt::MouseButton, int x, int y) { PointerMoved(x, y); });
    view_->SetMouseDown([this](Qt::MouseButton button, int x, int y) { Clicked(button, x, y); });
}

void MarkupController::AutoMarkup() {
    // Only one search runs at a time. A search needs a photo path and works only for the
    // kSourcePhoto intake kind.
    if (autoRunning_ || session_.PhotoPath().empty() || session_.IntakeKind() != kSourcePhoto) return;
    if (!session_.Markup().Preview().Empty() && session_.Markup().Stage() != MarkupStage::FirstEye) {
        // The operator's points would be lost.
        if (QMessageBox::question(page_->window(), Q("Ликсора"), Q("Разметить заново автоматически?"),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
        // MarkAgain returns the markup to FirstEye and raises the generation counter. A result
        // then only counts if it belongs to this new search.
        MarkAgain();
    }
    autoRunning_ = true;
    autoMessage_->hide();
    autoMarkButton_->setEnabled(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const int generation = autoGeneration_;
    const std::string photo = session_.PhotoPath();
    // Only the width and height are given to the thread. It gets its own copy of the path and no
    // reference into the session.
    const TBitmap32& preview = session_.SourcePreview();
    const int previewWidth = preview.Width(), previewHeight = preview.Height();
    // The destructor joins the thread, but the queued call can still run after the controller is
    // gone. The QPointer is checked for that case.
    QPointer<MarkupController> self(this);
    // The previous thread must be joined before a new std::thread is assigned to autoThread_.
    // Because autoRunning_ is cleared only when its result arrives, that thread has already posted
    // its result, so the join returns quickly.
    if (autoThread_.joinable()) autoThread_.join();  // the last search has ended
    autoThread_ = std::thread([self, generation, photo, previewWidth, previewHeight]() {
        FaceClicksFound found;
        try {
            found = FindFaceClicks(photo, previewWidth, previewHeight);
        } catch (const std::exception& e) {
            // If the search throws, a default result with no clicks carries the exception text as
            // its problem, so AutoMarkupFound shows it.
            found = FaceClicksFound{};
            found.problem = e.what();
        }
        // With qApp as the context and a queued connection, the result is handled on the GUI
        // thread, where the widgets and the session may be touched.
        QMetaObject::invokeMethod(
            qApp,
            [self, generation, photo, found]() {
                if (self) self->AutoMarkupFound(generation, photo, found);
            },
            Qt::QueuedConnection);
    });
}

void MarkupController::AutoMarkupFound(int generation, const std::string& photo, const FaceClicksFound& found) {
    // The button and the cursor are restored before the stale check, so every search undoes its
    // own setOverrideCursor exactly once.
    autoRunning_ = false;
    autoMarkButton_->setEnabled(true);
    QApplication::restoreOverrideCursor();
    // Another photo, or the markup moved on by hand meanwhile: the result is stale.
    if (generation != autoGeneration_ || photo != session_.PhotoPath() ||
        session_.Markup().Stage() != MarkupStage::FirstEye)
        return;
    if (!found.clicks) {
        ShowAutoMarkupMessage(found.problem);
        return;
    }
    // While this flag is set, the chin click in Clicked does not move the real mouse pointer.
    automaticClicks_ = true;
    // Each point is hovered first and then clicked, as the operator's pointer would be, so the
    // magnifier and the cross follow. Clicked returns false when the session ignores the point.
    const std::optional<std::string> problem = GiveFaceClicks(*found.clicks, [this](ClickPoint p) {
        PointerMoved(p.x, p.y);
        return Clicked(Qt::LeftButton, p.x, p.y);
    });
    automaticClicks_ = false;
    if (problem) {
        MarkAgain();  // the operator starts again by hand
        ShowAutoMarkupMessage(*problem);
    } else if (!found.notice.empty()) {
        ShowAutoMarkupMessage(found.notice);  // several faces: the markup stays, the operator is told
    }
}

void MarkupController::ShowAutoMarkupMessage(const std::string& message) {
    autoMessage_->setText(Q(message));
    autoMessage_->show();
}

void MarkupController::PointerMoved(int x, int y) {
    session_.MarkupPointerMoved(x, y);
    // Example: the pointer at x = 100 gives an offset of -300 + kMagnifierWidth/2. Picture pixel
    // 100 then lands in the middle of the magnifier, under the crosshair.
    magnifier_->SetOffset(QPointF(RoundToInt(-x * kZoom + kMagnifierWidth / 2.0),
                               RoundToInt(-y * kZoom + kMagnifierHeight / 2.0)));
    view_->LayersChanged();
}

bool MarkupController::Clicked(Qt::MouseButton button, int x, int y) {
    if (button != Qt::LeftButton) return false;
    LayeredView* view = view_;
    const MarkupStage before = session_.Markup().Stage();
    // The stage is read before the click because the session moves on during MarkupClicked, and
    // the page that follows depends on the stage that was just completed.
    if (session_.MarkupClicked(x, y) == MarkupSession::Click::Ignored) return false;
    switch (before) {
        case MarkupStage::FirstEye:
            SetInstruction("Определите центр зрачка", "правого глаза");
            eyeExample_->setPixmap(QPixmap(Q(session_.Folder().EyesExample(2))));
            InstallLayers();
            break;
        case MarkupStage::SecondEye:
            // The session levelled the shown picture; the view keeps its size.
            view->setCursor(Qt::SizeVerCursor);
            markupPages_->setCurrentIndex(1);
            InstallLayers();
            break;
        case MarkupStage::Chin:
            // Only for the operator, the pointer is moved 50 pixels up towards the head top, which
            // is the next line to place.
            if (!automaticClicks_) QCursor::setPos(QCursor::pos() - QPoint(0, 50));
            view->setCursor(Qt::SizeVerCursor);
            markupPages_->setCurrentIndex(2);
            InstallLayers();
            break;
        case MarkupStage::HeadTop:
            // The session built the frame and completed the markup.
            view->ClearMouseHandlers();
            BuildFrame();
            break;
        // The session accepted the click, but in the Correction stage there is nothing to change
        // here.
        case MarkupStage::Correction:
            break;
    }
    view->LayersChanged();
    return true;
}

// By now the stage is Correction, so InstallLayers adds the frame. The handles are placed only
// after UpdateFrame, so they use the new lines.
void MarkupController::BuildFrame() {
    view_->ClearMouseHandlers();
    InstallLayers();
    ShowFrameCheck(session_.UpdateFrame());
    view_->setCursor(Qt::ArrowCursor);
    markupPages_->setCurrentIndex(3);
    PlaceHandles();
    ShowHandles(true);
    emit frameChanged();
}

void MarkupController::ShowFrameCheck(const FrameCheck& check) {
    // When the frame goes past the photo, the panel shows the check's warning. Otherwise any
    // earlier warning is removed.
    if (check.Outside())
        panel_->ShowWarning(Q(check.WarningText()));
    else
        panel_->HideWarning();
    emit frameChanged();
    view_->LayersChanged();
}

void MarkupController::RemoveMarkup() {
    view_->ClearLayers();
    view_->ClearMouseHandlers();
    ShowHandles(false);
    session_.HideMarkup();
}

void MarkupController::MarkAgain() {
    panel_->HideWarning();
    RemoveMarkup();
    // The session is reset first. StartEyeStep then raises the generation counter, so a result
    // from a search that is still running is thrown away.
    session_.MarkAgain(kMagnifierWidth, kMagnifierHeight);
    StartEyeStep();
    emit frameChanged();  // "Обработка" closed until the new frame is checked
}

void MarkupController::ViewMoved() {
    // All handles are shown and hidden together, so one of them tells whether the handles are in
    // view.
    if (!handleLabels_[kEyeLeft]->isHidden()) PlaceHandles();
}

QString MarkupController::HandleName(int index) { return kHandleNames[index]; }

int MarkupController::ShownPage() const { return markupPages_->currentIndex(); }

QString MarkupController::Instruction(int page) const {
    // An out-of-range page gives an empty string instead of an out-of-bounds read.
    return page >= 0 && page < static_cast<int>(instructions_.size()) ? instructions_[page]->text() : QString();
}

// A hidden message reads as empty, even if the label still holds old text.
QString MarkupController::AutoMarkupMessage() const { return autoMessage_->isHidden() ? QString() : autoMessage_->text(); }

// This is the view's position and size relative to its parent widget. Handle placement and
// dragging are worked out against it.
ViewPlace MarkupController::Place() const { return {view_->x(), view_->y(), view_->width(), view_->height()}; }

void MarkupController::PlaceHandles() {
    handles_.Place(session_.Markup(), Place());
    for (int i = 0; i < kMarkupHandleCount; ++i) handleLabels_[i]->move(handles_.At(i).x, handles_.At(i).y);
}

void MarkupController::ShowHandles(bool show) {
    for (QLabel* h : handleLabels_) {
        h->setVisible(show);
        // Raising keeps each handle above the view and any other siblings in the panel.
        if (show) h->raise();
    }
}

void MarkupController::HandlePressed(int, Qt::MouseButton button, QPoint at) {
    // Only the left button starts a drag. The press point is kept in the label's own coordinates.
    dragging_ = button == Qt::LeftButton;
    pressPoint_ = at;
}

void MarkupController::HandleReleased() { dragging_ = false; }

void MarkupController::HandleMoved(int index, QPoint at) {
    if (!dragging_) return;
    const HandleKind kind = MarkupHandles::KindOf(index);
    // The centre handle follows horizontal movement, and every other handle follows vertical
    // movement.
    const int d = kind == HandleKind::Centre ? at.x() - pressPoint_.x() : at.y() - pressPoint_.y();
    // When the handle set refuses the drag, the labels and the session stay unchanged.
    if (!handles_.Drag(index, d, Place())) return;
    // Example: index 5 gives a pair starting at 4, so labels 4 and 5 move.
    const int pair = index - index % 2;
    for (int i : {pair, pair + 1}) handleLabels_[i]->move(handles_.At(i).x, handles_.At(i).y);
    // The line is moved by d in the session, and the returned frame check updates the warning and
    // emits frameChanged.
    ShowFrameCheck(session_.MoveMarkupLine(kind, static_cast<float>(d)));
}

}  // namespace lixora
