#include "ui/workflow/photo_check_panel.h"

#include <QApplication>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>

#include "core/codecs/image_io.h"
#include "core/workflow/photo_session.h"
#include "ui/widgets/qt_text.h"

namespace lixora {

namespace {

// The mark before each line, and its colour: bright enough on a dark style and a light one.
const char* MarkSign(CheckMark mark) {
    switch (mark) {
        case CheckMark::Fails: return "✗";
        case CheckMark::Borderline: return "!";
        case CheckMark::Passes: return "✓";
        case CheckMark::NotMeasured: return "?";
    }
    return "?";
}

const char* MarkColour(CheckMark mark) {
    switch (mark) {
        case CheckMark::Fails: return "#e03c3c";
        case CheckMark::Borderline: return "#d88a00";
        case CheckMark::Passes: return "#34a853";
        case CheckMark::NotMeasured: return "#8a8a8a";
    }
    return "#8a8a8a";
}

QLabel* NewView(const char* name) {
    auto* view = new QLabel();
    view->setObjectName(name);
    view->setWordWrap(true);
    view->setTextFormat(Qt::RichText);
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view->setFrameShape(QFrame::StyledPanel);
    view->hide();
    return view;
}

}  // namespace

PhotoCheckPanel::PhotoCheckPanel(PhotoSession& session, QObject* parent)
    : QObject(parent),
      session_(session),
      markupView_(NewView("markupPhotoCheck")),
      processingView_(NewView("processingPhotoCheck")) {}

PhotoCheckPanel::~PhotoCheckPanel() {
    ++generation_;
    if (worker_.joinable()) worker_.join();
}

void PhotoCheckPanel::Clear() {
    ++generation_;  // a check still being measured belongs to the photo before
    measureAgain_ = false;
    check_.reset();
    face_.reset();
    facePhoto_.clear();
    Show();
}

FrameOnPhoto PhotoCheckPanel::CurrentFrame() const {
    return FrameOnPhotoOf(session_.Markup(), session_.Format(), photoWidth_, photoHeight_);
}

void PhotoCheckPanel::FrameChanged() {
    const bool frameDrawn = session_.IntakeKind() == kSourcePhoto && !session_.PhotoPath().empty() &&
                            session_.Markup().Stage() == MarkupStage::Correction;
    if (!frameDrawn) {
        // The markup starts again: no marks until its frame stands.
        check_.reset();
        ++generation_;
        Show();
        return;
    }
    if (check_ && checkedPhoto_ == session_.PhotoPath() && checkedFormat_ == session_.Format()) {
        RecheckFrame(*check_, CurrentFrame(), session_.Format());
        Show();
        return;
    }
    StartWholeCheck();
}

void PhotoCheckPanel::StartWholeCheck() {
    if (measuring_) {
        measureAgain_ = true;
        return;
    }
    try {
        const ImageInfo info = ReadImageInfo(session_.PhotoPath());
        photoWidth_ = info.width, photoHeight_ = info.height;
    } catch (const std::exception&) {
        return;  // the photo vanished: the markup's own commands say so
    }
    measuring_ = true;
    measureAgain_ = false;
    const int generation = ++generation_;
    const std::string photo = session_.PhotoPath();
    const DocFormat format = session_.Format();
    const FrameOnPhoto frame = CurrentFrame();
    const std::optional<CheckFace> knownFace = facePhoto_ == photo ? face_ : std::nullopt;
    checkedPhoto_ = photo;
    checkedFormat_ = format;
    Show();
    QPointer<PhotoCheckPanel> self(this);
    const int width = photoWidth_;
    if (worker_.joinable()) worker_.join();  // the last one has ended
    worker_ = std::thread([self, generation, photo, format, frame, knownFace, width]() {
        Measured measured;
        try {
            measured.face = knownFace ? *knownFace : FindFaceForCheck(photo);
            const PhotoForCheck read = ReadPhotoForCheck(photo, width, frame);
            PhotoCheckInput input;
            input.pixels = &read.pixels;
            input.pixelsPerPhotoPixel = read.pixelsPerPhotoPixel;
            input.face = measured.face;
            input.frame = frame;
            input.format = format;
            measured.check = CheckPhoto(input);
        } catch (const std::exception& e) {
            measured.face = CheckFace{std::nullopt, e.what()};
            PhotoCheckInput input;
            input.face = measured.face;
            input.frame = frame;
            input.format = format;
            measured.check = CheckPhoto(input);
        }
        QMetaObject::invokeMethod(
            qApp,
            [self, generation, photo, measured]() {
                if (self) self->WholeCheckDone(generation, photo, measured);
            },
            Qt::QueuedConnection);
    });
}

void PhotoCheckPanel::WholeCheckDone(int generation, const std::string& photo, const Measured& measured) {
    measuring_ = false;
    if (photo == session_.PhotoPath()) {
        face_ = measured.face;
        facePhoto_ = photo;
    }
    if (generation == generation_) {
        check_ = measured.check;
        // The frame may have moved while the face was measured.
        if (session_.Markup().Stage() == MarkupStage::Correction) RecheckFrame(*check_, CurrentFrame(), checkedFormat_);
        Show();
    }
    if (measureAgain_) FrameChanged();
}

QStringList PhotoCheckPanel::Lines() const {
    QStringList lines;
    if (!check_) return lines;
    for (const CheckItem* item : check_->ForShow()) lines << Q(std::string(MarkSign(item->mark)) + " " + item->text);
    return lines;
}

QString PhotoCheckPanel::Verdict() const { return check_ ? Q(check_->VerdictText()) : QString(); }

void PhotoCheckPanel::Show() {
    QString html;
    if (check_) {
        html = "<b>" + Q("Проверка фото") + "</b><br>";
        const bool passes = check_->Passes();
        html += QString("<span style='color:%1'><b>%2</b></span>")
                    .arg(MarkColour(passes ? CheckMark::Passes : CheckMark::Fails), Verdict().toHtmlEscaped());
        for (const CheckItem* item : check_->ForShow())
            html += QString("<br><span style='color:%1'>%2 %3</span>")
                        .arg(MarkColour(item->mark), MarkSign(item->mark), Q(item->text).toHtmlEscaped());
    } else if (measuring_) {
        html = "<b>" + Q("Проверка фото") + "</b><br>" + Q("Проверяется…");
    }
    for (QLabel* view : {markupView_, processingView_}) {
        view->setText(html);
        view->setVisible(!html.isEmpty());
    }
    emit verdictChanged(check_ ? Verdict() : QString());
}

}  // namespace lixora
