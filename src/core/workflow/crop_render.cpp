#include "core/workflow/crop_render.h"

#include <cmath>

#include "core/error.h"
#include "core/imaging/corner.h"
#include "core/imaging/pixel_ops.h"
#include "core/imaging/resample.h"
#include "core/imaging/rounding.h"
#include "core/imaging/transform.h"

namespace lixora {

int MillimetresToPixels(double mm) { return RoundToInt(mm * 0.0394 * 300); }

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

TBitmap32 RenderCrop(TBitmap32 fullSource, const CropInput& input, const std::function<void(int)>& progress) {
    auto stage = [&](int n) {
        if (progress) progress(n);
    };
    if (fullSource.Empty() || input.previewWidth <= 0) throw Error("Нет фотографии для обрезки");
    // The photo is turned onto a canvas, the middle of the canvas the photo's size is
    // kept (the levelled photo) and the frame is cut from that. Only the frame's pixels
    // are ever turned: the same pixels, without a canvas the size of the photo.
    const int w = fullSource.Width(), h = fullSource.Height();
    const CanvasSize canvas = RotatedCanvasSize(w, h, input.manAng);
    const int ox = CentreOffset(RoundToInt(canvas.width), w), oy = CentreOffset(RoundToInt(canvas.height), h);
    stage(3);
    stage(4);
    stage(5);
    const CropPlan plan = PlanCrop(input.cropRect, w, input.previewWidth, input.format.width);
    stage(6);
    if (plan.source.Width() <= 0 || plan.source.Height() <= 0) throw Error("Рамка обрезки пуста");
    const IntRect region{plan.source.left + ox, plan.source.top + oy, plan.source.right + ox, plan.source.bottom + oy};
    TBitmap32 result = RotateRegion(fullSource, input.manAng, region, {ox, oy, ox + w, oy + h});
    fullSource.Clear();
    ResampleTo(result, plan.outputWidth, "Biline", -1);
    if (!input.format.color) Grayscale(result);
    if (input.format.corner >= 1 && input.cornerMask && !input.cornerMask->Empty())
        ApplyCorner(*input.cornerMask, result);
    return result;
}

}  // namespace lixora
