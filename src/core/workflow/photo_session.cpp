#include "core/workflow/photo_session.h"

#include <utility>

#include "core/error.h"
#include "core/workflow/crop_render.h"
#include "core/workflow/markup_painters.h"
#include "core/workflow/photo_intake.h"

namespace lixora {

PhotoSession::PhotoSession(ProgramFolder folder)
    : folder_(std::move(folder)), calibration_(LoadCalibration(folder_)) {}

void PhotoSession::Show(TBitmap32 picture) {
    shown_ = std::move(picture);
    if (shownChanged_) shownChanged_();
}

void PhotoSession::SetFormat(const std::string& name, const DocFormat& format) {
    formatName_ = name;
    format_ = format;
    flow_.SetFormatChosen(!name.empty());
}

int PhotoSession::OpenPhoto(const std::string& path, int kind, ViewArea area, PreviewPixels pixels) {
    // Read first: a file that cannot be read changes nothing.
    const bool sizeOnly = kind == kSourcePhoto && pixels == PreviewPixels::SizeOnly;
    bool whole = false;
    PreviewSize size;
    TBitmap32 photo;
    if (sizeOnly) {
        size = SourcePreviewSize(path, area.width, area.height);
    } else {
        photo = kind == kSourcePhoto ? ReadSourcePreview(path, calibration_, area.width, area.height, &whole)
                                     : ReadPhotoForWork(path, calibration_);
        size = {photo.Width(), photo.Height()};
    }
    openedSize_ = size;
    previewPixels_ = !sizeOnly;
    wholePhotoCalibration_.reset();
    if (kind == kSourcePhoto && whole) wholePhotoCalibration_ = calibration_;
    markup_ = MarkupSession();
    markupShown_ = false;
    cropSource_.reset();
    photoPath_ = path;
    const int page = flow_.PhotoLoaded(kind);
    workBitmap_ = photo;
    sourcePreview_ = photo;
    Show(std::move(photo));
    DropLevels();
    return page;
}

void PhotoSession::EnterFormat() {
    flow_.EnterFormat();
    markup_ = MarkupSession();
    markupShown_ = false;
    Show(sourcePreview_);
}

StepFlow::MarkupEntry PhotoSession::EnterMarkup(int magnifierWidth, int magnifierHeight) {
    const StepFlow::MarkupEntry entry = flow_.EnterMarkup(markup_.Stage() == MarkupStage::Correction);
    if (entry == StepFlow::MarkupEntry::RestoreSaved)
        RestoreMarkup();
    else
        StartMarkup(magnifierWidth, magnifierHeight);
    return entry;
}

StepFlow::ProcessingEntry PhotoSession::EnterProcessing() {
    const StepFlow::ProcessingEntry entry = flow_.EnterProcessing(markupShown_);
    if (flow_.IntakeKind() == kReadyPhoto) return entry;
    if (entry == StepFlow::ProcessingEntry::RestoreMarkup)
        RestoreMarkup();
    else
        StoreMarkup();
    return entry;
}

PhotoSession::ProcessingStart PhotoSession::StartProcessing(const std::function<void(int)>& progress) {
    const StepFlow::ProcessingEntry entry = EnterProcessing();
    ProcessingStart start;
    if (IntakeKind() == kReadyPhoto) {
        RestartReadyPhoto();
        start.picture = ProcessingStart::Picture::ReadyPhotoRestarted;
        return start;
    }
    const bool backFromPrinting = entry == StepFlow::ProcessingEntry::RestoreMarkup;
    start.markupRestored = backFromPrinting;
    start.applyControls = backFromPrinting;
    if (backFromPrinting && CropIsCurrent()) {
        Show(workBitmap_);
        start.picture = ProcessingStart::Picture::CropKept;
        return start;
    }
    RenderCrop(progress);
    start.picture = ProcessingStart::Picture::CropRendered;
    return start;
}

void PhotoSession::EnterPrint() {
    TakePrintPhoto();
    flow_.EnterPrint();
}

void PhotoSession::StartMarkup(int magnifierWidth, int magnifierHeight) {
    if (previewPixels_)
        markup_.Start(shown_, magnifierWidth, magnifierHeight);
    else
        markup_.StartOnSize(openedSize_.width, openedSize_.height, magnifierWidth, magnifierHeight);
    markupShown_ = true;
}

void PhotoSession::MarkAgain(int magnifierWidth, int magnifierHeight) {
    Show(sourcePreview_);
    StartMarkup(magnifierWidth, magnifierHeight);
    flow_.FrameChecked(false);
}

MarkupSession::Click PhotoSession::MarkupClicked(int x, int y) {
    const MarkupStage before = markup_.Stage();
    const MarkupSession::Click click = markup_.Clicked(x, y);
    if (click == MarkupSession::Click::Ignored) return click;
    if (before == MarkupStage::SecondEye) Show(markup_.Preview());  // levelled
    if (before == MarkupStage::HeadTop) {
        UpdateFrame();
        flow_.MarkupCompleted();
    }
    return click;
}

FrameCheck PhotoSession::UpdateFrame() {
    cropRect_ = markup_.FrameFor(format_).rect;
    const FrameCheck check = CheckFrame(cropRect_, markup_.PreviewWidth(), markup_.PreviewHeight());
    flow_.FrameChecked(!check.Outside());
    return check;
}

FrameCheck PhotoSession::MoveMarkupLine(HandleKind kind, float d) {
    markup_.MoveLine(kind, d);
    return UpdateFrame();
}

FrameCheck PhotoSession::RestoreMarkup() {
    Show(markedPreview_);
    if (previewPixels_)
        markup_.Restore(shown_, savedMarkup_, savedManAng_);
    else
        markup_.RestoreOnSize(openedSize_.width, openedSize_.height, savedMarkup_, savedManAng_);
    markupShown_ = true;
    return UpdateFrame();
}

void PhotoSession::StoreMarkup() {
    savedMarkup_ = markup_.Saved();
    savedManAng_ = markup_.ManAng();
}

void PhotoSession::RenderCrop(const std::function<void(int)>& progress) {
    markedPreview_ = markup_.Preview();  // the levelled preview the markup lies on
    CropInput input;
    input.manAng = savedManAng_;
    input.cropRect = cropRect_;
    input.previewWidth = markup_.PreviewWidth();
    input.format = format_;
    TBitmap32 result = wholePhotoCalibration_ == calibration_
                           ? PrepareCropOfPhoto(sourcePreview_, folder_, input, progress)
                           : PrepareCrop(photoPath_, folder_, calibration_, input, progress);
    workBitmap_ = result;
    cropBackup_ = result;
    cropBackupPhoto_ = photoPath_;
    cropSource_ = CropSource{photoPath_, savedMarkup_, savedManAng_, format_};
    Show(std::move(result));
    DropLevels();
}

bool PhotoSession::CropIsCurrent() const {
    if (!cropSource_ || workBitmap_.Empty()) return false;
    const SavedMarkup now = markup_.Saved();
    const SavedMarkup& then = cropSource_->markup;
    return cropSource_->photo == photoPath_ && then.eye == now.eye && then.chin == now.chin && then.top == now.top &&
           cropSource_->manAng == markup_.ManAng() && cropSource_->format == format_;
}

void PhotoSession::RestartReadyPhoto() {
    workBitmap_ = sourcePreview_;
    Show(sourcePreview_);
    DropLevels();
}

void PhotoSession::ShowPreview(const TBitmap32& picture) { Show(picture); }

int PhotoSession::OnProcessingReset(std::function<void()> listener) {
    processingListeners_.emplace_back(++nextProcessingListener_, std::move(listener));
    return nextProcessingListener_;
}

void PhotoSession::RemoveProcessingListener(int id) {
    std::erase_if(processingListeners_, [id](const auto& entry) { return entry.first == id; });
}

void PhotoSession::TellProcessingReset() {
    const auto listeners = processingListeners_;  // a listener may remove itself
    for (const auto& [id, listener] : listeners)
        if (listener) listener();
}

void PhotoSession::DropLevels() {
    if (processing_.levels.IsIdentity()) return;
    processing_.levels = LevelsStep();
    TellProcessingReset();
}

void PhotoSession::ApplyAdjustments(const AdjustmentSettings& settings) {
    ProcessingState next = processing_;
    next.settings = settings;
    TBitmap32 result = ApplyProcessing(workBitmap_, next);
    processing_ = next;
    Show(std::move(result));
}

void PhotoSession::PreviewAdjustments(const AdjustmentSettings& settings) {
    ProcessingState next = processing_;
    next.settings = settings;
    Show(ApplyProcessing(workBitmap_, next));
}

void PhotoSession::ConfirmLevels(const LevelsStep& levels) {
    ProcessingState next = processing_;
    next.levels = processing_.levels.Then(levels);
    TBitmap32 result = ApplyProcessing(workBitmap_, next);
    processing_ = next;
    Show(std::move(result));
}

void PhotoSession::UndoAllEdits() {
    const bool restored = !cropBackup_.Empty() && cropBackupPhoto_ == photoPath_;
    TBitmap32 result = ApplyProcessing(restored ? cropBackup_ : workBitmap_, ProcessingState{});
    RestoreCropBackup();
    processing_ = ProcessingState{};
    Show(std::move(result));
    TellProcessingReset();
}

bool PhotoSession::RestoreCropBackup() {
    if (cropBackup_.Empty() || cropBackupPhoto_ != photoPath_) return false;
    workBitmap_ = cropBackup_;
    return true;
}

void PhotoSession::AcceptEditedPhoto(const TBitmap32& picture) {
    workBitmap_ = picture;
    processing_ = ProcessingState{};
    Show(picture);
    TellProcessingReset();
}

// --- Editors' results ----------------------------------------------------------

std::string PhotoSession::AcceptEditorResult(TBitmap32 picture) {
    std::string warning;
    try {
        LayFormatCorner(picture, folder_, format_.corner);
    } catch (const Error& e) {
        warning = std::string("Уголок не наложен. ") + e.what();
    }
    AcceptEditedPhoto(picture);
    return warning;
}

void PhotoSession::TakePrintPhoto() { printPhoto_ = shown_; }

SheetLayout PhotoSession::BuildSheet() {
    LayoutOptions options;
    options.count = sheet_.count;
    options.cutLines = sheet_.cutLines;
    options.rotate = sheet_.rotate;
    options.ruler = sheet_.ruler;
    options.others = sheet_.others;
    options.calibration = calibration_;
    PrintSheet built = BuildPrintSheet(folder_.PaperFile(), sheet_.paper, sheet_.landscape, printPhoto_, options);
    Show(std::move(built.sheet));
    return built.layout;
}

std::string PhotoSession::WriteJournalRecord(const std::string& action, const JournalTime& when) const {
    return AddJournalRecord(folder_, JournalRecordFor(action), when);
}

TBitmap32 PhotoSession::PictureToSave() const {
    TBitmap32 picture = shown_;
    if (!markupShown_ || flow_.ActivePage() != kMarkupPage || picture.Empty()) return picture;
    // The markers in the order the view lays them: eye, chin, head top, frame.
    const MarkupSession& m = markup_;
    if (m.Levelled())
        PaintEyeLine(picture, m.EyeLayer(), m.Preview().Width());
    else
        PaintEyeCross(picture, m.EyeLayer());
    if (m.HasChinLayer()) {
        if (m.Levelled()) {
            PaintChinLine(picture, m.ChinLayer(), m.Preview().Width());
            PaintCentreLine(picture, m.ChinLayer(), picture.Height());
        } else {
            PaintEyeCross(picture, m.ChinLayer());
            PaintEyeLink(picture, m.EyeLayer(), m.ChinLayer());
        }
    }
    if (m.HasTopLayer()) PaintChinLine(picture, m.TopLayer(), m.Preview().Width());
    if (m.Stage() == MarkupStage::Correction) PaintFrame(picture, cropRect_);
    return picture;
}

const TBitmap32& PhotoSession::PreparedPhoto() const {
    return flow_.ActivePage() == kPrintPage ? printPhoto_ : shown_;
}

void PhotoSession::ResultSaved(const TBitmap32& picture, bool sheet) { savedPhoto_ = sheet ? printPhoto_ : picture; }

bool PhotoSession::PreparedPhotoSaved() const {
    const TBitmap32& prepared = PreparedPhoto();
    return !prepared.Empty() && prepared == savedPhoto_;
}

JournalRecord PhotoSession::JournalRecordFor(const std::string& action) const {
    JournalRecord record;
    record.file = photoPath_;
    record.format = formatName_;
    record.number = sheet_.count;
    record.action = action;
    return record;
}

}  // namespace lixora
