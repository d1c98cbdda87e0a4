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

/* The horizontal pass works on segments of rows of this many pixels. */
enum { ROW_SEGMENT = 512 };

/* Pixels first .. first + count - 1 of a row (clamped to the row) into the
   three channel lines. */
static void LoadRowPixels(const TonalixRowOps *ops, const uint32_t *row, size_t width,
                          ptrdiff_t first, size_t count, double *blue, double *green, double *red)
{
    size_t k = 0;
    for (; k < count && first + (ptrdiff_t)k < 0; ++k)
        ops->unpack(row, 1, blue + k, green + k, red + k);
    if (k < count && (size_t)(first + (ptrdiff_t)k) < width) {
        const size_t x = (size_t)(first + (ptrdiff_t)k);
        const size_t inside = width - x < count - k ? width - x : count - k;
        ops->unpack(row + x, inside, blue + k, green + k, red + k);
        k += inside;
    }
    for (; k < count; ++k)
        ops->unpack(row + width - 1, 1, blue + k, green + k, red + k);
}

static void HorizontalPass(const TonalixRowOps *ops, uint32_t *pixels, size_t width,
                           size_t height, const double *weights, int radius, double *work)
{
    /* Each row in segments of up to ROW_SEGMENT pixels, left to right. Three
       lines of doubles, blue, green and red, hold the pixels x0 - r ..
       x0 + n - 1 + r of the segment as they were before the pass (positions
       outside the row repeat its end pixels); the part shared with the next
       segment is moved to its front before the segment is written back. */
    const size_t r = (size_t)radius;
    const size_t lineLength = ROW_SEGMENT + 2 * r;
    double *lines[3] = {work, work + lineLength, work + 2 * lineLength};
    double *out = work + 3 * lineLength;

    const double *lo[3][TONALIX_KERNEL_SIZE];
    const double *hi[3][TONALIX_KERNEL_SIZE];
    for (int c = 0; c < 3; ++c) {
        for (size_t j = 0; j <= r; ++j) {
            lo[c][j] = lines[c] + r - j;
            hi[c][j] = lines[c] + r + j;
        }
    }

    for (size_t y = 0; y < height; ++y) {
        uint32_t *row = pixels + y * width;
        size_t count = width < ROW_SEGMENT ? width : ROW_SEGMENT;
        LoadRowPixels(ops, row, width, -(ptrdiff_t)r, count + 2 * r, lines[0], lines[1], lines[2]);
        for (size_t x0 = 0; x0 < width;) {
            for (int c = 0; c < 3; ++c)
                ops->convolve(lo[c], hi[c], weights, radius, out + (size_t)c * ROW_SEGMENT, count);
            const size_t next = x0 + count;
            const size_t nextCount = width - next < ROW_SEGMENT ? width - next : ROW_SEGMENT;
            if (nextCount > 0) {
                /* Pixels next - r .. next + r - 1 are already in the lines. */
                for (int c = 0; c < 3; ++c)
                    memmove(lines[c], lines[c] + count, 2 * r * sizeof(double));
                LoadRowPixels(ops, row, width, (ptrdiff_t)(next + r), nextCount,
                              lines[0] + 2 * r, lines[1] + 2 * r, lines[2] + 2 * r);
            }
            ops->pack(out, out + ROW_SEGMENT, out + 2 * ROW_SEGMENT, row + x0, count);
            x0 = next;
            count = nextCount;
        }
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
    const size_t horizontalCount = 3 * (ROW_SEGMENT + 2 * (size_t)radius) + 3 * ROW_SEGMENT;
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
