#include "core/workflow/crop_render.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <memory>
#include <optional>
#include <vector>

#include "core/codecs/image_io.h"
#include "core/codecs/jpeg_rows.h"
#include "core/error.h"
#include "core/imaging/corner.h"
#include "core/imaging/pixel_ops.h"
#include "core/imaging/resample.h"
#include "core/imaging/rounding.h"
#include "core/imaging/transform.h"
#include "core/workflow/photo_intake.h"

namespace lixora {

CropPlan PlanCrop(const FloatRect& cropRect, int fullWidth, int previewWidth, int formatWidthMm) {
    CropPlan plan;
    plan.frameWidth = RoundToInt(std::fabs(static_cast<double>(cropRect.left) - cropRect.right));
    plan.frameHeight = RoundToInt(std::fabs(static_cast<double>(cropRect.top) - cropRect.bottom));
    plan.outputWidth = MillimetresToPixels(formatWidthMm);
    plan.scale = static_cast<double>(fullWidth) / previewWidth;
    const int x = RoundToInt(cropRect.left * plan.scale);
    const int y = RoundToInt(cropRect.top * plan.scale);
    const int w = RoundToInt(plan.frameWidth * plan.scale);
    const int h = RoundToInt(plan.frameHeight * plan.scale);
    plan.source = {x, y, x + w, y + h};
    return plan;
}

namespace {

// Where the frame lies on the canvas of the turn, and the canvas part kept as the
// levelled photo (the middle of the canvas, the photo's size).
struct CanvasCut {
    CropPlan plan;
    IntRect region, keep;
};

CanvasCut CutFor(int w, int h, const CropInput& input) {
    if (w <= 0 || h <= 0 || input.previewWidth <= 0) throw Error("Нет фотографии для обрезки");
    const CanvasSize canvas = RotatedCanvasSize(w, h, input.manAng);
    const int ox = CentreOffset(RoundToInt(canvas.width), w), oy = CentreOffset(RoundToInt(canvas.height), h);
    CanvasCut cut;
    cut.plan = PlanCrop(input.cropRect, w, input.previewWidth, input.format.width);
    const IntRect& s = cut.plan.source;
    if (s.Width() <= 0 || s.Height() <= 0) throw Error("Рамка обрезки пуста");
    cut.region = {s.left + ox, s.top + oy, s.right + ox, s.bottom + oy};
    cut.keep = {ox, oy, ox + w, oy + h};
    return cut;
}

// The colour and the corner of the format over the scaled crop.
TBitmap32 FinishScaled(TBitmap32 result, const CropInput& input) {
    if (!input.format.color) Grayscale(result);
    if (input.format.corner >= 1 && input.cornerMask && !input.cornerMask->Empty())
        ApplyCorner(*input.cornerMask, result);
    return result;
}

TBitmap32 Finish(TBitmap32 result, const CropInput& input, const CropPlan& plan) {
    ResampleTo(result, plan.outputWidth, "Biline", -1);
    return FinishScaled(std::move(result), input);
}

// The render of a JPEG photo stored upright, streamed: the frame's part of the file is
// decoded from the top down into a ring of rows just deep enough for the turn's slant,
// each canvas row of the frame is turned as soon as its source rows are there, and the
// turned rows go straight into the draft resampler, which keeps only the few it is
// averaging. Neither the part, nor the turned frame, nor the file is ever held whole;
// every step is the whole-picture path's own, row by row, so the bytes are the same.
// Nothing (no value) for other files, which take the whole-picture path.
std::optional<TBitmap32> StreamJpegCrop(const std::string& path, const Calibration& calibration,
                                        const CropInput& input, const std::function<void(int)>& stage) {
    const std::unique_ptr<JpegRowReader> reader = JpegRowReader::Open(path);
    if (!reader || reader->Orientation() != 1) return std::nullopt;
    const int w = reader->Width(), h = reader->Height();
    const CanvasCut cut = CutFor(w, h, input);
    const RegionTurn turn(w, h, input.manAng, cut.region, cut.keep);
    const IntRect live = turn.Live();
    const int regionW = cut.region.Width(), regionH = cut.region.Height();

    // The size ResampleTo(turned, outputWidth, "Biline", -1) gives.
    const int outW = cut.plan.outputWidth;
    const int outH = RoundToInt(outW / (static_cast<double>(regionW) / regionH));
    if (outW <= 0 || outH <= 0) throw Error("Неверный размер изображения");
    const bool scaled = outW != regionW || outH != regionH;

    // The picture rows each live canvas row reads; a ring of R rows holds them when R
    // covers, at every row, from the lowest row still to be read to the highest read so far.
    const int liveRows = std::max(0, live.Height());
    std::vector<IntRect> needs(static_cast<size_t>(liveRows));
    IntRect part{w, h, 0, 0};
    for (int i = 0; i < liveRows; ++i) {
        needs[i] = turn.SourceRows(live.top + i);
        if (needs[i].top >= needs[i].bottom) continue;
        part = {std::min(part.left, needs[i].left), std::min(part.top, needs[i].top),
                std::max(part.right, needs[i].right), std::max(part.bottom, needs[i].bottom)};
    }
    const bool reads = part.left < part.right && part.top < part.bottom;
    std::unique_ptr<TBitmap32> ring;
    std::vector<const TColor32*> sourceRows;
    int ringRows = 1, decoded = 0;
    IntRect window;
    // The lowest picture row live canvas row i or any after it reads.
    std::vector<int> lowestFrom(static_cast<size_t>(liveRows) + 1, 0);
    if (reads) {
        reader->Start(part);
        window = reader->Window();
        if (window.left > part.left || window.right < part.right || window.top > part.top ||
            window.bottom < part.bottom)
            throw Error("Окно декодирования JPEG не покрывает рамку: " + path);
        int lowestAhead = window.bottom, highest = window.top;
        lowestFrom[static_cast<size_t>(liveRows)] = window.bottom;
        for (int i = liveRows - 1; i >= 0; --i)
            lowestFrom[i] = needs[i].top < needs[i].bottom ? std::min(lowestFrom[i + 1], needs[i].top) : lowestFrom[i + 1];
        for (int i = 0; i < liveRows; ++i) {
            lowestAhead = lowestFrom[i];
            if (needs[i].top < needs[i].bottom) highest = std::max(highest, needs[i].bottom);
            ringRows = std::max(ringRows, highest - std::min(lowestAhead, highest));
        }
    }
    // Decoding the rows into the ring (calibrated) runs on a second core for a large
    // frame, ahead of the turn by up to kAhead rows (a few MB: enough that neither side
    // waits for the other at every band); each side waits only for the other's
    // progress: the rows decoded, and the lowest row the turn still needs.
    constexpr int kAhead = 256;
    const bool twoCores = reads && std::thread::hardware_concurrency() > 1 &&
                          static_cast<int64_t>(liveRows) * live.Width() >= (int64_t{1} << 18);
    if (reads) {
        ringRows = std::min(ringRows + (twoCores ? kAhead : 0), window.Height());
        ring = std::make_unique<TBitmap32>(window.Width(), ringRows);
        sourceRows.assign(static_cast<size_t>(h), nullptr);
        decoded = window.top;
    }
    stage(2);

    std::mutex mutex;
    std::condition_variable changed;
    int published = decoded;                                 // rows below it are in the ring
    int lowestNeeded = liveRows ? lowestFrom[0] : window.top;  // rows below it may be overwritten
    bool stop = false;
    std::exception_ptr failure;
    TBitmap32 calibrated;
    std::vector<TColor32*> targets;
    // Decodes rows from `decoded` up to `end` (exclusive), 16 at most at a time.
    auto decodeTo = [&](int end) {
        while (decoded < end) {
            int n = std::min(end - decoded, 16);
            if (twoCores) {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [&] { return stop || decoded < lowestNeeded + ringRows; });
                if (stop) return;
                n = std::min(n, lowestNeeded + ringRows - decoded);
            }
            targets.resize(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                targets[i] = calibration.on ? nullptr : ring->Row((decoded + i - window.top) % ringRows);
            if (calibration.on) {
                if (calibrated.Width() != window.Width() || calibrated.Height() != n) calibrated.SetSize(window.Width(), n);
                for (int i = 0; i < n; ++i) targets[i] = calibrated.Row(i);
            }
            reader->Read(targets.data(), n);
            if (calibration.on) {
                ApplyCalibration(calibrated, calibration);  // pixel by pixel: the rows as in the whole
                for (int i = 0; i < n; ++i)
                    std::copy(calibrated.Row(i), calibrated.Row(i) + window.Width(),
                              ring->Row((decoded + i - window.top) % ringRows));
            }
            for (int i = 0; i < n; ++i)
                sourceRows[static_cast<size_t>(decoded + i)] = ring->Row((decoded + i - window.top) % ringRows);
            decoded += n;
            if (twoCores) {
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    published = decoded;
                }
                changed.notify_all();
            }
        }
    };
    int lastNeeded = window.top;
    for (const IntRect& need : needs)
        if (need.top < need.bottom) lastNeeded = std::max(lastNeeded, need.bottom);
    // The decoding thread is stopped and joined however the turn ends.
    std::thread decoder;
    struct Join {
        std::thread& thread;
        std::function<void()> stop;
        ~Join() {
            if (!thread.joinable()) return;
            stop();
            thread.join();
        }
    } join{decoder, [&] {
               {
                   std::lock_guard<std::mutex> lock(mutex);
                   stop = true;
               }
               changed.notify_all();
           }};
    if (twoCores)
        decoder = std::thread([&] {
            try {
                decodeTo(lastNeeded);
            } catch (...) {
                std::lock_guard<std::mutex> lock(mutex);
                failure = std::current_exception();
            }
            changed.notify_all();
        });
    // The rows up to `end` at hand, and rows below `lowest` free for new ones.
    auto rowsThrough = [&](int end, int lowest) {
        if (!twoCores) {
            decodeTo(end);
            return;
        }
        std::unique_lock<std::mutex> lock(mutex);
        if (lowest != lowestNeeded) {
            lowestNeeded = lowest;
            changed.notify_all();
        }
        changed.wait(lock, [&] { return published >= end || failure; });
        if (failure) std::rethrow_exception(failure);
    };

