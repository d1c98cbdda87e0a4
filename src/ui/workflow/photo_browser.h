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
#include <QThreadPool>
#include <atomic>
#include <memory>

class QAction;
class QListWidgetItem;
class QMenu;
class QPushButton;

namespace lixora {

class TForm1;

class PhotoBrowser : public QObject {
    Q_OBJECT
public:
    static constexpr int kThumbSize = 80;
    static constexpr int kPathRole = Qt::UserRole;   // the file's full path
    static constexpr int kOrderRole = Qt::UserRole + 1;  // its place in the folder listing

    // Takes over the browser widgets of `form` (DSDA, STV, MyPhotos and the buttons
    // sSpeedButton24, sSpeedButton25 inside LeftPan).
    explicit PhotoBrowser(TForm1* form);
    ~PhotoBrowser() override;

    // The folder MyPhotos shows.
    const QString& Folder() const { return folder_; }
    // Clears MyPhotos and starts the thumbnails of `folder`.
    void ShowFolder(const QString& folder);
    // Thumbnails still being made for the shown folder.
    int PendingThumbnails() const { return pending_; }
    // The full path of the selected thumbnail, empty when none is selected.
    QString SelectedFile() const;

    // The 80 × 80 thumbnail of an image file: the picture fitted on white inside a
    // black border. A null image when the file cannot be read.
    static QImage MakeThumbnailImage(const QString& path);

    QMenu* PopupMenu1 = nullptr;
    QPushButton* sSpeedButton24 = nullptr;  // "Открыть"
    QPushButton* sSpeedButton25 = nullptr;  // "Действия"

    // Handlers, named after their controls.
    void DSDAChange();
    void STVChange();
    void N31Click();         // "Обновить папку"
    void sSpeedButton24Click();
    void N901Click();        // "Повернуть по часовой стрелке"
    void N902Click();        // "Повернуть против часовой стрелки"
    void N1801Click();       // "Повернуть на 180"
    void N30Click();         // "Удалить фотографию"
    void Windows1Click();    // "Открыть папку в Windows"

signals:
    // Every thumbnail of the shown folder is made (or left out).
    void thumbnailsFinished();

private:
    void RequestThumbnail(const QString& path, int order, int generation);
    void ThumbnailReady(int generation, int order, const QString& path, const QImage& image);
    void TurnSelected(int turn);
    void UpdateActions();

    TForm1* form_;
    QString folder_;
    QThreadPool pool_;
    std::shared_ptr<std::atomic<int>> generation_;  // the pool's jobs see changes at once
    int pending_ = 0;
};

}  // namespace lixora
