#include "core/imaging/corner.h"

#include "core/imaging/resample.h"

namespace lixora {

void ApplyCorner(const TBitmap32& mask, TBitmap32& photo) {
    if (mask.Empty() || photo.Empty()) return;
    const TBitmap32 stretched = Stretch(mask, photo.Width(), photo.Height(), Resampler::Draft);
    const TColor32* m = stretched.Bits();
    TColor32* p = photo.Bits();
    for (size_t i = 0, n = photo.PixelCount(); i < n; ++i) {
        // The mask's own alpha does not count: only its brightness does.
        const uint32_t weight = Intensity(m[i]);
        const uint32_t white = 255 * (255 - weight) + 127;
        const TColor32 c = p[i];
        p[i] = Color32((RedOf(c) * weight + white) / 255, (GreenOf(c) * weight + white) / 255,
                       (BlueOf(c) * weight + white) / 255, 255);
    }
}

}  // namespace lixora
