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

QImage PhotoBrowser::MakeThumbnailImage(const QString& path) {
    return FileThumbnail(path, QSize(kThumbSize, kThumbSize), true);
}

PhotoBrowser::PhotoBrowser(QWidget* panel)
    : QObject(panel), panel_(panel), loader_(new ThumbnailLoader(QSize(kThumbSize, kThumbSize), true, this)) {
    setObjectName("PhotoBrowser");

    auto* left = new QVBoxLayout(panel);
    left->setContentsMargins(2, 2, 2, 2);
    DSDA = new QComboBox(panel);
    DSDA->setObjectName("DSDA");
    STV = new QTreeView(panel);
    STV->setObjectName("STV");
    auto* folders = new QFileSystemModel(STV);
    folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    folders->setRootPath(QDir::rootPath());
    STV->setModel(folders);
    for (int c = 1; c < folders->columnCount(); ++c) STV->hideColumn(c);
    STV->header()->hide();
    MyPhotos = new ThumbnailStrip(QSize(kThumbSize, kThumbSize), false, panel);
    MyPhotos->setObjectName("MyPhotos");
    auto* buttons = new QHBoxLayout();
    sSpeedButton24 = new QPushButton(Q("Открыть"), panel);
    sSpeedButton24->setObjectName("sSpeedButton24");
    sSpeedButton24->setToolTip(Q("Открыть фото"));
    sSpeedButton25 = new QPushButton(Q("Действия"), panel);
    sSpeedButton25->setObjectName("sSpeedButton25");
    sSpeedButton25->setToolTip(Q("Действия с файлом"));
    buttons->addWidget(sSpeedButton24);
    buttons->addWidget(sSpeedButton25);
    left->addWidget(DSDA);
    left->addWidget(STV, 1);
    left->addWidget(MyPhotos, 2);
    left->addLayout(buttons);

    QListWidget* list = MyPhotos;
    list->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu1 = new QMenu(list);
    PopupMenu1->setObjectName("PopupMenu1");
    auto item = [this](const char* caption, const char* name, void (PhotoBrowser::*handler)()) {
        QAction* a = PopupMenu1->addAction(Q(caption));
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    item("Повернуть по часовой стрелке", "N901", &PhotoBrowser::N901Click);
    item("Повернуть против часовой стрелки", "N902", &PhotoBrowser::N902Click);
    item("Повернуть на 180", "N1801", &PhotoBrowser::N1801Click);
    PopupMenu1->addSeparator();
    item("Удалить фотографию", "N30", &PhotoBrowser::N30Click);
    PopupMenu1->addSeparator();
    item("Обновить папку", "N31", &PhotoBrowser::N31Click);
#ifdef Q_OS_WIN
    item("Открыть папку в Windows", "Windows1", &PhotoBrowser::Windows1Click);
#else
    item("Открыть папку в файловом менеджере", "Windows1", &PhotoBrowser::Windows1Click);
#endif
    connect(PopupMenu1, &QMenu::aboutToShow, this, &PhotoBrowser::UpdateActions);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
        PopupMenu1->popup(list->viewport()->mapToGlobal(at));
    });

    connect(sSpeedButton24, &QPushButton::clicked, this, &PhotoBrowser::sSpeedButton24Click);
    sSpeedButton25->setMenu(PopupMenu1);
    connect(list, &QListWidget::itemDoubleClicked, this, &PhotoBrowser::sSpeedButton24Click);

    connect(loader_, &ThumbnailLoader::ready, MyPhotos, &ThumbnailStrip::PlaceThumbnail);
    connect(loader_, &ThumbnailLoader::finished, this, &PhotoBrowser::thumbnailsFinished);
    connect(DSDA, &QComboBox::currentTextChanged, this, &PhotoBrowser::DSDAChange);
    connect(STV->selectionModel(), &QItemSelectionModel::currentChanged, this, &PhotoBrowser::STVChange);
}

QString PhotoBrowser::ChosenFolder() const {
    auto* model = qobject_cast<QFileSystemModel*>(STV->model());
    return model && STV->currentIndex().isValid() ? model->filePath(STV->currentIndex()) : QString();
}

void PhotoBrowser::ShowFolders(const QString& root, const QString& folder) {
    DSDA->clear();
    DSDA->addItem(root);
    if (auto* model = qobject_cast<QFileSystemModel*>(STV->model())) STV->setCurrentIndex(model->index(folder));
}

PhotoBrowser::~PhotoBrowser() = default;

QString PhotoBrowser::SelectedFile() const { return MyPhotos->SelectedPath(); }

