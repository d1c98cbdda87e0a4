/*
 * Builds and runs the costume import dialog: a folder tree, the list of that folder's costume
 * sources, the group, quality and naming settings with a preview, a layout hint, a progress bar
 * and two buttons. Choosing a folder, by a tree selection, the folder chooser or ChooseFolder,
 * lists its files, takes the group name from the folder and clears the preview; picking a listed
 * file reads it for the preview. Import builds a CostumeImport from the settings and steps it one
 * file at a time with ImportNext, processing events between files. While that runs, importing_ and
 * the disabled inputs block a second import, closing and previews. The first error stops the loop,
 * and a message box reports the outcome.
 */
#include "ui/editing/costume_import_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTreeView>
#include <QVBoxLayout>
#include <filesystem>
#include <new>
#include <optional>

#include "core/codecs/image_io.h"
#include "core/editing/costume_import.h"
#include "core/error.h"
#include "core/storage/file_search.h"
#include "ui/widgets/layered_view.h"
#include "ui/widgets/qt_text.h"

namespace lixora {

namespace {

const char* const kCaption = "Импорт шаблонов";
// The preview label's fixed size; ShowPreview fits pictures into it less 2 pixels, one for each
// side of its 1-pixel border.
constexpr QSize kPreviewSize(260, 300);
// How a costume picture is drawn, so the first import is not laid over the face.
const char* const kLayoutHint =
    "Как рисовать костюм: одежда в нижней части картинки, вокруг неё прозрачный фон (лицо и голова не закрыты).";

}  // namespace

// Nothing is listed until a folder is chosen, so folder_ starts empty and Import refuses to run
// until then.
CostumeImportWindow::CostumeImportWindow(ProgramFolder program, QWidget* parent, const QString& rootFolder)
    : QDialog(parent), program_(std::move(program)) {
    setObjectName("ImportNew");
    setWindowTitle(Q(kCaption));

    auto* column = new QVBoxLayout(this);
    header_ = new QLabel(Q("В данном окне вы можете импортировать в программу костюмы в формате PSD и PNG с каналом "
                           "прозрачности\nдля дальнейшего использования в программе Ликсора Профи."),
                         this);
    header_->setObjectName("Panel1");
    header_->setAutoFillBackground(true);
    header_->setStyleSheet("QLabel { background: white; color: black; padding: 10px; }");
    header_->setWordWrap(true);
    column->addWidget(header_);

    auto* row = new QHBoxLayout();
    // The folder tree (folders only), and the chooser for a folder anywhere else.
    auto* folderColumn = new QVBoxLayout();
    // The model's root path and the tree's root index must name the same folder; TreeRoot and
    // ShowInTree read the top back from the root index.
    const QString root = rootFolder.isEmpty() ? QDir::homePath() : rootFolder;
    folders_ = new QFileSystemModel(this);
    // Folders only, without "." and "..", so the tree never offers files.
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    folders_->setRootPath(root);
    folderTree_ = new QTreeView(this);
    folderTree_->setObjectName("DLB");
    folderTree_->setModel(folders_);
    folderTree_->setRootIndex(folders_->index(root));
    // Column 0 holds the name; the model's other columns are hidden, leaving a plain folder tree.
    for (int c = 1; c < folders_->columnCount(); ++c) folderTree_->hideColumn(c);
    folderTree_->header()->hide();
    folderTree_->setMinimumSize(240, 290);
    // A folder chosen by a click (either button) or the keys; the current row the tree
    // takes by itself when it gets the focus changes nothing.
    connect(folderTree_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this]() {
        // selectedRows gives the column-0 indexes; a cleared selection changes nothing.
        const QModelIndexList chosen = folderTree_->selectionModel()->selectedRows();
        if (chosen.isEmpty()) return;
        const QString path = folders_->filePath(chosen.front());
        // The comparison with folder_ stops a second call when ShowInTree moves the current row to
        // the folder already chosen, which changes the selection again.
        if (S(path) != folder_) ChooseFolder(path);
    });
    chooseFolderButton_ = new QPushButton(Q("Выбрать папку..."), this);
    chooseFolderButton_->setObjectName("ChooseFolder");
    chooseFolderButton_->setToolTip(Q("Папка с костюмами в любом месте компьютера"));
    // Not auto-default, so Enter in the group name reaches the default "Импортировать" button
    // instead of opening the chooser.
    chooseFolderButton_->setAutoDefault(false);
    connect(chooseFolderButton_, &QPushButton::clicked, this, &CostumeImportWindow::ChooseFolderFromDialog);
    folderColumn->addWidget(folderTree_, 1);
    folderColumn->addWidget(chooseFolderButton_);
    row->addLayout(folderColumn, 1);

