#pragma once
// CostumeImportWindow "Импорт шаблонов": a folder of PSD and PNG pictures with transparency
// becomes a costume catalogue of Docs/Styles (the core's CostumeImport does the work).
// The operator picks the folder in the tree or with the folder chooser, sees a chosen
// file's picture, sets the group name, the quality and the naming, and follows the import
// file by file with the picture and the progress bar; the window stays responsive
// between files.
#include <QDialog>
#include <QImage>
#include <QString>
#include <QStringList>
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
    // A folder chosen (in the tree, the folder chooser or here): its pictures are listed,
    // it is shown in the tree (the tree moves up when the folder lies outside it), and the
    // group takes the folder's name. A path that is no folder changes nothing.
    void ChooseFolder(const QString& path);
    // "Выбрать папку...": the folder chooser, then ChooseFolder.
    void ChooseFolderFromDialog();
    // The pictures of the chosen folder, as listed.
    QStringList ListedFiles() const;
    // The folder the tree shows at its top.
    QString TreeRoot() const;

    // A listed file chosen: its picture is shown beside the settings (nothing, with a
    // note, when it cannot be read).
    void PreviewFile(const QString& name);
    // The picture shown beside the settings (null when none), and the file it is from.
    QImage Preview() const { return preview_; }
    const QString& PreviewedFile() const { return previewedFile_; }

    // "Название группы шаблонов", "Качество сжатия файла" and "Названия файлов:".
    QString GroupName() const;
    void SetGroupName(const QString& name);
    int Quality() const;
    void SetQuality(int quality);
    bool Numbered() const;
    void SetNumbered(bool numbered);

    // "Импортировать": every listed file into the group's catalogue, then the message.
    void Import();
    bool Importing() const { return importing_; }
    // The message shown at the end of the last import (or why it could not start).
    const QString& LastMessage() const { return lastMessage_; }

    // "Закрыть" and Escape wait while files are being written.
    void reject() override;

signals:
    // One file done (index from 0, count in the list): for whoever follows the import.
    void fileImported(int index, int count);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowPreview(const QImage& picture);
    void SetInputsEnabled(bool enabled);
    void ShowInTree(const QString& path);

    ProgramFolder program_;
    QFileSystemModel* folders_ = nullptr;
    std::string folder_;
    bool importing_ = false;
    QString lastMessage_;
    QImage preview_;
    QString previewedFile_;

    QLabel* header_ = nullptr;
    QTreeView* folderTree_ = nullptr;
    QPushButton* chooseFolderButton_ = nullptr;
    QListWidget* fileList_ = nullptr;
    QLineEdit* groupNameEdit_ = nullptr;
    QSlider* qualitySlider_ = nullptr;
    QLabel* qualityValue_ = nullptr;
    QRadioButton* keepNamesButton_ = nullptr;      // "Оставлять без изменений"
    QRadioButton* numberedNamesButton_ = nullptr;  // "Создавать последовательность"
    QLabel* previewLabel_ = nullptr;
    QLabel* layoutHint_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QPushButton* importButton_ = nullptr;  // "Импортировать"
    QPushButton* closeButton_ = nullptr;   // "Закрыть"
};

}  // namespace lixora
