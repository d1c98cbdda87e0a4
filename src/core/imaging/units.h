#pragma once
// Lengths on paper: whole millimetres, printed at 300 dpi with 0.0394 inch per millimetre.
namespace lixora {

// Millimetres to pixels at 300 dpi: round(mm × 0.0394 × 300) in double precision,
// multiplied left to right, halves going to the even neighbour (35 → 414, 150 → 1773,
// 210 → 2482, 297 → 3511; 125 → 1477.5 → 1478, while 425 → 5023.4999... → 5023).
// Values beyond the int range saturate.
int MillimetresToPixels(int millimetres);

}  // namespace lixora
