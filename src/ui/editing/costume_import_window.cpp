#include "ui/editing/costume_import_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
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

#include "core/editing/costume_import.h"
#include "core/error.h"
#include "ui/widgets/layered_view.h"
#include "ui/widgets/qt_text.h"

namespace lixora {

namespace {

const char* const kCaption = "Импорт шаблонов";
constexpr QSize kPreviewSize(260, 300);

}  // namespace

CostumeImportWindow::CostumeImportWindow(ProgramFolder program, QWidget* parent, const QString& rootFolder)
    : QDialog(parent), program_(std::move(program)) {
    setObjectName("ImportNew");
    setWindowTitle(Q(kCaption));

    auto* column = new QVBoxLayout(this);
    Panel1 = new QLabel(Q("В данном окне вы можете импортировать в программу костюмы в формате PSD и PNG с каналом "
                          "прозрачности\nдля дальнейшего использования в программа Ликсора Профи."),
                        this);
    Panel1->setObjectName("Panel1");
    Panel1->setAutoFillBackground(true);
    Panel1->setStyleSheet("QLabel { background: white; color: black; padding: 10px; }");
    Panel1->setWordWrap(true);
    column->addWidget(Panel1);

    auto* row = new QHBoxLayout();
    // The folder tree: folders only.
    const QString root = rootFolder.isEmpty() ? QDir::homePath() : rootFolder;
    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    folders_->setRootPath(root);
    DLB = new QTreeView(this);
    DLB->setObjectName("DLB");
    DLB->setModel(folders_);
    DLB->setRootIndex(folders_->index(root));
    for (int c = 1; c < folders_->columnCount(); ++c) DLB->hideColumn(c);
    DLB->header()->hide();
    DLB->setMinimumSize(240, 320);
    // A folder chosen by a click (either button) or the keys; the current row the tree
    // takes by itself when it gets the focus changes nothing.
    connect(DLB->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this]() {
        const QModelIndexList chosen = DLB->selectionModel()->selectedRows();
        if (!chosen.isEmpty()) DLBChange(folders_->filePath(chosen.front()));
    });
    row->addWidget(DLB, 1);

    // The pictures of the folder.
    FLB = new QListWidget(this);
    FLB->setObjectName("FLB");
    FLB->setMinimumWidth(180);
    FLB->setSelectionMode(QAbstractItemView::NoSelection);
    row->addWidget(FLB, 1);

    // The settings and the preview.
    auto* settings = new QWidget(this);
    auto* grid = new QVBoxLayout(settings);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(Q("Название группы шаблонов"), settings));
    TempName = new QLineEdit(Q(std::string(kDefaultCostumeGroup)), settings);
    TempName->setObjectName("TempName");
    grid->addWidget(TempName);
    grid->addWidget(new QLabel(Q("Качество сжатия файла"), settings));
    auto* quality = new QHBoxLayout();
    JPEGComp = new QSlider(Qt::Horizontal, settings);
    JPEGComp->setObjectName("JPEGComp");
    JPEGComp->setRange(kMinImportQuality, kMaxImportQuality);
    JPEGComp->setValue(kDefaultImportQuality);
    QualityValue = new QLabel(QString::number(kDefaultImportQuality), settings);
    QualityValue->setObjectName("QualityValue");
    QualityValue->setMinimumWidth(30);
    connect(JPEGComp, &QSlider::valueChanged, QualityValue, [this](int v) { QualityValue->setNum(v); });
    quality->addWidget(JPEGComp, 1);
    quality->addWidget(QualityValue);
    grid->addLayout(quality);
    auto* naming = new QGroupBox(Q("Названия файлов:"), settings);
    naming->setObjectName("NamingGroup");
    NPast = new QRadioButton(Q("Оставлять без изменений"), naming);
    NPast->setObjectName("NPast");
    NPast->setChecked(true);
    NList = new QRadioButton(Q("Создавать последовательность (01.jpg, 02.jpg, ....)"), naming);
    NList->setObjectName("NList");
    auto* namingColumn = new QVBoxLayout(naming);
    namingColumn->addWidget(NPast);
    namingColumn->addWidget(NList);
    grid->addWidget(naming);
    ImageEnView1 = new QLabel(settings);
    ImageEnView1->setObjectName("ImageEnView1");
    ImageEnView1->setFixedSize(kPreviewSize);
    ImageEnView1->setAlignment(Qt::AlignCenter);
    ImageEnView1->setAutoFillBackground(true);
    ImageEnView1->setStyleSheet("QLabel { background: white; border: 1px solid #a0a0a0; }");
    grid->addWidget(ImageEnView1, 0, Qt::AlignHCenter);
    grid->addStretch(1);
    row->addWidget(settings);
    column->addLayout(row, 1);

    CHS = new QProgressBar(this);
    CHS->setObjectName("CHS");
    CHS->setRange(0, 1);
    CHS->setValue(0);
    CHS->setTextVisible(true);
    column->addWidget(CHS);

    auto* buttons = new QHBoxLayout();
    Button1 = new QPushButton(Q("Импортировать"), this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    Button2 = new QPushButton(Q("Закрыть"), this);
    Button2->setObjectName("Button2");
    Button2->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &CostumeImportWindow::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &CostumeImportWindow::reject);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    column->addLayout(buttons);

    // A fixed-size dialog.
    resize(900, 560);
    setFixedSize(size());
}

