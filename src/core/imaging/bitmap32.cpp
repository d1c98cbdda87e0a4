#include "core/imaging/bitmap32.h"

#include <algorithm>
#include <string>

#include "core/error.h"

namespace lixora {

bool IsAcceptableImageSize(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

TBitmap32::TBitmap32(int width, int height, TColor32 fill) { SetSize(width, height, fill); }

void TBitmap32::SetSize(int width, int height, TColor32 fill) {
    if (width < 0 || height < 0)
        throw Error("Неверный размер изображения: " + std::to_string(width) + " × " + std::to_string(height));
    if (width == 0 || height == 0) {
        width = height = 0;
    } else if (!IsAcceptableImageSize(width, height)) {
        throw Error("Слишком большое изображение: " + std::to_string(width) + " × " + std::to_string(height) +
                    " пикселей");
    }
    std::vector<TColor32> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
    pixels_.swap(pixels);
    width_ = width;
    height_ = height;
}

void TBitmap32::Clear() {
    std::vector<TColor32>().swap(pixels_);
    width_ = height_ = 0;
}

void TBitmap32::Fill(TColor32 color) { std::fill(pixels_.begin(), pixels_.end(), color); }

void TBitmap32::FillRect(IntRect rect, TColor32 color) {
    const int left = std::max(rect.left, 0), right = std::min(rect.right, width_);
    const int top = std::max(rect.top, 0), bottom = std::min(rect.bottom, height_);
    if (left >= right) return;
    for (int y = top; y < bottom; ++y) std::fill(Row(y) + left, Row(y) + right, color);
}

}  // namespace lixora
