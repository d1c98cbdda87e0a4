/*
 * Builds the left-panel browser and routes its events. The root combo reroots the folder tree.
 * Choosing a tree folder lists its readable image files by name and hands each one to the
 * thumbnail loader with its position, and the loader's results go straight to the strip. One
 * context menu serves both the right click and the "Действия" button; its actions are found by
 * objectName to enable them and act on the selected thumbnail's file. folder_ holds the folder
 * whose thumbnails are shown, and the folder commands depend on it.
 */
#include "ui/workflow/photo_browser.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeView>
#include <QUrl>
#include <filesystem>

#include "core/codecs/image_io.h"
#include "core/codecs/jpeg_transform.h"
#include "core/error.h"
#include "core/storage/path_list.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/thumbnail_strip.h"

namespace lixora {

namespace {

// The picture types the program reads, by extension (any case).
const QStringList kImageMasks = {"*.jpg", "*.jpeg", "*.png", "*.tif", "*.tiff", "*.bmp", "*.psd"};

}  // namespace

// Uses the same square kThumbSize box and flag as the loader built in the constructor, so a
// thumbnail made here matches the strip's.
QImage PhotoBrowser::MakeThumbnailImage(const QString& path) {
    return FileThumbnail(path, QSize(kThumbSize, kThumbSize), true);
}

// The browser is parented to the panel, and the loader to the browser, so both go when the panel
// is destroyed.
PhotoBrowser::PhotoBrowser(QWidget* panel)
    : QObject(panel), panel_(panel), loader_(new ThumbnailLoader(QSize(kThumbSize, kThumbSize), true, this)) {
    setObjectName("PhotoBrowser");

    auto* left = new QVBoxLayout(panel);
    left->setContentsMargins(2, 2, 2, 2);
    rootList_ = new QComboBox(panel);
    rootList_->setObjectName("RootFolderList");
    folderTree_ = new QTreeView(panel);
    folderTree_->setObjectName("FolderTree");
    auto* folders = new QFileSystemModel(folderTree_);
    // The tree lists directories only, without the "." and ".." entries.
    folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    // The model watches from the filesystem root; the part the tree shows is set later by
    // OnRootChosen through setRootIndex.
    folders->setRootPath(QDir::rootPath());
    folderTree_->setModel(folders);
    // Only column 0, the name, stays visible.
    for (int c = 1; c < folders->columnCount(); ++c) folderTree_->hideColumn(c);
    folderTree_->header()->hide();
    thumbnails_ = new ThumbnailStrip(QSize(kThumbSize, kThumbSize), false, panel);
    thumbnails_->setObjectName("Thumbnails");
    auto* buttons = new QHBoxLayout();
    openButton_ = new QPushButton(Q("Открыть"), panel);
    openButton_->setObjectName("OpenPhotoButton");
    openButton_->setToolTip(Q("Открыть фото"));
    actionsButton_ = new QPushButton(Q("Действия"), panel);
    actionsButton_->setObjectName("FileActionsButton");
    actionsButton_->setToolTip(Q("Действия с файлом"));
    buttons->addWidget(openButton_);
    buttons->addWidget(actionsButton_);
    left->addWidget(rootList_);
    left->addWidget(folderTree_, 1);
    left->addWidget(thumbnails_, 2);
    left->addLayout(buttons);

    QListWidget* list = thumbnails_;
    list->setContextMenuPolicy(Qt::CustomContextMenu);

    fileMenu_ = new QMenu(list);
    fileMenu_->setObjectName("FileMenu");
    // Each action gets an objectName because UpdateActions finds it again by that name.
    auto item = [this](const char* caption, const char* name, void (PhotoBrowser::*handler)()) {
        QAction* a = fileMenu_->addAction(Q(caption));
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    item("Повернуть по часовой стрелке", "TurnClockwiseItem", &PhotoBrowser::TurnSelectedClockwise);
    item("Повернуть против часовой стрелки", "TurnAnticlockwiseItem", &PhotoBrowser::TurnSelectedAnticlockwise);
    item("Повернуть на 180", "TurnHalfItem", &PhotoBrowser::TurnSelectedHalf);
    fileMenu_->addSeparator();
    item("Удалить фотографию", "DeletePhotoItem", &PhotoBrowser::DeleteSelected);
    fileMenu_->addSeparator();
    item("Обновить папку", "RefreshFolderItem", &PhotoBrowser::RefreshFolder);
#ifdef Q_OS_WIN
    item("Открыть папку в Windows", "OpenFolderItem", &PhotoBrowser::OpenFolderInFileManager);
#else
    item("Открыть папку в файловом менеджере", "OpenFolderItem", &PhotoBrowser::OpenFolderInFileManager);
#endif
    // The enabled state is recomputed each time the menu opens, whether from the right click or
    // from the "Действия" button, since both show this menu.
    connect(fileMenu_, &QMenu::aboutToShow, this, &PhotoBrowser::UpdateActions);
    // The requested position is in viewport coordinates, so it is mapped from the viewport to
    // place the popup under the pointer.
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
        fileMenu_->popup(list->viewport()->mapToGlobal(at));
    });