void CostumeImportWindow::DLBChange(const QString& path) {
    std::error_code ec;
    const std::string folder = S(path);
    if (path.isEmpty() || !std::filesystem::is_directory(folder, ec)) return;
    folder_ = folder;
    FLB->clear();
    for (const std::string& name : ListCostumeSources(folder_)) FLB->addItem(Q(name));
    TempName->setText(Q(GroupNameFromFolder(folder_)));
}

void CostumeImportWindow::ShowPreview(const QImage& picture) {
    if (picture.isNull()) {
        ImageEnView1->clear();
        return;
    }
    ImageEnView1->setPixmap(QPixmap::fromImage(
        picture.scaled(ImageEnView1->size() - QSize(2, 2), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void CostumeImportWindow::SetInputsEnabled(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{DLB, TempName, JPEGComp, NPast, NList, Button1, Button2})
        w->setEnabled(enabled);
}

void CostumeImportWindow::Button1Click() {
    if (importing_) return;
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
    settings.group = S(TempName->text());
    settings.quality = JPEGComp->value();
    settings.numbered = NList->isChecked();
    std::optional<CostumeImport> import;
    try {
        import.emplace(program_, folder_, settings);  // a bad group name stops here, before writing
    } catch (const Error& e) {
        tell(Q(e.what()), QMessageBox::Warning);
        return;
    }
    if (import->Count() == 0) {
        tell(Q("В папке нет файлов PSD и PNG: импортировать нечего."), QMessageBox::Warning);
        return;
    }

    importing_ = true;
    SetInputsEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CHS->setRange(0, import->Count());
    CHS->setValue(0);
    QString failure;
    while (!import->Finished()) {
        try {
            const CostumeImportStep step = import->ImportNext();
            if (step.imported) ShowPreview(WrapBitmap(step.picture).copy());
            CHS->setValue(step.index + 1);
            emit fileImported(step.index, step.count);
        } catch (const Error& e) {
            failure = Q(e.what());
        } catch (const std::bad_alloc&) {
            failure = Q("Недостаточно памяти для импорта файла " + import->Files()[import->Done()]);
        }
        if (!failure.isEmpty()) break;
        // The window repaints and answers between files.
        QCoreApplication::processEvents();
    }
    QApplication::restoreOverrideCursor();
    importing_ = false;
    SetInputsEnabled(true);
    ShowPreview(QImage());
    if (!failure.isEmpty()) {
        // What was written before stays; the bar shows how far the import came.
        tell(failure, QMessageBox::Critical);
        return;
    }
    CHS->setValue(0);
    tell(Q(import->ClosingMessage()), import->Imported().empty() ? QMessageBox::Warning : QMessageBox::Information);
}

void CostumeImportWindow::reject() {
    if (importing_) return;
    QDialog::reject();
}

void CostumeImportWindow::closeEvent(QCloseEvent* event) {
    if (importing_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace lixora
