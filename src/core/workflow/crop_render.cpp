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
    const int w = fullSource.Width(), h = fullSource.Height();
    RotateOnCanvas(fullSource, input.manAng);
    stage(3);
    const int ox = CentreOffset(fullSource.Width(), w), oy = CentreOffset(fullSource.Height(), h);
    TBitmap32 levelled = CopyRect(fullSource, {ox, oy, ox + w, oy + h});
    fullSource.Clear();
    stage(4);
    stage(5);
    const CropPlan plan = PlanCrop(input.cropRect, levelled.Width(), input.previewWidth, input.format.width);
    stage(6);
    if (plan.source.Width() <= 0 || plan.source.Height() <= 0) throw Error("Рамка обрезки пуста");
    TBitmap32 result = CopyRect(levelled, plan.source);
    levelled.Clear();
    ResampleTo(result, plan.outputWidth, "Biline", -1);
    if (!input.format.color) Grayscale(result);
    if (input.format.corner >= 1 && input.cornerMask && !input.cornerMask->Empty())
        ApplyCorner(*input.cornerMask, result);
    return result;
}

}  // namespace lixora