    // Canvas row y of the region (region.top + k) into `out`.
    auto turnRow = [&](int k, TColor32* out) {
        const int y = cut.region.top + k;
        if (y >= live.top && y < live.bottom) {
            const IntRect& need = needs[static_cast<size_t>(y - live.top)];
            if (need.top < need.bottom) rowsThrough(need.bottom, lowestFrom[static_cast<size_t>(y - live.top)]);
        }
        turn.Row(y, sourceRows.data(), window.left, out);
    };

    TBitmap32 result(outW, outH);
    if (!scaled) {
        for (int k = 0; k < regionH; ++k) turnRow(k, result.Row(k));
    } else {
        // The turned rows the resampler is still averaging, in a ring of their own.
        const DraftRowScaler scaler(regionW, regionH, outW, outH);
        int turnedRows = 1;
        for (int y = 0; y < outH; ++y)
            turnedRows = std::max(turnedRows, scaler.EndSourceRow(y) - scaler.FirstSourceRow(y));
        TBitmap32 turned(regionW, turnedRows);
        std::vector<const TColor32*> turnedAt(static_cast<size_t>(regionH), nullptr);
        DraftRowScaler::Line line;
        int made = 0;
        for (int y = 0; y < outH; ++y) {
            for (; made < scaler.EndSourceRow(y); ++made) {
                TColor32* slot = turned.Row(made % turnedRows);
                turnRow(made, slot);
                turnedAt[static_cast<size_t>(made)] = slot;
            }
            scaler.Row(y, turnedAt.data(), line, result.Row(y));
        }
    }
    if (decoder.joinable()) decoder.join();  // it has decoded every row the turn needed
    for (int n : {3, 4, 5, 6}) stage(n);
    return FinishScaled(std::move(result), input);
}

}  // namespace