    // The pictures of the folder; the one chosen is shown beside the settings.
    fileList_ = new QListWidget(this);
    fileList_->setObjectName("FLB");
    fileList_->setMinimumWidth(180);
    fileList_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list also reports an empty text when ChooseFolder clears it, and that is skipped.
    // importing_ keeps list changes made during Import's event processing from reading pictures.
    connect(fileList_, &QListWidget::currentTextChanged, this, [this](const QString& name) {
        if (!importing_ && !name.isEmpty()) PreviewFile(name);
    });
    row->addWidget(fileList_, 1);

    // The settings and the preview.
    auto* settings = new QWidget(this);
    auto* grid = new QVBoxLayout(settings);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(Q("Название группы шаблонов"), settings));
    // The core's default group name, until ChooseFolder replaces it with one derived from the
    // folder.
    groupNameEdit_ = new QLineEdit(Q(std::string(kDefaultCostumeGroup)), settings);
    groupNameEdit_->setObjectName("TempName");
    grid->addWidget(groupNameEdit_);
    grid->addWidget(new QLabel(Q("Качество сжатия файла"), settings));
    auto* quality = new QHBoxLayout();
    qualitySlider_ = new QSlider(Qt::Horizontal, settings);
    qualitySlider_->setObjectName("JPEGComp");
    qualitySlider_->setRange(kMinImportQuality, kMaxImportQuality);
    qualitySlider_->setValue(kDefaultImportQuality);
    qualityValue_ = new QLabel(QString::number(kDefaultImportQuality), settings);
    qualityValue_->setObjectName("QualityValue");
    qualityValue_->setMinimumWidth(30);
    // The label follows every value change, including one made by SetQuality, so it always shows
    // the slider's number.
    connect(qualitySlider_, &QSlider::valueChanged, qualityValue_, [this](int v) { qualityValue_->setNum(v); });
    quality->addWidget(qualitySlider_, 1);
    quality->addWidget(qualityValue_);
    grid->addLayout(quality);
    auto* naming = new QGroupBox(Q("Названия файлов:"), settings);
    naming->setObjectName("NamingGroup");
    keepNamesButton_ = new QRadioButton(Q("Оставлять без изменений"), naming);
    keepNamesButton_->setObjectName("NPast");
    // The two radio buttons share one group box and exclude each other, so SetNumbered only has to
    // check the one it wants.
    keepNamesButton_->setChecked(true);
    numberedNamesButton_ = new QRadioButton(Q("Создавать последовательность (01.jpg, 02.jpg, ....)"), naming);
    numberedNamesButton_->setObjectName("NList");
    auto* namingColumn = new QVBoxLayout(naming);
    namingColumn->addWidget(keepNamesButton_);
    namingColumn->addWidget(numberedNamesButton_);
    grid->addWidget(naming);
    previewLabel_ = new QLabel(settings);
    previewLabel_->setObjectName("ImageEnView1");
    previewLabel_->setFixedSize(kPreviewSize);
    previewLabel_->setAlignment(Qt::AlignCenter);
    previewLabel_->setWordWrap(true);
    previewLabel_->setAutoFillBackground(true);
    previewLabel_->setStyleSheet("QLabel { background: white; color: black; border: 1px solid #a0a0a0; }");
    grid->addWidget(previewLabel_, 0, Qt::AlignHCenter);
    grid->addStretch(1);
    row->addWidget(settings);
    column->addLayout(row, 1);

    layoutHint_ = new QLabel(Q(kLayoutHint), this);
    layoutHint_->setObjectName("LayoutHint");
    layoutHint_->setWordWrap(true);
    column->addWidget(layoutHint_);

    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName("CHS");
    // A range of 0..1 at value 0 shows an empty bar at 0 % before the first import; Import sets
    // the range to the file count.
    progressBar_->setRange(0, 1);
    progressBar_->setValue(0);
    progressBar_->setTextVisible(true);
    column->addWidget(progressBar_);

    auto* buttons = new QHBoxLayout();
    importButton_ = new QPushButton(Q("Импортировать"), this);
    importButton_->setObjectName("Button1");
    // The default button, so Enter in the dialog starts the import.
    importButton_->setDefault(true);
    closeButton_ = new QPushButton(Q("Закрыть"), this);
    closeButton_->setObjectName("Button2");
    closeButton_->setAutoDefault(false);
    connect(importButton_, &QPushButton::clicked, this, &CostumeImportWindow::Import);
    // Goes through the overridden reject, which does nothing while an import runs.
    connect(closeButton_, &QPushButton::clicked, this, &CostumeImportWindow::reject);
    buttons->addStretch(1);
    buttons->addWidget(importButton_);
    buttons->addWidget(closeButton_);
    column->addLayout(buttons);

    // A fixed-size dialog.
    resize(900, 660);
    // setFixedSize takes the size set just above, so the dialog cannot be resized.
    setFixedSize(size());
}

