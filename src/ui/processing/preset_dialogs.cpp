/*
 * Two modal dialogs for presets: one takes a name for saving the current settings, the other lists
 * saved preset names for loading. Each dialog overrides accept() as a gate. Its OK button, and the
 * list's double-click in the load dialog, are wired to that override, so every way of confirming
 * passes the same check. The dialog stays open with a message until the check passes. The load
 * dialog reads its list again from the folder each time it is shown.
 */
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

// The leading stretch pushes both buttons to the right edge. The returned layout has no parent, so
// the caller must hand it to addLayout, which takes ownership.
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
    nameEdit_ = new QLineEdit(this);
    nameEdit_->setObjectName("Presname");
    // The buddy lets the caption's mnemonic focus the edit field.
    caption->setBuddy(nameEdit_);
    saveButton_ = new QPushButton(Q("Сохранить"), this);
    saveButton_->setObjectName("SaveButton");
    saveButton_->setDefault(true);
    cancelButton_ = new QPushButton(Q("Отменить"), this);
    cancelButton_->setObjectName("CancelButton");
    connect(saveButton_, &QPushButton::clicked, this, &SavePresetDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &SavePresetDialog::reject);
    layout->addWidget(text);
    layout->addSpacing(6);
    layout->addWidget(caption);
    layout->addWidget(nameEdit_);
    layout->addSpacing(6);
    layout->addLayout(ButtonRow(saveButton_, cancelButton_));
    setMinimumWidth(360);
}

// The field is not cleared between openings, so after a save this still returns the last name
// entered.
std::string SavePresetDialog::Name() const { return S(nameEdit_->text()); }

void SavePresetDialog::SetName(const QString& name) { nameEdit_->setText(name); }

// The check runs in order: an empty field is refused first, then CheckPresetName. When that check
// throws Error, its message is shown and the dialog stays open. QDialog::accept is reached only
// when both checks pass.
void SavePresetDialog::accept() {
    if (nameEdit_->text().isEmpty()) {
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
    presetList_ = new QListWidget(this);
    presetList_->setObjectName("PreList");
    loadButton_ = new QPushButton(Q("Загрузить"), this);
    loadButton_->setObjectName("LoadButton");
    loadButton_->setDefault(true);
    cancelButton_ = new QPushButton(Q("Отменить"), this);
    cancelButton_->setObjectName("CancelButton");
    connect(loadButton_, &QPushButton::clicked, this, &LoadPresetDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &LoadPresetDialog::reject);
    // A double-click goes through the same accept() check, so it cannot close the dialog without a
    // selection.
    connect(presetList_, &QListWidget::itemDoubleClicked, this, &LoadPresetDialog::accept);
    layout->addWidget(presetList_, 1);
    layout->addLayout(ButtonRow(loadButton_, cancelButton_));
    resize(320, 360);
}

// clear() comes first so that repeated fills do not duplicate entries. Names are added in the
// order ListPresetNames returns them.
void LoadPresetDialog::FillList() {
    presetList_->clear();
    for (const std::string& name : ListPresetNames(folder_)) presetList_->addItem(Q(name));
}

std::string LoadPresetDialog::SelectedName() const {
    const QListWidgetItem* item = presetList_->currentItem();
    // A current item can exist without being selected, for example after SelectRow(-1) or a
    // cleared selection. Such an item counts as no choice.
    return item && item->isSelected() ? S(item->text()) : std::string();
}

QStringList LoadPresetDialog::Names() const {
    QStringList names;
    for (int i = 0; i < presetList_->count(); ++i) names << presetList_->item(i)->text();
    return names;
}

void LoadPresetDialog::SelectRow(int row) { presetList_->setCurrentRow(row); }

// Filling before the base showEvent means the list already holds presets saved since the last
// opening when the dialog appears.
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
