#include "core/output/sheet_packing.h"

#include <algorithm>
#include <cstdint>

#include "core/error.h"
#include "core/imaging/rounding.h"

namespace lixora {

int SheetPacking::PlacedOf(int photo) const {
    return static_cast<int>(std::count_if(copies.begin(), copies.end(), [&](const PackedCopy& c) { return c.photo == photo; }));
}

namespace {

struct Row {
    std::vector<int> photos;  // of the copies, left to right
    int64_t width = 0;
    int height = 0;
};

}  // namespace

SheetPacking PackSheet(int sheetWidth, int sheetHeight, const std::vector<PackedPhoto>& photos) {
    for (const PackedPhoto& p : photos)
        if (p.width <= 0 || p.height <= 0 || p.copies < 0) throw Error("Нет фотографии для печати");
    SheetPacking packing;
    const double m = 0.05 * sheetWidth;
    packing.margin = m;
    const double usableWidth = sheetWidth - 2 * m, usableHeight = sheetHeight - 2 * m;

    std::vector<Row> rows;
    int64_t rowsHeight = 0;  // of every row but the last
    auto place = [&](int index) {
        const PackedPhoto& p = photos[index];
        if (!rows.empty()) {
            Row& row = rows.back();
            if (row.width + p.width <= usableWidth && rowsHeight + std::max(row.height, p.height) <= usableHeight) {
                row.photos.push_back(index);
                row.width += p.width;
                row.height = std::max(row.height, p.height);
                return true;
            }
        }
        const int64_t above = rows.empty() ? 0 : rowsHeight + rows.back().height;
        if (p.width > usableWidth || above + p.height > usableHeight) return false;
        rowsHeight = above;
        rows.push_back({{index}, p.width, p.height});
        return true;
    };

    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(photos.size()); ++i)
        if (photos[i].copies != kFillSheet) order.push_back(i);
    for (int i = 0; i < static_cast<int>(photos.size()); ++i)
        if (photos[i].copies == kFillSheet) order.push_back(i);
    for (int index : order) {
        if (photos[index].copies == kFillSheet) {
            while (place(index)) {
            }
            continue;
        }
        int missing = 0;
        for (int copy = 0; copy < photos[index].copies; ++copy)
            if (!place(index)) ++missing;
        if (missing) packing.missing.push_back({index, missing});
    }

    int64_t heights = 0;
    for (const Row& row : rows) heights += row.height;
    const int count = static_cast<int>(rows.size());
    packing.gy = RoundToInt(static_cast<double>(RoundToInt(usableHeight - static_cast<double>(heights))) / (count + 1));
    const int roundM = RoundToInt(m);
    int64_t y = roundM;
    for (int r = 0; r < count; ++r) {
        const Row& row = rows[r];
        const int k = static_cast<int>(row.photos.size());
        const int gx =
            RoundToInt(static_cast<double>(RoundToInt(usableWidth - static_cast<double>(row.width))) / (k + 1));
        int64_t x = roundM;
        for (int i = 0; i < k; ++i) {
            const PackedPhoto& p = photos[row.photos[i]];
            packing.copies.push_back({row.photos[i], static_cast<int>(x + (i + 1) * gx), static_cast<int>(y + r * packing.gy),
                                      p.width, p.height});
            x += p.width;
        }
        y += row.height;
    }
    return packing;
}

}  // namespace lixora
