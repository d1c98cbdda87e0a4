#pragma once
// The two preset dialogs of the processing page: SavePresetDialog asks for a name, LoadPresetDialog
// offers the presets of Docs/Presets. Both are made once and keep their state for the run.
#include <QDialog>
#include <QStringList>
#include <string>

#include "core/storage/program_dir.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace lixora {

// "Сохранение настроек".
class SavePresetDialog : public QDialog {
    Q_OBJECT
public:
    explicit SavePresetDialog(QWidget* parent = nullptr);
    // The name typed (kept from one opening to the next).
    std::string Name() const;
    void SetName(const QString& name);

    // The close check: refuses OK without a name, or with a name that would leave the
    // presets folder.
    void accept() override;

private:
    QLineEdit* nameEdit_ = nullptr;
    QPushButton* saveButton_ = nullptr;    // "Сохранить"
    QPushButton* cancelButton_ = nullptr;  // "Отменить"
};

// "Загрузка настроек".
class LoadPresetDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoadPresetDialog(ProgramFolder folder, QWidget* parent = nullptr);
    // The selected entry; empty when none.
    std::string SelectedName() const;
    // The names listed, in the list's order.
    QStringList Names() const;
    // Selects the entry at `row` (-1: none).
    void SelectRow(int row);
    // Fills the list from the folder (done each time the dialog is shown).
    void FillList();

    // The close check: refuses OK while no entry is selected.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    ProgramFolder folder_;
    QListWidget* presetList_ = nullptr;
    QPushButton* loadButton_ = nullptr;    // "Загрузить"
    QPushButton* cancelButton_ = nullptr;  // "Отменить"
};

}  // namespace lixora
