#pragma once
// One photo session: the document the main window works on, from opening a photo to
// laying it out for printing. It holds the current photo's file and how it was opened,
// the format the frame follows, the markup, the working images and the picture the main
// view shows, and the step flow over them. The windows read and change the document only
// through these operations and show what it holds; lixora-cli runs the same operations.
//
// Every operation that can fail reads and computes first and changes nothing when it
// throws lixora::Error (or std::bad_alloc).
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/imaging/bitmap32.h"
#include "core/output/journal.h"
#include "core/output/sheet_layout.h"
#include "core/storage/program_dir.h"
#include "core/tonal/adjustment_pipeline.h"
#include "core/tonal/calibration.h"
#include "core/tonal/processing_state.h"
#include "core/workflow/doc_format.h"
#include "core/workflow/photo_fit.h"
#include "core/workflow/markup_session.h"
#include "core/workflow/step_flow.h"

namespace lixora {

// The client area of the main view, which a source photo is fitted into when opened.
struct ViewArea {
    int width = 0;
    int height = 0;
};

// The print page's choices.
struct SheetChoice {
    int paper = 0;           // section of Paper.ini
    bool landscape = false;  // "Альбомная"
    int count = 6;           // "Число фотографий"
    bool cutLines = false;   // "Линии обрезки"
    bool rotate = false;     // "Повернуть фото"
    bool ruler = false;      // "Линейка"
    std::vector<SheetPhoto> others;  // "Добавить на лист…"
};

class PhotoSession {
public:
    explicit PhotoSession(ProgramFolder folder);

    const ProgramFolder& Folder() const { return folder_; }
    const StepFlow& Flow() const { return flow_; }
    StepFlow& Flow() { return flow_; }

    // The current photo: the file the crop reloads and the journal records (empty before
    // the first one), and how it was opened (kNoPhoto, kSourcePhoto, kReadyPhoto, kSavedSheet).
    const std::string& PhotoPath() const { return photoPath_; }
    int IntakeKind() const { return flow_.IntakeKind(); }

    // The format the frame and the crop follow: the values the format page shows, and the
    // name of the chosen format (empty when none is chosen).
    const DocFormat& Format() const { return format_; }
    const std::string& FormatName() const { return formatName_; }
    void SetFormat(const std::string& name, const DocFormat& format);
    void SetFormatValues(const DocFormat& format) { format_ = format; }

    // The monitor calibration (the switch and the six sliders of "Калибровка монитора"):
    // the one live state that every photo read from a file (opening, the crop) and the
    // print compensation of the sheet use. The session starts with what the program
    // folder's Confyg.ini stores; a change applies from the next read, the photo already
    // open is not recalibrated.
    const Calibration& MonitorCalibration() const { return calibration_; }
    void SetCalibration(const Calibration& calibration) { calibration_ = calibration; }

    // The print page's choices; the journal records the number of photos.
    const SheetChoice& Sheet() const { return sheet_; }
    void SetSheet(const SheetChoice& sheet) { sheet_ = sheet; }

    // The working images.
    const TBitmap32& SourcePreview() const { return sourcePreview_; }  // the opened photo at view size
    const TBitmap32& MarkedPreview() const { return markedPreview_; }  // levelled, the markup lies on it
    const TBitmap32& WorkBitmap() const { return workBitmap_; }        // base of every adjustment
    const TBitmap32& CropBackup() const { return cropBackup_; }        // the untouched crop
    const TBitmap32& PrintPhoto() const { return printPhoto_; }        // taken when "Печать" is entered

    // The picture the main view shows: the base of what saving writes (PictureToSave) and
    // what the print step takes.
    const TBitmap32& Shown() const { return shown_; }
    // Told after every change of the shown picture (the view repaints).
    void OnShownChanged(std::function<void()> listener) { shownChanged_ = std::move(listener); }

    // --- Opening -------------------------------------------------------------------
    // Opens `path` as `kind`: a source photo as its preview fitted to `area` (the
    // reduced-scale decode), a ready photo or a saved sheet whole; calibrated while the
    // monitor calibration is on. The markup is dropped. Returns the page the window
    // stands on now.
    // With PreviewPixels::SizeOnly a source photo's preview is known by its size alone,
    // read from the file's header: the markup, the frame and the crop are the same, the
    // pictures shown before the crop stay empty and the crop is always read from the
    // file. For lixora-cli, which writes only the crop.
    enum class PreviewPixels { Decoded, SizeOnly };
    int OpenPhoto(const std::string& path, int kind, ViewArea area, PreviewPixels pixels = PreviewPixels::Decoded);
    // The opened photo's preview size (with or without its pixels): the picture the
    // clicks of the markup land on, before and after levelling.
    const PreviewSize& OpenedPreviewSize() const { return openedSize_; }

