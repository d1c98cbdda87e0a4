/*
 * Builds the scrollable processing page and keeps its controls in step with the session's
 * processing settings. The six gauges and two combo boxes are read as one AdjustmentSettings by
 * Settings() and written back by SetSettings(). Dragging a gauge starts a single-shot timer that
 * previews the latest positions. Releasing a gauge, or changing a combo box, calls
 * ApplyAdjustments, which commits the settings and counts a run. When the panel opens, its
 * settings are saved in panelOpenedWith_, and Cancel restores them. That snapshot is also
 * refreshed whenever the session resets the settings (undo-all, a reset notification). The preset
 * dialogs are created once and reused.
 */
#include "ui/processing/processing_controller.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <new>

#include "core/error.h"
#include "core/tonal/presets.h"
#include "core/workflow/photo_session.h"
#include "ui/processing/preset_dialogs.h"
#include "ui/widgets/gauge.h"
#include "ui/widgets/layered_view.h"
#include "ui/widgets/qt_text.h"

namespace lixora {

namespace {

// These are the two captions of the panel's title button; SetPanel switches between them.
const char* const kPanelClosed = "Настройка параметров изображения";
const char* const kPanelOpen = "Закрыть панель настройки";

QLabel* Heading(const char* text, QWidget* parent) {
    auto* label = new QLabel(Q(text), parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QLabel* Swatch(const char* colour, QWidget* parent) {
    auto* swatch = new QLabel(parent);
    swatch->setFixedSize(14, 14);
    swatch->setStyleSheet(QString("background:%1; border:1px solid #404040;").arg(colour));
    return swatch;
}

QPushButton* Button(const char* name, const char* caption, const char* hint, QWidget* parent) {
    auto* button = new QPushButton(Q(caption), parent);
    button->setObjectName(name);
    button->setToolTip(Q(hint));
    return button;
}

}  // namespace

// The order matters. BuildPage must come first because the dialogs are parented to page_ and
// SetSettings needs the gauges. The snapshot is taken after SetSettings so that it equals the
// session's settings.
ProcessingController::ProcessingController(PhotoSession& session, QObject* parent)
    : QObject(parent), session_(session) {
    BuildPage();
    savePresetDialog_ = new SavePresetDialog(page_);
    loadPresetDialog_ = new LoadPresetDialog(session_.Folder(), page_);
    dragFrameTimer_ = new QTimer(this);
    // Single-shot with an interval: the first move starts the timer and later moves while it runs
    // do nothing. For example, moves at 0, 5 and 10 ms produce one preview at 16 ms, using the
    // positions at that moment.
    dragFrameTimer_->setSingleShot(true);
    dragFrameTimer_->setInterval(kDragFrameMs);
    connect(dragFrameTimer_, &QTimer::timeout, this, &ProcessingController::OnDragFrame);
    SetSettings(session_.Processing().settings);
    panelOpenedWith_ = Settings();
    // The session may outlive the page or go first (the main window's members go before
    // its child objects): the listener checks that the page is still there.
    session_.OnProcessingReset([page = QPointer<ProcessingController>(this)]() {
        if (page) page->OnProcessingReset();
    });
}

void ProcessingController::BuildPage() {
    // The page scrolls on low screens rather than push the window taller.
    auto* scroll = new QScrollArea();
    scroll->setObjectName("ProcessingPage");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page_ = scroll;
    auto* inner = new QWidget(scroll);
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(2, 4, 2, 4);

    editPanel_ = new QFrame(inner);
    editPanel_->setObjectName("EditPanel");
    editPanel_->setFrameShape(QFrame::StyledPanel);
    auto* panel = new QVBoxLayout(editPanel_);
    panel->setContentsMargins(2, 2, 2, 2);
    panel->setSpacing(2);
    // The title bar is an ordinary button with an empty hint.
    panelTitleButton_ = Button("EditButa", kPanelClosed, "", editPanel_);
    panelTitleButton_->setMinimumHeight(42);
    panelContents_ = BuildPanelContents();
    panel->addWidget(panelTitleButton_);
    panel->addWidget(panelContents_, 1);
    connect(panelTitleButton_, &QPushButton::clicked, this, &ProcessingController::ToggleEditPanel);
    // The page starts closed at kCancelledHeight. Any height below kExpandedHeight hides the
    // contents and reads as closed.
    SetPanel(kCancelledHeight, kPanelClosed);

    mainSettingsButton_ = Button("sSpeedButton21", "Основные параметры", "Яркость, контраст, резкость и т.п.", inner);
    // This button and the title bar both toggle the panel.
    connect(mainSettingsButton_, &QPushButton::clicked, this, &ProcessingController::ToggleEditPanel);
    retouchButton_ = Button("sSpeedButton13", " Ретушь фотографии", "Функции ретуши", inner);
    backgroundButton_ = Button("sSpeedButton8", "Замена фона на фото", "Замена фона", inner);
    costumeButton_ = Button("sSpeedButton20", " Замена одежды", "Замена одежды на фотографии", inner);
    levelsButton_ = Button("sSpeedButton19", " Настройка уровней", "Уровни", inner);
    compareButton_ = Button("sSpeedButton23", "Сравнение фото", "Сравнение фото", inner);
    connect(compareButton_, &QPushButton::clicked, this, &ProcessingController::compareRequested);
    connect(levelsButton_, &QPushButton::clicked, this, &ProcessingController::levelsRequested);
    // Retouch and background replacement emit the same signal and differ only in the brush.
    connect(retouchButton_, &QPushButton::clicked, this, [this]() { emit retouchRequested(RetouchBrush::Blur); });
    connect(backgroundButton_, &QPushButton::clicked, this, [this]() { emit retouchRequested(RetouchBrush::Paint); });
    connect(costumeButton_, &QPushButton::clicked, this, &ProcessingController::costumeEditorRequested);
    undoAllButton_ = Button("sSpeedButton22", " Отменить", "Отменить всё редактирование", inner);
    connect(undoAllButton_, &QPushButton::clicked, this, &ProcessingController::UndoAllEdits);

    column->addWidget(editPanel_);
    // The order of this list is the order of the buttons on the page.
    for (QPushButton* button :
         {mainSettingsButton_, retouchButton_, backgroundButton_, costumeButton_, levelsButton_, compareButton_})
        column->addWidget(button);
    column->addSpacing(8);
    column->addWidget(undoAllButton_);
    webExportButton_ = Button("webExportButton", "Сохранить для электронной подачи…", "Файл для электронной подачи", inner);
    connect(webExportButton_, &QPushButton::clicked, this, &ProcessingController::webExportRequested);
    column->addWidget(webExportButton_);
    column->addStretch(1);
    scroll->setWidget(inner);
}

QWidget* ProcessingController::BuildPanelContents() {
    auto* contents = new QWidget(editPanel_);
    contents->setObjectName("EditContents");
    auto* grid = new QVBoxLayout(contents);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setSpacing(3);

    // Each gauge starts at the neutral position. A move triggers the throttled preview; a release
    // triggers a full apply.
    auto slider = [&](const char* name) {
        auto* gauge = new Gauge(contents);
        gauge->setObjectName(name);
        gauge->SetProgress(AdjustmentSettings::kNeutral);
        // No text on the bar; the setting (position − 50) beside the pointer while pressed.
        gauge->SetPressedTip([](int position) { return QString::number(position - AdjustmentSettings::kNeutral); });
        connect(gauge, &Gauge::moved, this, &ProcessingController::OnSliderMoved);
        connect(gauge, &Gauge::released, this, &ProcessingController::OnSliderReleased);
        return gauge;
    };
    auto valueLabel = [&](const char* name) {
        auto* label = new QLabel(QStringLiteral("0"), contents);
        label->setObjectName(name);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The label is sized for the text "-50" plus 4 px, so its width does not follow each
        // value.
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("-50")) + 4);
        return label;
    };
    grid->addWidget(Heading("Основные настройки", contents));
    brightnessSlider_ = slider("MyBrig");
    contrastSlider_ = slider("MyCont");
    saturationSlider_ = slider("MySat");
    // Indices 0–5 must match the order of Sliders(), because ShowSliderValues pairs them by index.
    sliderValueLabels_[0] = valueLabel("brightnessValue");
    sliderValueLabels_[1] = valueLabel("contrastValue");
    sliderValueLabels_[2] = valueLabel("saturationValue");
    // Each row becomes a caption line with the value label on the right, followed by the gauge on
    // its own line.
    const std::tuple<const char*, Gauge*, QLabel*> tone[] = {{"Яркость", brightnessSlider_, sliderValueLabels_[0]},
                                                            {"Контраст", contrastSlider_, sliderValueLabels_[1]},
                                                            {"Насыщенность", saturationSlider_, sliderValueLabels_[2]}};
    for (auto [caption, gauge, value] : tone) {
        auto* nameRow = new QHBoxLayout();
        nameRow->addWidget(new QLabel(Q(caption), contents));
        nameRow->addStretch(1);
        nameRow->addWidget(value);
        grid->addLayout(nameRow);
        grid->addWidget(gauge);
    }

