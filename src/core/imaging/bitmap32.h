#pragma once
// TBitmap32: the in-memory image of the whole program. Width × height pixels of
// 0xAARRGGBB, rows top to bottom, no padding (the layout of QImage::Format_ARGB32
// on a little-endian machine, so a view can wrap it without copying).
#include <cstddef>
#include <cstdint>

#include "core/imaging/color.h"

namespace lixora {

struct IntRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const IntRect&) const = default;
};

class TBitmap32 {
public:
    TBitmap32() = default;
    // A width × height bitmap filled with `fill`.
    TBitmap32(int width, int height, TColor32 fill = 0);
    TBitmap32(const TBitmap32& other);
    TBitmap32(TBitmap32&& other) noexcept;
    TBitmap32& operator=(const TBitmap32& other);
    TBitmap32& operator=(TBitmap32&& other) noexcept;
    ~TBitmap32();

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    size_t PixelCount() const { return static_cast<size_t>(width_) * static_cast<size_t>(height_); }

    // New size; all pixels become `fill`. Throws lixora::Error on a negative or
    // unreasonably large size.
    void SetSize(int width, int height, TColor32 fill = 0);
    // Frees the pixels; the bitmap becomes 0 × 0.
    void Clear();

    // Full assign: size and pixels.
    void Assign(const TBitmap32& other) { *this = other; }
    // Every pixel := color.
    void Fill(TColor32 color);
    // Pixels of `rect` := color (clipped to the bitmap).
    void FillRect(IntRect rect, TColor32 color);

    TColor32* Bits() { return pixels_; }
    const TColor32* Bits() const { return pixels_; }
    TColor32* Row(int y) { return pixels_ + static_cast<size_t>(y) * width_; }
    const TColor32* Row(int y) const { return pixels_ + static_cast<size_t>(y) * width_; }
    TColor32& Pixel(int x, int y) { return Row(y)[x]; }
    TColor32 Pixel(int x, int y) const { return Row(y)[x]; }
    // The pixel at (x, y), or `outside` when the point lies off the bitmap.
    TColor32 PixelOr(int x, int y, TColor32 outside) const {
        return (x < 0 || y < 0 || x >= width_ || y >= height_) ? outside : Row(y)[x];
    }

    bool operator==(const TBitmap32& other) const;

private:
    void Release();

    int width_ = 0;
    int height_ = 0;
    TColor32* pixels_ = nullptr;
    size_t capacity_ = 0;  // pixels the buffer holds (may exceed width × height)
};

// The largest picture the program accepts: a side over 40,000 pixels or more than
// 250 megapixels is refused before any memory is taken for it.
constexpr int kMaxImageSide = 40000;
constexpr int64_t kMaxImagePixels = 250'000'000;
bool IsAcceptableImageSize(int64_t width, int64_t height);

}  // namespace lixora
