#include "ui/widgets/thumbnail_strip.h"

#include <QApplication>
#include <QFileInfo>
#include <QDir>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QThread>
#include <algorithm>
#include <cstdint>

#include "core/codecs/exif.h"
#include "core/codecs/image_io.h"
#include "ui/widgets/layered_view.h"
#include "ui/widgets/qt_text.h"

namespace lixora {

namespace {

// Thumbnails without the view's own selection colours: a selected one gets a red frame
// 3 pixels wide around its picture.
class RedFrameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        const bool selected = opt.state & QStyle::State_Selected;
        opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
        QStyledItemDelegate::paint(painter, opt, index);
        if (!selected) return;
        initStyleOption(&opt, index);
        const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        const QRect icon = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &opt, opt.widget);
        painter->save();
        painter->setPen(QPen(Qt::red, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(icon).adjusted(-1.5, -1.5, 1.5, 1.5));
        painter->restore();
    }
};

}  // namespace

ThumbnailStrip::ThumbnailStrip(QSize thumb, bool multiSelect, QWidget* parent) : QListWidget(parent) {
    setViewMode(QListView::IconMode);
    setIconSize(thumb);
    setGridSize(QSize(thumb.width() + 20, thumb.height() + 28));
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideMiddle);
    setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // White whatever the interface style, as photos are judged on white.
    setStyleSheet("QListWidget { background: white; color: black; }");
    setItemDelegate(new RedFrameDelegate(this));
}

void ThumbnailStrip::PlaceThumbnail(int order, const QString& path, const QImage& image) {
    // The items stay in listing order: find the first one at or after `order`.
    int lo = 0, hi = count();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (item(mid)->data(kOrderRole).toInt() < order)
            lo = mid + 1;
        else
            hi = mid;
    }
    QListWidgetItem* existing = lo < count() && item(lo)->data(kOrderRole).toInt() == order ? item(lo) : nullptr;
    if (image.isNull()) {
        delete existing;
    } else if (existing) {
        existing->setIcon(QIcon(QPixmap::fromImage(image)));
    } else {
        auto* entry = new QListWidgetItem(QIcon(QPixmap::fromImage(image)), QFileInfo(path).fileName());
        entry->setData(kPathRole, path);
        entry->setData(kOrderRole, order);
        entry->setToolTip(QDir::toNativeSeparators(path));
        insertItem(lo, entry);
    }
}

QString ThumbnailStrip::SelectedPath() const {
    const QListWidgetItem* entry = currentItem();
    if (!entry || !entry->isSelected()) return {};
    return entry->data(kPathRole).toString();
}

QImage FitOnWhite(const TBitmap32& picture, QSize size, bool border) {
    const int inset = border ? 1 : 0;
    const int innerW = size.width() - 2 * inset, innerH = size.height() - 2 * inset;
    TBitmap32 fitted;
    const TBitmap32* shown = &picture;
    if (picture.Width() > innerW || picture.Height() > innerH) {
        // The longer side that keeps both sides inside the cell.
        const int64_t w = picture.Width(), h = picture.Height();
        const bool widthBound = w * innerH >= h * innerW;
        const int64_t fitW = widthBound ? innerW : w * innerH / h;
        const int64_t fitH = widthBound ? h * innerW / w : innerH;
        fitted = MakeThumbnail(picture, int(std::max<int64_t>(1, std::max(fitW, fitH))));
        shown = &fitted;
    }
    QImage cell(size, QImage::Format_RGB32);
    cell.fill(Qt::white);
    QPainter p(&cell);
    p.drawImage((size.width() - shown->Width()) / 2, (size.height() - shown->Height()) / 2, WrapBitmap(*shown));
    if (border) {
        p.setPen(Qt::black);
        p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    }
    p.end();
    return cell;
}

QImage FileThumbnail(const QString& path, QSize size, bool border) {
    TBitmap32 picture;
    try {
        ReadOptions reduced;
        reduced.minWidth = size.width() - 2;
        reduced.minHeight = size.height() - 2;
        picture = ReadImage(S(path), reduced);
    } catch (const std::exception&) {
        return {};  // unreadable files are left out
    }
    return FitOnWhite(picture, size, border);
}

ThumbnailLoader::ThumbnailLoader(QSize size, bool border, QObject* parent)
    : QObject(parent), size_(size), border_(border), round_(std::make_shared<std::atomic<int>>(0)) {
    // One core is left to the window.
    pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
}

ThumbnailLoader::~ThumbnailLoader() {
    round_->fetch_add(1);
    pool_.clear();
    pool_.waitForDone();
}

void ThumbnailLoader::Restart() {
    round_->fetch_add(1);
    pool_.clear();
    pending_ = 0;
}

void ThumbnailLoader::Request(const QString& path, int order) {
    ++pending_;
    const int round = round_->load();
    std::shared_ptr<std::atomic<int>> current = round_;
    // `this` outlives every job: the destructor waits for the pool.
    pool_.start([this, current, round, path, order, size = size_, border = border_]() {
        QImage image;
        if (current->load() == round) image = FileThumbnail(path, size, border);
        if (current->load() != round) return;
        QMetaObject::invokeMethod(
            this,
            [this, round, order, path, image]() {
                if (round != round_->load()) return;  // an earlier round's work
                --pending_;
                emit ready(order, path, image);
                if (pending_ == 0) emit finished();
            },
            Qt::QueuedConnection);
    });
}

}  // namespace lixora
