#include "ui/processing/processing_controller.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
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

ProcessingController::ProcessingController(PhotoSession& session, QObject* parent)
    : QObject(parent), session_(session) {
    BuildPage();
    SavePres = new SavePresetDialog(page_);
    LoadSetos = new LoadPresetDialog(session_.Folder(), page_);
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

    EditPanel = new QFrame(inner);
    EditPanel->setObjectName("EditPanel");
    EditPanel->setFrameShape(QFrame::StyledPanel);
    auto* panel = new QVBoxLayout(EditPanel);
    panel->setContentsMargins(2, 2, 2, 2);
    panel->setSpacing(2);
    EditButa = Button("EditButa", kPanelClosed, "", EditPanel);
    EditButa->setMinimumHeight(42);
    contents_ = BuildPanelContents();
    panel->addWidget(EditButa);
    panel->addWidget(contents_, 1);
    connect(EditButa, &QPushButton::clicked, this, &ProcessingController::EditButaClick);
    SetPanel(kCancelledHeight, kPanelClosed);

    sSpeedButton21 = Button("sSpeedButton21", "Основные параметры", "Яркость, контраст, резкость и т.п.", inner);
    connect(sSpeedButton21, &QPushButton::clicked, this, &ProcessingController::EditButaClick);
    sSpeedButton13 = Button("sSpeedButton13", " Ретушь фотографии", "Функции ретуши", inner);
    sSpeedButton8 = Button("sSpeedButton8", "Замена фона на фото", "Замена фона", inner);
    sSpeedButton20 = Button("sSpeedButton20", " Замена одежды", "Замена одежды на фотографии", inner);
    sSpeedButton19 = Button("sSpeedButton19", " Настройка уровней", "Уровни", inner);
    sSpeedButton23 = Button("sSpeedButton23", "Сравнение фото", "Сравнение фото", inner);
    connect(sSpeedButton23, &QPushButton::clicked, this, &ProcessingController::compareRequested);
    connect(sSpeedButton19, &QPushButton::clicked, this, &ProcessingController::levelsRequested);
    for (QPushButton* editor : {sSpeedButton13, sSpeedButton8})
        connect(editor, &QPushButton::clicked, this, [this, editor]() { sSpeedButton13Click(editor); });
    connect(sSpeedButton20, &QPushButton::clicked, this, &ProcessingController::costumeEditorRequested);
    sSpeedButton22 = Button("sSpeedButton22", " Отменить", "Отменить всё редактирование", inner);
    connect(sSpeedButton22, &QPushButton::clicked, this, &ProcessingController::sSpeedButton22Click);

    column->addWidget(EditPanel);
    column->addWidget(sSpeedButton21);
    column->addWidget(sSpeedButton13);
    column->addWidget(sSpeedButton8);
    column->addWidget(sSpeedButton20);
    column->addWidget(sSpeedButton19);
    column->addWidget(sSpeedButton23);
    column->addSpacing(8);
    column->addWidget(sSpeedButton22);
    column->addStretch(1);
    scroll->setWidget(inner);
}

QWidget* ProcessingController::BuildPanelContents() {
    auto* contents = new QWidget(EditPanel);
    contents->setObjectName("EditContents");
    auto* grid = new QVBoxLayout(contents);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setSpacing(3);

    auto slider = [&](const char* name) {
        auto* gauge = new Gauge(contents);
        gauge->setObjectName(name);
        gauge->SetProgress(AdjustmentSettings::kNeutral);
        // No text on the bar; the setting (position − 50) beside the pointer while pressed.
        gauge->SetPressedTip([](int position) { return QString::number(position - AdjustmentSettings::kNeutral); });
        connect(gauge, &Gauge::released, this, &ProcessingController::gHAMouseUp);
        return gauge;
    };
    grid->addWidget(Heading("Основные настройки", contents));
    MyBrig = slider("MyBrig");
    MyCont = slider("MyCont");
    MySat = slider("MySat");
    const std::pair<const char*, Gauge*> tone[] = {{"Яркость", MyBrig}, {"Контраст", MyCont}, {"Насыщенность", MySat}};
    for (auto [caption, gauge] : tone) {
        grid->addWidget(new QLabel(Q(caption), contents));
        grid->addWidget(gauge);
    }

    grid->addSpacing(4);
    grid->addWidget(Heading("Коррекция цветов", contents));
    MyRed = slider("MyRed");
    MyGreen = slider("MyGreen");
    MyBlue = slider("MyBlue");
    const std::tuple<const char*, Gauge*, const char*> colours[] = {
        {"aqua", MyRed, "red"}, {"fuchsia", MyGreen, "lime"}, {"yellow", MyBlue, "blue"}};
    for (auto [left, gauge, right] : colours) {
        auto* row = new QHBoxLayout();
        row->setSpacing(4);
        row->addWidget(Swatch(left, contents));
        row->addWidget(gauge, 1);
        row->addWidget(Swatch(right, contents));
        grid->addLayout(row);
    }

    grid->addSpacing(4);
    grid->addWidget(Heading("Дополнительно", contents));
    grid->addWidget(new QLabel(Q("Резкость"), contents));
    SharpBox = new QComboBox(contents);
    SharpBox->setObjectName("SharpBox");
    for (const char* item : {"Без изменений", "Небольшая резкость", "Средняя резкость", "Высокая резкость"})
        SharpBox->addItem(Q(item));
    grid->addWidget(SharpBox);
    grid->addWidget(new QLabel(Q("Улучшение"), contents));
    BestRes = new QComboBox(contents);
    BestRes->setObjectName("BestRes");
    for (const char* item : {"Без изменений", "Авто контраст", "Авто уровни"}) BestRes->addItem(Q(item));
    grid->addWidget(BestRes);
    SharpBox->setCurrentIndex(0);
    BestRes->setCurrentIndex(0);
    connect(SharpBox, &QComboBox::currentIndexChanged, this, &ProcessingController::SharpBoxChange);
    connect(BestRes, &QComboBox::currentIndexChanged, this, &ProcessingController::SharpBoxChange);

    grid->addStretch(1);
    auto* buttons = new QHBoxLayout();
    sSpeedButton11 = Button("sSpeedButton11", "", "Сохранить настройки", contents);
    sSpeedButton11->setIcon(contents->style()->standardIcon(QStyle::SP_DialogSaveButton));
    sSpeedButton7 = Button("sSpeedButton7", "", "Загрузить настройки", contents);
    sSpeedButton7->setIcon(contents->style()->standardIcon(QStyle::SP_DialogOpenButton));
    sSpeedButton15 = Button("sSpeedButton15", "ОК", "Применить настройки", contents);
    sSpeedButton12 = Button("sSpeedButton12", "Отмена", "Отменить настройки", contents);
    buttons->addWidget(sSpeedButton11);
    buttons->addWidget(sSpeedButton7);
    buttons->addStretch(1);
    buttons->addWidget(sSpeedButton15);
    buttons->addWidget(sSpeedButton12);
    grid->addLayout(buttons);
    connect(sSpeedButton11, &QPushButton::clicked, this, &ProcessingController::sSpeedButton11Click);
    connect(sSpeedButton7, &QPushButton::clicked, this, &ProcessingController::sSpeedButton7Click);
    connect(sSpeedButton15, &QPushButton::clicked, this, &ProcessingController::sSpeedButton15Click);
    connect(sSpeedButton12, &QPushButton::clicked, this, &ProcessingController::sSpeedButton12Click);
    return contents;
}

