/*
 * Entry points for reading and writing image files. Reads identify the format from the leading
 * bytes and hand them to the matching decoder in codecs. A JPEG file is first tried through a row
 * reader opened on the path; other files are read into memory whole. A std::bad_alloc from a
 * decoder becomes a read error naming the file. Writes pick the format from the path's extension,
 * encode the image, and store it through WriteFileAtomically, with JPEG output passed to that call
 * straight from the encoder.
 */
#include "core/codecs/image_io.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "core/codecs/codec_internal.h"
#include "core/codecs/exif.h"
#include "core/storage/atomic_file.h"

namespace lixora {

namespace codecs {

void ThrowReadError(const std::string& name, const std::string& reason) {
    throw Error("Не удалось прочитать изображение " + name + ": " + reason);
}

void ThrowWriteError(const std::string& name, const std::string& reason) {
    throw Error("Не удалось записать файл " + name + ": " + reason);
}

void CheckImageSize(const std::string& name, int64_t width, int64_t height) {
    // Zero and negative sides fail before the limit check. The message quotes kMaxImageSide and
    // kMaxImagePixels in megapixels.
    if (width <= 0 || height <= 0)
        ThrowReadError(name, "неверный размер " + std::to_string(width) + " × " + std::to_string(height));
    if (!IsAcceptableImageSize(width, height))
        ThrowReadError(name, "слишком большое изображение " + std::to_string(width) + " × " +
                                 std::to_string(height) + " пикселей (допустимо до " +
                                 std::to_string(kMaxImageSide) + " пикселей по стороне и " +
                                 std::to_string(kMaxImagePixels / 1'000'000) + " мегапикселей)");
}

}  // namespace codecs

namespace {

std::string ReadFileBytes(const std::string& path) {
    std::error_code ec;
    // Checked before opening, so a folder gets its own message instead of a read failure.
    if (std::filesystem::is_directory(path, ec)) throw Error("Не удалось открыть файл " + path + ": это папка");
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) throw Error("Не удалось открыть файл " + path + ": " + std::strerror(errno));
    // One read of the whole file into a buffer of its size, then whatever may follow.
    std::string bytes(static_cast<size_t>(std::filesystem::file_size(path, ec)) * !ec, '\0');
    // Trims to what was actually read, in case the file is shorter than its reported size.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, n);
    // After the loop, ferror separates a read failure from an ordinary end of file.
    if (std::ferror(file.get())) throw Error("Не удалось прочитать файл " + path + ": " + std::strerror(errno));
    return bytes;
}

ImageFormat CheckedFormat(std::string_view bytes, const std::string& name) {
    if (bytes.empty()) codecs::ThrowReadError(name, "файл пуст");
    const ImageFormat format = DetectImageFormat(bytes);
    if (format == ImageFormat::Unknown)
        codecs::ThrowReadError(name, "неподдерживаемый формат файла (читаются JPEG, PNG, TIFF, BMP и PSD)");
    return format;
}

std::string LowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

}  // namespace

const char* FormatName(ImageFormat format) {
    switch (format) {
        case ImageFormat::Jpeg: return "JPEG";
        case ImageFormat::Png: return "PNG";
        case ImageFormat::Tiff: return "TIFF";
        case ImageFormat::Bmp: return "BMP";
        case ImageFormat::Psd: return "PSD";
        default: return "unknown";
    }
}

ImageFormat DetectImageFormat(std::string_view head) {
    auto starts = [&](const char* magic, size_t n) { return head.size() >= n && std::memcmp(head.data(), magic, n) == 0; };
    if (starts("\xFF\xD8\xFF", 3)) return ImageFormat::Jpeg;
    if (starts("\x89PNG\r\n\x1A\n", 8)) return ImageFormat::Png;
    if (starts("II*\0", 4) || starts("MM\0*", 4) || starts("II+\0", 4) || starts("MM\0+", 4)) return ImageFormat::Tiff;
    if (starts("8BPS", 4)) return ImageFormat::Psd;
    // Needs 26 bytes, the minimum ParseHeader accepts, so a short file starting with "BM" counts
    // as unknown.
    if (starts("BM", 2) && head.size() >= 26) return ImageFormat::Bmp;
    return ImageFormat::Unknown;
}

// There is no PSD entry, so WriteImage refuses a .psd path.
ImageFormat FormatFromExtension(const std::string& path) {
    const std::string ext = LowerExtension(path);
    if (ext == ".jpg" || ext == ".jpeg") return ImageFormat::Jpeg;
    if (ext == ".png") return ImageFormat::Png;
    if (ext == ".tif" || ext == ".tiff") return ImageFormat::Tiff;
    if (ext == ".bmp") return ImageFormat::Bmp;
    return ImageFormat::Unknown;
}

TBitmap32 DecodeImage(std::string_view bytes, const std::string& name, const ReadOptions& options) {
    try {
        switch (CheckedFormat(bytes, name)) {
            case ImageFormat::Jpeg: return DecodeJpeg(bytes, name, options);
            case ImageFormat::Png: return codecs::DecodePng(bytes, name);
            case ImageFormat::Tiff: return codecs::DecodeTiff(bytes, name);
            case ImageFormat::Bmp: return codecs::DecodeBmp(bytes, name);
            case ImageFormat::Psd: return codecs::DecodePsd(bytes, name);
            default: break;
        }
    } catch (const std::bad_alloc&) {
        // Only running out of memory is rewrapped here; other errors pass through unchanged.
        codecs::ThrowReadError(name, "недостаточно памяти");
    }
    codecs::ThrowReadError(name, "неподдерживаемый формат файла");
}

