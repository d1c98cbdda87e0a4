#pragma once
// Reading a photo for work and fitting it into the view.
#include <functional>
#include <string>

#include "core/codecs/image_io.h"
#include "core/imaging/bitmap32.h"
#include "core/tonal/calibration.h"
#include "core/workflow/photo_fit.h"

namespace lixora {

// Reads a photo file as the program works on it: upright by its EXIF orientation and,
// while `calibration` is on, calibrated (the session's live calibration in the program,
// Confyg.ini's or the command line's in lixora-cli).
TBitmap32 ReadPhotoForWork(const std::string& path, const Calibration& calibration);

// The part of a photo that `wanted` asks for, read as ReadPhotoForWork reads the whole
// (see ReadImageWindow).
ImageWindow ReadPhotoWindowForWork(const std::string& path, const Calibration& calibration,
                                   const std::function<IntRect(int width, int height)>& wanted);

// A source photo as the markup works on it: read as ReadPhotoForWork does and shrunk
// to fit a clientWidth × clientHeight view as FitPreview does (the same size). Large
// JPEG photos are decoded at a reduced scale that still covers that size, so opening
// costs less than a full decode. `wholePhoto`, when given, is told whether the preview is
// the whole photo as ReadPhotoForWork reads it (it fits the view).
TBitmap32 ReadSourcePreview(const std::string& path, const Calibration& calibration, int clientWidth,
                            int clientHeight, bool* wholePhoto = nullptr);

// The size ReadSourcePreview gives the same photo and view, from the file's header alone
// (no pixel decoded): what the markup's geometry needs when nobody looks at the preview.
PreviewSize SourcePreviewSize(const std::string& path, int clientWidth, int clientHeight);

// Shrinks a photo larger than the view's client area in place with nearest-neighbour
// sampling to the size FitPreviewSize gives. A photo that fits keeps its size.
void FitPreview(TBitmap32& bitmap, int clientWidth, int clientHeight);

}  // namespace lixora
