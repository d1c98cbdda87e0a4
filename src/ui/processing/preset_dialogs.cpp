#include "ui/processing/preset_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/error.h"
#include "core/tonal/presets.h"
#include "ui/widgets/qt_text.h"

namespace lixora {

namespace {

QHBoxLayout* ButtonRow(QPushButton* ok, QPushButton* cancel) {
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

}  // namespace

SavePresetDialog::SavePresetDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("SavePres");
    setWindowTitle(Q("Сохранение настроек"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(Q("Сохраните текущие настройки изображения,\nчтобы их можно было быстро загрузить в дальнейшем."), this);
    text->setObjectName("Label1");
    auto* caption = new QLabel(Q("Название"), this);
    caption->setObjectName("Label2");
    Presname = new QLineEdit(this);
    Presname->setObjectName("Presname");
    caption->setBuddy(Presname);
    SaveButton = new QPushButton(Q("Сохранить"), this);
    SaveButton->setObjectName("SaveButton");
    SaveButton->setDefault(true);
    CancelButton = new QPushButton(Q("Отменить"), this);
    CancelButton->setObjectName("CancelButton");
    connect(SaveButton, &QPushButton::clicked, this, &SavePresetDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &SavePresetDialog::reject);
    layout->addWidget(text);
    layout->addSpacing(6);
    layout->addWidget(caption);
    layout->addWidget(Presname);
    layout->addSpacing(6);
    layout->addLayout(ButtonRow(SaveButton, CancelButton));
    setMinimumWidth(360);
}

std::string SavePresetDialog::Name() const { return S(Presname->text()); }

void SavePresetDialog::accept() {
    if (Presname->text().isEmpty()) {
        QMessageBox::information(this, windowTitle(), Q("Пожалуйста, введите название настройки."));
        return;
    }
    try {
        CheckPresetName(Name());
    } catch (const Error& e) {
        QMessageBox::warning(this, windowTitle(), Q(e.what()));
        return;
    }
    QDialog::accept();
}

LoadPresetDialog::LoadPresetDialog(ProgramFolder folder, QWidget* parent) : QDialog(parent), folder_(std::move(folder)) {
    setObjectName("LoadSetos");
    setWindowTitle(Q("Загрузка настроек"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    PreList = new QListWidget(this);
    PreList->setObjectName("PreList");
    LoadButton = new QPushButton(Q("Загрузить"), this);
    LoadButton->setObjectName("LoadButton");
    LoadButton->setDefault(true);
    CancelButton = new QPushButton(Q("Отменить"), this);
    CancelButton->setObjectName("CancelButton");
    connect(LoadButton, &QPushButton::clicked, this, &LoadPresetDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &LoadPresetDialog::reject);
    connect(PreList, &QListWidget::itemDoubleClicked, this, &LoadPresetDialog::accept);
    layout->addWidget(PreList, 1);
    layout->addLayout(ButtonRow(LoadButton, CancelButton));
    resize(320, 360);
}

void LoadPresetDialog::FillList() {
    PreList->clear();
    for (const std::string& name : ListPresetNames(folder_)) PreList->addItem(Q(name));
}

std::string LoadPresetDialog::SelectedName() const {
    const QListWidgetItem* item = PreList->currentItem();
    return item && item->isSelected() ? S(item->text()) : std::string();
}

void LoadPresetDialog::showEvent(QShowEvent* event) {
    FillList();
    QDialog::showEvent(event);
}

void LoadPresetDialog::accept() {
    if (SelectedName().empty()) {
        QMessageBox::information(this, windowTitle(), Q("Пожалуйста, выберите настройку."));
        return;
    }
    QDialog::accept();
}

}  // namespace lixora
