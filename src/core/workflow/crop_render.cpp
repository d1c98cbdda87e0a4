#include "core/workflow/crop_render.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "core/codecs/image_io.h"
#include "core/codecs/jpeg_rows.h"
#include "core/error.h"
#include "core/imaging/corner.h"
#include "core/imaging/pixel_ops.h"
#include "core/imaging/resample.h"
#include "core/imaging/rounding.h"
#include "core/imaging/transform.h"
#include "core/workflow/crop_stream.h"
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

    const TurnReads reads = ReadsOfTurn(turn, w, h);
    const std::vector<IntRect>& needs = reads.needs;
    const IntRect& part = reads.part;
    const int liveRows = static_cast<int>(needs.size());
    IntRect window;
    RingPlan ring;
    TBitmap32 calibrated;  // the rows of one decode step while they are calibrated
    std::vector<TColor32*> decodeTargets;
    std::unique_ptr<RowRing> rows;  // after what its decoder uses: stopped before they go
    if (reads.Any()) {
        reader->Start(part);
        window = reader->Window();
        if (window.left > part.left || window.right < part.right || window.top > part.top ||
            window.bottom < part.bottom)
            throw Error("Окно декодирования JPEG не покрывает рамку: " + path);
        ring = PlanRing(needs, window.top, window.bottom);
        // Decoding runs on a second core for a large frame, ahead of the turn by up to
        // kAhead rows more (a few MB: enough that neither side waits for the other at
        // every band).
        constexpr int kAhead = 256;
        const bool twoCores = std::thread::hardware_concurrency() > 1 &&
                              static_cast<int64_t>(liveRows) * live.Width() >= (int64_t{1} << 18);
        const int depth = std::min(ring.depth + (twoCores ? kAhead : 0), window.Height());
        // Calibrated pixel by pixel as the whole picture is: the rows as in the whole.
        auto decode = [&](TColor32* const* targets, int n) {
            if (!calibration.on) return reader->Read(targets, n);
            if (calibrated.Width() != window.Width() || calibrated.Height() != n) calibrated.SetSize(window.Width(), n);
            decodeTargets.resize(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) decodeTargets[i] = calibrated.Row(i);
            reader->Read(decodeTargets.data(), n);
            ApplyCalibration(calibrated, calibration);
            for (int i = 0; i < n; ++i) std::copy(calibrated.Row(i), calibrated.Row(i) + window.Width(), targets[i]);
        };
        rows = std::make_unique<RowRing>(window.Width(), h, window.top, depth, decode);
        if (twoCores) rows->StartThread(ring.lastRow, liveRows ? ring.lowestFrom[0] : window.top);
    }
    stage(2);

    // Canvas row region.top + k, once the picture rows it reads are decoded.
    const std::vector<const TColor32*> noRows;
    auto turnRow = [&](int k, TColor32* out) {
        const int y = cut.region.top + k;
        if (rows && y >= live.top && y < live.bottom) {
            const size_t i = static_cast<size_t>(y - live.top);
            if (needs[i].top < needs[i].bottom) rows->RowsThrough(needs[i].bottom, ring.lowestFrom[i]);
        }
        turn.Row(y, rows ? rows->Rows() : noRows.data(), window.left, out);
    };
    TBitmap32 result = ScaleRowsAsMade(regionW, regionH, outW, outH, turnRow);
    if (rows) rows->Join();  // it has decoded every row the turn needed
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
