// The turn and the crop checked against a plain floating-point model of the geometry:
// the picture turned clockwise about its centre onto a canvas of round(W') × round(H')
// with W' = |W·cos a| + |H·sin a|, pixel centres at half-integers, bilinear sampling; the
// frame cut from the middle W × H part of the canvas at round(left × m), round(top × m).
// A noise picture makes any shift of a hundredth of a pixel show.
#include <gtest/gtest.h>

#include <cmath>

#include "core/imaging/bitmap32.h"
#include "core/imaging/transform.h"
#include "core/workflow/crop_render.h"

using namespace lixora;

namespace {

TBitmap32 Noise(int w, int h) {
    TBitmap32 b(w, h);
    uint32_t seed = 12345;
    for (size_t i = 0; i < b.PixelCount(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        b.Bits()[i] = (seed >> 8) | 0xFF000000u;
    }
    return b;
}

struct Model {
    const TBitmap32& picture;
    double cosA, sinA, canvasW, canvasH;  // canvas sizes as 32-bit floats
    Model(const TBitmap32& p, double degrees) : picture(p) {
        const double a = degrees * 3.14159265358979 / 180;
        cosA = std::cos(a);
        sinA = std::sin(a);
        canvasW = static_cast<float>(std::fabs(p.Width() * cosA) + std::fabs(p.Height() * sinA));
        canvasH = static_cast<float>(std::fabs(p.Width() * sinA) + std::fabs(p.Height() * cosA));
    }
    // Channel `shift` of canvas pixel (x, y); false when a neighbour lies off the picture.
    bool Sample(int x, int y, int shift, double& value) const {
        const double u = x + 0.5 - canvasW / 2, v = y + 0.5 - canvasH / 2;
        // Undo a clockwise turn on the screen (y pointing down).
        const double sx = u * cosA + v * sinA + picture.Width() / 2.0 - 0.5;
        const double sy = -u * sinA + v * cosA + picture.Height() / 2.0 - 0.5;
        const int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
        if (ix < 0 || iy < 0 || ix + 1 >= picture.Width() || iy + 1 >= picture.Height()) return false;
        const double fx = sx - ix, fy = sy - iy;
        auto c = [&](int px, int py) { return static_cast<double>((picture.Pixel(px, py) >> shift) & 0xFF); };
        value = (c(ix, iy) * (1 - fx) + c(ix + 1, iy) * fx) * (1 - fy) + (c(ix, iy + 1) * (1 - fx) + c(ix + 1, iy + 1) * fx) * fy;
        return true;
    }
};

// Compares `actual` with canvas pixels from (left, top) on; returns the pixels compared.
int ExpectMatchesModel(const TBitmap32& actual, const Model& model, int left, int top) {
    int compared = 0;
    for (int y = 0; y < actual.Height(); ++y)
        for (int x = 0; x < actual.Width(); ++x)
            for (int shift : {0, 8, 16}) {
                double want;
                if (!model.Sample(left + x, top + y, shift, want)) continue;
                ++compared;
                const double got = (actual.Pixel(x, y) >> shift) & 0xFF;
                // 8-bit interpolation weights cost at most two levels.
                if (std::fabs(got - want) > 2.0) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << shift << ": " << got
                                  << " instead of " << want;
                    return compared;
                }
            }
    return compared;
}

}  // namespace

TEST(TurnModel, RotateOnCanvasMatchesTheModel) {
    const TBitmap32 picture = Noise(97, 64);
    for (float angle : {5.71f, -2.6f, 17.25f, -33.5f}) {
        SCOPED_TRACE(angle);
        TBitmap32 turned = picture;
        RotateOnCanvas(turned, angle);
        const Model model(picture, angle);
        EXPECT_EQ(turned.Width(), static_cast<int>(std::nearbyint(model.canvasW)));
        EXPECT_EQ(turned.Height(), static_cast<int>(std::nearbyint(model.canvasH)));
        EXPECT_GT(ExpectMatchesModel(turned, model, 0, 0), 97 * 64 * 3 / 2);
    }
}

TEST(TurnModel, RenderCropCutsTheFrameFromTheLevelledPhoto) {
    // Preview = photo (m = 1); a 10 mm format is 118 pixels wide, the frame's width too,
    // so nothing is resampled and every output pixel is a canvas pixel.
    const TBitmap32 photo = Noise(300, 240);
    CropInput in;
    in.manAng = -7.25f;
    in.previewWidth = 300;
    in.format.width = 10;
    in.format.color = true;
    // left 60.5 → 60 and top 41.5 → 42: halves to even, one down and one up.
    in.cropRect = {60.5f, 41.5f, 178.5f, 191.5f};
    const TBitmap32 out = RenderCrop(photo, in);
    ASSERT_EQ(out.Width(), 118);
    ASSERT_EQ(out.Height(), 150);
    const Model model(photo, in.manAng);
    const int ox = static_cast<int>(std::nearbyint((std::nearbyint(model.canvasW) - 300) / 2));
    const int oy = static_cast<int>(std::nearbyint((std::nearbyint(model.canvasH) - 240) / 2));
    EXPECT_EQ(ExpectMatchesModel(out, model, 60 + ox, 42 + oy), 118 * 150 * 3);
}
