/* Separable Gaussian blur of a 32-bit pixel buffer in place: a horizontal pass,
   then a vertical pass, each truncating its result to bytes. */
#include "tonalix.h"
#include "blur_rows.h"

#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

/* Divides the weights w[0..r] by w0 + 2*(w1 + ... + wr). */
static void NormaliseKernel(double *weights, int radius)
{
    double tail = 0.0;
    for (int j = 1; j <= radius; ++j)
        tail += weights[j];
    const double total = weights[0] + 2.0 * tail;
    for (int j = 0; j <= radius; ++j)
        weights[j] /= total;
}

int tonalix_gauss_kernel(double sigma, double weights[TONALIX_KERNEL_SIZE])
{
    const double twoSigmaSquared = 2.0 * sigma * sigma;
    /* exp(-0 / x) is 1 for every x; setting it directly also keeps a sigma so
       small that its square is 0 from producing 0 / 0. */
    weights[0] = 1.0;
    for (int j = 1; j < TONALIX_KERNEL_SIZE; ++j)
        weights[j] = exp(-(double)(j * j) / twoSigmaSquared);
    NormaliseKernel(weights, TONALIX_KERNEL_SIZE - 1);

    /* Cut the tail: drop weights from the end until the dropped part (both
       sides) reaches 1/1024, the weight that reaches it included. */
    const double threshold = 0.5 / (2.0 * 256.0);
    double removed = 0.0;
    int radius = TONALIX_KERNEL_SIZE - 1;
    while (radius > 0) {
        removed += 2.0 * weights[radius];
        --radius;
        if (removed >= threshold)
            break;
    }
    NormaliseKernel(weights, radius);
    return radius;
}

/* The vertical pass works on strips of this many columns and this many rows
   at a time: the values it reads for one output row (2r + 1 rows of the strip)
   then stay in the first-level cache, and its buffers in the second. */
enum { STRIP_COLUMNS = 16, STRIP_ROWS = 256 };

/* Repeats the first value r times before the line and the last one r times
   after it. */
static void PadLine(double *line, size_t length, int radius)
{
    for (int k = 1; k <= radius; ++k) {
        line[-k] = line[0];
        line[length - 1 + (size_t)k] = line[length - 1];
    }
}

static void HorizontalPass(const TonalixRowOps *ops, uint32_t *pixels, size_t width,
                           size_t height, const double *weights, int radius, double *work)
{
    /* Three padded lines of doubles, blue, green and red, one after the other,
       then room for the results. The convolution runs over all three at once;
       the values it computes inside the padding are not used. */
    const size_t lineLength = width + 2 * (size_t)radius;
    double *centre = work + radius;
    double *blue = centre;
    double *green = centre + lineLength;
    double *red = centre + 2 * lineLength;
    double *out = work + 3 * lineLength;
    const size_t outCount = 3 * lineLength - 2 * (size_t)radius;

    const double *lo[TONALIX_KERNEL_SIZE];
    const double *hi[TONALIX_KERNEL_SIZE];
    for (int j = 0; j <= radius; ++j) {
        lo[j] = centre - j;
        hi[j] = centre + j;
    }

    for (size_t y = 0; y < height; ++y) {
        uint32_t *row = pixels + y * width;
        ops->unpack(row, width, blue, green, red);
        PadLine(blue, width, radius);
        PadLine(green, width, radius);
        PadLine(red, width, radius);
        ops->convolve(lo, hi, weights, radius, out, outCount);
        ops->pack(out, out + lineLength, out + 2 * lineLength, row, width);
    }
}

/* Rows first .. first + count - 1 of a strip (clamped to the image) into the
   strip buffer, one after the other: blue, green, red of the strip's columns. */
static void LoadStripRows(const TonalixRowOps *ops, const uint32_t *pixels, size_t width,
                          size_t height, size_t x0, size_t columns, ptrdiff_t first, size_t count,
                          double *strip)
{
    const size_t rowSize = 3 * columns;
    for (size_t k = 0; k < count; ++k) {
        const ptrdiff_t y = first + (ptrdiff_t)k;
        const size_t row = y < 0 ? 0 : ((size_t)y >= height ? height - 1 : (size_t)y);
        double *slot = strip + k * rowSize;
        ops->unpack(pixels + row * width + x0, columns, slot, slot + columns, slot + 2 * columns);
    }
}