    grid->addSpacing(4);
    grid->addWidget(Heading("Коррекция цветов", contents));
    redSlider_ = slider("MyRed");
    greenSlider_ = slider("MyGreen");
    blueSlider_ = slider("MyBlue");
    sliderValueLabels_[3] = valueLabel("redValue");
    sliderValueLabels_[4] = valueLabel("greenValue");
    sliderValueLabels_[5] = valueLabel("blueValue");
    // Each colour row puts a swatch at both ends of the gauge, the gauge taking the spare width,
    // then the value label.
    const std::tuple<const char*, Gauge*, const char*, QLabel*> colours[] = {
        {"aqua", redSlider_, "red", sliderValueLabels_[3]},
        {"fuchsia", greenSlider_, "lime", sliderValueLabels_[4]},
        {"yellow", blueSlider_, "blue", sliderValueLabels_[5]}};
    for (auto [left, gauge, right, value] : colours) {
        auto* row = new QHBoxLayout();
        row->setSpacing(4);
        row->addWidget(Swatch(left, contents));
        row->addWidget(gauge, 1);
        row->addWidget(Swatch(right, contents));
        row->addWidget(value);
        grid->addLayout(row);
    }

    grid->addSpacing(4);
    grid->addWidget(Heading("Дополнительно", contents));
    grid->addWidget(new QLabel(Q("Резкость"), contents));
    sharpnessList_ = new QComboBox(contents);
    sharpnessList_->setObjectName("SharpBox");
    // The item order defines the numbers stored in AdjustmentSettings::sharp. Reordering these
    // items changes what saved settings and presets mean. The same holds for the correction list
    // below.
    for (const char* item : {"Без изменений", "Небольшая резкость", "Средняя резкость", "Высокая резкость"})
        sharpnessList_->addItem(Q(item));
    grid->addWidget(sharpnessList_);
    grid->addWidget(new QLabel(Q("Улучшение"), contents));
    correctionList_ = new QComboBox(contents);
    correctionList_->setObjectName("BestRes");
    for (const char* item : {"Без изменений", "Авто контраст", "Авто уровни"}) correctionList_->addItem(Q(item));
    grid->addWidget(correctionList_);
    // The initial index is set before the signals are connected, so building the page calls no
    // ApplyAdjustments.
    sharpnessList_->setCurrentIndex(0);
    correctionList_->setCurrentIndex(0);
    connect(sharpnessList_, &QComboBox::currentIndexChanged, this, &ProcessingController::OnListChanged);
    connect(correctionList_, &QComboBox::currentIndexChanged, this, &ProcessingController::OnListChanged);

