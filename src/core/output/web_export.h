#pragma once
// A photo for an online application: resampled to an exact pixel size and written as a
// baseline JPEG without metadata, at the highest quality whose file fits a size limit.
//
// The quality is searched by halving between kLowestWebQuality and 100, once with
// full-resolution colour (4:4:4) and once with colour at half resolution (4:2:0). The
// file with the higher quality number wins; on equal quality 4:4:4 wins, since it keeps
// the colour edges (lips, eyes, the background's border with the hair) sharp. When
// neither sampling fits at kLowestWebQuality, nothing is written.
#include <string>

#include "core/codecs/image_io.h"
#include "core/imaging/bitmap32.h"
#include "core/workflow/doc_format.h"

namespace lixora {

// Below this quality the 8 × 8 blocks and the ringing around the eyes and the hair are
// plain to see, and a face photo that shows them is turned down by the application's
// check anyway; a smaller file is refused instead.
constexpr int kLowestWebQuality = 30;

// What the file must be: width × height pixels, at most maxBytes (0: no limit).
struct WebTarget {
    int width = 0;
    int height = 0;
    long long maxBytes = 0;
    bool operator==(const WebTarget&) const = default;
};

// The format's "WebWidth" × "WebHeight" when both are set, else its 300 dpi size; its
// "WebMaxKB" (of 1024 bytes) when set, else no limit.
WebTarget WebTargetFor(const DocFormat& format);

struct WebJpeg {
    std::string bytes;
    int width = 0;
    int height = 0;
    int quality = 100;
    ChromaSubsampling sampling = ChromaSubsampling::Full444;
};

// The photo resampled to the target size (area averaging when reducing) and encoded as
// the header says. A limit that even kLowestWebQuality cannot meet throws lixora::Error
// with a message for the user; an empty photo or target size throws too.
WebJpeg EncodeWebJpeg(const TBitmap32& photo, const WebTarget& target);

// EncodeWebJpeg written to `path` through a temporary file and a rename; on any failure
// nothing is written and an older file at `path` stays as it was.
WebJpeg ExportWebJpeg(const TBitmap32& photo, const WebTarget& target, const std::string& path);

// The file name offered for the photo `photoPath`: "<photo name>_web.jpg", which is never
// the photo's own name; "фото_web.jpg" without a photo file.
std::string SuggestedWebExportName(const std::string& photoPath);

// "4:4:4" or "4:2:0".
const char* SubsamplingName(ChromaSubsampling sampling);
// The file size in KB (of 1024 bytes) as the user is told it: rounded up, so that a file
// within a limit never reads as above it.
long long KilobytesForUser(long long bytes);
// "Файл 600 × 600, 231 КБ, качество 87".
std::string WebExportSummary(const WebJpeg& result);

}  // namespace lixora