// The photo is turned onto a canvas, the middle of the canvas the photo's size is kept
// (the levelled photo) and the frame is cut from that. Only the frame's pixels are ever
// turned: the same pixels, without a canvas the size of the photo.
namespace {

// The frame's part of the turned canvas, at full resolution.
TBitmap32 TurnedCropOf(const TBitmap32& fullSource, const CropInput& input, const std::function<void(int)>& progress,
                       CropPlan& plan) {
    if (fullSource.Empty()) throw Error("Нет фотографии для обрезки");
    const CanvasCut cut = CutFor(fullSource.Width(), fullSource.Height(), input);
    if (progress)
        for (int n : {3, 4, 5, 6}) progress(n);
    plan = cut.plan;
    return RotateRegion(fullSource, input.manAng, cut.region, cut.keep);
}

}  // namespace

TBitmap32 RenderCrop(TBitmap32 fullSource, const CropInput& input, const std::function<void(int)>& progress) {
    CropPlan plan;
    TBitmap32 result = TurnedCropOf(fullSource, input, progress, plan);
    fullSource.Clear();
    return Finish(std::move(result), input, plan);
}

TBitmap32 RenderPhotoCrop(const std::string& path, const Calibration& calibration, const CropInput& input,
                          const std::function<void(int)>& progress) {
    auto stage = [&](int n) {
        if (progress) progress(n);
    };
    if (std::optional<TBitmap32> streamed = StreamJpegCrop(path, calibration, input, stage)) return std::move(*streamed);
    // Other files: only the rows and columns the frame needs are decoded, when the type
    // allows it.
    ImageWindow part = ReadPhotoWindowForWork(path, calibration, [&](int w, int h) {
        const CanvasCut cut = CutFor(w, h, input);
        return RotateRegionSource(w, h, input.manAng, cut.region, cut.keep);
    });
    if (part.pixels.Empty()) throw Error("Нет фотографии для обрезки");
    const CanvasCut cut = CutFor(part.fullWidth, part.fullHeight, input);  // also when read whole
    stage(2);
    for (int n : {3, 4, 5, 6}) stage(n);
    TBitmap32 result = RotateRegionOfPart(part.pixels, part.left, part.top, part.fullWidth, part.fullHeight,
                                          input.manAng, cut.region, cut.keep);
    part.pixels.Clear();
    return Finish(std::move(result), input, cut.plan);
}