    connect(openButton_, &QPushButton::clicked, this, &PhotoBrowser::OpenSelected);
    actionsButton_->setMenu(fileMenu_);
    connect(list, &QListWidget::itemDoubleClicked, this, &PhotoBrowser::OpenSelected);

    // Finished thumbnails go straight to the strip; PhotoBrowser itself only relays the loader's
    // finished signal.
    connect(loader_, &ThumbnailLoader::ready, thumbnails_, &ThumbnailStrip::PlaceThumbnail);
    connect(loader_, &ThumbnailLoader::finished, this, &PhotoBrowser::thumbnailsFinished);
    connect(rootList_, &QComboBox::currentTextChanged, this, &PhotoBrowser::OnRootChosen);
    connect(folderTree_->selectionModel(), &QItemSelectionModel::currentChanged, this, &PhotoBrowser::OnFolderChosen);
}

// Empty when the tree has no file-system model or no current folder.
QString PhotoBrowser::ChosenFolder() const {
    auto* model = qobject_cast<QFileSystemModel*>(folderTree_->model());
    return model && folderTree_->currentIndex().isValid() ? model->filePath(folderTree_->currentIndex()) : QString();
}

void PhotoBrowser::ShowFolders(const QString& root, const QString& folder) {
    rootList_->clear();
    rootList_->addItem(root);
    ChooseFolder(folder);
}

PhotoBrowser::~PhotoBrowser() = default;

QString PhotoBrowser::RootFolder() const { return rootList_->currentText(); }

// Needs an exact entry already in the list. A change of current text then runs OnRootChosen
// through the constructor's connection.
bool PhotoBrowser::ChooseRootFolder(const QString& root) {
    const int index = rootList_->findText(root);
    if (index < 0) return false;
    rootList_->setCurrentIndex(index);
    return true;
}

QString PhotoBrowser::TreeRoot() const {
    auto* model = qobject_cast<QFileSystemModel*>(folderTree_->model());
    return model ? model->filePath(folderTree_->rootIndex()) : QString();
}

void PhotoBrowser::ChooseFolder(const QString& folder) {
    // A path the model does not know gives an invalid index, and OnFolderChosen then leaves the
    // thumbnails as they are.
    if (auto* model = qobject_cast<QFileSystemModel*>(folderTree_->model()))
        folderTree_->setCurrentIndex(model->index(folder));
}

QStringList PhotoBrowser::ThumbnailNames() const {
    QStringList names;
    for (int i = 0; i < thumbnails_->count(); ++i) names << thumbnails_->item(i)->text();
    return names;
}

// The first item whose text equals `name` exactly becomes current.
bool PhotoBrowser::SelectThumbnail(const QString& name) {
    for (int i = 0; i < thumbnails_->count(); ++i)
        if (thumbnails_->item(i)->text() == name) {
            thumbnails_->setCurrentRow(i);
            return true;
        }
    return false;
}

QImage PhotoBrowser::SelectedThumbnail() const {
    const QListWidgetItem* item = thumbnails_->currentItem();
    // The icon is rendered back at kThumbSize to give an image.
    return item ? item->icon().pixmap(kThumbSize, kThumbSize).toImage() : QImage();
}

QString PhotoBrowser::SelectedFile() const { return thumbnails_->SelectedPath(); }

int PhotoBrowser::PendingThumbnails() const { return loader_->Pending(); }

void PhotoBrowser::OnRootChosen() {
    // Beside the stored root the combo offers the usual places to start from.
    QComboBox* combo = rootList_;
    // Each call also adds these standard places to the combo, so the list grows beyond the stored
    // root.
    const QStandardPaths::StandardLocation places[] = {QStandardPaths::HomeLocation, QStandardPaths::DesktopLocation,
                                                       QStandardPaths::PicturesLocation,
                                                       QStandardPaths::DocumentsLocation};
    QStringList folders;
    // writableLocation may return an empty string; the filter below drops it.
    for (QStandardPaths::StandardLocation place : places) folders << QStandardPaths::writableLocation(place);
    folders << QDir::rootPath();
    for (const QString& folder : folders)
        if (!folder.isEmpty() && QFileInfo(folder).isDir() && combo->findText(folder) < 0) combo->addItem(folder);
    // Expanded branches of the old root are closed before the tree is rerooted.
    folderTree_->collapseAll();
    const QString folder = rootList_->currentText();
    auto* model = qobject_cast<QFileSystemModel*>(folderTree_->model());
    // An empty or missing folder leaves the tree's root unchanged.
    if (model && !folder.isEmpty() && QFileInfo(folder).isDir()) folderTree_->setRootIndex(model->index(folder));
}