// Uses the error_code overload of is_directory, so a missing or unreadable path returns quietly
// instead of throwing. folder_ is set before ShowInTree, so the selection change that ShowInTree
// causes finds the same folder and does not re-enter.
void CostumeImportWindow::ChooseFolder(const QString& path) {
    std::error_code ec;
    const std::string folder = S(path);
    if (path.isEmpty() || !std::filesystem::is_directory(folder, ec)) return;
    folder_ = folder;
    fileList_->clear();
    for (const std::string& name : ListCostumeSources(folder_)) fileList_->addItem(Q(name));
    groupNameEdit_->setText(Q(GroupNameFromFolder(folder_)));
    preview_ = QImage();
    previewedFile_.clear();
    ShowPreview(QImage());
    ShowInTree(path);
}

void CostumeImportWindow::ShowInTree(const QString& path) {
    // Both paths are made absolute and cleaned, so a trailing slash or ".." does not hide a match.
    // The added '/' keeps "/data/x" from counting "/data/xy" as inside it. A root that already
    // ends in '/', such as the file-system root, is used as it is.
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString root = QDir::cleanPath(folders_->filePath(folderTree_->rootIndex()));
    const bool inside = folder == root || folder.startsWith(root.endsWith('/') ? root : root + '/');
    if (!inside) {
        // A folder outside the tree: the tree shows the whole file system from now on.
        folders_->setRootPath(QDir::rootPath());
        folderTree_->setRootIndex(folders_->index(QDir::rootPath()));
    }
    // The folder can still lack an index, for example when the model has not reached it; the tree
    // is then left where it is.
    const QModelIndex index = folders_->index(folder);
    if (!index.isValid()) return;
    // The current row is set only when it differs, so a folder already current raises no selection
    // change.
    if (folderTree_->currentIndex() != index) folderTree_->setCurrentIndex(index);
    folderTree_->scrollTo(index);
}

void CostumeImportWindow::ChooseFolderFromDialog() {
    // The chooser starts at the chosen folder, else at the tree's top, else at the home folder.
    QString start = folder_.empty() ? folders_->filePath(folderTree_->rootIndex()) : Q(folder_);
    if (start.isEmpty()) start = QDir::homePath();
    QFileDialog chooser(this, Q("Папка с костюмами"), start);
    chooser.setObjectName("FolderChooser");
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setOption(QFileDialog::ShowDirsOnly);
    // Qt's own dialog instead of the platform's, so the object name and options above apply to a
    // real widget.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return;
    ChooseFolder(chooser.selectedFiles().front());
}

QStringList CostumeImportWindow::ListedFiles() const {
    QStringList names;
    for (int i = 0; i < fileList_->count(); ++i) names << fileList_->item(i)->text();
    return names;
}

QString CostumeImportWindow::TreeRoot() const { return folders_->filePath(folderTree_->rootIndex()); }

void CostumeImportWindow::PreviewFile(const QString& name) {
    if (folder_.empty() || name.isEmpty()) return;
    // Set even when reading fails, so PreviewedFile names the file whose failure the label
    // reports.
    previewedFile_ = name;
    preview_ = QImage();
    try {
        // A core Error or an out-of-memory failure leaves preview_ null, which the lines below
        // turn into the note.
        preview_ = WrapBitmap(ReadImage(JoinPath(folder_, S(name)))).copy();
    } catch (const Error&) {
    } catch (const std::bad_alloc&) {
    }
    ShowPreview(preview_);
    if (preview_.isNull()) previewLabel_->setText(Q("Не удалось прочитать файл ") + name);
}

QString CostumeImportWindow::GroupName() const { return groupNameEdit_->text(); }

void CostumeImportWindow::SetGroupName(const QString& name) { groupNameEdit_->setText(name); }

int CostumeImportWindow::Quality() const { return qualitySlider_->value(); }

void CostumeImportWindow::SetQuality(int quality) { qualitySlider_->setValue(quality); }

bool CostumeImportWindow::Numbered() const { return numberedNamesButton_->isChecked(); }

void CostumeImportWindow::SetNumbered(bool numbered) {
    (numbered ? numberedNamesButton_ : keepNamesButton_)->setChecked(true);
}

