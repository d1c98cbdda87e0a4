#include "core/output/sheet_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/error.h"
#include "core/imaging/drawing.h"
#include "core/imaging/pixel_ops.h"
#include "core/imaging/rounding.h"
#include "core/imaging/transform.h"
#include "core/tonal/adjustments.h"
#include "core/tonal/calibration.h"

namespace lixora {

SheetSize SheetPixelSize(PaperSize paper, bool landscape) {
    const int w = MillimetresToPixels(paper.width), h = MillimetresToPixels(paper.height);
    return landscape ? SheetSize{w, h} : SheetSize{h, w};
}

PaperSize SheetMillimetres(PaperSize paper, bool landscape) {
    return landscape ? paper : PaperSize{paper.height, paper.width};
}

void PrepareSheet(TBitmap32& sheet, PaperSize paper, bool landscape) {
    const SheetSize size = SheetPixelSize(paper, landscape);
    if (size.width <= 0 || size.height <= 0 || !IsAcceptableImageSize(size.width, size.height))
        throw Error("Недопустимые размеры бумаги: " + std::to_string(paper.width) + " x " +
                    std::to_string(paper.height) + " мм");
    sheet.SetSize(size.width, size.height, clWhite32);
}

double SheetViewScale(SheetSize sheet, int clientWidth, int clientHeight) {
    if (sheet.width <= 0 || sheet.height <= 0 || clientWidth <= 0 || clientHeight <= 0) return 1.0;
    double scale = std::min({1.0, static_cast<double>(clientWidth) / sheet.width,
                             static_cast<double>(clientHeight) / sheet.height});
    if (sheet.height >= sheet.width && sheet.height > clientHeight)
        scale = static_cast<double>(clientHeight) / sheet.height;
    else if (sheet.width > sheet.height && sheet.width > clientWidth)
        scale = static_cast<double>(clientWidth) / sheet.width;
    return scale;
}

void CompensateForPrinting(TBitmap32& image, const PrintCalibration& calibration) {
    if (!calibration.on) return;
    const double gamma = std::abs((calibration.gamma - 100) / 50.0);
    ConvertTo24(image);
    if (gamma != 1.0 && gamma != 0) GammaCorrect(image, gamma);
    ColourStep step;  // tone, then the colour shift, in one pass
    step.toneOn = step.shiftOn = true;
    step.brightness = 50 - calibration.brightness;
    step.contrast = 50 - calibration.contrast;
    step.red = 50 - calibration.red;
    step.green = 50 - calibration.green;
    step.blue = 50 - calibration.blue;
    ApplyColourStep(image, image, step, false);
}

SheetLayout ComputeSheetLayout(SheetSize sheet, int photoWidth, int photoHeight, int count) {
    SheetLayout layout;
    layout.photoWidth = photoWidth;
    layout.photoHeight = photoHeight;
    if (photoWidth <= 0 || photoHeight <= 0) throw Error("Нет фотографии для печати");
    const double m = 0.05 * sheet.width;
    layout.margin = m;
    const double usableWidth = sheet.width - 2 * m, usableHeight = sheet.height - 2 * m;
    layout.columns = std::max(0, static_cast<int>(TruncToInt64(usableWidth / photoWidth)));
    layout.rows = std::max(0, static_cast<int>(TruncToInt64(usableHeight / photoHeight)));
    layout.gx = RoundToInt(usableWidth - static_cast<double>(layout.columns) * photoWidth);
    layout.gx = RoundToInt(static_cast<double>(layout.gx) / (layout.columns + 1));
    layout.gy = RoundToInt(usableHeight - static_cast<double>(layout.rows) * photoHeight);
    layout.gy = RoundToInt(static_cast<double>(layout.gy) / (layout.rows + 1));
    layout.capacity = layout.columns * layout.rows;

    const int roundM = RoundToInt(m);
    for (int row = 0; row < layout.rows; ++row)
        for (int column = 0; column < layout.columns; ++column) {
            if (layout.Placed() >= count) return layout;
            layout.positions.push_back({roundM + column * photoWidth + (column + 1) * layout.gx,
                                        roundM + row * photoHeight + row * layout.gy});
        }
    return layout;
}

void DrawCutLines(TBitmap32& sheet, double margin, CopyPosition at, int width, int height) {
    static const std::vector<TColor32> kPattern = Dashes({{4, clBlue32}, {4, 0}});
    StipplePen pen(kPattern, 2);
    const int inset = RoundToInt(margin / 2);
    const int sw = sheet.Width(), sh = sheet.Height();
    DrawVertLineStippled(sheet, at.x - 1, inset, sh - inset, pen);
    DrawVertLineStippled(sheet, at.x + width + 1, inset, sh - inset, pen);
    DrawHorzLineStippled(sheet, inset, at.y - 1, sw - inset, pen);
    DrawHorzLineStippled(sheet, inset, at.y + height + 1, sw - inset, pen);
}

namespace {

// The cut lines of a packed copy: a dashed frame one pixel outside it, drawn with the
// pattern of the grid's cut lines (the lines cannot cross the sheet here: they would cut
// through copies of other sizes).
void DrawCopyFrame(TBitmap32& sheet, const PackedCopy& copy) {
    static const std::vector<TColor32> kPattern = Dashes({{4, clBlue32}, {4, 0}});
    StipplePen pen(kPattern, 2);
    const int left = copy.x - 1, top = copy.y - 1, right = copy.x + copy.width + 1, bottom = copy.y + copy.height + 1;
    DrawVertLineStippled(sheet, left, top, bottom, pen);
    DrawVertLineStippled(sheet, right, top, bottom, pen);
    DrawHorzLineStippled(sheet, left, top, right, pen);
    DrawHorzLineStippled(sheet, left, bottom, right, pen);
}

std::string CopiesText(int count) {
    const int last = count % 10, lastTwo = count % 100;
    const char* word = (last == 1 && lastTwo != 11)                                       ? " копия"
                       : (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) ? " копии"
                                                                                        : " копий";
    return std::to_string(count) + word;
}

void PackPhotos(TBitmap32& sheet, TBitmap32 printCopy, const LayoutOptions& options, SheetLayout& layout) {
    std::vector<const TBitmap32*> pictures = {&printCopy};
    std::vector<PackedPhoto> photos = {{printCopy.Width(), printCopy.Height(), options.count}};
    for (const SheetPhoto& other : options.others) {
        if (!other.photo || other.photo->Empty()) throw Error("Нет изображения в файле " + other.path);
        pictures.push_back(other.photo.get());
        photos.push_back({other.photo->Width(), other.photo->Height(), other.copies});
    }
    const SheetPacking packing = PackSheet(sheet.Width(), sheet.Height(), photos);
    if (!packing.missing.empty()) {
        std::string text = "Не помещаются на лист:";
        for (const MissingCopies& m : packing.missing) {
            const std::string name = m.photo == 0 ? std::string("фото для печати")
                                                  : std::filesystem::path(options.others[m.photo - 1].path).filename().string();
            text += (&m == &packing.missing.front() ? " " : "; ") + name + " — " + CopiesText(m.count);
        }
        throw Error(text);
    }
    // Each photo compensated once, as the grid's copy is.
    std::vector<TBitmap32> compensated;
    compensated.reserve(pictures.size());
    for (const TBitmap32* picture : pictures) {
        compensated.push_back(*picture);
        CompensateForPrinting(compensated.back(), options.calibration);
    }
    layout.positions.clear();
    for (const PackedCopy& copy : packing.copies) {
        DrawOpaque(sheet, copy.x, copy.y, compensated[copy.photo]);
        if (copy.photo == 0) layout.positions.push_back({copy.x, copy.y});
    }
    if (options.cutLines)
        for (const PackedCopy& copy : packing.copies) DrawCopyFrame(sheet, copy);
    layout.packed = packing.copies;
    layout.gy = packing.gy;
}

// A 5 × 7 dot font, each row's dots from the left as the bits 4 to 0.
struct Glyph {
    char32_t character;
    std::array<uint8_t, 7> rows;
};
constexpr Glyph kFont[] = {
    {U'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {U'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {U'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {U'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {U'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {U'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {U'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {U'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {U'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {U'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {U' ', {0, 0, 0, 0, 0, 0, 0}},                      {U'м', {0x00, 0x00, 0x11, 0x1B, 0x15, 0x11, 0x11}},
};

void FillBlack(TBitmap32& sheet, int x1, int y1, int x2, int y2) {  // x2, y2 excluded
    for (int y = std::max(0, y1); y < std::min(sheet.Height(), y2); ++y)
        for (int x = std::max(0, x1); x < std::min(sheet.Width(), x2); ++x) sheet.Pixel(x, y) = clBlack32;
}

constexpr int kRulerTickHeights[] = {36, 26, 16};  // every 10 mm, every 5 mm, every mm
constexpr int kLabelScale = 4;
constexpr int kLabelGap = 24;

}  // namespace

void DrawLabel(TBitmap32& sheet, int x, int y, const std::u32string& text, int scale) {
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph* glyph = nullptr;
        for (const Glyph& g : kFont)
            if (g.character == text[i]) glyph = &g;
        if (!glyph) throw Error("Нет знака для подписи на листе");
        const int left = x + static_cast<int>(i) * 6 * scale;
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 5; ++column)
                if (glyph->rows[row] & (0x10 >> column))
                    FillBlack(sheet, left + column * scale, y + row * scale, left + (column + 1) * scale,
                              y + (row + 1) * scale);
    }
}

namespace {

struct RulerPlace {
    int left = 0, base = 0, labelLeft = 0;
};

// Where the ruler goes on a sheet; lixora::Error when it does not fit.
RulerPlace PlaceRuler(int sheetWidth, int sheetHeight, double margin) {
    static const int kLabelWidth = 5 * 6 * kLabelScale;  // "50 мм"
    RulerPlace place;
    place.left = RoundToInt(margin);
    place.base = sheetHeight - RoundToInt(margin / 2) + kRulerTickHeights[0] / 2;  // the lower row of the base line
    place.labelLeft = place.left + RoundToInt(kRulerLengthPixels) + kLabelGap;
    if (place.base - kRulerTickHeights[0] + 1 < sheetHeight - margin || place.base >= sheetHeight ||
        place.labelLeft + kLabelWidth > sheetWidth)
        throw Error("Линейка 50 мм не помещается на листе");
    return place;
}

}  // namespace

void DrawRuler(TBitmap32& sheet, double margin) {
    const RulerPlace place = PlaceRuler(sheet.Width(), sheet.Height(), margin);
    const int left = place.left, base = place.base;
    FillBlack(sheet, left, base - 1, left + RoundToInt(kRulerLengthPixels) + 1, base + 1);
    for (int mm = 0; mm <= 50; ++mm) {
        const int x = left + RoundToInt(mm * kRulerLengthPixels / 50);
        const int tick = kRulerTickHeights[mm % 10 == 0 ? 0 : mm % 5 == 0 ? 1 : 2];
        FillBlack(sheet, x, base - tick + 1, x + 1, base + 1);
    }
    DrawLabel(sheet, place.labelLeft, base + 1 - 7 * kLabelScale, U"50 мм", kLabelScale);
}

SheetLayout LayoutPhotos(TBitmap32& sheet, const TBitmap32& printPhoto, const LayoutOptions& options) {
    if (printPhoto.Empty())
        throw Error("Нет фотографии для печати: подготовьте фото и перейдите на шаг «Печать»");
    TBitmap32 copy = options.rotate ? Rotate90Clockwise(printPhoto) : printPhoto;
    TBitmap32& laid = sheet;
    SheetLayout layout = ComputeSheetLayout({laid.Width(), laid.Height()}, copy.Width(), copy.Height(),
                                            options.others.empty() ? options.count : 0);
    // Every refusal comes before the first pixel is drawn.
    if (options.ruler) PlaceRuler(laid.Width(), laid.Height(), layout.margin);
    if (!options.others.empty()) {
        PackPhotos(laid, std::move(copy), options, layout);
    } else {
        CompensateForPrinting(copy, options.calibration);
        for (const CopyPosition& at : layout.positions) {
            DrawOpaque(laid, at.x, at.y, copy);
            if (options.cutLines) DrawCutLines(laid, layout.margin, at, copy.Width(), copy.Height());
        }
    }
    if (options.ruler) DrawRuler(laid, layout.margin);
    return layout;
}

PrintSheet BuildPrintSheet(const std::string& paperFile, int paper, bool landscape, const TBitmap32& printPhoto,
                           const LayoutOptions& options) {
    PrintSheet result;
    PrepareSheet(result.sheet, ReadPaperSize(paperFile, paper), landscape);
    result.layout = LayoutPhotos(result.sheet, printPhoto, options);
    return result;
}

}  // namespace lixora
