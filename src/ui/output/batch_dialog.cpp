/*
 * Runs a batch of photos through one format from a three-page dialog: choices, run and review.
 * Start checks the choices and builds BatchOptions, then hands them to RunBatch on a worker
 * thread. The worker reports each photo's start and finish back to the window's thread through
 * queued calls. Those calls fill the run table, the progress bar and the time estimate, and
 * collect results_. When the worker ends, BatchEnded joins it and ShowReview builds the review
 * grid and review_ in the same order. A double click on the grid emits correctionRequested with
 * that entry's photo, the batch format and the result path. stop_ is the only state both threads
 * touch.
 */
#include "ui/output/batch_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "core/error.h"
#include "core/output/paper_catalogue.h"
#include "core/output/sheet_layout.h"
#include "core/output/sheet_packing.h"
#include "core/storage/file_search.h"
#include "core/tonal/presets.h"
#include "core/workflow/doc_format.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/thumbnail_strip.h"

namespace lixora {

namespace {

// Subfolder name appended to the source location to suggest the output folder, e.g. "/photos"
// gives "/photos/Готовые".
constexpr const char* kReadyFolderName = "Готовые";
// Icon size of the review grid; BuildReviewPage adds 60 by 70 pixels to it for each grid cell so
// the caption lines fit below the thumbnail.
const QSize kReviewThumbnail(120, 150);

// Text of a result for both the run table and the review captions. A Done result with a non-empty
// error keeps the error as a note after "готово". A Failed result, and any status outside the
// switch, falls through to "ошибка: " plus the reason.
QString StatusText(const BatchPhotoResult& result) {
    switch (result.status) {
        case BatchStatus::Done: return result.error.empty() ? Q("готово") : Q("готово; ") + Q(result.error);
        case BatchStatus::Skipped: return Q("пропущено: результат новее фото");
        case BatchStatus::Failed: break;
    }
    return Q("ошибка: ") + Q(result.error);
}

// The doubtful first: failed photos, then results the photo check refuses, then the rest.
int ReviewRank(const BatchPhotoResult& result) {
    switch (result.status) {
        case BatchStatus::Failed: return 0;
        case BatchStatus::Done: return result.check && !result.check->Passes() ? 1 : 2;
        case BatchStatus::Skipped: return 3;
    }
    return 4;
}

}  // namespace

// The pages are added in the order choices, run, review, so they sit at stack indices 0, 1 and 2,
// which setCurrentIndex relies on elsewhere. LoadChoices runs with an empty name while the format
// list is still empty, so no format is chosen by name and the combo box's own choice of its first
// added item stands.
BatchDialog::BatchDialog(ProgramFolder folder, QWidget* parent) : QDialog(parent), folder_(std::move(folder)) {
    setObjectName("BatchDialog");
    setWindowTitle(Q("Пакетная обработка"));
    resize(720, 560);
    pages_ = new QStackedWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    BuildChoicesPage();
    BuildRunPage();
    BuildReviewPage();
    LoadChoices({});
}

// Setting stop_ before the join lets RunBatch stop taking new photos, so the join waits at most
// for the photo in work.
BatchDialog::~BatchDialog() {
    stop_ = true;
    JoinWorker();
}

// Called before each new start and at the end of a batch, because assigning to a std::thread that
// is still joinable would terminate the program.
void BatchDialog::JoinWorker() {
    if (worker_.joinable()) worker_.join();
}

// Builds page 0. Editing the source field by hand goes through SetSourceFolder, so each keystroke
// recounts the photos and resets the output folder.
void BatchDialog::BuildChoicesPage() {
    auto* page = new QWidget(pages_);
    auto* form = new QFormLayout(page);

    auto* sourceRow = new QHBoxLayout;
    sourceFolderEdit_ = new QLineEdit(page);
    sourceFolderEdit_->setObjectName("sourceFolderEdit");
    connect(sourceFolderEdit_, &QLineEdit::textEdited, this, [this](const QString& text) { SetSourceFolder(text); });
    auto* folderButton = new QPushButton(Q("Папка…"), page);
    folderButton->setObjectName("sourceFolderButton");
    connect(folderButton, &QPushButton::clicked, this, &BatchDialog::ChooseSourceFolder);
    auto* filesButton = new QPushButton(Q("Файлы…"), page);
    filesButton->setObjectName("sourceFilesButton");
    connect(filesButton, &QPushButton::clicked, this, &BatchDialog::ChooseSourceFiles);
    sourceRow->addWidget(sourceFolderEdit_, 1);
    sourceRow->addWidget(folderButton);
    sourceRow->addWidget(filesButton);
    form->addRow(Q("Фотографии:"), sourceRow);
    sourceCountLabel_ = new QLabel(page);
    sourceCountLabel_->setObjectName("sourceCountLabel");
    form->addRow(QString(), sourceCountLabel_);

    formatList_ = new QComboBox(page);
    formatList_->setObjectName("formatList");
    form->addRow(Q("Формат:"), formatList_);

    auto* outputRow = new QHBoxLayout;
    outputFolderEdit_ = new QLineEdit(page);
    outputFolderEdit_->setObjectName("outputFolderEdit");
    auto* outputButton = new QPushButton(Q("Обзор…"), page);
    outputButton->setObjectName("outputFolderButton");
    connect(outputButton, &QPushButton::clicked, this, &BatchDialog::ChooseOutputFolder);
    outputRow->addWidget(outputFolderEdit_, 1);
    outputRow->addWidget(outputButton);
    form->addRow(Q("Папка результатов:"), outputRow);

    presetList_ = new QComboBox(page);
    presetList_->setObjectName("presetList");
    form->addRow(Q("Набор настроек «Обработки»:"), presetList_);

    auto* sheetRow = new QHBoxLayout;
    sheetSwitch_ = new QCheckBox(Q("Лист печати"), page);
    sheetSwitch_->setObjectName("sheetSwitch");
    paperList_ = new QComboBox(page);
    paperList_->setObjectName("paperList");
    sheetCountList_ = new QComboBox(page);
    sheetCountList_->setObjectName("sheetCountList");
    // Each count choice stores its number as item data; "Заполнить" stores kFillSheet, and Start
    // reads the data, not the text.
    for (int count : kPhotoCountChoices) sheetCountList_->addItem(QString::number(count), count);
    sheetCountList_->addItem(Q("Заполнить"), kFillSheet);
    // Preselects 6 photos per sheet. If 6 is not among kPhotoCountChoices, findData returns -1 and
    // the list shows no choice.
    sheetCountList_->setCurrentIndex(sheetCountList_->findData(6));
    connect(sheetSwitch_, &QCheckBox::toggled, paperList_, &QWidget::setEnabled);
    connect(sheetSwitch_, &QCheckBox::toggled, sheetCountList_, &QWidget::setEnabled);
    // Both sheet lists start disabled to match the unchecked switch; the toggled connections keep
    // them in step after that.
    paperList_->setEnabled(false);
    sheetCountList_->setEnabled(false);
    sheetRow->addWidget(sheetSwitch_);
    sheetRow->addWidget(paperList_, 1);
    sheetRow->addWidget(new QLabel(Q("Число фотографий:"), page));
    sheetRow->addWidget(sheetCountList_);
    form->addRow(QString(), sheetRow);

    auto* buttons = new QHBoxLayout;
    startButton_ = new QPushButton(Q("Начать"), page);
    startButton_->setObjectName("startButton");
    startButton_->setDefault(true);
    connect(startButton_, &QPushButton::clicked, this, [this]() { Start(); });
    auto* closeButton = new QPushButton(Q("Закрыть"), page);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch(1);
    buttons->addWidget(startButton_);
    buttons->addWidget(closeButton);
    form->addRow(buttons);
    pages_->addWidget(page);
}

// Builds page 1. The table gets one row per finished photo from PhotoFinished and is cleared by
// Start.
void BatchDialog::BuildRunPage() {
    auto* page = new QWidget(pages_);
    auto* layout = new QVBoxLayout(page);
    progressBar_ = new QProgressBar(page);
    progressBar_->setObjectName("batchProgressBar");
    currentPhotoLabel_ = new QLabel(page);
    currentPhotoLabel_->setObjectName("currentPhotoLabel");
    timeLeftLabel_ = new QLabel(page);
    timeLeftLabel_->setObjectName("timeLeftLabel");
    rowsTable_ = new QTableWidget(0, 2, page);
    rowsTable_->setObjectName("rowsTable");
    rowsTable_->setHorizontalHeaderLabels({Q("Фото"), Q("Итог")});
    rowsTable_->horizontalHeader()->setStretchLastSection(true);
    rowsTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rowsTable_->verticalHeader()->hide();
    stopButton_ = new QPushButton(Q("Остановить"), page);
    stopButton_->setObjectName("stopButton");
    connect(stopButton_, &QPushButton::clicked, this, &BatchDialog::Stop);
    layout->addWidget(progressBar_);
    layout->addWidget(currentPhotoLabel_);
    layout->addWidget(timeLeftLabel_);
    layout->addWidget(rowsTable_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(stopButton_);
    layout->addLayout(buttons);
    pages_->addWidget(page);
}

// Builds page 2. Grid rows match review_ indices because ShowReview adds items and entries in the
// same loop.
void BatchDialog::BuildReviewPage() {
    auto* page = new QWidget(pages_);
    auto* layout = new QVBoxLayout(page);
    summaryLabel_ = new QLabel(page);
    summaryLabel_->setObjectName("summaryLabel");
    reviewGrid_ = new QListWidget(page);
    reviewGrid_->setObjectName("reviewGrid");
    reviewGrid_->setViewMode(QListView::IconMode);
    reviewGrid_->setIconSize(kReviewThumbnail);
    reviewGrid_->setResizeMode(QListView::Adjust);
    reviewGrid_->setMovement(QListView::Static);
    reviewGrid_->setWordWrap(true);
    reviewGrid_->setGridSize(QSize(kReviewThumbnail.width() + 60, kReviewThumbnail.height() + 70));
    connect(reviewGrid_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { OpenReviewEntry(reviewGrid_->row(item)); });
    auto* hint = new QLabel(Q("Двойной щелчок открывает фото на «Разметке»: сохранённый оттуда результат "
                              "заменит результат пакета."),
                            page);
    hint->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    auto* againButton = new QPushButton(Q("Новый пакет"), page);
    againButton->setObjectName("newBatchButton");
    // Returns to the choices page without clearing results; the next Start clears them.
    connect(againButton, &QPushButton::clicked, this, [this]() { pages_->setCurrentIndex(0); });
    auto* closeButton = new QPushButton(Q("Закрыть"), page);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addStretch(1);
    buttons->addWidget(againButton);
    buttons->addWidget(closeButton);
    layout->addWidget(summaryLabel_);
    layout->addWidget(reviewGrid_, 1);
    layout->addWidget(hint);
    layout->addLayout(buttons);
    pages_->addWidget(page);
}

// The format shown before the reload is captured before the list is cleared, so an empty
// currentFormat keeps the current choice when it still exists. The preset list always starts with
// the "(без набора)" placeholder at index 0.
void BatchDialog::LoadChoices(const QString& currentFormat) {
    const QString format = currentFormat.isEmpty() ? formatList_->currentText() : currentFormat;
    formatList_->clear();
    for (const std::string& name : ListFormatNames(folder_.DocsFolder())) formatList_->addItem(Q(name));
    ChooseFormat(format);
    presetList_->clear();
    presetList_->addItem(Q("(без набора)"));
    for (const std::string& name : ListPresetNames(folder_)) presetList_->addItem(Q(name));
    paperList_->clear();
    for (const std::string& name : LoadPaperNames(folder_.PaperFile())) paperList_->addItem(Q(name));
}

bool BatchDialog::ChooseFormat(const QString& name) {
    const int index = formatList_->findText(name);
    if (index >= 0) formatList_->setCurrentIndex(index);
    return index >= 0;
}

// Index 0 is the "(без набора)" placeholder, so only indices above 0 count as a found preset. An
// unknown name leaves the current choice and returns false.
bool BatchDialog::ChoosePreset(const QString& name) {
    if (name.isEmpty()) {
        presetList_->setCurrentIndex(0);
        return true;
    }
    const int index = presetList_->findText(name);
    if (index > 0) presetList_->setCurrentIndex(index);
    return index > 0;
}

// A paper index outside the list, or a count with no matching item data, leaves that list's
// current choice unchanged.
void BatchDialog::SetSheet(bool on, int paper, int count) {
    sheetSwitch_->setChecked(on);
    if (paper >= 0 && paper < paperList_->count()) paperList_->setCurrentIndex(paper);
    const int index = sheetCountList_->findData(count);
    if (index >= 0) sheetCountList_->setCurrentIndex(index);
}

void BatchDialog::SetSourceFolder(const QString& folder) {
    // Clearing the chosen files first makes SourcePhotos read the folder instead of an earlier
    // file list.
    sourceFiles_.clear();
    sourceFolderEdit_->setText(folder);
    SetOutputFolder(folder.isEmpty() ? QString() : QDir(folder).filePath(Q(kReadyFolderName)));
    const int count = static_cast<int>(SourcePhotos().size());
    sourceCountLabel_->setText(Q("Фотографий: ") + QString::number(count));
}

// The source field shows only a file count here, so SourcePhotos must return sourceFiles_ before
// it ever reads the field. An empty list clears the field but keeps the current output folder.
void BatchDialog::SetSourceFiles(const QStringList& files) {
    sourceFiles_ = files;
    sourceFolderEdit_->setText(files.isEmpty() ? QString() : Q("Выбрано файлов: ") + QString::number(files.size()));
    if (!files.isEmpty()) SetOutputFolder(QFileInfo(files.first()).dir().filePath(Q(kReadyFolderName)));
    sourceCountLabel_->setText(Q("Фотографий: ") + QString::number(files.size()));
}

void BatchDialog::SetOutputFolder(const QString& folder) { outputFolderEdit_->setText(folder); }

QString BatchDialog::OutputFolder() const { return outputFolderEdit_->text(); }

// Files chosen one by one take priority over the folder field. A missing or non-folder path gives
// an empty list. An Error from BatchPhotos is swallowed and also gives an empty list, which Start
// then refuses as "no photos".
QStringList BatchDialog::SourcePhotos() const {
    if (!sourceFiles_.isEmpty()) return sourceFiles_;
    const QString folder = sourceFolderEdit_->text();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return {};
    QStringList photos;
    try {
        for (const std::string& photo : BatchPhotos({S(folder)})) photos << Q(photo);
    } catch (const Error&) {
    }
    return photos;
}

void BatchDialog::ChooseSourceFolder() {
    const QString folder = QFileDialog::getExistingDirectory(this, Q("Папка с фотографиями"), sourceFolderEdit_->text(),
                                                             QFileDialog::DontUseNativeDialog);
    if (!folder.isEmpty()) SetSourceFolder(folder);
}

void BatchDialog::ChooseSourceFiles() {
    const QStringList files =
        QFileDialog::getOpenFileNames(this, Q("Фотографии"), QString(),
                                      Q("Фотографии (*.jpg *.jpeg *.png *.tif *.tiff *.bmp *.psd)"), nullptr,
                                      QFileDialog::DontUseNativeDialog);
    if (!files.isEmpty()) SetSourceFiles(files);
}

void BatchDialog::ChooseOutputFolder() {
    const QString folder = QFileDialog::getExistingDirectory(this, Q("Папка результатов"), OutputFolder(),
                                                             QFileDialog::DontUseNativeDialog);
    if (!folder.isEmpty()) SetOutputFolder(folder);
}

// Checks come in the order photos, format, output folder, and only the first problem found is
// shown. Building the options can throw, for example when loading the format or preset, or when
// creating the output folder. Any std::exception there is shown in a message box and nothing
// starts.
bool BatchDialog::Start() {
    if (running_) return false;
    const QStringList photos = SourcePhotos();
    const QString formatName = formatList_->currentText();
    QString problem;
    if (photos.isEmpty())
        problem = Q("Не выбраны фотографии для обработки.");
    else if (formatName.isEmpty())
        problem = Q("Не выбран формат.");
    else if (OutputFolder().isEmpty())
        problem = Q("Не выбрана папка для результатов.");
    if (!problem.isEmpty()) {
        QMessageBox::warning(this, Q("Ликсора"), problem);
        return false;
    }
    BatchOptions options;
    std::vector<std::string> list;
    try {
        options.outputFolder = S(OutputFolder());
        options.formatName = S(formatName);
        options.format = LoadDocFormat(folder_.FormatFile(options.formatName));
        // Index 0 is the placeholder for no preset, so options.preset stays unset for it.
        if (presetList_->currentIndex() > 0) options.preset = LoadPresetFile(folder_, S(presetList_->currentText()));
        if (sheetSwitch_->isChecked())
            options.sheet = BatchSheet{.paper = paperList_->currentIndex(), .count = sheetCountList_->currentData().toInt()};
        options.journal = true;  // every result is journalled as a save is
        options.check = true;    // the review shows each result's verdict
        for (const QString& photo : photos) list.push_back(S(photo));
        // The output folder is created on the window's thread, so a failure is reported here
        // rather than lost inside the worker.
        std::filesystem::create_directories(options.outputFolder);
    } catch (const std::exception& e) {
        QMessageBox::warning(this, Q("Ликсора"), Q(e.what()));
        return false;
    }

    // Resets all run state before the worker exists, so the thread's first queued call finds an
    // empty table and results_.
    JoinWorker();
    results_.clear();
    review_.clear();
    total_ = static_cast<int>(list.size());
    batchFormat_ = formatName;
    rowsTable_->setRowCount(0);
    progressBar_->setRange(0, total_);
    progressBar_->setValue(0);
    currentPhotoLabel_->clear();
    timeLeftLabel_->clear();
    stopButton_->setEnabled(true);
    pages_->setCurrentIndex(1);
    // stop_ is cleared before the thread starts so a Stop from the previous batch cannot cancel
    // this one. started_ is the time base of the time-left estimate.
    stop_ = false;
    running_ = true;
    started_ = std::chrono::steady_clock::now();
    // The lambda owns copies of the folder, options and photo list, so the widgets can change
    // while it runs. Only stop_ is shared, and it is passed by address for RunBatch to poll.
    worker_ = std::thread([this, folder = folder_, options = std::move(options), list = std::move(list)]() {
        auto onStarted = [this](const std::string& photo) {
            // Qt::QueuedConnection makes PhotoStarted run later on the dialog's thread, since
            // widgets must not be touched from the worker.
            QMetaObject::invokeMethod(this, [this, photo = Q(photo)]() { PhotoStarted(photo); }, Qt::QueuedConnection);
        };
        auto onFinished = [this](const BatchPhotoResult& result) {
            // The result is copied into the queued lambda because the reference given to
            // onFinished is only valid during the callback.
            QMetaObject::invokeMethod(this, [this, result]() { PhotoFinished(result); }, Qt::QueuedConnection);
        };
        try {
            RunBatch(folder, options, list, onStarted, onFinished, &stop_);
        } catch (const std::exception&) {
            // The output folder was made before the start; nothing else throws here.
        }
        // Posted even after an exception, so the dialog always leaves the running state and shows
        // the review.
        QMetaObject::invokeMethod(this, [this]() { BatchEnded(); }, Qt::QueuedConnection);
    });
    return true;
}

// Only raises the flag; the worker stops between photos and BatchEnded finishes the work.
// Disabling the button keeps the stop message from being repeated.
void BatchDialog::Stop() {
    stop_ = true;
    stopButton_->setEnabled(false);
    currentPhotoLabel_->setText(Q("Остановка после текущего фото…"));
}

void BatchDialog::PhotoStarted(const QString& photo) {
    // After a stop, photos that still report a start do not overwrite the stopping message.
    if (!stop_) currentPhotoLabel_->setText(Q("Обрабатывается: ") + QFileInfo(photo).fileName());
}

// Rows are appended in finishing order, and the progress value is the number of results so far.
// BatchSecondsLeft returns an optional, and when it holds no value the label keeps its last text.
// Only Done results emit resultSaved; skipped and failed ones wrote nothing.
void BatchDialog::PhotoFinished(const BatchPhotoResult& result) {
    results_.push_back(result);
    const int row = rowsTable_->rowCount();
    rowsTable_->insertRow(row);
    rowsTable_->setItem(row, 0, new QTableWidgetItem(QFileInfo(Q(result.photo)).fileName()));
    rowsTable_->setItem(row, 1, new QTableWidgetItem(StatusText(result)));
    rowsTable_->scrollToBottom();
    const int finished = static_cast<int>(results_.size());
    progressBar_->setValue(finished);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    if (const auto left = BatchSecondsLeft(elapsed, finished, total_)) timeLeftLabel_->setText(Q(TimeLeftText(*left)));
    if (result.status == BatchStatus::Done) emit resultSaved(Q(result.out));
}

// The worker posts this call as its last step, so the join only waits for the thread to exit.
// Clearing running_ lets Start run again.
void BatchDialog::BatchEnded() {
    JoinWorker();
    running_ = false;
    stopButton_->setEnabled(false);
    ShowReview();
    emit batchFinished();
}

// stable_sort orders results by ReviewRank first and falls back to FileNameLess on the photo
// paths; results that compare equal keep the order in which they finished.
void BatchDialog::ShowReview() {
    std::vector<BatchPhotoResult> ordered = results_;
    // The photos' order within each kind, as the list had them.
    std::stable_sort(ordered.begin(), ordered.end(), [](const BatchPhotoResult& a, const BatchPhotoResult& b) {
        if (ReviewRank(a) != ReviewRank(b)) return ReviewRank(a) < ReviewRank(b);
        return FileNameLess(a.photo, b.photo);
    });
    review_.clear();
    reviewGrid_->clear();
    int done = 0, failed = 0, skipped = 0;
    for (const BatchPhotoResult& result : ordered) {
        ReviewEntry entry{Q(result.photo), Q(result.out), result.status, Q(result.error),
                          result.check ? Q(result.check->VerdictText()) : QString()};
        review_.push_back(entry);
        // A failed photo has no result file, so its thumbnail comes from the source photo; every
        // other entry shows its result.
        const bool failedPhoto = result.status == BatchStatus::Failed;
        (failedPhoto ? failed : result.status == BatchStatus::Done ? done : skipped)++;
        const QImage thumbnail = FileThumbnail(failedPhoto ? entry.photo : entry.result, kReviewThumbnail, true);
        QString caption = QFileInfo(entry.photo).fileName() + "\n" + StatusText(result);
        if (!entry.verdict.isEmpty()) caption += "\n" + entry.verdict;
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(thumbnail)), caption, reviewGrid_);
        item->setToolTip(entry.photo + (failedPhoto ? "\n" + entry.reason : QString()));
        // Marks the same entries that ReviewRank puts first: failed photos and results the photo
        // check refuses.
        if (failedPhoto || (result.check && !result.check->Passes())) item->setForeground(QColor(220, 70, 60));  // legible on the dark styles and the light ones
    }
    QString summary = Q("Готово: ") + QString::number(done) + Q(", ошибок: ") + QString::number(failed) +
                      Q(", пропущено: ") + QString::number(skipped);
    // Fewer results than photos means the batch was stopped. For example, total_ 10 with 7 results
    // adds "не обработано 3".
    if (static_cast<int>(results_.size()) < total_)
        summary += Q(". Остановлено: не обработано ") + QString::number(total_ - static_cast<int>(results_.size()));
    summaryLabel_->setText(summary);
    pages_->setCurrentIndex(2);
}

std::vector<BatchDialog::ReviewEntry> BatchDialog::Review() const { return review_; }

// Both cells of each row are always set by PhotoFinished, so item() is never null for rows in the
// table.
QStringList BatchDialog::Rows() const {
    QStringList rows;
    for (int row = 0; row < rowsTable_->rowCount(); ++row)
        rows << rowsTable_->item(row, 0)->text() + ": " + rowsTable_->item(row, 1)->text();
    return rows;
}

// An index outside review_ is ignored. batchFormat_ is the format the batch ran with, even if the
// format list was changed since.
void BatchDialog::OpenReviewEntry(int index) {
    if (index < 0 || index >= static_cast<int>(review_.size())) return;
    const ReviewEntry& entry = review_[static_cast<size_t>(index)];
    emit correctionRequested(entry.photo, batchFormat_, entry.result);
}

}  // namespace lixora
