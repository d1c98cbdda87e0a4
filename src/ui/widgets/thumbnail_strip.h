#pragma once
// Thumbnail strips: pictures fitted on white in cells of one size, captioned with their
// file names, the selected ones framed in red 3 pixels wide. Thumbnails of files are made
// off the window's thread by ThumbnailLoader and placed in listing order as each is ready.
#include <QImage>
#include <QListWidget>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <memory>

#include "core/imaging/bitmap32.h"

namespace lixora {

class ThumbnailStrip : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kPathRole = Qt::UserRole;       // the file's full path
    static constexpr int kOrderRole = Qt::UserRole + 1;  // its place in the listing

    // Cells for `thumb`-sized pictures with a caption line below; single selection unless
    // `multiSelect`.
    ThumbnailStrip(QSize thumb, bool multiSelect, QWidget* parent);

    // Puts the thumbnail of listing position `order` in its place: replaces the item
    // already there, inserts a new one captioned with the file's name, or, for a null
    // image, removes the item.
    void PlaceThumbnail(int order, const QString& path, const QImage& image);
    // The file of the current item when it is selected, empty otherwise.
    QString SelectedPath() const;
};

// `picture` reduced to fit `size` (kept when it fits already) and centred on white; with
// `border` a black line 1 pixel wide round the cell, the picture inside it.
QImage FitOnWhite(const TBitmap32& picture, QSize size, bool border);
// The same from an image file read at reduced scale; a null image when it cannot be read.
QImage FileThumbnail(const QString& path, QSize size, bool border);

class ThumbnailLoader : public QObject {
    Q_OBJECT
public:
    ThumbnailLoader(QSize size, bool border, QObject* parent);
    ~ThumbnailLoader() override;

    // Drops the queued work; what is still running is ignored when it ends.
    void Restart();
    // Makes the thumbnail of `path`, reported with `order` through ready().
    void Request(const QString& path, int order);
    // Thumbnails requested since the last Restart and not reported yet.
    int Pending() const { return pending_; }

signals:
    // A thumbnail of the current round (null when the file cannot be read).
    void ready(int order, const QString& path, const QImage& image);
    // Every requested thumbnail is reported.
    void finished();

private:
    QSize size_;
    bool border_;
    QThreadPool pool_;
    std::shared_ptr<std::atomic<int>> round_;  // running jobs see a restart at once
    int pending_ = 0;
};

}  // namespace lixora
