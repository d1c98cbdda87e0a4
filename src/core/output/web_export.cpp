#include "core/output/web_export.h"

#include <filesystem>
#include <optional>

#include "core/error.h"
#include "core/imaging/resample.h"
#include "core/imaging/units.h"
#include "core/storage/atomic_file.h"

namespace lixora {

namespace {

constexpr long long kBytesPerKilobyte = 1024;

struct Encoded {
    std::string bytes;
    int quality = 0;
};

// The highest quality in kLowestWebQuality..100 whose file has at most maxBytes, or
// nothing when the lowest does not fit. The search keeps a quality that fits below one
// that does not, so the quality found is one whose next step up is too big.
std::optional<Encoded> HighestFittingQuality(const TBitmap32& picture, ChromaSubsampling sampling,
                                             long long maxBytes) {
    auto encode = [&](int quality) { return EncodePlainJpeg(picture, quality, sampling); };
    std::string best = encode(100);
    if (maxBytes <= 0 || static_cast<long long>(best.size()) <= maxBytes) return Encoded{std::move(best), 100};
    best = encode(kLowestWebQuality);
    if (static_cast<long long>(best.size()) > maxBytes) return std::nullopt;
    int fits = kLowestWebQuality, tooBig = 100;
    while (tooBig - fits > 1) {
        const int middle = (fits + tooBig) / 2;
        std::string bytes = encode(middle);
        if (static_cast<long long>(bytes.size()) <= maxBytes) {
            fits = middle;
            best = std::move(bytes);
        } else {
            tooBig = middle;
        }
    }
    return Encoded{std::move(best), fits};
}

}  // namespace

WebTarget WebTargetFor(const DocFormat& format) {
    WebTarget target;
    if (format.webWidth > 0 && format.webHeight > 0) {
        target.width = format.webWidth;
        target.height = format.webHeight;
    } else {
        target.width = MillimetresToPixels(format.width);
        target.height = MillimetresToPixels(format.height);
    }
    if (format.webMaxKB > 0) target.maxBytes = format.webMaxKB * kBytesPerKilobyte;
    return target;
}

WebJpeg EncodeWebJpeg(const TBitmap32& photo, const WebTarget& target) {
    if (photo.Empty()) throw Error("Нет фотографии для сохранения.");
    if (target.width <= 0 || target.height <= 0)
        throw Error("Размер файла для электронной подачи не задан.");
    const TBitmap32 picture = photo.Width() == target.width && photo.Height() == target.height
                                  ? photo
                                  : Stretch(photo, target.width, target.height, Resampler::Draft);
    std::optional<Encoded> full = HighestFittingQuality(picture, ChromaSubsampling::Full444, target.maxBytes);
    // 4:2:0 can only win with a higher quality, so it is tried only when 4:4:4 fell short of 100.
    std::optional<Encoded> half;
    if (!full || full->quality < 100)
        half = HighestFittingQuality(picture, ChromaSubsampling::Half420, target.maxBytes);
    if (!full && !half)
        throw Error("Фотографию " + std::to_string(target.width) + " × " + std::to_string(target.height) +
                    " нельзя записать в " + std::to_string(KilobytesForUser(target.maxBytes)) +
                    " КБ даже с качеством " + std::to_string(kLowestWebQuality) + ". Файл не записан.");
    WebJpeg result;
    result.width = target.width;
    result.height = target.height;
    if (full && (!half || full->quality >= half->quality)) {
        result.bytes = std::move(full->bytes);
        result.quality = full->quality;
        result.sampling = ChromaSubsampling::Full444;
    } else {
        result.bytes = std::move(half->bytes);
        result.quality = half->quality;
        result.sampling = ChromaSubsampling::Half420;
    }
    return result;
}

WebJpeg ExportWebJpeg(const TBitmap32& photo, const WebTarget& target, const std::string& path) {
    WebJpeg result = EncodeWebJpeg(photo, target);
    WriteFileAtomically(path, result.bytes);
    return result;
}

std::string SuggestedWebExportName(const std::string& photoPath) {
    const std::string stem = std::filesystem::path(photoPath).stem().string();
    return (stem.empty() ? std::string("фото") : stem) + "_web.jpg";
}

const char* SubsamplingName(ChromaSubsampling sampling) {
    return sampling == ChromaSubsampling::Full444 ? "4:4:4" : "4:2:0";
}

long long KilobytesForUser(long long bytes) { return (bytes + kBytesPerKilobyte - 1) / kBytesPerKilobyte; }

std::string WebExportSummary(const WebJpeg& result) {
    return "Файл " + std::to_string(result.width) + " × " + std::to_string(result.height) + ", " +
           std::to_string(KilobytesForUser(static_cast<long long>(result.bytes.size()))) + " КБ, качество " +
           std::to_string(result.quality);
}

}  // namespace lixora
