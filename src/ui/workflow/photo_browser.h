#pragma once
// The folder browser on the left of the main window: the root folder list and the folder
// tree choose a folder, the thumbnail strip shows its pictures as 80 × 80 thumbnails,
// "Открыть" (or a double click) opens the selected one as a source photo, and "Действия"
// (or the thumbnails' context menu) offers the file commands: turning the file, deleting
// it, refreshing the folder, opening the folder in the file manager.
//
// Thumbnails come from reduced-scale decodes on a thread pool and are added, in name
// order, as each one is ready; files that cannot be read never appear. Choosing another
// folder drops the work still queued for the old one and ignores what is still
// running for it.
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

class QComboBox;
class QMenu;
class QPushButton;
class QTreeView;
class QWidget;

namespace lixora {

class ThumbnailLoader;
class ThumbnailStrip;

class PhotoBrowser : public QObject {
    Q_OBJECT
public:
    static constexpr int kThumbSize = 80;

    // Builds the browser's widgets into `panel` (the main window's left panel).
    explicit PhotoBrowser(QWidget* panel);
    ~PhotoBrowser() override;

    // The 80 × 80 thumbnail of an image file: the picture fitted on white inside a
    // black border. A null image when the file cannot be read.
    static QImage MakeThumbnailImage(const QString& path);

    // Roots the tree at `root` and chooses `folder` in it.
    void ShowFolders(const QString& root, const QString& folder);
    // The root folder chosen in the list above the tree.
    QString RootFolder() const;
    // Chooses `root` from the list of root folders, as the operator would: the tree
    // starts there. False when the list does not offer it.
    bool ChooseRootFolder(const QString& root);
    // The folder the tree starts at.
    QString TreeRoot() const;
    // Chooses `folder` in the tree, as a click would: its thumbnails follow.
    void ChooseFolder(const QString& folder);
    // The folder the tree has chosen, empty when none.
    QString ChosenFolder() const;

    // The folder the thumbnails show.
    const QString& Folder() const { return folder_; }
    // Clears the thumbnails and starts those of `folder`.
    void ShowFolder(const QString& folder);
    // Thumbnails still being made for the shown folder.
    int PendingThumbnails() const;
    // The file names the thumbnails show, in their order.
    QStringList ThumbnailNames() const;
    // Selects the thumbnail of file `name`; false when there is none.
    bool SelectThumbnail(const QString& name);
    // The full path of the selected thumbnail, empty when none is selected.
    QString SelectedFile() const;
    // The selected thumbnail's picture, null when none is selected.
    QImage SelectedThumbnail() const;

    // The file commands.
    void OpenSelected();              // "Открыть" (or a double click): opens the selected file
    void TurnSelectedClockwise();     // "Повернуть по часовой стрелке"
    void TurnSelectedAnticlockwise(); // "Повернуть против часовой стрелки"
    void TurnSelectedHalf();          // "Повернуть на 180"
    void DeleteSelected();            // "Удалить фотографию", after a question
    void RefreshFolder();             // "Обновить папку"
    void OpenFolderInFileManager();   // "Открыть папку в файловом менеджере"

signals:
    // Every thumbnail of the shown folder is made (or left out).
    void thumbnailsFinished();
    // The operator asked to open this file as a source photo.
    void openRequested(const QString& path);
    // This file was turned on disk (the window reopens it when it is the open photo).
    void fileTurned(const QString& path);

private:
    void OnRootChosen();    // the root folder chosen: the tree starts there
    void OnFolderChosen();  // a folder chosen in the tree: its thumbnails
    void TurnSelected(int turn);
    void UpdateActions();

    QWidget* panel_;
    QString folder_;
    ThumbnailLoader* loader_;
    QComboBox* rootList_ = nullptr;
    QTreeView* folderTree_ = nullptr;
    ThumbnailStrip* thumbnails_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QPushButton* openButton_ = nullptr;
    QPushButton* actionsButton_ = nullptr;
};

}  // namespace lixora
