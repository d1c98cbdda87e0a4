/*
 * Builds the levels window and its two helper widgets, and drives LevelsDialogModel from them. The
 * picture views pass mouse x positions to the model's bar handlers, the up-downs pass their steps,
 * and every model call goes through Run. The model answers through two callbacks set in the
 * constructor: the control writer updates fields, arrows and repaints by flag bits, and the result
 * sink puts each applied picture on the session's view. Showing the dialog places it and opens the
 * model over the shown picture; accept confirms the model's LUT, reject restores the opening
 * picture, and both then store the place and close the model.
 */
#include "ui/processing/levels_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <tuple>

#include "core/storage/ini_file.h"
#include "core/tonal/processing_state.h"
#include "core/workflow/photo_session.h"
#include "ui/widgets/layered_view.h"
#include "ui/widgets/qt_text.h"

namespace lixora {

// --- LevelsPictureView ------------------------------------------------------------------

LevelsPictureView::LevelsPictureView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

// Only the pointer is kept and the bitmap is read again on each paint, so after the model changes
// a bitmap an update() of this view is enough.
void LevelsPictureView::ShowPicture(const TBitmap32* picture) {
    picture_ = picture;
    update();
}

void LevelsPictureView::SetMouse(PressHandler down, PressHandler move, ReleaseHandler up) {
    down_ = std::move(down);
    move_ = std::move(move);
    up_ = std::move(up);
}

void LevelsPictureView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    // Before ShowPicture, or with an empty bitmap, only the window colour is painted; with the
    // opaque-paint attribute this fill is what covers the whole widget.
    if (!picture_ || picture_->Empty()) return;
    // Stretched, nearest pixel: no smoothing of the histogram's columns.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), WrapBitmap(*picture_));
}

void LevelsPictureView::mousePressEvent(QMouseEvent* event) {
    // Only the left button starts a drag, and only when a press handler was given; x is the view's
    // own pixel, rounded from the fractional position.
    if (event->button() != Qt::LeftButton || !down_) return;
    held_ = true;
    down_(qRound(event->position().x()));
}

void LevelsPictureView::mouseMoveEvent(QMouseEvent* event) {
    // held_ limits moves to a drag begun with the left button, so moves with other buttons reach
    // no handler.
    if (held_ && move_) move_(qRound(event->position().x()));
}

void LevelsPictureView::mouseReleaseEvent(QMouseEvent* event) {
    // A release of another button, or one with no press before it, is ignored, so up_ runs once
    // per drag.
    if (event->button() != Qt::LeftButton || !held_) return;
    held_ = false;
    if (up_) up_();
}

// --- StepArrows -------------------------------------------------------------------------

StepArrows::StepArrows(int min, int max, int position, QWidget* parent)
    : QWidget(parent), min_(min), max_(max), position_(std::clamp(position, min, max)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The skins pad tool buttons for the toolbar's icons; an arrow this small needs none.
    setStyleSheet("QToolButton { padding: 0px; margin: 0px; }");
    auto arrow = [&](Qt::ArrowType type, int delta) {
        auto* button = new QToolButton(this);
        button->setArrowType(type);
        button->setAutoRepeat(true);
        button->setFixedSize(18, 12);
        button->setFocusPolicy(Qt::NoFocus);
        // A step on the press and on each repeat while held, as an up-down steps; the
        // button's own released signal also comes with every repeat, so the mouse
        // release itself is watched.
        connect(button, &QToolButton::pressed, this, [this, delta]() { Step(delta); });
        button->installEventFilter(this);
        column->addWidget(button);
        return button;
    };
    up_ = arrow(Qt::UpArrow, +1);
    down_ = arrow(Qt::DownArrow, -1);
}

bool StepArrows::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button release on one of the two arrows counts; the event is still passed on, so
    // the button itself releases as usual.
    if (event->type() == QEvent::MouseButtonRelease && (watched == up_ || watched == down_) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        emit released();
    return QWidget::eventFilter(watched, event);
}

// Clamped and silent: the dialog writing the model's values back must not have them echoed to the
// model through changed.
void StepArrows::SetPosition(int position) { position_ = std::clamp(position, min_, max_); }

