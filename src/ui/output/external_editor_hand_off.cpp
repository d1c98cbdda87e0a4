#include "ui/output/external_editor_hand_off.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMessageBox>
#include <QTimer>
#include <new>

#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/output/external_editor.h"
#include "core/output/save_result.h"
#include "core/workflow/photo_session.h"
#include "ui/output/external_editor_dialog.h"
#include "ui/widgets/qt_text.h"

namespace lixora {

namespace {

// An editor writes a file in several steps (often a new file renamed over the old one):
// the file is looked at once it has been quiet this long.
constexpr int kSettleMilliseconds = 400;

}  // namespace

ExternalEditorHandOff::ExternalEditorHandOff(PhotoSession& session, ExternalEditorDialog* editorDialog, QWidget* window)
    : QObject(window),
      session_(session),
      editorDialog_(editorDialog),
      window_(window),
      watcher_(new QFileSystemWatcher(this)),
      settle_(new QTimer(this)) {
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMilliseconds);
    connect(settle_, &QTimer::timeout, this, &ExternalEditorHandOff::CheckHandOffFile);
    connect(watcher_, &QFileSystemWatcher::fileChanged, settle_, qOverload<>(&QTimer::start));
    connect(watcher_, &QFileSystemWatcher::directoryChanged, settle_, qOverload<>(&QTimer::start));
}

QString ExternalEditorHandOff::WatchedFile() const { return Q(file_); }

void ExternalEditorHandOff::Watch() {
    if (!watcher_->files().isEmpty()) watcher_->removePaths(watcher_->files());
    if (!watcher_->directories().isEmpty()) watcher_->removePaths(watcher_->directories());
    // The folder too: an editor that saves by renaming a new file over the old one
    // replaces the watched file.
    watcher_->addPath(QFileInfo(Q(file_)).absolutePath());
    watcher_->addPath(Q(file_));
}

bool ExternalEditorHandOff::HandOff() {
    const std::string photo = session_.PhotoPath();
    if (photo.empty() || !QFileInfo(Q(photo)).isFile()) {
        QMessageBox::information(window_, Q("Ликсора"), Q("Пожалуйста, откройте вначале фотографию."));
        return false;
    }
    const std::string file = HandOffPath(photo);
    // Edits the editor saved into the hand-off file are not overwritten without a word.
    const std::optional<std::uint64_t> now = FileFingerprint(file);
    if (file == file_ && written_ && now && *now != *written_) {
        const auto answer = QMessageBox::question(
            window_, Q("Ликсора"),
            Q("Файл " + std::string(kHandOffFileName) +
              " изменён во внешнем редакторе после передачи. Заменить его текущей фотографией?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) return false;
    }
    try {
        WriteSavedResult(session_.PictureToSave(), file, 1);
    } catch (const Error& e) {
        QMessageBox::warning(window_, Q("Ликсора"), Q(e.what()));
        return false;
    } catch (const std::bad_alloc&) {
        QMessageBox::warning(window_, Q("Ликсора"), Q("Недостаточно памяти, чтобы записать " + file));
        return false;
    }
    file_ = file;
    photo_ = photo;
    written_ = FileFingerprint(file);
    offered_.reset();
    Watch();
    return editorDialog_ && editorDialog_->StartEditor(file);
}

void ExternalEditorHandOff::CheckHandOffFile() {
    if (file_.empty() || asking_) return;
    // A file renamed over the watched one is watched afresh.
    if (QFileInfo(Q(file_)).isFile() && !watcher_->files().contains(Q(file_))) watcher_->addPath(Q(file_));
    const std::optional<std::uint64_t> now = FileFingerprint(file_);
    if (!now || now == written_ || now == offered_) return;
    // The edits belong to the photo they were handed off for, taken in on "Обработка".
    if (session_.PhotoPath() != photo_ || session_.Flow().ActivePage() != kProcessingPage) return;
    asking_ = true;
    const auto answer =
        QMessageBox::question(window_, Q("Ликсора"), Q("Фото изменено во внешнем редакторе. Загрузить изменения?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    asking_ = false;
    offered_ = now;
    if (answer != QMessageBox::Yes) return;
    try {
        session_.AcceptEditedPhoto(ReadImage(file_));
    } catch (const Error& e) {
        QMessageBox::warning(window_, Q("Ликсора"), Q(e.what()));
        return;
    } catch (const std::bad_alloc&) {
        QMessageBox::warning(window_, Q("Ликсора"), Q("Недостаточно памяти, чтобы прочитать " + file_));
        return;
    }
    emit editedPhotoTaken();
}

}  // namespace lixora
