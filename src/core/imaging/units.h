#pragma once
// Lengths on paper: whole millimetres, printed at 300 dpi with 0.0394 inch per millimetre.
namespace lixora {

// The one resolution of the program: the crop and the print sheet are made at it, saved
// files record it, and printing puts kDpi pixels on every inch of paper.
constexpr int kDpi = 300;
constexpr double kMillimetresPerInch = 25.4;
// The same resolution per metre, as PNG and BMP files record it (11811).
constexpr int kPixelsPerMetre = static_cast<int>(kDpi * 1000 / kMillimetresPerInch + 0.5);

// Millimetres to pixels at 300 dpi: round(mm × 0.0394 × 300) in double precision,
// multiplied left to right, halves going to the even neighbour (35 → 414, 150 → 1773,
// 210 → 2482, 297 → 3511; 125 → 1477.5 → 1478, while 425 → 5023.4999... → 5023).
// Values beyond the int range saturate.
int MillimetresToPixels(int millimetres);

}  // namespace lixora
