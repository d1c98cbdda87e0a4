#include "core/imaging/bitmap32.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/error.h"

namespace lixora {

namespace {

// Photo-sized pixel buffers are costly to obtain from the system: every page is faulted
// in on first touch, which for a 24-megapixel photo takes longer than decoding it. Freed
// large buffers are therefore kept (at most two) and handed out again for a request of
// about the same size, which is what repeated renders and previews ask for.
constexpr size_t kLargeBufferPixels = 2u << 20;  // 8 MB
constexpr size_t kHugePage = 2u << 20;
constexpr size_t kCachedBuffers = 2;

struct CachedBuffer {
    TColor32* pixels;
    size_t capacity;
};

std::mutex& CacheMutex() {
    static std::mutex m;
    return m;
}
std::vector<CachedBuffer>& Cache() {
    static std::vector<CachedBuffer>* cache = new std::vector<CachedBuffer>();  // lives to the end
    return *cache;
}

TColor32* TakeCached(size_t count, size_t& capacity) {
    std::lock_guard<std::mutex> lock(CacheMutex());
    auto& cache = Cache();
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->capacity >= count && it->capacity / 2 <= count) {
            TColor32* p = it->pixels;
            capacity = it->capacity;
            cache.erase(it);
            return p;
        }
    }
    return nullptr;
}

TColor32* AcquireBuffer(size_t count, size_t& capacity) {
    if (count < kLargeBufferPixels) {
        capacity = count;
        return new TColor32[count];
    }
    if (TColor32* p = TakeCached(count, capacity)) return p;
    const size_t bytes = (count * sizeof(TColor32) + kHugePage - 1) / kHugePage * kHugePage;
    void* p = std::aligned_alloc(kHugePage, bytes);
    if (!p) throw std::bad_alloc();
    ::madvise(p, bytes, MADV_HUGEPAGE);  // fewer page faults on first touch
    capacity = bytes / sizeof(TColor32);
    return static_cast<TColor32*>(p);
}

void ReleaseBuffer(TColor32* pixels, size_t capacity) {
    if (!pixels) return;
    if (capacity < kLargeBufferPixels) {
        delete[] pixels;
        return;
    }
    CachedBuffer evicted{nullptr, 0};
    {
        std::lock_guard<std::mutex> lock(CacheMutex());
        auto& cache = Cache();
        cache.push_back({pixels, capacity});
        if (cache.size() > kCachedBuffers) {
            evicted = cache.front();
            cache.erase(cache.begin());
        }
    }
    std::free(evicted.pixels);
}

}  // namespace

bool IsAcceptableImageSize(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

TBitmap32::TBitmap32(int width, int height, TColor32 fill) { SetSize(width, height, fill); }

TBitmap32::TBitmap32(const TBitmap32& other) { *this = other; }

TBitmap32::TBitmap32(TBitmap32&& other) noexcept { *this = std::move(other); }

TBitmap32& TBitmap32::operator=(const TBitmap32& other) {
    if (this == &other) return *this;
    const size_t count = other.PixelCount();
    if (count > capacity_ || (capacity_ >= kLargeBufferPixels && capacity_ / 2 > count)) {
        size_t capacity = 0;
        TColor32* fresh = count ? AcquireBuffer(count, capacity) : nullptr;  // may throw: nothing changed
        Release();
        pixels_ = fresh;
        capacity_ = capacity;
    }
    if (count) std::memcpy(pixels_, other.pixels_, count * sizeof(TColor32));
    width_ = other.width_;
    height_ = other.height_;
    return *this;
}

TBitmap32& TBitmap32::operator=(TBitmap32&& other) noexcept {
    if (this == &other) return *this;
    Release();
    pixels_ = std::exchange(other.pixels_, nullptr);
    capacity_ = std::exchange(other.capacity_, 0);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    return *this;
}

TBitmap32::~TBitmap32() { Release(); }

void TBitmap32::Release() {
    ReleaseBuffer(pixels_, capacity_);
    pixels_ = nullptr;
    capacity_ = 0;
    width_ = height_ = 0;
}

void TBitmap32::SetSize(int width, int height, TColor32 fill) {
    if (width < 0 || height < 0)
        throw Error("Неверный размер изображения: " + std::to_string(width) + " × " + std::to_string(height));
    if (width == 0 || height == 0) {
        Release();
        return;
    }
    if (!IsAcceptableImageSize(width, height))
        throw Error("Слишком большое изображение: " + std::to_string(width) + " × " + std::to_string(height) +
                    " пикселей");
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (count > capacity_ || (capacity_ >= kLargeBufferPixels && capacity_ / 2 > count)) {
        TColor32* fresh;
        size_t capacity;
        fresh = AcquireBuffer(count, capacity);  // may throw: the old pixels stay
        Release();
        pixels_ = fresh;
        capacity_ = capacity;
    }
    width_ = width;
    height_ = height;
    std::fill(pixels_, pixels_ + count, fill);
}

void TBitmap32::Clear() { Release(); }

void TBitmap32::Fill(TColor32 color) { std::fill(pixels_, pixels_ + PixelCount(), color); }

void TBitmap32::FillRect(IntRect rect, TColor32 color) {
    const int left = std::max(rect.left, 0), right = std::min(rect.right, width_);
    const int top = std::max(rect.top, 0), bottom = std::min(rect.bottom, height_);
    if (left >= right) return;
    for (int y = top; y < bottom; ++y) std::fill(Row(y) + left, Row(y) + right, color);
}

bool TBitmap32::operator==(const TBitmap32& other) const {
    return width_ == other.width_ && height_ == other.height_ &&
           (PixelCount() == 0 || std::memcmp(pixels_, other.pixels_, PixelCount() * sizeof(TColor32)) == 0);
}

}  // namespace lixora
