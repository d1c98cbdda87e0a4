#pragma once
// The batch: many portraits made into ready photos of one format in one go, each photo
// taking the road of a single render with the automatic markup (photo_render.h), then
// the optional preset of "Обработка" and the optional sheet of "Печать", each result
// exactly the bytes the single-photo commands give for it. lixora-cli batch and the
// window's batch dialog both run it.
//
// Resumable and safe: a result newer than its photo is skipped (unless forced); every
// file goes through a temporary file and a rename, so a batch killed midway leaves no
// partial file, the temporary files it left are cleared by the next run, and two batches
// writing one folder never corrupt each other's files; a photo that changes while it is
// processed is reported and nothing of it is written.
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/face/face_finder.h"
#include "core/face/photo_check.h"
#include "core/storage/program_dir.h"
#include "core/tonal/adjustment_pipeline.h"
#include "core/workflow/doc_format.h"

namespace lixora {

// The photos of the given files and folders (a folder's photos by their extension, not
// its subfolders), each once, sorted by path (FileNameLess), so that every machine of a
// shared batch sees the same list. A source that does not exist throws lixora::Error
// naming it.
std::vector<std::string> BatchPhotos(const std::vector<std::string>& sources);

// Whether a file name's extension is one of the photos the batch takes (jpg, jpeg, png,
// tif, tiff, bmp, psd, any case).
bool IsBatchPhotoName(const std::string& name);

// The k-th (1-based) of n equal shares of `photos`, in order: the photos from
// floor((k-1)·size/n) to floor(k·size/n). The shares of k = 1..n together are the list.
std::vector<std::string> BatchShare(const std::vector<std::string>& photos, int k, int n);

// The results of a photo NAME.ext in `outputFolder`: NAME.jpg, and NAME_лист.jpg for its sheet.
std::string BatchResultPath(const std::string& outputFolder, const std::string& photo);
std::string BatchSheetPath(const std::string& outputFolder, const std::string& photo);

// The sheet made of each result, as on "Печать".
struct BatchSheet {
    int paper = 0;  // section of Paper.ini, portrait
    int count = 6;  // "Число фотографий", kFillSheet for as many as fit
};

struct BatchOptions {
    std::string outputFolder;  // created when missing
    std::string formatName;
    DocFormat format;
    std::optional<AdjustmentSettings> preset;  // applied to the rendered crop, as adjust --preset
    std::optional<BatchSheet> sheet;
    int jobs = 0;        // photos at once; 0 for the number of cores
    bool force = false;  // redo results newer than their photos
    bool journal = false;  // a journal record of "Сохранение" for every written result, as a save leaves
    bool check = false;    // the photo check of every result made
};

enum class BatchStatus { Done, Failed, Skipped };

struct BatchPhotoResult {
    std::string photo;
    BatchStatus status = BatchStatus::Failed;
    std::string out;    // the result (written, or kept when skipped)
    std::string sheet;  // its sheet, when asked for
    std::string error;  // why it failed, in the window's words (done: the journal's failure, if any)
    // What the automatic markup found, for those who look further at the face.
    std::optional<FaceMarkup> face;
    // The photo check of the marked photo, when asked for and the result was made.
    std::optional<PhotoCheck> check;
};

// One photo of the batch, alone. Never throws for the photo's own faults (unreadable,
// no face, a turned face, the frame leaving the photo, a change while it was read): they
// are its error.
BatchPhotoResult ProcessBatchPhoto(const ProgramFolder& folder, const BatchOptions& options, const std::string& photo);

struct BatchSummary {
    int done = 0, failed = 0, skipped = 0;
    bool stopped = false;  // `stop` was set before every photo had its turn
};

// Runs the batch over `photos` on options.jobs threads, each photo streamed as a single
// render streams it. `started` is told each photo as its turn comes, `finished` each
// result as it is ready; both are called one at a time (never two at once) from the
// working threads. When `stop` becomes true, the photos being processed are finished and
// no other is started. The output folder that cannot be created throws lixora::Error before any photo.
BatchSummary RunBatch(const ProgramFolder& folder, const BatchOptions& options, const std::vector<std::string>& photos,
                      const std::function<void(const std::string& photo)>& started,
                      const std::function<void(const BatchPhotoResult&)>& finished,
                      const std::atomic<bool>* stop = nullptr);

// The time the rest of a batch of `total` photos should take, from the `elapsedSeconds`
// its `finished` photos took: their mean pace times the photos left. Nothing before the
// first photo has finished.
std::optional<double> BatchSecondsLeft(double elapsedSeconds, int finished, int total);
// "Осталось примерно 2 мин 05 с" ("... 40 с" under a minute), rounded up to whole seconds.
std::string TimeLeftText(double seconds);

// The messages of the batch.
inline constexpr const char* kPhotoChangedMessage = "Фото изменилось во время обработки, результат не записан.";
inline constexpr const char* kResultIsSourceMessage = "Результат заменил бы само фото.";
inline constexpr const char* kSameResultNameMessage = "Результат с таким именем уже даёт другое фото пакета.";

}  // namespace lixora