TBitmap32 ReadCornerMask(const ProgramFolder& folder, int corner) {
    const int type = CornerTypeIndex(corner);
    if (type < 0) return {};
    const std::string path = folder.CornerMask(type + 1);
    TBitmap32 mask;
    try {
        mask = ReadImage(path);
    } catch (const Error& e) {
        throw Error(std::string("Нет картинки уголка формата. ") + e.what());
    }
    if (mask.Empty()) throw Error("Нет картинки уголка формата: " + path);
    return mask;
}

void LayFormatCorner(TBitmap32& photo, const ProgramFolder& folder, int corner) {
    const TBitmap32 mask = ReadCornerMask(folder, corner);
    if (!mask.Empty()) ApplyCorner(mask, photo);
}

TBitmap32 PrepareCropOfPhoto(const TBitmap32& photo, const ProgramFolder& folder, CropInput input,
                             const std::function<void(int)>& progress) {
    input.format.corner = CornerTypeIndex(input.format.corner) + 1;
    const TBitmap32 mask = ReadCornerMask(folder, input.format.corner);
    input.cornerMask = mask.Empty() ? nullptr : &mask;
    if (progress) progress(1);
    if (progress) progress(2);
    CropPlan plan;
    TBitmap32 result = TurnedCropOf(photo, input, progress, plan);
    return Finish(std::move(result), input, plan);
}

TBitmap32 PrepareCrop(const std::string& path, const ProgramFolder& folder, const Calibration& calibration,
                      CropInput input, const std::function<void(int)>& progress) {
    input.format.corner = CornerTypeIndex(input.format.corner) + 1;
    const TBitmap32 mask = ReadCornerMask(folder, input.format.corner);
    input.cornerMask = mask.Empty() ? nullptr : &mask;
    if (progress) progress(1);
    return RenderPhotoCrop(path, calibration, input, progress);
}

}  // namespace lixora
