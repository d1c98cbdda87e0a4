#pragma once
// CostumeImportWindow "Импорт шаблонов": a folder of PSD and PNG pictures with transparency
// becomes a costume catalogue of Docs/Styles (the core's CostumeImport does the work).
// The window picks the folder, the group name, the quality and the naming, shows each
// picture while it is imported with a progress bar, and stays responsive between files.
#include <QDialog>
#include <QString>
#include <string>

#include "core/storage/program_dir.h"

class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QTreeView;

namespace lixora {

class CostumeImportWindow : public QDialog {
    Q_OBJECT
public:
    // The folder tree starts at `rootFolder` (the user's home when empty).
    explicit CostumeImportWindow(ProgramFolder program, QWidget* parent = nullptr, const QString& rootFolder = {});

    // The folder whose files are listed ("" before one is chosen).
    const std::string& SourceFolder() const { return folder_; }
    bool Importing() const { return importing_; }
    // The message shown at the end of the last import (or why it could not start).
    const QString& LastMessage() const { return lastMessage_; }

    // Handlers, as the controls call them.
    void DLBChange(const QString& path);  // a folder chosen in the tree
    void Button1Click();                  // "Импортировать"

    // "Закрыть" and Escape wait while files are being written.
    void reject() override;

    // Widgets, named as the program names them (objectName alike).
    QLabel* Panel1 = nullptr;
    QTreeView* DLB = nullptr;
    QListWidget* FLB = nullptr;
    QLineEdit* TempName = nullptr;
    QSlider* JPEGComp = nullptr;
    QLabel* QualityValue = nullptr;
    QRadioButton* NPast = nullptr;
    QRadioButton* NList = nullptr;
    QLabel* ImageEnView1 = nullptr;
    QProgressBar* CHS = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

signals:
    // One file done (index from 0, count in the list): for whoever follows the import.
    void fileImported(int index, int count);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowPreview(const QImage& picture);
    void SetInputsEnabled(bool enabled);

    ProgramFolder program_;
    QFileSystemModel* folders_ = nullptr;
    std::string folder_;
    bool importing_ = false;
    QString lastMessage_;
};

}  // namespace lixora
