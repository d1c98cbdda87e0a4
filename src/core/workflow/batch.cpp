#include "core/workflow/batch.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <thread>

#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/output/journal.h"
#include "core/output/sheet_layout.h"
#include "core/storage/atomic_file.h"
#include "core/storage/file_search.h"
#include "core/tonal/calibration.h"
#include "core/workflow/photo_render.h"
#include "core/workflow/photo_session.h"

namespace lixora {

namespace fs = std::filesystem;

namespace {

// What tells a changed file: its size and its last change, to the nanosecond.
struct FileStamp {
    long long size = -1;
    long long seconds = 0, nanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> StampOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileStamp{static_cast<long long>(info.st_size), static_cast<long long>(info.st_mtim.tv_sec),
                     static_cast<long long>(info.st_mtim.tv_nsec)};
}

bool NewerThan(const FileStamp& a, const FileStamp& b) {
    return a.seconds != b.seconds ? a.seconds > b.seconds : a.nanoseconds > b.nanoseconds;
}

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The journal file is one per day for the whole program folder: one writer at a time.
std::mutex journalMutex;

}  // namespace

bool IsBatchPhotoName(const std::string& name) {
    static const std::set<std::string> kExtensions = {".jpg", ".jpeg", ".png", ".tif", ".tiff", ".bmp", ".psd"};
    return kExtensions.count(LowerAscii(fs::path(name).extension().string())) != 0;
}

std::vector<std::string> BatchPhotos(const std::vector<std::string>& sources) {
    std::vector<std::string> photos;
    for (const std::string& source : sources) {
        std::error_code ec;
        if (fs::is_directory(source, ec)) {
            for (const std::string& name : ListFiles(source))
                if (IsBatchPhotoName(name)) photos.push_back(JoinPath(source, name));
        } else if (fs::exists(source, ec)) {
            photos.push_back(source);
        } else {
            throw Error("Нет такого файла или папки: " + source);
        }
    }
    std::sort(photos.begin(), photos.end(), [](const std::string& a, const std::string& b) { return FileNameLess(a, b); });
    photos.erase(std::unique(photos.begin(), photos.end()), photos.end());
    return photos;
}

std::vector<std::string> BatchShare(const std::vector<std::string>& photos, int k, int n) {
    if (n < 1 || k < 1 || k > n) throw Error("Доля " + std::to_string(k) + "/" + std::to_string(n) + " не существует");
    const size_t size = photos.size();
    const size_t begin = size * static_cast<size_t>(k - 1) / static_cast<size_t>(n);
    const size_t end = size * static_cast<size_t>(k) / static_cast<size_t>(n);
    return {photos.begin() + static_cast<std::ptrdiff_t>(begin), photos.begin() + static_cast<std::ptrdiff_t>(end)};
}

std::string BatchResultPath(const std::string& outputFolder, const std::string& photo) {
    return JoinPath(outputFolder, fs::path(photo).stem().string() + ".jpg");
}

std::string BatchSheetPath(const std::string& outputFolder, const std::string& photo) {
    return JoinPath(outputFolder, fs::path(photo).stem().string() + "_лист.jpg");
}

namespace {

// The results already there and newer than the photo.
bool ResultsAreCurrent(const BatchPhotoResult& result, const FileStamp& photo) {
    for (const std::string* path : {&result.out, &result.sheet}) {
        if (path->empty()) continue;
        const std::optional<FileStamp> stamp = StampOf(*path);
        if (!stamp || !NewerThan(*stamp, photo)) return false;
    }
    return true;
}

// The photo's results as bytes, nothing written yet.
struct MadeResults {
    std::string photoBytes, sheetBytes;
    std::optional<FaceMarkup> face;
    std::string problem;  // why there are none
};

MadeResults MakeResults(const ProgramFolder& folder, const BatchOptions& options, const std::string& photo,
                        PhotoSession& session) {
    MadeResults made;
    // render --auto: the photo seen whole, marked automatically, the crop rendered.
    const ViewArea wholePhoto{std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};
    OpenPhotoForRender(session, options.formatName, options.format, photo, wholePhoto);
    FaceClicksFound found = MarkFaceAutomatically(session);
    made.face = std::move(found.face);
    if (!found.clicks) {
        made.problem = found.problem;
        return made;
    }
    RenderedCrop rendered = RenderMarkedCrop(session);
    if (rendered.check.Outside()) {
        made.problem = rendered.check.WarningText();
        return made;
    }
    made.photoBytes = EncodeImage(rendered.picture, ImageFormat::Jpeg, 100);
    // adjust --preset and sheet each read the file the step before wrote: so does the batch.
    if (options.preset)
        made.photoBytes =
            EncodeImage(ApplyAdjustments(DecodeImage(made.photoBytes, photo), *options.preset), ImageFormat::Jpeg, 100);
    if (options.sheet) {
        LayoutOptions layout;
        layout.count = options.sheet->count;
        layout.calibration = LoadCalibration(folder);
        const PrintSheet sheet =
            BuildPrintSheet(folder.PaperFile(), options.sheet->paper, false, DecodeImage(made.photoBytes, photo), layout);
        made.sheetBytes = EncodeImage(sheet.sheet, ImageFormat::Jpeg, 100);
    }
    return made;
}

}  // namespace

BatchPhotoResult ProcessBatchPhoto(const ProgramFolder& folder, const BatchOptions& options, const std::string& photo) {
    BatchPhotoResult result;
    result.photo = photo;
    result.out = BatchResultPath(options.outputFolder, photo);
    if (options.sheet) result.sheet = BatchSheetPath(options.outputFolder, photo);
    for (const std::string* path : {&result.out, &result.sheet})
        if (!path->empty()) RemoveAbandonedTempFiles(*path);

    const std::optional<FileStamp> before = StampOf(photo);
    if (!before) {
        result.error = "Нет такого файла: " + photo;
        return result;
    }
    std::error_code ec;
    if (fs::equivalent(photo, result.out, ec) || (!result.sheet.empty() && fs::equivalent(photo, result.sheet, ec))) {
        result.error = kResultIsSourceMessage;
        return result;
    }
    if (!options.force && ResultsAreCurrent(result, *before)) {
        result.status = BatchStatus::Skipped;
        return result;
    }
    try {
        PhotoSession session(folder);
        if (options.sheet) {  // the journal records the number of photos
            SheetChoice sheet;
            sheet.paper = options.sheet->paper;
            sheet.count = options.sheet->count;
            session.SetSheet(sheet);
        }
        MadeResults made = MakeResults(folder, options, photo, session);
        result.face = std::move(made.face);
        if (!made.problem.empty()) {
            result.error = made.problem;
            return result;
        }
        if (options.check) result.check = CheckSessionPhoto(session, CheckFace{result.face, {}});
        // Read more than once (the finder, the crop, the check): a file that changed
        // meanwhile may have given parts of two photos.
        if (StampOf(photo) != before) {
            result.error = kPhotoChangedMessage;
            return result;
        }
        WriteFileAtomically(result.out, made.photoBytes);
        if (!result.sheet.empty()) WriteFileAtomically(result.sheet, made.sheetBytes);
        result.status = BatchStatus::Done;
        if (options.journal) {
            // The result is written: a journal that cannot take its record is said, as after
            // a save, and the photo stays done.
            const std::lock_guard<std::mutex> lock(journalMutex);
            try {
                session.WriteJournalRecord(kJournalActionSave);
            } catch (const Error& e) {
                result.error = e.what();
            }
        }
    } catch (const Error& e) {
        result.error = e.what();
    } catch (const std::bad_alloc&) {
        result.error = "Не удалось обработать фото " + photo + ": недостаточно памяти";
    } catch (const std::exception& e) {
        result.error = "Не удалось обработать фото " + photo + ": " + e.what();
    }
    return result;
}

BatchSummary RunBatch(const ProgramFolder& folder, const BatchOptions& options, const std::vector<std::string>& photos,
                      const std::function<void(const std::string& photo)>& started,
                      const std::function<void(const BatchPhotoResult&)>& finished, const std::atomic<bool>* stop) {
    std::error_code ec;
    fs::create_directories(options.outputFolder, ec);
    if (!fs::is_directory(options.outputFolder, ec))
        throw Error("Не удалось создать папку " + options.outputFolder);

    // Two photos of one name (NAME.jpg and NAME.png) would write one result: the first keeps it.
    std::map<std::string, std::string> firstWithName;
    std::vector<bool> nameTaken(photos.size(), false);
    for (size_t i = 0; i < photos.size(); ++i)
        nameTaken[i] = !firstWithName.emplace(BatchResultPath(options.outputFolder, photos[i]), photos[i]).second;

    int jobs = options.jobs > 0 ? options.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    jobs = std::max(1, std::min<int>(jobs, static_cast<int>(photos.size())));

    BatchSummary summary;
    std::mutex reporting;
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (;;) {
            if (stop && stop->load()) return;
            const size_t i = next.fetch_add(1);
            if (i >= photos.size()) return;
            if (started) {
                const std::lock_guard<std::mutex> lock(reporting);
                started(photos[i]);
            }
            BatchPhotoResult result;
            if (nameTaken[i]) {
                result.photo = photos[i];
                result.error = kSameResultNameMessage;
            } else {
                result = ProcessBatchPhoto(folder, options, photos[i]);
            }
            const std::lock_guard<std::mutex> lock(reporting);
            switch (result.status) {
                case BatchStatus::Done: ++summary.done; break;
                case BatchStatus::Failed: ++summary.failed; break;
                case BatchStatus::Skipped: ++summary.skipped; break;
            }
            if (finished) finished(result);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 1; t < jobs; ++t) threads.emplace_back(work);
    work();
    for (std::thread& thread : threads) thread.join();
    summary.stopped = summary.done + summary.failed + summary.skipped < static_cast<int>(photos.size());
    return summary;
}

std::optional<double> BatchSecondsLeft(double elapsedSeconds, int finished, int total) {
    if (finished <= 0) return std::nullopt;
    return elapsedSeconds / finished * std::max(0, total - finished);
}

std::string TimeLeftText(double seconds) {
    const long long whole = static_cast<long long>(std::ceil(std::max(0.0, seconds)));
    std::string text = "Осталось примерно ";
    if (whole >= 60) {
        const long long rest = whole % 60;
        text += std::to_string(whole / 60) + " мин " + (rest < 10 ? "0" : "") + std::to_string(rest) + " с";
    } else {
        text += std::to_string(whole) + " с";
    }
    return text;
}

}  // namespace lixora