    // --- Moving between the steps -------------------------------------------------------
    // "Формат": the unturned preview, the markup dropped.
    void EnterFormat();
    // "Разметка": the markup restored when it was complete (the operator comes back from
    // processing or printing), otherwise the eye step afresh on the shown picture.
    StepFlow::MarkupEntry EnterMarkup(int magnifierWidth, int magnifierHeight);
    // "Обработка": stores the markup when it is still shown, else restores it. The step's
    // picture is left to StartProcessing (or to RenderCrop, as lixora-cli does).
    StepFlow::ProcessingEntry EnterProcessing();
    // What entering "Обработка" did to the step's picture.
    struct ProcessingStart {
        enum class Picture {
            ReadyPhotoRestarted,  // a ready photo has no markup: its work starts again from it as opened
            CropKept,             // back from printing, photo, markup and format unchanged: the crop
                                  // keeps what the editors did to it
            CropRendered,         // a fresh crop from the photo's file
        };
        Picture picture = Picture::CropRendered;
        // Back from printing: the saved markup was laid on the levelled preview again.
        bool markupRestored = false;
        // The processing controls' settings belong on the picture again (they were set for
        // this crop before printing); a fresh crop after the markup starts from neutral ones.
        bool applyControls = false;
    };
    // Entering "Обработка" as the window does it: EnterProcessing, then the one of the three
    // that suits the photo and where the operator comes from; the picture shown is then the
    // step's WorkBitmap. `progress` is told the crop's stages. When the crop cannot be made
    // (the photo vanished, the corner picture is missing) it throws with WorkBitmap as it
    // was and the markup stored, so the operator can go back to the markup.
    ProcessingStart StartProcessing(const std::function<void(int)>& progress = {});
    // "Печать": the shown picture becomes the print photo.
    void EnterPrint();

    // --- Markup --------------------------------------------------------------------
    const MarkupSession& Markup() const { return markup_; }
    // Whether the markup is on the view (just completed, or restored), as opposed to
    // removed when the operator went on to printing.
    bool MarkupShown() const { return markupShown_; }
    // The eye angle rounded to two decimals: what the crop turns by.
    float ManAng() const { return markup_.ManAng(); }
    // The frame as last built: what the crop cuts.
    const FloatRect& CropRect() const { return cropRect_; }

    // The eye step on the shown picture; `magnifierWidth` × `magnifierHeight` size the
    // first marker as the magnifier does.
    void StartMarkup(int magnifierWidth, int magnifierHeight);
    // "Разметить снова": the unturned preview again, the eye step afresh, "Обработка" closed.
    void MarkAgain(int magnifierWidth, int magnifierHeight);
    void MarkupPointerMoved(int x, int y) { markup_.PointerMoved(x, y); }
    // A click of the markup: the second eye levels the shown picture, the head top
    // completes the markup and builds the frame.
    MarkupSession::Click MarkupClicked(int x, int y);
    // A handle moved its line by d pixels: the frame follows.
    FrameCheck MoveMarkupLine(HandleKind kind, float d);
    // The frame of the format from the markers, checked against the shown picture:
    // inside it opens "Обработка", outside it closes it.
    FrameCheck UpdateFrame();
    // Back from processing or printing: the levelled preview with the saved markers.
    FrameCheck RestoreMarkup();
    // The markers leave the view (they stay stored).
    void HideMarkup() { markupShown_ = false; }

    // --- Processing ------------------------------------------------------------------
    // Entering "Обработка" with the markup still shown stores it for coming back.
    void StoreMarkup();
    // The crop of "Обработка" from the photo's file (see PrepareCrop): shown, WorkBitmap
    // and CropBackup. A source photo that was opened whole (it fit the view) and with the
    // calibration still in force is not read again: the crop is cut from the photo as
    // opened, the same pixels. `progress` is told the stages 1..6.
    void RenderCrop(const std::function<void(int)>& progress = {});
    // Whether WorkBitmap holds the crop of the current photo, markup and format, as made
    // the last time (with whatever the editors did to it since): coming back from printing
    // unchanged, it stays instead of a fresh crop that would lose that work.
    bool CropIsCurrent() const;
    // A ready photo has no markup: processing starts again from the photo as opened.
    void RestartReadyPhoto();

