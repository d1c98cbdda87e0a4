#pragma once
// "Пакетная обработка…": a folder of portraits (or chosen files) made into ready photos of
// one format in one go (core/workflow/batch.h), in the background with a progress bar,
// the current photo's name and a time estimate, a row per photo as it finishes, and at
// the end a review grid of the results, the failed ones first. A double click on a result
// asks the main window to open its photo on "Разметка" for the operator to correct.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/storage/program_dir.h"
#include "core/workflow/batch.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace lixora {

class BatchDialog : public QDialog {
    Q_OBJECT
public:
    explicit BatchDialog(ProgramFolder folder, QWidget* parent = nullptr);
    // A batch still running is stopped after its current photos.
    ~BatchDialog() override;

    // --- The choices -------------------------------------------------------------------
    // The photos of a folder (not its subfolders); the output folder becomes its "Готовые".
    void SetSourceFolder(const QString& folder);
    // Chosen photos; the output folder becomes "Готовые" beside the first.
    void SetSourceFiles(const QStringList& files);
    // The formats and presets of the program folder and the papers of Paper.ini, read again;
    // `currentFormat` chosen when it is among them.
    void LoadChoices(const QString& currentFormat);
    bool ChooseFormat(const QString& name);
    void SetOutputFolder(const QString& folder);
    QString OutputFolder() const;
    // A preset of "Обработка" by name; an empty name for none.
    bool ChoosePreset(const QString& name);
    // A sheet of each result: paper `paper` of Paper.ini, `count` copies (kFillSheet: as many
    // as fit); `on` false for none.
    void SetSheet(bool on, int paper = 0, int count = 6);

    // --- Running -----------------------------------------------------------------------
    // "Начать": runs the batch in the background. A missing source or format is said in a
    // message box and nothing starts. Returns whether it started.
    bool Start();
    // "Остановить": no photo is started any more; the ones in work are finished and kept.
    void Stop();
    bool Running() const { return running_; }

    // --- The review ----------------------------------------------------------------------
    struct ReviewEntry {
        QString photo;
        QString result;  // where its result is (for a failed photo: where it would go)
        BatchStatus status = BatchStatus::Failed;
        QString reason;  // why it failed
        QString verdict;  // the photo check's verdict of a result made ("Фото годится", ...)
    };
    // The results in the review grid's order: failed first, then the results the photo check
    // refuses, the other results, and the skipped ones, each in the photos' order.
    std::vector<ReviewEntry> Review() const;
    // A row per photo as it finished: its name and "готово", "пропущено" or the reason.
    QStringList Rows() const;
    // As a double click on the review grid's entry `index`.
    void OpenReviewEntry(int index);

signals:
    // A result was written at `path` through the save path, with its journal record.
    void resultSaved(const QString& path);
    // The batch ended (all done, or stopped) and the review grid is shown.
    void batchFinished();
    // The operator wants to correct `photo` of format `format`; saving it replaces `result`.
    void correctionRequested(const QString& photo, const QString& format, const QString& result);

private:
    void BuildChoicesPage();
    void BuildRunPage();
    void BuildReviewPage();
    void ChooseSourceFolder();
    void ChooseSourceFiles();
    void ChooseOutputFolder();
    // Told on the window's thread.
    void PhotoStarted(const QString& photo);
    void PhotoFinished(const BatchPhotoResult& result);
    void BatchEnded();
    void ShowReview();
    QStringList SourcePhotos() const;
    void JoinWorker();

    ProgramFolder folder_;
    QStringList sourceFiles_;  // chosen files, when no folder is chosen
    std::vector<BatchPhotoResult> results_;
    int total_ = 0;
    QString batchFormat_;  // the format of the batch last started
    std::chrono::steady_clock::time_point started_;
    std::atomic<bool> stop_{false};
    bool running_ = false;
    std::thread worker_;
    std::vector<ReviewEntry> review_;

    QStackedWidget* pages_ = nullptr;
    // The choices.
    QLineEdit* sourceFolderEdit_ = nullptr;
    QLabel* sourceCountLabel_ = nullptr;
    QComboBox* formatList_ = nullptr;
    QLineEdit* outputFolderEdit_ = nullptr;
    QComboBox* presetList_ = nullptr;
    QCheckBox* sheetSwitch_ = nullptr;
    QComboBox* paperList_ = nullptr;
    QComboBox* sheetCountList_ = nullptr;
    QPushButton* startButton_ = nullptr;
    // The run.
    QProgressBar* progressBar_ = nullptr;
    QLabel* currentPhotoLabel_ = nullptr;
    QLabel* timeLeftLabel_ = nullptr;
    QTableWidget* rowsTable_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    // The review.
    QListWidget* reviewGrid_ = nullptr;
    QLabel* summaryLabel_ = nullptr;
};

}  // namespace lixora