AdjustmentSettings ProcessingController::Settings() const {
    AdjustmentSettings s;
    s.brig = MyBrig->Progress();
    s.cont = MyCont->Progress();
    s.sat = MySat->Progress();
    s.red = MyRed->Progress();
    s.green = MyGreen->Progress();
    s.blue = MyBlue->Progress();
    s.sharp = SharpBox->currentIndex();
    s.best = BestRes->currentIndex();
    return s;
}

void ProcessingController::SetSettings(const AdjustmentSettings& s) {
    MyBrig->SetProgress(s.brig);
    MyCont->SetProgress(s.cont);
    MySat->SetProgress(s.sat);
    MyRed->SetProgress(s.red);
    MyGreen->SetProgress(s.green);
    MyBlue->SetProgress(s.blue);
    const QSignalBlocker sharpQuiet(SharpBox), bestQuiet(BestRes);
    // An index outside the list leaves it with no entry selected.
    SharpBox->setCurrentIndex(s.sharp >= 0 && s.sharp < SharpBox->count() ? s.sharp : -1);
    BestRes->setCurrentIndex(s.best >= 0 && s.best < BestRes->count() ? s.best : -1);
}

void ProcessingController::ApplyAdjustments() {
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

void ProcessingController::gHAMouseUp() { ApplyAdjustments(); }

void ProcessingController::SharpBoxChange() { ApplyAdjustments(); }

void ProcessingController::SetPanel(int height, const char* caption) {
    contents_->setVisible(height >= kExpandedHeight);
    EditPanel->setFixedHeight(height);
    EditButa->setText(Q(caption));
}

void ProcessingController::EditButaClick() {
    if (EditPanel->maximumHeight() < kExpandedHeight)  // the panel keeps a fixed height
        SetPanel(kExpandedHeight, kPanelOpen);
    else
        SetPanel(kCollapsedHeight, kPanelClosed);
}

void ProcessingController::sSpeedButton15Click() { SetPanel(kCollapsedHeight, kPanelClosed); }

void ProcessingController::sSpeedButton12Click() {
    SetSettings({});
    ApplyAdjustments();
    SetPanel(kCancelledHeight, kPanelClosed);
}

void ProcessingController::sSpeedButton22Click() {
    SetSettings({});
    // The untouched crop replaces every editor result (when it was made for this photo).
    session_.RestoreCropBackup();
    ApplyAdjustments();
}

void ProcessingController::sSpeedButton11Click() {
    if (SavePres->exec() != QDialog::Accepted) return;
    try {
        SavePresetFile(session_.Folder(), SavePres->Name(), Settings());
    } catch (const Error& e) {
        QMessageBox::critical(page_->window(), Q("Ликсора"), Q(e.what()));
    }
}

void ProcessingController::sSpeedButton7Click() {
    if (LoadSetos->exec() != QDialog::Accepted) return;
    LoadPresetFile(LoadSetos->SelectedName());
}

void ProcessingController::sSpeedButton13Click(QObject* sender) {
    emit retouchRequested(sender == sSpeedButton8 ? RetouchBrush::Paint : RetouchBrush::Blur);
}

void ProcessingController::LoadPresetFile(const std::string& name) {
    AdjustmentSettings settings;
    try {
        settings = lixora::LoadPresetFile(session_.Folder(), name);
    } catch (const Error& e) {
        QMessageBox::warning(page_->window(), Q("Ликсора"), Q(e.what()));
        return;
    }
    SetSettings(settings);
    ApplyAdjustments();
}

}  // namespace lixora