// A null picture empties the label. Otherwise the picture is scaled to fit, keeping its
// proportions; a 1000×2000 picture into 258×298 becomes 149×298, since 298/2000 is smaller than
// 258/1000.
void CostumeImportWindow::ShowPreview(const QImage& picture) {
    if (picture.isNull()) {
        previewLabel_->clear();
        return;
    }
    previewLabel_->setPixmap(QPixmap::fromImage(
        picture.scaled(previewLabel_->size() - QSize(2, 2), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Import disables all of these while it processes events between files, so no click can change the
// folder or settings, close the dialog or start a second import.
void CostumeImportWindow::SetInputsEnabled(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{folderTree_, chooseFolderButton_, fileList_, groupNameEdit_,
                                                      qualitySlider_, keepNamesButton_, numberedNamesButton_,
                                                      importButton_, closeButton_})
        w->setEnabled(enabled);
}

void CostumeImportWindow::Import() {
    if (importing_) return;
    // The text is stored in lastMessage_ before the modal box opens, so LastMessage holds it even
    // while the box is shown.
    auto tell = [this](const QString& text, QMessageBox::Icon icon) {
        lastMessage_ = text;
        QMessageBox box(icon, Q(kCaption), text, QMessageBox::Ok, this);
        box.exec();
    };
    if (folder_.empty()) {
        tell(Q("Выберите папку с костюмами в формате PSD или PNG."), QMessageBox::Warning);
        return;
    }
    CostumeImportSettings settings;
    settings.group = S(groupNameEdit_->text());
    settings.quality = qualitySlider_->value();
    settings.numbered = numberedNamesButton_->isChecked();
    // optional lets the import be constructed inside the try block and still be used after it.
    std::optional<CostumeImport> import;
    try {
        import.emplace(program_, folder_, settings);  // a bad group name stops here, before writing
    } catch (const Error& e) {
        tell(Q(e.what()), QMessageBox::Warning);
        return;
    }
    // A folder without sources stops here, before the inputs are disabled.
    if (import->Count() == 0) {
        tell(Q("В папке нет файлов PSD и PNG: импортировать нечего."), QMessageBox::Warning);
        return;
    }

    importing_ = true;
    SetInputsEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    progressBar_->setRange(0, import->Count());
    progressBar_->setValue(0);
    QString failure;
    while (!import->Finished()) {
        // The file about to be read is named on the bar, and the window is painted
        // before the (possibly long) reading starts.
        progressBar_->setFormat(Q("%p% — ") + Q(import->Files()[import->Done()]));
        // Between files the window repaints and takes input; only importing_, the disabled inputs,
        // reject and closeEvent keep that input from disturbing the loop.
        QCoreApplication::processEvents();
        try {
            const CostumeImportStep step = import->ImportNext();
            if (step.imported) ShowPreview(WrapBitmap(step.picture).copy());
            // step.index counts from 0, so index + 1 files are done; for example, the third file
            // sets the bar to 3.
            progressBar_->setValue(step.index + 1);
            emit fileImported(step.index, step.count);
        } catch (const Error& e) {
            failure = Q(e.what());
        } catch (const std::bad_alloc&) {
            // An allocation failure is turned into a message that names the file being imported.
            failure = Q("Недостаточно памяти для импорта файла " + import->Files()[import->Done()]);
        }
        // The first failure ends the loop; the remaining files are not touched.
        if (!failure.isEmpty()) break;
    }
    progressBar_->setFormat(Q("%p%"));
    // The cursor, the inputs and the preview are restored before any message box, so the box is
    // shown over a usable window. The preview is cleared because it shows the last imported
    // picture, not a listed file.
    QApplication::restoreOverrideCursor();
    importing_ = false;
    SetInputsEnabled(true);
    ShowPreview(QImage());
    preview_ = QImage();
    previewedFile_.clear();
    if (!failure.isEmpty()) {
        // What was written before stays; the bar shows how far the import came.
        tell(failure, QMessageBox::Critical);
        return;
    }
    // The bar stays full while the result is read, and is ready for the next import after.
    tell(Q(import->ClosingMessage()), import->Imported().empty() ? QMessageBox::Warning : QMessageBox::Information);
    progressBar_->setValue(0);
}

// Escape and "Закрыть" both reach here; during an import they are ignored because the import loop
// is still running beneath the processed events.
void CostumeImportWindow::reject() {
    if (importing_) return;
    QDialog::reject();
}

// Closing from the title bar is ignored during an import for the same reason as reject.
void CostumeImportWindow::closeEvent(QCloseEvent* event) {
    if (importing_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace lixora
