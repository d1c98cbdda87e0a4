#include "core/workflow/photo_fit.h"

#include <algorithm>

#include "core/imaging/rounding.h"

namespace lixora {

std::optional<PreviewSize> FitPreviewSize(int width, int height, int clientWidth, int clientHeight) {
    if (width <= 0 || height <= 0 || clientWidth <= 0 || clientHeight <= 0) return std::nullopt;
    if (width <= clientWidth && height <= clientHeight) return std::nullopt;
    // The same arithmetic as ResampleTo with -1 for one side.
    const double p = static_cast<double>(width) / height;
    const double q = static_cast<double>(clientWidth) / clientHeight;
    if (p > q) return PreviewSize{clientWidth, std::max(1, RoundToInt(clientWidth / p))};
    return PreviewSize{std::max(1, RoundToInt(clientHeight * p)), clientHeight};
}

}  // namespace lixora