void StepArrows::Step(int delta) {
    // At either end the clamp leaves the position as it was and nothing is emitted: at 255 an up
    // step gives clamp(256, 0, 255) = 255 and returns.
    const int next = std::clamp(position_ + delta, min_, max_);
    if (next == position_) return;
    position_ = next;
    emit changed(position_);
}

// --- LevelsDialog ------------------------------------------------------------------------

namespace {

// Confyg.ini: where the operator put the dialog.
constexpr const char* kPlaceSection = "Levels";

QFrame* SunkenPanel(QWidget* parent, int width, int height) {
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setFixedSize(width, height);
    return panel;
}

QPushButton* Button(const char* name, const char* caption, QWidget* parent) {
    auto* button = new QPushButton(Q(caption), parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

char SystemDecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    // Falls back to ',' when the locale's decimal point is not one ASCII character, since the
    // model takes a single char.
    return point.size() == 1 && point[0].unicode() < 128 ? static_cast<char>(point[0].unicode()) : ',';
}

}  // namespace

LevelsDialog::LevelsDialog(PhotoSession& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName("LevelsMod");
    setWindowTitle(Q("Уровни"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto* row = new QHBoxLayout(this);
    // The fixed size constraint makes the window take exactly the layout's size, in line with the
    // fixed-size window hint.
    row->setSizeConstraint(QLayout::SetFixedSize);
    auto* left = new QVBoxLayout();
    row->addLayout(left);

    auto* channelRow = new QHBoxLayout();
    channelRow->addWidget(new QLabel(Q("Канал"), this));
    channelList_ = new QComboBox(this);
    channelList_->setObjectName("cmbbxChannel");
    // The item order gives the numbers the model's SelectChannel receives: 0 value, 1 red, 2
    // green, 3 blue.
    for (const char* channel : {"Яркость", "Красный", "Зелёный", "Синий"}) channelList_->addItem(Q(channel));
    channelRow->addWidget(channelList_);
    channelRow->addStretch(1);
    resetChannelButton_ = Button("btnResetChannel", "Сбросить канал", this);
    channelRow->addWidget(resetChannelButton_);
    left->addLayout(channelRow);

    histogramPanel_ = SunkenPanel(this, kHistogramPanelWidth, kHistogramPanelHeight);
    histogramPanel_->setObjectName("pnlHistogram");
    histogramView_ = new LevelsPictureView(histogramPanel_);
    histogramView_->setObjectName("imgHistogram");
    left->addWidget(histogramPanel_);

    // A bar in its panel (the image plus 2 pixels each side) and the fields below it.
    auto bar = [&](const char* name, const char* caption) {
        left->addWidget(new QLabel(Q(caption), this));
        // The panel is 4 pixels larger than the bar each way and the view sits at (2, 2) in it, so
        // the sunken frame surrounds the bar exactly.
        auto* panel = SunkenPanel(this, LevelsDialogModel::kBarWidth + 4, LevelsDialogModel::kBarHeight + 4);
        auto* image = new LevelsPictureView(panel);
        image->setObjectName(name);
        image->setGeometry(2, 2, LevelsDialogModel::kBarWidth, LevelsDialogModel::kBarHeight);
        left->addWidget(panel);
        return image;
    };
    auto field = [&](QHBoxLayout* fields, const char* editName, const char* upDownName, int min, int max,
                     int position) -> std::pair<QLineEdit*, StepArrows*> {
        auto* edit = new QLineEdit(QString::number(position), this);
        edit->setObjectName(editName);
        // Read-only, so values enter only through the arrows and the bars and the model never
        // receives typed text.
        edit->setReadOnly(true);
        edit->setFixedWidth(44);
        auto* upDown = new StepArrows(min, max, position, this);
        upDown->setObjectName(upDownName);
        auto* pair = new QHBoxLayout();
        pair->setSpacing(0);
        pair->addWidget(edit);
        pair->addWidget(upDown);
        fields->addLayout(pair);
        return {edit, upDown};
    };

    inputBarView_ = bar("imgInputBar", "Уровни на входе");
    auto* inputFields = new QHBoxLayout();
    std::tie(lowInputField_, lowInputArrows_) =
        field(inputFields, "edtLevelsLowInput", "updwnLevelsLowInput", 0, 255, 0);
    inputFields->addStretch(1);
    std::tie(gammaField_, gammaArrows_) =
        field(inputFields, "edtLevelsGamma", "updwnLevelsGamma", LevelsDialogModel::kGammaUpDownMin,
              LevelsDialogModel::kGammaUpDownMax, LevelsDialogModel::kGammaUpDownNeutral);
    // The gamma arrows step integer positions within the model's limits; the field shows the
    // model's gamma text instead, "1" at the neutral start, later written by WriteControls.
    gammaField_->setText("1");
    inputFields->addStretch(1);
    std::tie(highInputField_, highInputArrows_) =
        field(inputFields, "edtLevelsHighInput", "updwnLevelsHighInput", 0, 255, 255);
    left->addLayout(inputFields);

    outputBarView_ = bar("imgOutputBar", "Уровни на выходе");
    auto* outputFields = new QHBoxLayout();
    std::tie(lowOutputField_, lowOutputArrows_) =
        field(outputFields, "edtLevelsLowOutput", "updwnLevelsLowOutput", 0, 255, 0);
    outputFields->addStretch(1);
    std::tie(highOutputField_, highOutputArrows_) =
        field(outputFields, "edtLevelsHighOutput", "updwnLevelsHighOutput", 0, 255, 255);
    left->addLayout(outputFields);

    auto* buttons = new QVBoxLayout();
    row->addLayout(buttons);
    okButton_ = Button("btbtnOK", "OK", this);
    okButton_->setDefault(true);
    cancelButton_ = Button("btbtnCancel", "Отмена", this);
    resetAllButton_ = Button("btnResetLevelsTool", "Сброс уровней", this);
    autoLevelsButton_ = Button("btnAutoAdjustment", "Авто уровни", this);
    autoLevelsButton_->setToolTip("Adjust levels automatically");
    previewCheck_ = new QCheckBox(Q("Просмотр"), this);
    previewCheck_->setObjectName("chckbxPreview");
    previewCheck_->setChecked(true);
    previewCheck_->setVisible(false);
    for (QPushButton* button : {okButton_, cancelButton_, resetAllButton_, autoLevelsButton_}) buttons->addWidget(button);
    buttons->addStretch(1);

    // The model's bitmaps live as long as the dialog; the widgets read them on paint.
    histogramView_->ShowPicture(&model_.HistogramPicture());
    inputBarView_->ShowPicture(&model_.InputBar());
    outputBarView_->ShowPicture(&model_.OutputBar());
    // The bar views are exactly the bar bitmaps' size, the same size StartLevels opens the model
    // with, so the x handed on is the model's bar coordinate.
    inputBarView_->SetMouse([this](int x) { Run([&] { model_.InputBarMouseDown(x); }); },
                          [this](int x) { Run([&] { model_.InputBarMouseMove(x); }); },
                          [this]() { Run([&] { model_.InputBarMouseUp(); }); });
    outputBarView_->SetMouse([this](int x) { Run([&] { model_.OutputBarMouseDown(x); }); },
                           [this](int x) { Run([&] { model_.OutputBarMouseMove(x); }); },
                           [this]() { Run([&] { model_.OutputBarMouseUp(); }); });

    // An up-down's associated field follows its position, then the model takes it.
    auto upDown = [&](StepArrows* control, QLineEdit* edit, void (LevelsDialogModel::*handler)(int)) {
        connect(control, &StepArrows::changed, this, [this, edit, handler](int position) {
            // The field is written before the model runs, so it follows the arrow even if the
            // model's handler throws; gamma has no field here because its text comes from the
            // model.
            if (edit) edit->setText(QString::number(position));
            Run([&] { (model_.*handler)(position); });
        });
        // Every up-down's release reaches the same UpDownReleased, which is not told which up-down
        // it came from.
        connect(control, &StepArrows::released, this, [this]() { Run([&] { model_.UpDownReleased(); }); });
    };
    upDown(lowInputArrows_, lowInputField_, &LevelsDialogModel::LowInputUpDownChanged);
    upDown(gammaArrows_, nullptr, &LevelsDialogModel::GammaUpDownChanged);
    upDown(highInputArrows_, highInputField_, &LevelsDialogModel::HighInputUpDownChanged);
    upDown(lowOutputArrows_, lowOutputField_, &LevelsDialogModel::LowOutputUpDownChanged);
    upDown(highOutputArrows_, highOutputField_, &LevelsDialogModel::HighOutputUpDownChanged);

    connect(channelList_, &QComboBox::currentIndexChanged, this, [this](int channel) {
        // Ignores -1 (an emptied list) and changes while the model is closed, such as between
        // Finish and the next StartLevels.
        if (channel >= 0 && model_.IsOpen()) Run([&] { model_.SelectChannel(channel); });
    });
    connect(resetChannelButton_, &QPushButton::clicked, this, &LevelsDialog::ResetChannel);
    connect(resetAllButton_, &QPushButton::clicked, this, &LevelsDialog::ResetAllChannels);
    connect(autoLevelsButton_, &QPushButton::clicked, this, &LevelsDialog::AutoLevels);
    // OK and Отмена go through the overridden accept and reject; QDialog routes the window's close
    // button and Esc to reject as well, so they also restore the opening picture.
    connect(okButton_, &QPushButton::clicked, this, &LevelsDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &LevelsDialog::reject);

    // The model reports back only through these two callbacks: control values with flags saying
    // which to refresh, and each newly applied picture.
    model_.SetControlWriter([this](const LevelsControls& controls, int flags) { WriteControls(controls, flags); });
    model_.SetResultSink([this](const TBitmap32& result) { ShowResult(result); });
}

int LevelsDialog::Execute() { return exec(); }

void LevelsDialog::AutoLevels() { Run([&] { model_.AutoLevels(); }); }

void LevelsDialog::ResetAllChannels() { Run([&] { model_.ResetAllChannels(); }); }

void LevelsDialog::ResetChannel() { Run([&] { model_.ResetChannel(); }); }

// Goes through the combo box so its currentIndexChanged handler does the work, exactly as a pick
// from the list would.
void LevelsDialog::SelectChannel(int channel) { channelList_->setCurrentIndex(channel); }

void LevelsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;  // shown again after being minimised: still open
    Place();
    StartLevels();
}

void LevelsDialog::Place() {
    // The size from the fixed layout's hint, used both for the stored-place check and for placing
    // the dialog.
    const QSize size = sizeHint().expandedTo(minimumSize());
    // Where the operator last put it, while that is still on a screen.
    const IniFile ini(session_.Folder().ConfigFile());
    if (ini.ValueExists(kPlaceSection, "Left") && ini.ValueExists(kPlaceSection, "Top")) {
        const QPoint stored(ini.ReadInteger(kPlaceSection, "Left", 0), ini.ReadInteger(kPlaceSection, "Top", 0));
        // A stored place counts only if the point half the width across and 20 pixels down from it
        // is on a screen: a 500-wide dialog stored at (1900, 100) is checked at (2150, 120), so a
        // place on a screen since removed falls back to the computed place.
        if (QGuiApplication::screenAt(stored + QPoint(size.width() / 2, 20))) {
            move(stored);
            placedAt_ = stored;
            return;
        }
    }
    QScreen* screen = besideView_ ? besideView_->screen() : QGuiApplication::primaryScreen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    // With no screen at all the dialog stays where Qt put it; recording that place still keeps
    // RememberPlace from storing it.
    if (!screen) {
        placedAt_ = pos();
        return;
    }
    const QRect available = screen->availableGeometry();
    const ScreenRect area{available.left(), available.top(), available.width(), available.height()};
    ScreenRect placed;
    if (besideView_ && besideView_->isVisible()) {
        const QRect view(besideView_->mapToGlobal(QPoint(0, 0)), besideView_->size());
        placed = PlaceBesideView({view.left(), view.top(), view.width(), view.height()}, size.width(),
                                 size.height(), area);
    } else {
        // With no visible view, centred in the available area: a 400 × 300 dialog in a 1920 × 1040
        // area at (0, 0) has centre (959, 519) and goes to (759, 369).
        placed = {available.center().x() - size.width() / 2, available.center().y() - size.height() / 2, 0, 0};
    }
    move(placed.left, placed.top);
    placedAt_ = QPoint(placed.left, placed.top);
}

void LevelsDialog::RememberPlace() {
    if (pos() == placedAt_) return;  // where it was put: nothing the operator chose
    // Where the dialog stands is a convenience: a Confyg.ini that cannot be written costs
    // only that.
    try {
        // Only Left and Top are written, inside BeginUpdate and EndUpdate; Place reads them back
        // on the next show.
        IniFile ini(session_.Folder().ConfigFile());
        ini.BeginUpdate();
        ini.WriteInteger(kPlaceSection, "Left", pos().x());
        ini.WriteInteger(kPlaceSection, "Top", pos().y());
        ini.EndUpdate();
    } catch (const std::exception&) {
    }
}

void LevelsDialog::StartLevels() {
    // The picture shown at opening is kept for reject to put back; applied_ stays false until the
    // model delivers a result.
    opened_ = session_.Shown();
    applied_ = false;
    // The histogram view gets its geometry from the panel here, 5 pixels in at the sides and 4 at
    // top and bottom: 320 × 182 in the 330 × 190 panel.
    histogramView_->setGeometry(5, 4, histogramPanel_->width() - 10, histogramPanel_->height() - 8);
    {
        // The channel goes back to value without a signal, so the handler does not run before
        // Open.
        const QSignalBlocker blocker(channelList_);
        channelList_->setCurrentIndex(0);
    }
    // Read on each show, so a locale change between openings reaches the model's number text.
    model_.SetDecimalSeparator(SystemDecimalSeparator());
    // The model's bars are made at the bar views' size, the size the mouse positions are measured
    // in.
    Run([&] { model_.Open(opened_, inputBarView_->width(), inputBarView_->height()); });
}

void LevelsDialog::WriteControls(const LevelsControls& controls, int flags) {
    auto level = [](int bit, int flags, StepArrows* upDown, QLineEdit* edit, int value) {
        // A level whose bit is clear keeps its arrow and field as they are.
        if (!(flags & bit)) return;
        upDown->SetPosition(value);
        edit->setText(QString::number(value));
    };
    level(kRefreshLowInput, flags, lowInputArrows_, lowInputField_, controls.lowInput);
    level(kRefreshHighInput, flags, highInputArrows_, highInputField_, controls.highInput);
    level(kRefreshLowOutput, flags, lowOutputArrows_, lowOutputField_, controls.lowOutput);
    level(kRefreshHighOutput, flags, highOutputArrows_, highOutputField_, controls.highOutput);
    if (flags & kRefreshGamma) {
        gammaArrows_->SetPosition(controls.gammaPosition);
        gammaField_->setText(Q(controls.gammaText));
    }
    // The model has already redrawn its bitmaps; the flags only ask the views that show them to
    // repaint.
    if (flags & (kRefreshInputGradient | kRefreshInputMarkers)) inputBarView_->update();
    if (flags & (kRefreshOutputGradient | kRefreshOutputMarkers)) outputBarView_->update();
    if (flags & kHistogramRendered) histogramView_->update();
}

void LevelsDialog::ShowResult(const TBitmap32& result) {
    // Marks that the view no longer shows opened_; this decides whether accept confirms and reject
    // restores.
    applied_ = true;
    session_.ShowPreview(result);
}

void LevelsDialog::Run(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const std::exception& e) {
        // The failure is shown over the dialog, which stays open with the model as the failed
        // operation left it.
        QMessageBox::warning(this, windowTitle(), QString::fromUtf8(e.what()));
    }
}

void LevelsDialog::Finish() {
    // Called last by both accept and reject, after they have used opened_ and the model's LUT.
    model_.Close();
    opened_ = TBitmap32();
    applied_ = false;
}

void LevelsDialog::accept() {
    // What the view shows now becomes part of the processing state: the levels last
    // applied, after whatever the state already held.
    if (applied_ && model_.IsOpen()) Run([&] { session_.ConfirmLevels(LevelsStep::FromLut(model_.Tool().Lut())); });
    // Runs on every close, OK or Отмена alike, before the model is closed.
    RememberPlace();
    Finish();
    QDialog::accept();
}

void LevelsDialog::reject() {
    // What the view showed at opening is the processing sliders' result over WorkBitmap;
    // WorkBitmap itself would drop those adjustments from the view while the sliders
    // still show them, and saving would write the photo without them.
    if (applied_) session_.ShowPreview(opened_);
    RememberPlace();
    Finish();
    QDialog::reject();
}

}  // namespace lixora
