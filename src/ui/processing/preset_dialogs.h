#pragma once
// The two preset dialogs of the processing page: SavePresetDialog asks for a name, LoadPresetDialog
// offers the presets of Docs/Presets. Both are made once and keep their state for the run.
#include <QDialog>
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
    QLineEdit* Presname = nullptr;
    QPushButton* SaveButton = nullptr;    // "Сохранить"
    QPushButton* CancelButton = nullptr;  // "Отменить"
    std::string Name() const;

    // The close check: refuses OK without a name, or with a name that would leave the
    // presets folder.
    void accept() override;
};

// "Загрузка настроек".
class LoadPresetDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoadPresetDialog(ProgramFolder folder, QWidget* parent = nullptr);
    QListWidget* PreList = nullptr;
    QPushButton* LoadButton = nullptr;    // "Загрузить"
    QPushButton* CancelButton = nullptr;  // "Отменить"
    // The selected entry; empty when none.
    std::string SelectedName() const;
    // Fills PreList from the folder (done each time the dialog is shown).
    void FillList();

    // The close check: refuses OK while no entry is selected.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    ProgramFolder folder_;
};

}  // namespace lixora
