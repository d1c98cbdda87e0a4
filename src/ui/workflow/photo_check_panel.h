#pragma once
// The panel "Проверка фото": the photo check of the marked photo, one line per item with its
// mark, failed items first, shown on "Разметка" and again on "Обработка" once the frame is
// drawn. The face items are measured off the window's thread when the frame first stands
// on a photo; a handle's move measures only the frame's items again, at once. It never
// stops the operator: it only tells. The measuring lives in the core (photo_check.h).
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <thread>

#include "core/face/photo_check.h"

class QLabel;
class QWidget;

namespace lixora {

class PhotoSession;

class PhotoCheckPanel : public QObject {
    Q_OBJECT
public:
    explicit PhotoCheckPanel(PhotoSession& session, QObject* parent = nullptr);
    ~PhotoCheckPanel() override;

    // The panel for "Разметка" and its twin for "Обработка".
    QLabel* MarkupView() const { return markupView_; }
    QLabel* ProcessingView() const { return processingView_; }

    // The frame was built, moved or dropped: a frame on a photo not yet measured starts the
    // whole check; the same photo with a moved frame has its frame items measured again.
    void FrameChanged();
    // A photo was opened: the marks of the one before go.
    void Clear();

    // What the panel shows: its lines in their order, and the verdict ("Фото годится", or
    // "Фото не годится: ..."); empty while nothing is measured.
    QStringList Lines() const;
    QString Verdict() const;
    // Whether the whole check is being measured (the window tests wait for it).
    bool Measuring() const { return measuring_; }
    // The check shown, when there is one.
    const std::optional<PhotoCheck>& Check() const { return check_; }

signals:
    // The verdict for the status bar; empty when nothing is measured.
    void verdictChanged(const QString& verdict);

private:
    struct Measured {
        PhotoCheck check;
        CheckFace face;
    };
    void StartWholeCheck();
    void WholeCheckDone(int generation, const std::string& photo, const Measured& measured);
    FrameOnPhoto CurrentFrame() const;
    void Show();

    PhotoSession& session_;
    QLabel* markupView_ = nullptr;
    QLabel* processingView_ = nullptr;
    std::optional<PhotoCheck> check_;
    // What the check shown was measured on: the photo and the format.
    std::string checkedPhoto_;
    DocFormat checkedFormat_;
    // The face found on `facePhoto_`, kept while the markup is made again on it.
    std::optional<CheckFace> face_;
    std::string facePhoto_;
    int photoWidth_ = 0, photoHeight_ = 0;
    bool measuring_ = false;
    bool measureAgain_ = false;  // the frame moved onto another photo while measuring
    int generation_ = 0;
    std::thread worker_;
};

}  // namespace lixora