ImageInfo DecodeImageInfo(std::string_view bytes, const std::string& name) {
    switch (CheckedFormat(bytes, name)) {
        case ImageFormat::Jpeg: return codecs::JpegInfo(bytes, name);
        case ImageFormat::Png: return codecs::PngInfo(bytes, name);
        case ImageFormat::Tiff: return codecs::TiffInfo(bytes, name);
        case ImageFormat::Bmp: return codecs::BmpInfo(bytes, name);
        case ImageFormat::Psd: return codecs::PsdInfo(bytes, name);
        default: break;
    }
    codecs::ThrowReadError(name, "неподдерживаемый формат файла");
}

// JPEG files are decoded straight from the file; other files from their bytes.
TBitmap32 ReadImage(const std::string& path, const ReadOptions& options) {
    // With no reader from Open, the whole file is read and its format detected from the bytes
    // instead.
    if (const std::unique_ptr<JpegRowReader> reader = JpegRowReader::Open(path)) {
        try {
            return codecs::ReadJpegFile(*reader, path, options);
        } catch (const std::bad_alloc&) {
            codecs::ThrowReadError(path, "недостаточно памяти");
        }
    }
    return DecodeImage(ReadFileBytes(path), path, options);
}

ImageInfo ReadImageInfo(const std::string& path) {
    if (const std::unique_ptr<JpegRowReader> reader = JpegRowReader::Open(path)) {
        // Orientations 5..8 swap the sides, so the reported size is the upright one.
        const bool swap = OrientationSwapsSides(reader->Orientation());
        return {swap ? reader->Height() : reader->Width(), swap ? reader->Width() : reader->Height(),
                ImageFormat::Jpeg, reader->Orientation()};
    }
    return DecodeImageInfo(ReadFileBytes(path), path);
}

std::string ReadImageFileBytes(const std::string& path) { return ReadFileBytes(path); }

std::optional<ImageWindow> DecodeJpegWindow(std::string_view bytes, const std::string& name,
                                            const std::function<IntRect(int width, int height)>& wanted) {
    // For a non-JPEG, nothing comes back, and the caller decodes the whole picture instead.
    if (DetectImageFormat(bytes) != ImageFormat::Jpeg) return std::nullopt;
    ImageWindow window;
    try {
        if (!codecs::DecodeJpegWindow(bytes, name, wanted, window)) return std::nullopt;
    } catch (const std::bad_alloc&) {
        codecs::ThrowReadError(name, "недостаточно памяти");
    }
    return window;
}

ImageWindow ReadImageWindow(const std::string& path, const std::function<IntRect(int width, int height)>& wanted) {
    const std::string bytes = ReadFileBytes(path);
    // An empty or unknown file throws here. Anything that is not a JPEG, or a JPEG that
    // codecs::DecodeJpegWindow declines because its EXIF orientation turns it, falls back to a
    // full decode.
    if (CheckedFormat(bytes, path) == ImageFormat::Jpeg)
        if (std::optional<ImageWindow> window = DecodeJpegWindow(bytes, path, wanted)) return std::move(*window);
    ImageWindow window;
    window.pixels = DecodeImage(bytes, path);
    // For the fallback the window is the whole picture at its full size.
    window.fullWidth = window.pixels.Width();
    window.fullHeight = window.pixels.Height();
    return window;
}

std::string EncodeImage(const TBitmap32& image, ImageFormat format, int jpegQuality) {
    switch (format) {
        case ImageFormat::Jpeg: return EncodeJpeg(image, jpegQuality, true);
        case ImageFormat::Png: return codecs::EncodePng(image);
        case ImageFormat::Tiff: return codecs::EncodeTiff(image);
        case ImageFormat::Bmp: return codecs::EncodeBmp(image);
        default: throw Error(std::string("Запись в формате ") + FormatName(format) + " не поддерживается");
    }
}

void WriteImage(const TBitmap32& image, const std::string& path, int jpegQuality) {
    const ImageFormat format = FormatFromExtension(path);
    if (format == ImageFormat::Unknown)
        codecs::ThrowWriteError(path, "неподдерживаемый тип файла (допустимы .jpg, .jpeg, .bmp, .tif, .tiff, .png)");
    if (image.Empty()) codecs::ThrowWriteError(path, "изображение пусто");
    std::string bytes;
    // Once the sink has run, any failure comes from WriteFileAtomically and is rethrown unchanged;
    // encoder errors are wrapped with the path.
    bool writing = false;  // errors of the file itself already name it
    try {
        if (format == ImageFormat::Jpeg) {  // straight from the encoder's buffer to the file
            codecs::EncodeSavedJpeg(image, jpegQuality, [&](std::string_view jpeg) {
                writing = true;
                WriteFileAtomically(path, jpeg);
            });
            // The sink has already written the file.
            return;
        }
        bytes = EncodeImage(image, format, jpegQuality);
    } catch (const Error& e) {
        if (writing) throw;
        codecs::ThrowWriteError(path, e.what());
    } catch (const std::bad_alloc&) {
        codecs::ThrowWriteError(path, "недостаточно памяти");
    }
    // Called outside the try, so its errors are not wrapped a second time.
    WriteFileAtomically(path, bytes);
}

}  // namespace lixora
