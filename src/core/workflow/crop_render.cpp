#include "core/workflow/crop_render.h"

#include <cmath>

#include "core/codecs/image_io.h"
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

TBitmap32 Finish(TBitmap32 result, const CropInput& input, const CropPlan& plan) {
    ResampleTo(result, plan.outputWidth, "Biline", -1);
    if (!input.format.color) Grayscale(result);
    if (input.format.corner >= 1 && input.cornerMask && !input.cornerMask->Empty())
        ApplyCorner(*input.cornerMask, result);
    return result;
}

}  // namespace

// The photo is turned onto a canvas, the middle of the canvas the photo's size is kept
// (the levelled photo) and the frame is cut from that. Only the frame's pixels are ever
// turned: the same pixels, without a canvas the size of the photo.
TBitmap32 RenderCrop(TBitmap32 fullSource, const CropInput& input, const std::function<void(int)>& progress) {
    auto stage = [&](int n) {
        if (progress) progress(n);
    };
    if (fullSource.Empty()) throw Error("Нет фотографии для обрезки");
    const CanvasCut cut = CutFor(fullSource.Width(), fullSource.Height(), input);
    for (int n : {3, 4, 5, 6}) stage(n);
    TBitmap32 result = RotateRegion(fullSource, input.manAng, cut.region, cut.keep);
    fullSource.Clear();
    return Finish(std::move(result), input, cut.plan);
}

TBitmap32 RenderPhotoCrop(const std::string& path, const Calibration& calibration, const CropInput& input,
                          const std::function<void(int)>& progress) {
    auto stage = [&](int n) {
        if (progress) progress(n);
    };
    // Only the rows and columns the frame needs are decoded.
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

TBitmap32 PrepareCrop(const std::string& path, const ProgramFolder& folder, const Calibration& calibration,
                      CropInput input, const std::function<void(int)>& progress) {
    input.format.corner = CornerTypeIndex(input.format.corner) + 1;
    const TBitmap32 mask = ReadCornerMask(folder, input.format.corner);
    input.cornerMask = mask.Empty() ? nullptr : &mask;
    if (progress) progress(1);
    return RenderPhotoCrop(path, calibration, input, progress);
}

}  // namespace lixora