    grid->addStretch(1);
    auto* buttons = new QHBoxLayout();
    savePresetButton_ = Button("sSpeedButton11", "", "Сохранить настройки", contents);
    savePresetButton_->setIcon(contents->style()->standardIcon(QStyle::SP_DialogSaveButton));
    loadPresetButton_ = Button("sSpeedButton7", "", "Загрузить настройки", contents);
    loadPresetButton_->setIcon(contents->style()->standardIcon(QStyle::SP_DialogOpenButton));
    panelOkButton_ = Button("sSpeedButton15", "ОК", "Применить настройки", contents);
    panelCancelButton_ = Button("sSpeedButton12", "Отмена", "Отменить настройки", contents);
    buttons->addWidget(savePresetButton_);
    buttons->addWidget(loadPresetButton_);
    buttons->addStretch(1);
    buttons->addWidget(panelOkButton_);
    buttons->addWidget(panelCancelButton_);
    grid->addLayout(buttons);
    connect(savePresetButton_, &QPushButton::clicked, this, &ProcessingController::SavePreset);
    connect(loadPresetButton_, &QPushButton::clicked, this, &ProcessingController::LoadPreset);
    connect(panelOkButton_, &QPushButton::clicked, this, &ProcessingController::ConfirmPanel);
    connect(panelCancelButton_, &QPushButton::clicked, this, &ProcessingController::CancelPanel);
    return contents;
}

// This order is shared with sliderValueLabels_.
std::array<Gauge*, 6> ProcessingController::Sliders() const {
    return {brightnessSlider_, contrastSlider_, saturationSlider_, redSlider_, greenSlider_, blueSlider_};
}

// Gauges give raw positions, where kNeutral means no change. The lists give indices, and -1 means
// no entry is selected.
AdjustmentSettings ProcessingController::Settings() const {
    AdjustmentSettings s;
    s.brig = brightnessSlider_->Progress();
    s.cont = contrastSlider_->Progress();
    s.sat = saturationSlider_->Progress();
    s.red = redSlider_->Progress();
    s.green = greenSlider_->Progress();
    s.blue = blueSlider_->Progress();
    s.sharp = sharpnessList_->currentIndex();
    s.best = correctionList_->currentIndex();
    return s;
}

// No ApplyAdjustments runs here. The combo boxes are silenced, otherwise currentIndexChanged would
// call OnListChanged, which recomputes. The blockers end with this scope, after the labels are
// refreshed.
void ProcessingController::SetSettings(const AdjustmentSettings& s) {
    brightnessSlider_->SetProgress(s.brig);
    contrastSlider_->SetProgress(s.cont);
    saturationSlider_->SetProgress(s.sat);
    redSlider_->SetProgress(s.red);
    greenSlider_->SetProgress(s.green);
    blueSlider_->SetProgress(s.blue);
    const QSignalBlocker sharpQuiet(sharpnessList_), bestQuiet(correctionList_);
    // An index outside the list leaves it with no entry selected.
    sharpnessList_->setCurrentIndex(s.sharp >= 0 && s.sharp < sharpnessList_->count() ? s.sharp : -1);
    // For example, sharp = 4 with four items is out of range, so the index becomes -1.
    correctionList_->setCurrentIndex(s.best >= 0 && s.best < correctionList_->count() ? s.best : -1);
    ShowSliderValues();
}

// Each label shows Progress − kNeutral; a gauge at 73 shows "23".
void ProcessingController::ShowSliderValues() {
    const std::array<Gauge*, 6> sliders = Sliders();
    for (size_t i = 0; i < sliders.size(); ++i)
        sliderValueLabels_[i]->setText(QString::number(sliders[i]->Progress() - AdjustmentSettings::kNeutral));
}

// Stopping the timer first keeps a pending preview from running after this full apply. On an error
// only a message is shown; runs_ and adjusted() change only on success.
void ProcessingController::ApplyAdjustments() {
    dragFrameTimer_->stop();
    try {
        session_.ApplyAdjustments(Settings());
    } catch (const Error& e) {
        QMessageBox::warning(page_->window(), Q("Ликсора"), Q(e.what()));
        return;
    } catch (const std::bad_alloc&) {
        QMessageBox::warning(page_->window(), Q("Ликсора"), Q("Недостаточно памяти для обработки фото."));
        return;
    }
    ++runs_;
    emit adjusted();
}

void ProcessingController::OnSliderMoved() {
    ShowSliderValues();
    // The picture follows the drag, once a frame with the latest positions.
    if (!dragFrameTimer_->isActive()) dragFrameTimer_->start();
}

// A preview does not add to runs_.
void ProcessingController::OnDragFrame() {
    try {
        session_.PreviewAdjustments(Settings());
    } catch (const std::exception&) {
        return;  // the release recomputes and reports
    }
    emit adjusted();
}

void ProcessingController::OnSliderReleased() { ApplyAdjustments(); }

// Each index change recomputes once, because SetSettings blocks these signals when it sets the
// lists.
void ProcessingController::OnListChanged() { ApplyAdjustments(); }

void ProcessingController::OnProcessingReset() {
    // The session's state changed under the controls (a picture that already holds the
    // adjustments was taken): they show it, and "Отмена" cannot bring the old positions
    // back onto that picture.
    dragFrameTimer_->stop();
    // The snapshot is refreshed too, so a later "Отмена" returns to the reset state instead of the
    // old positions.
    SetSettings(session_.Processing().settings);
    panelOpenedWith_ = Settings();
}

// The contents are visible only at the full height. setFixedHeight also sets the maximum height
// that EditPanelOpen reads.
void ProcessingController::SetPanel(int height, const char* caption) {
    panelContents_->setVisible(height >= kExpandedHeight);
    editPanel_->setFixedHeight(height);
    panelTitleButton_->setText(Q(caption));
}

// Both the collapsed height (50) and the cancelled height (51) are below kExpandedHeight, so both
// count as closed.
bool ProcessingController::EditPanelOpen() const { return editPanel_->maximumHeight() >= kExpandedHeight; }

int ProcessingController::EditPanelHeight() const { return editPanel_->maximumHeight(); }

QString ProcessingController::EditPanelCaption() const { return panelTitleButton_->text(); }

// Closing through the toggle keeps the current controls, like "ОК". Only opening records the
// snapshot that Cancel restores.
void ProcessingController::ToggleEditPanel() {
    if (EditPanelOpen()) {
        SetPanel(kCollapsedHeight, kPanelClosed);
        return;
    }
    panelOpenedWith_ = Settings();
    SetPanel(kExpandedHeight, kPanelOpen);
}

void ProcessingController::ConfirmPanel() { SetPanel(kCollapsedHeight, kPanelClosed); }

void ProcessingController::CancelPanel() {
    // SetSettings alone recomputes nothing, so ApplyAdjustments is needed to show the restored
    // settings.
    SetSettings(panelOpenedWith_);
    ApplyAdjustments();
    SetPanel(kCancelledHeight, kPanelClosed);
}

// Stops a pending preview so it cannot run on the picture that undo-all replaces.
void ProcessingController::UndoAllEdits() {
    dragFrameTimer_->stop();
    try {
        // The untouched crop replaces every editor result (when it was made for this photo).
        session_.UndoAllEdits();
    } catch (const Error& e) {
        QMessageBox::warning(page_->window(), Q("Ликсора"), Q(e.what()));
        return;
    } catch (const std::bad_alloc&) {
        QMessageBox::warning(page_->window(), Q("Ликсора"), Q("Недостаточно памяти для обработки фото."));
        return;
    }
    // The controls and the snapshot take the session's settings after the undo, so "Отмена" cannot
    // bring back the undone positions.
    SetSettings(session_.Processing().settings);
    panelOpenedWith_ = Settings();
    ++runs_;
    emit adjusted();
}

// The dialog is reused, so it opens with the last name entered. It saves the current controls, not
// the snapshot.
void ProcessingController::SavePreset() {
    if (savePresetDialog_->exec() != QDialog::Accepted) return;
    try {
        SavePresetFile(session_.Folder(), savePresetDialog_->Name(), Settings());
    } catch (const Error& e) {
        QMessageBox::critical(page_->window(), Q("Ликсора"), Q(e.what()));
        return;
    }
    emit presetSaved(Q(savePresetDialog_->Name()));
}

void ProcessingController::LoadPreset() {
    if (loadPresetDialog_->exec() != QDialog::Accepted) return;
    // The accept() gate ensures the name is not empty here.
    LoadPresetFile(loadPresetDialog_->SelectedName());
}

void ProcessingController::LoadPresetFile(const std::string& name) {
    AdjustmentSettings settings;
    try {
        // The lixora:: qualification reaches the free function, which this member of the same name
        // would otherwise hide. If loading fails, the controls stay unchanged and nothing is
        // recomputed.
        settings = lixora::LoadPresetFile(session_.Folder(), name);
    } catch (const Error& e) {
        QMessageBox::warning(page_->window(), Q("Ликсора"), Q(e.what()));
        return;
    }
    SetSettings(settings);
    ApplyAdjustments();
}

}  // namespace lixora
