#pragma once
// Several photos on one print sheet: copies of photos of different sizes packed in rows,
// each at its own pixel size (a ready photo's pixels are its true size at 300 dpi), under
// the margin and gap rules of the one-photo grid (sheet_layout.h).
//
// The rule, on a sheet W × H pixels with the margin M = 0.05 × W on all sides and the
// usable area (W − 2M) × (H − 2M):
//  - The copies are taken in order: the photos with a number of copies as given, each
//    photo's copies one after the other; then a photo asked to fill the sheet (kFillSheet),
//    as many of its copies as still fit.
//  - A row takes copies left to right while their widths together fit the usable width;
//    the next copy starts a new row. A row is as high as its highest copy; the rows
//    together must fit the usable height.
//  - A copy that fits neither the current row nor a new row is not placed (it is listed in
//    `missing`); the copies after it are still tried.
//  - In each row the width left over is shared out as in the grid:
//    gx = round(round(usable width − widths of the row) ÷ (copies in the row + 1)), and the
//    k-th copy (from 0) stands at x = round(M) + widths before it + (k + 1) × gx.
//  - The height left over gives gy = round(round(usable height − heights of the rows) ÷
//    (rows + 1)); row r (from 0) stands at y = round(M) + heights of the rows above + r × gy,
//    its copies at the row's top.
// A single photo packed to capacity therefore lands exactly where the grid puts it.
//
// Worked example: a 10 × 15 cm portrait sheet (1182 × 1773), M = 59.1, usable 1063.8 ×
// 1654.8. Two copies of a 413 × 531 photo (35 × 45 mm), then two of a 602 × 602 photo
// (51 × 51 mm):
//  - row 0: 413 + 413 = 826 ≤ 1063.8; 602 more would be 1428: a new row.
//  - row 1: 602; a second 602 would be 1204: a new row.
//  - row 2: 602; rows 531 + 602 + 602 = 1735 > 1654.8: the last 602 × 602 copy is missing.
// With one 602 × 602 copy instead: rows 531 + 602 = 1133, gy = round(521.8 ÷ 3) = 174;
// row 0 gx = round(round(237.8) ÷ 3) = 79: copies at (138, 59) and (630, 59); row 1
// gx = round(round(461.8) ÷ 2) = 231: the copy at (290, 59 + 531 + 174) = (290, 764).
#include <limits>
#include <vector>

namespace lixora {

// A number of copies that asks for as many as fit on the sheet ("Заполнить").
inline constexpr int kFillSheet = std::numeric_limits<int>::max();

// One photo to pack: its size on the sheet and its number of copies (kFillSheet: as many
// as fit after the others).
struct PackedPhoto {
    int width = 0, height = 0;
    int copies = 1;
};

// A copy placed: which photo (its index in the list given) and where.
struct PackedCopy {
    int photo = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PackedCopy&) const = default;
};

// Copies that did not fit: which photo and how many of its copies.
struct MissingCopies {
    int photo = 0;
    int count = 0;
    bool operator==(const MissingCopies&) const = default;
};

struct SheetPacking {
    double margin = 0;
    int gy = 0;
    std::vector<PackedCopy> copies;
    std::vector<MissingCopies> missing;  // empty when every copy asked for is placed
    // How many copies of `photo` were placed.
    int PlacedOf(int photo) const;
};

// Packs the photos by the rule above. A photo with no pixels or a negative number of
// copies gives lixora::Error.
SheetPacking PackSheet(int sheetWidth, int sheetHeight, const std::vector<PackedPhoto>& photos);

}  // namespace lixora
