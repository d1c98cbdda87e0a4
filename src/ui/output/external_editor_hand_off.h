#pragma once
// "Передать во внешний редактор": the step's picture written as ExtEditTemp755.jpg beside
// the open photo (as a saved result) and the chosen editor started on it. The file is
// then watched: when the editor saves it, the operator is offered to take it back as an
// editor's result; a hand-off file that the editor changed is not overwritten by the
// next hand-off without a question.
#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

class QFileSystemWatcher;
class QTimer;
class QWidget;

namespace lixora {

class ExternalEditorDialog;
class PhotoSession;

class ExternalEditorHandOff : public QObject {
    Q_OBJECT
public:
    // Hands `session`'s picture to the editor chosen in `editorDialog`; messages over `window`.
    ExternalEditorHandOff(PhotoSession& session, ExternalEditorDialog* editorDialog, QWidget* window);

    // The hand-off. Returns whether the editor was started.
    bool HandOff();
    // The hand-off file being watched; empty before the first hand-off.
    QString WatchedFile() const;
    // Looks at the hand-off file now (the watcher calls this once the file has settled):
    // when it holds something else than was written or last offered, and the photo it was
    // handed off for is still open on "Обработка", offers to take it in.
    void CheckHandOffFile();

signals:
    // The edited picture was taken in as the session's picture.
    void editedPhotoTaken();

private:
    void Watch();

    PhotoSession& session_;
    ExternalEditorDialog* editorDialog_;
    QWidget* window_;
    QFileSystemWatcher* watcher_;
    QTimer* settle_;
    std::string file_;   // the hand-off file
    std::string photo_;  // the photo it was written for
    std::optional<std::uint64_t> written_;  // what the hand-off wrote
    std::optional<std::uint64_t> offered_;  // what was last offered to take in
    bool asking_ = false;
};

}  // namespace lixora
