#pragma once
// The folder browser on the left of the main window: the folder combo DSDA and tree
// STV choose a folder, MyPhotos shows its pictures as 80 × 80 thumbnails, "Открыть"
// (or a double click) opens the selected one as a source photo, and "Действия" (or the
// thumbnails' context menu) offers PopupMenu1: turning the file, deleting it,
// refreshing the folder, opening the folder in the file manager.
//
// Thumbnails come from reduced-scale decodes on a thread pool and are added, in name
// order, as each one is ready; files that cannot be read never appear. Choosing another
// folder drops the work still queued for the old one and ignores what is still
// running for it.
#include <QImage>
#include <QObject>
#include <QString>

class QAction;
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

    // Builds the browser's widgets into `panel` (the main window's LeftPan): DSDA, STV,
    // MyPhotos and the buttons sSpeedButton24, sSpeedButton25.
    explicit PhotoBrowser(QWidget* panel);
    ~PhotoBrowser() override;

    // The folder MyPhotos shows.
    const QString& Folder() const { return folder_; }
    // Clears MyPhotos and starts the thumbnails of `folder`.
    void ShowFolder(const QString& folder);
    // Thumbnails still being made for the shown folder.
    int PendingThumbnails() const;
    // The full path of the selected thumbnail, empty when none is selected.
    QString SelectedFile() const;

    // The 80 × 80 thumbnail of an image file: the picture fitted on white inside a
    // black border. A null image when the file cannot be read.
    static QImage MakeThumbnailImage(const QString& path);

    QComboBox* DSDA = nullptr;       // the root folder
    QTreeView* STV = nullptr;        // the folder tree
    ThumbnailStrip* MyPhotos = nullptr;  // the thumbnails
    QMenu* PopupMenu1 = nullptr;
    QPushButton* sSpeedButton24 = nullptr;  // "Открыть"
    QPushButton* sSpeedButton25 = nullptr;  // "Действия"

    // The folder STV has chosen, empty when none.
    QString ChosenFolder() const;
    // Roots the tree at `root` and chooses `folder` in it.
    void ShowFolders(const QString& root, const QString& folder);

    // Handlers, named after their controls.
    void DSDAChange();       // the root folder chosen: the tree starts there
    void STVChange();        // a folder chosen in the tree: its thumbnails
    void N31Click();         // "Обновить папку"
    void sSpeedButton24Click();  // "Открыть" (or a double click): opens the selected file
    void N901Click();        // "Повернуть по часовой стрелке"
    void N902Click();        // "Повернуть против часовой стрелки"
    void N1801Click();       // "Повернуть на 180"
    void N30Click();         // "Удалить фотографию"
    void Windows1Click();    // "Открыть папку в Windows"

signals:
    // Every thumbnail of the shown folder is made (or left out).
    void thumbnailsFinished();
    // The operator asked to open this file as a source photo.
    void openRequested(const QString& path);
    // This file was turned on disk (the window reopens it when it is the open photo).
    void fileTurned(const QString& path);

private:
    void TurnSelected(int turn);
    void UpdateActions();

    QWidget* panel_;
    QString folder_;
    ThumbnailLoader* loader_;
};

}  // namespace lixora