    // The processing state: the adjustments the shown result adds to WorkBitmap, so that
    // none is ever applied twice. Its settings stay across photos and crops (the controls
    // keep their positions); its levels step belongs to one crop and goes with a new
    // crop, a newly opened photo or undo-all. Whenever WorkBitmap takes a picture that
    // already holds the adjustments (AcceptEditedPhoto), the state becomes neutral.
    const ProcessingState& Processing() const { return processing_; }
    // Told after the session itself changed the processing state (an accepted picture,
    // undo-all, a new crop), so that the controls show it. Returns the listener's id.
    int OnProcessingReset(std::function<void()> listener);
    void RemoveProcessingListener(int id);
    // The settings become the state's, and the shown result is recomputed from WorkBitmap
    // with the whole state.
    void ApplyAdjustments(const AdjustmentSettings& settings);
    // The shown picture as `settings` would make it, the state unchanged: a slider being
    // dragged. The next ApplyAdjustments replaces it.
    void PreviewAdjustments(const AdjustmentSettings& settings);
    // Levels confirmed in the levels dialog: a step after the levels confirmed before,
    // applied with the settings from now on; the shown result is recomputed.
    void ConfirmLevels(const LevelsStep& levels);
    // " Отменить": the neutral state, the untouched crop back in WorkBitmap (see
    // RestoreCropBackup) and shown.
    void UndoAllEdits();
    // The untouched crop becomes WorkBitmap again. A copy made for another photo, or none,
    // would put something else in place of the operator's photo: then WorkBitmap stays.
    // Returns whether it was replaced.
    bool RestoreCropBackup();
    // A picture that already holds the adjustments (an editor's accepted result, a chosen
    // snapshot): shown and WorkBitmap, the processing state neutral. The view does not
    // change, and no adjustment is applied to it a second time.
    void AcceptEditedPhoto(const TBitmap32& picture);
    // A preview over the shown result, such as the levels dialog's: replaces the shown
    // picture only. WorkBitmap stays, so the next ApplyAdjustments replaces the preview.
    void ShowPreview(const TBitmap32& picture);

    // --- Editors' results ----------------------------------------------------------
    // The picture an editor hands back on its confirmation ("Применить", "Готово!"): the
    // format's corner is laid over it again, as after the crop, and it becomes the edited
    // photo (AcceptEditedPhoto). A corner picture that cannot be read does not lose the
    // edits: the picture is taken without the corner and the returned message says so
    // (empty when all went well).
    std::string AcceptEditorResult(TBitmap32 picture);

    // --- Printing ------------------------------------------------------------------
    // Entering "Печать": the shown picture becomes the print photo.
    void TakePrintPhoto();
    // The sheet of the print page's choices with the print photo, shown.
    SheetLayout BuildSheet();

    // The journal record of `action` for the current photo, format and number of photos.
    JournalRecord JournalRecordFor(const std::string& action) const;
    // Writes that record for `when` into the program folder's journal (AddJournalRecord)
    // and returns its path; lixora::Error when it cannot be written.
    std::string WriteJournalRecord(const std::string& action, const JournalTime& when = JournalNow()) const;

    // --- Saving ----------------------------------------------------------------------
    // What the save command writes on the step the window stands on, composed from the
    // document and not from the view's painting: the shown picture (on "Печать" the
    // sheet), with the markers and the frame drawn over it while the markup is on the
    // picture, as the operator sees them. Full pixel size, whatever the view's zoom.
    TBitmap32 PictureToSave() const;
    // The prepared photo the close question offers to save: on "Печать" the print photo
    // (not the sheet made of it), on every other step the shown picture.
    const TBitmap32& PreparedPhoto() const;
    // A save wrote `picture`: a sheet (a print layout) or a photo. From now on the
    // prepared photo counts as saved while it stays as it was then (for a sheet, the print
    // photo it was laid out from).
    void ResultSaved(const TBitmap32& picture, bool sheet);
    // Whether the prepared photo is the one last saved: nothing would be lost without a save.
    bool PreparedPhotoSaved() const;

private:
    void Show(TBitmap32 picture);

    ProgramFolder folder_;
    StepFlow flow_;
    std::string photoPath_;
    std::string formatName_;
    DocFormat format_;
    Calibration calibration_;
    SheetChoice sheet_;
    TBitmap32 sourcePreview_, markedPreview_, workBitmap_, cropBackup_, printPhoto_, shown_;
    PreviewSize openedSize_;
    bool previewPixels_ = true;
    std::string cropBackupPhoto_;  // the photo whose crop CropBackup holds
    TBitmap32 savedPhoto_;         // the prepared photo as the last save kept it
    // SourcePreview is the whole photo as read with this calibration.
    std::optional<Calibration> wholePhotoCalibration_;
    // What the last crop was made from.
    struct CropSource {
        std::string photo;
        SavedMarkup markup;
        float manAng = 0;
        DocFormat format;
    };
    std::optional<CropSource> cropSource_;
    MarkupSession markup_;
    SavedMarkup savedMarkup_;
    float savedManAng_ = 0;
    FloatRect cropRect_;
    bool markupShown_ = false;
    std::function<void()> shownChanged_;
    ProcessingState processing_;
    std::vector<std::pair<int, std::function<void()>>> processingListeners_;
    int nextProcessingListener_ = 0;
    // The levels step goes (a new crop or photo); the settings stay.
    void DropLevels();
    void TellProcessingReset();
};

}  // namespace lixora
