#pragma once
// The size a freshly opened source photo takes on screen.
#include <optional>

namespace lixora {

struct PreviewSize {
    int width = 0;
    int height = 0;
    bool operator==(const PreviewSize&) const = default;
};

// The size a width × height photo is shrunk to (nearest-neighbour, by ResampleTo) so
// that it fits a clientWidth × clientHeight view, or nothing when it keeps its size
// (it fits already, or either size is not positive).
// p := width / height, q := clientWidth / clientHeight; p > q gives
// (clientWidth, round(clientWidth / p)), otherwise (round(clientHeight × p), clientHeight),
// halves to even. A side never drops below 1 pixel, so a photo of extreme proportions
// still gives a picture instead of an invalid size.
std::optional<PreviewSize> FitPreviewSize(int width, int height, int clientWidth, int clientHeight);

}  // namespace lixora
