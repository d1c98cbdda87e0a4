#pragma once
// The normalised photo: the full-resolution photo turned by the eye angle, the frame cut
// out, scaled to the format's width at 300 dpi, greyscale when the format is not in
// colour, and the corner mask laid over it.
#include <functional>
#include <string>

#include "core/imaging/bitmap32.h"
#include "core/imaging/units.h"
#include "core/storage/program_dir.h"
#include "core/tonal/calibration.h"
#include "core/workflow/doc_format.h"
#include "core/workflow/markup_geometry.h"

namespace lixora {

// Where the frame lands on the full-resolution photo.
struct CropPlan {
    int frameWidth = 0, frameHeight = 0;  // cw, ch: the frame on the preview
    int outputWidth = 0;                  // Wpx
    double scale = 0;                     // m: full-resolution pixels per preview pixel
    IntRect source;                       // x, y, x + w, y + h on the full photo
};
CropPlan PlanCrop(const FloatRect& cropRect, int fullWidth, int previewWidth, int formatWidthMm);

struct CropInput {
    float manAng = 0;          // the eye angle rounded to two decimals
    FloatRect cropRect;        // the frame on the levelled preview
    int previewWidth = 0;      // width of the preview the markup lies on
    DocFormat format;          // sizes, colour and corner
    const TBitmap32* cornerMask = nullptr;  // the format's corner mask, when it has one
};

// Steps 6..13 of the render on `fullSource` (already read and calibrated), which is
// consumed. `progress` is told the stages 3..6 as they finish.
TBitmap32 RenderCrop(TBitmap32 fullSource, const CropInput& input, const std::function<void(int)>& progress = {});

// The render of "Обработка" from the photo file: read as ReadPhotoForWork reads it (with
// `calibration` while it is on), but only the part the frame needs; the same result as
// RenderCrop on the whole photo. `progress` is told the stages 2..6.
TBitmap32 RenderPhotoCrop(const std::string& path, const Calibration& calibration, const CropInput& input,
                          const std::function<void(int)>& progress = {});

// PrepareCrop of a photo already read whole as ReadPhotoForWork reads it (with the same
// calibration): the same result, without reading the file again.
TBitmap32 PrepareCropOfPhoto(const TBitmap32& photo, const ProgramFolder& folder, CropInput input,
                             const std::function<void(int)>& progress = {});

// The corner mask a stored "Corner" value selects, read from the program folder; empty
// when the value selects no corner type. A corner picture that is missing, unreadable or
// empty is a lixora::Error whose message names it.
TBitmap32 ReadCornerMask(const ProgramFolder& folder, int corner);

// The format's corner laid again over a photo an editor changed, as after the crop.
// Nothing for a format without a corner; ReadCornerMask's Error when its picture is missing
// (the photo is then left as it was).
void LayFormatCorner(TBitmap32& photo, const ProgramFolder& folder, int corner);

// The crop of "Обработка" as the window and lixora-cli both prepare it: the format's corner
// mask read from the program folder, then RenderPhotoCrop with `calibration`. A "Corner"
// value that selects no corner type lays none; a corner picture that is missing or
// unreadable is a lixora::Error naming it, and nothing is rendered. `input.cornerMask` is
// not used.
TBitmap32 PrepareCrop(const std::string& path, const ProgramFolder& folder, const Calibration& calibration,
                      CropInput input, const std::function<void(int)>& progress = {});

}  // namespace lixora
