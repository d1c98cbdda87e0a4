#pragma once
// The print sheet: a white 300 dpi sheet of the chosen paper with copies of the print
// photo laid out in a grid (1 to 8 of them, or as many as fit), or packed in rows with
// copies of further ready photos (sheet_packing.h); optionally with dashed blue cut lines
// and a 50 mm ruler in the bottom margin.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/imaging/bitmap32.h"
#include "core/imaging/units.h"
#include "core/output/paper_catalogue.h"
#include "core/output/sheet_packing.h"
#include "core/tonal/calibration.h"

namespace lixora {

struct SheetSize {
    int width = 0;
    int height = 0;
    bool operator==(const SheetSize&) const = default;
};

// The sheet's pixel size: landscape is paper width × paper height, portrait the other way.
SheetSize SheetPixelSize(PaperSize paper, bool landscape);

// The sheet's size on paper in millimetres, oriented as the sheet: landscape is paper
// width × paper height, portrait the other way. A file printed on a page of this size
// (a PDF) holds the sheet at its true size.
PaperSize SheetMillimetres(PaperSize paper, bool landscape);

// Sizes `sheet` for the paper and orientation and fills it with opaque white. Paper sizes
// that give no pixels, or a sheet larger than the program accepts, give lixora::Error
// (the sheet is then left as it was).
void PrepareSheet(TBitmap32& sheet, PaperSize paper, bool landscape);

// The scale at which the main view shows a sheet in a client area: the view's best fit
// (larger pictures shrunk to fit, smaller ones at 1:1); then a sheet at least as high as
// wide and higher than the client area is shown at client height ÷ sheet height, a sheet
// wider than high and wider than the client area at client width ÷ sheet width.
double SheetViewScale(SheetSize sheet, int clientWidth, int clientHeight);

// The monitor calibration as the print compensation uses it: the switch and the
// positions of the calibration window's sliders.
using PrintCalibration = Calibration;

// Compensates a copy for printing: 24 bits, then gamma |(G − 100) ÷ 50| on red, green and
// blue, brightness and contrast by (50 − B, 50 − C), colour shift by (50 − R, 50 − Gr,
// 50 − Bl). The gamma slider at 100 gives gamma 0, for which no correction exists: the
// gamma step is then left out and the rest of the compensation made.
void CompensateForPrinting(TBitmap32& image, const PrintCalibration& calibration);

// The choices of "Число фотографий", in the order of the page.
inline constexpr std::array<int, 6> kPhotoCountChoices = {1, 2, 3, 4, 6, 8};
// "1" is always visible; the others only while the sheet holds at least that many.
inline bool PhotoCountChoiceVisible(int choice, int capacity) { return choice == 1 || capacity >= choice; }

struct CopyPosition {
    int x = 0, y = 0;
    bool operator==(const CopyPosition&) const = default;
};

// The grid of a photo of photoWidth × photoHeight on a sheet: margin M = 0.05 × sheet
// width on all sides, columns and rows that fit the usable area, the gaps, and where the
// copies go (row by row, each row left to right) up to `count` of them.
struct SheetLayout {
    double margin = 0;
    int photoWidth = 0, photoHeight = 0;  // of the copy, after turning
    int columns = 0, rows = 0;
    int gx = 0, gy = 0;
    int capacity = 0;
    std::vector<CopyPosition> positions;  // of the copies of the print photo placed
    // With further photos on the sheet: every copy packed, the print photo as photo 0 and
    // the further photos from 1 in their order; empty otherwise.
    std::vector<PackedCopy> packed;
    int Placed() const { return static_cast<int>(packed.empty() ? positions.size() : packed.size()); }
};
SheetLayout ComputeSheetLayout(SheetSize sheet, int photoWidth, int photoHeight, int count);

// A further ready photo on the sheet ("Добавить на лист…"): its file, its pixels (its
// size at 300 dpi) and its number of copies.
struct SheetPhoto {
    std::string path;
    std::shared_ptr<const TBitmap32> photo;
    int copies = 1;
};

struct LayoutOptions {
    int count = 6;          // the checked choice of "Число фотографий", kFillSheet for "Заполнить"
    bool cutLines = false;  // "Линии обрезки"
    bool rotate = false;    // "Повернуть фото": a quarter turn clockwise (of the print photo)
    bool ruler = false;     // "Линейка"
    std::vector<SheetPhoto> others;  // further photos, packed with the print photo's copies
    PrintCalibration calibration;
};

// Draws the copies of `printPhoto` (never changed) onto the prepared `sheet`, with the cut
// lines after each copy when asked. With further photos the copies are packed
// (PackSheet, the print photo first) and each copy gets its own dashed frame as cut lines;
// copies that do not fit give lixora::Error naming each photo and how many of its copies
// did not fit. An empty print photo gives lixora::Error naming the problem, with the sheet
// untouched; so does the calibration refusal above.
SheetLayout LayoutPhotos(TBitmap32& sheet, const TBitmap32& printPhoto, const LayoutOptions& options);

// The print step's sheet, as the window and lixora-cli both build it: section `paper` of
// `paperFile` (Paper.ini) in the orientation asked, white, with the copies of `printPhoto`
// laid out by `options` (the print calibration included). Built aside: a refusal
// (lixora::Error) returns nothing half done.
struct PrintSheet {
    TBitmap32 sheet;
    SheetLayout layout;
};
PrintSheet BuildPrintSheet(const std::string& paperFile, int paper, bool landscape, const TBitmap32& printPhoto,
                           const LayoutOptions& options);

// The four dashed cut lines of a copy at (x, y) of width × height: vertical at x − 1 and
// x + width + 1, horizontal at y − 1 and y + height + 1, each running across the sheet
// between round(M ÷ 2) and the opposite side less round(M ÷ 2). Two blue pixels alternate
// with two untouched ones; the pattern starts afresh for the copy and runs on through the
// four lines in that order.
void DrawCutLines(TBitmap32& sheet, double margin, CopyPosition at, int width, int height);

// The ruler: a 50 mm scale (50 ÷ 25.4 × 300 = 590.55 pixels at 300 dpi, drawn 591 pixels
// from its first tick to its last) with a black tick every millimetre (longer every 5 and
// 10 mm) standing on a 2 pixel base line, and the label "50 мм" after it. Its left end is
// at round(margin), its base line at the middle of the bottom margin plus half its tick
// height. A sheet whose margin or width cannot take it gives lixora::Error.
inline constexpr double kRulerLengthPixels = 50.0 / 25.4 * 300.0;
void DrawRuler(TBitmap32& sheet, double margin);

// Draws `text` (the digits, the space and "м") in black with a 5 × 7 dot font enlarged
// `scale` times, its top left corner at (x, y); characters 6 dots apart. A character the
// font lacks gives lixora::Error.
void DrawLabel(TBitmap32& sheet, int x, int y, const std::u32string& text, int scale);

}  // namespace lixora