int PhotoBrowser::PendingThumbnails() const { return loader_->Pending(); }

void PhotoBrowser::DSDAChange() {
    // Beside the stored root the combo offers the usual places to start from.
    QComboBox* combo = DSDA;
    const QStandardPaths::StandardLocation places[] = {QStandardPaths::HomeLocation, QStandardPaths::DesktopLocation,
                                                       QStandardPaths::PicturesLocation,
                                                       QStandardPaths::DocumentsLocation};
    QStringList folders;
    for (QStandardPaths::StandardLocation place : places) folders << QStandardPaths::writableLocation(place);
    folders << QDir::rootPath();
    for (const QString& folder : folders)
        if (!folder.isEmpty() && QFileInfo(folder).isDir() && combo->findText(folder) < 0) combo->addItem(folder);
    STV->collapseAll();
    const QString folder = DSDA->currentText();
    auto* model = qobject_cast<QFileSystemModel*>(STV->model());
    if (model && !folder.isEmpty() && QFileInfo(folder).isDir()) STV->setRootIndex(model->index(folder));
}

void PhotoBrowser::STVChange() {
    auto* model = qobject_cast<QFileSystemModel*>(STV->model());
    const QModelIndex current = STV->currentIndex();
    if (!model || !current.isValid()) return;
    ShowFolder(model->filePath(current));
}

void PhotoBrowser::N31Click() {
    if (!folder_.isEmpty()) ShowFolder(folder_);
}

void PhotoBrowser::ShowFolder(const QString& folder) {
    loader_->Restart();  // the old folder's thumbnails
    MyPhotos->clear();
    folder_ = folder;
    QDir dir(folder);
    const QFileInfoList files =
        dir.entryInfoList(kImageMasks, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (int i = 0; i < files.size(); ++i) loader_->Request(files[i].absoluteFilePath(), i);
    if (files.isEmpty()) emit thumbnailsFinished();
}

void PhotoBrowser::UpdateActions() {
    const bool file = !SelectedFile().isEmpty();
    for (const char* name : {"N901", "N902", "N1801", "N30"})
        if (QAction* a = PopupMenu1->findChild<QAction*>(name)) a->setEnabled(file);
    for (const char* name : {"N31", "Windows1"})
        if (QAction* a = PopupMenu1->findChild<QAction*>(name)) a->setEnabled(!folder_.isEmpty());
}

void PhotoBrowser::sSpeedButton24Click() {
    const QString path = SelectedFile();
    if (!path.isEmpty()) emit openRequested(path);
}

void PhotoBrowser::N901Click() { TurnSelected(int(QuarterTurn::Clockwise)); }
void PhotoBrowser::N902Click() { TurnSelected(int(QuarterTurn::Anticlockwise)); }
void PhotoBrowser::N1801Click() { TurnSelected(int(QuarterTurn::Half)); }

void PhotoBrowser::TurnSelected(int turn) {
    QListWidgetItem* item = MyPhotos->currentItem();
    const QString path = SelectedFile();
    if (path.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        TurnImageFile(S(path), QuarterTurn(turn));
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        const std::string reason = dynamic_cast<const Error*>(&e) ? e.what() : "недостаточно памяти";
        QMessageBox::warning(panel_->window(), Q("Ликсора"), Q(reason));
        return;
    }
    QApplication::restoreOverrideCursor();
    loader_->Request(path, item->data(ThumbnailStrip::kOrderRole).toInt());
    emit fileTurned(path);
}

void PhotoBrowser::N30Click() {
    QListWidgetItem* item = MyPhotos->currentItem();
    const QString path = SelectedFile();
    if (path.isEmpty()) return;
    const auto answer =
        QMessageBox::question(panel_->window(), Q("Подтвердите удаление"),
                              Q("Фотография будет удалена с диска.\nУдалить выбранный файл?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) return;
    std::error_code ec;
    if (!std::filesystem::remove(std::filesystem::path(S(path)), ec) && ec) {
        QMessageBox::warning(panel_->window(), Q("Ликсора"), Q("Не удалось удалить " + S(path) + ": " + ec.message()));
        return;
    }
    delete item;
}

void PhotoBrowser::Windows1Click() {
    if (folder_.isEmpty()) return;
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder_)))
        QMessageBox::warning(panel_->window(), Q("Ликсора"),
                             Q("Не удалось открыть папку: ") + QDir::toNativeSeparators(folder_) +
                                 Q("\nНа компьютере не найдена программа для просмотра папок."));
}

}  // namespace lixora