void PhotoBrowser::OnFolderChosen() {
    auto* model = qobject_cast<QFileSystemModel*>(folderTree_->model());
    const QModelIndex current = folderTree_->currentIndex();
    if (!model || !current.isValid()) return;
    ShowFolder(model->filePath(current));
}

void PhotoBrowser::RefreshFolder() {
    // Does nothing until a folder has been shown; otherwise it lists that folder again from disk.
    if (!folder_.isEmpty()) ShowFolder(folder_);
}

void PhotoBrowser::ShowFolder(const QString& folder) {
    // Restarting the loader before clearing keeps old requests from filling the new strip.
    loader_->Restart();  // the old folder's thumbnails
    thumbnails_->clear();
    folder_ = folder;
    QDir dir(folder);
    const QFileInfoList files =
        dir.entryInfoList(kImageMasks, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (int i = 0; i < files.size(); ++i) loader_->Request(files[i].absoluteFilePath(), i);
    // An empty folder sends the loader nothing, so the finished signal is emitted here for anyone
    // waiting on it.
    if (files.isEmpty()) emit thumbnailsFinished();
}

// The file commands need a selected thumbnail; refreshing and opening the folder need a shown
// folder.
void PhotoBrowser::UpdateActions() {
    const bool file = !SelectedFile().isEmpty();
    for (const char* name : {"TurnClockwiseItem", "TurnAnticlockwiseItem", "TurnHalfItem", "DeletePhotoItem"})
        if (QAction* a = fileMenu_->findChild<QAction*>(name)) a->setEnabled(file);
    for (const char* name : {"RefreshFolderItem", "OpenFolderItem"})
        if (QAction* a = fileMenu_->findChild<QAction*>(name)) a->setEnabled(!folder_.isEmpty());
}

void PhotoBrowser::OpenSelected() {
    const QString path = SelectedFile();
    if (!path.isEmpty()) emit openRequested(path);
}

void PhotoBrowser::TurnSelectedClockwise() { TurnSelected(int(QuarterTurn::Clockwise)); }
void PhotoBrowser::TurnSelectedAnticlockwise() { TurnSelected(int(QuarterTurn::Anticlockwise)); }
void PhotoBrowser::TurnSelectedHalf() { TurnSelected(int(QuarterTurn::Half)); }

void PhotoBrowser::TurnSelected(int turn) {
    // The item is taken before the turn so its stored order can be reused to ask for the new
    // thumbnail.
    QListWidgetItem* item = thumbnails_->currentItem();
    const QString path = SelectedFile();
    if (path.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        TurnImageFile(S(path), QuarterTurn(turn));
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        // An Error carries its own message. Any other std::exception is reported with a fixed
        // out-of-memory text. The wait cursor is restored before either warning.
        const std::string reason = dynamic_cast<const Error*>(&e) ? e.what() : "недостаточно памяти";
        QMessageBox::warning(panel_->window(), Q("Ликсора"), Q(reason));
        return;
    }
    QApplication::restoreOverrideCursor();
    // The turned file is requested again at the item's own order, so its thumbnail comes back in
    // the same place.
    loader_->Request(path, item->data(ThumbnailStrip::kOrderRole).toInt());
    emit fileTurned(path);
}

void PhotoBrowser::DeleteSelected() {
    QListWidgetItem* item = thumbnails_->currentItem();
    const QString path = SelectedFile();
    if (path.isEmpty()) return;
    // No is the default answer, so Enter keeps the file.
    const auto answer =
        QMessageBox::question(panel_->window(), Q("Подтвердите удаление"),
                              Q("Фотография будет удалена с диска.\nУдалить выбранный файл?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) return;
    std::error_code ec;
    // std::filesystem::remove returns false with no error code when the file is already gone. Only
    // a real failure warns; otherwise the item is removed.
    if (!std::filesystem::remove(std::filesystem::path(S(path)), ec) && ec) {
        QMessageBox::warning(panel_->window(), Q("Ликсора"), Q("Не удалось удалить " + S(path) + ": " + ec.message()));
        return;
    }
    // Deleting the QListWidgetItem removes it from the strip.
    delete item;
}

void PhotoBrowser::OpenFolderInFileManager() {
    if (folder_.isEmpty()) return;
    // openUrl fails when the system has no handler for local folders, and the operator is then
    // told so.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder_)))
        QMessageBox::warning(panel_->window(), Q("Ликсора"),
                             Q("Не удалось открыть папку: ") + QDir::toNativeSeparators(folder_) +
                                 Q("\nНа компьютере не найдена программа для просмотра папок."));
}

}  // namespace lixora