static void VerticalPass(const TonalixRowOps *ops, uint32_t *pixels, size_t width, size_t height,
                         const double *weights, int radius, double *work)
{
    /* A strip of columns at a time, from top to bottom in blocks of rows. The
       strip buffer holds the rows y0 - r .. y0 + n - 1 + r of the block as they
       were before the pass (rows outside the image repeat the edge rows); the
       rows shared with the next block are moved to its front before the block
       is written back. With every row of the strip stored as 3 * columns
       values, output value i reads value i - j * 3 * columns and
       i + j * 3 * columns for weight j: one convolution covers the block. */
    const size_t r = (size_t)radius;
    double *strip = work;
    double *out = work + (STRIP_ROWS + 2 * r) * 3 * STRIP_COLUMNS;
    const double *lo[TONALIX_KERNEL_SIZE];
    const double *hi[TONALIX_KERNEL_SIZE];

    for (size_t x0 = 0; x0 < width; x0 += STRIP_COLUMNS) {
        const size_t columns = width - x0 < STRIP_COLUMNS ? width - x0 : STRIP_COLUMNS;
        const size_t rowSize = 3 * columns;
        const double *centre = strip + r * rowSize;
        for (size_t j = 0; j <= r; ++j) {
            lo[j] = centre - j * rowSize;
            hi[j] = centre + j * rowSize;
        }
        size_t rows = height < STRIP_ROWS ? height : STRIP_ROWS;
        LoadStripRows(ops, pixels, width, height, x0, columns, -(ptrdiff_t)r, rows + 2 * r, strip);
        for (size_t y0 = 0; y0 < height;) {
            ops->convolve(lo, hi, weights, radius, out, rows * rowSize);
            const size_t next = y0 + rows;
            const size_t nextRows = height - next < STRIP_ROWS ? height - next : STRIP_ROWS;
            if (nextRows > 0) {
                /* Rows next - r .. next + r - 1 are already in the buffer. */
                memmove(strip, strip + rows * rowSize, 2 * r * rowSize * sizeof(double));
                LoadStripRows(ops, pixels, width, height, x0, columns, (ptrdiff_t)(next + r),
                              nextRows, strip + 2 * r * rowSize);
            }
            for (size_t k = 0; k < rows; ++k) {
                const double *sums = out + k * rowSize;
                ops->pack(sums, sums + columns, sums + 2 * columns,
                          pixels + (y0 + k) * width + x0, columns);
            }
            y0 = next;
            rows = nextRows;
        }
    }
}

int tonalix_blur_with(const TonalixRowOps *ops, uint32_t *pixels, int32_t width, int32_t height,
                      double sigma)
{
    double weights[TONALIX_KERNEL_SIZE];
    const int radius = tonalix_gauss_kernel(sigma, weights);
    if (radius == 0)
        return 1; /* the single weight is exactly 1: the blur copies the image */

    const size_t w = (size_t)width;
    const size_t h = (size_t)height;

    /* Every buffer is allocated before the pixels are touched. */
    const size_t lineLength = w + 2 * (size_t)radius;
    if (lineLength > SIZE_MAX / sizeof(double) / 6 - 8)
        return 0;
    const size_t horizontalCount = 6 * lineLength;
    const size_t verticalCount = (2 * STRIP_ROWS + 2 * (size_t)radius) * 3 * STRIP_COLUMNS;
    const size_t count = horizontalCount > verticalCount ? horizontalCount : verticalCount;
    void *block = malloc(count * sizeof(double) + 64);
    if (block == NULL)
        return 0;
    double *work = (double *)(((uintptr_t)block + 63) & ~(uintptr_t)63);

    HorizontalPass(ops, pixels, w, h, weights, radius, work);
    VerticalPass(ops, pixels, w, h, weights, radius, work);

    free(block);
    return 1;
}

static const TonalixRowOps *BestRowOps(void)
{
    const TonalixRowOps *ops = tonalix_row_ops_avx512();
    if (ops == NULL)
        ops = tonalix_row_ops_avx2();
    if (ops == NULL)
        ops = tonalix_row_ops_plain();
    return ops;
}

TONALIX_API void TONALIX_CALL blur32(uint32_t *pixels, int32_t width, int32_t height, double sigma)
{
    if (pixels == NULL || width <= 0 || height <= 0)
        return;
    if (!(sigma > 0.0)) /* also a sigma that is not a number */
        return;
    (void)tonalix_blur_with(BestRowOps(), pixels, width, height, sigma);
}
