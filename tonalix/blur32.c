/* Separable Gaussian blur of a 32-bit pixel buffer in place: a horizontal pass,
   then a vertical pass, each truncating its result to bytes. */
#include "tonalix.h"
#include "blur_rows.h"

#include <math.h>
#include <stdint.h>
#include <stdlib.h>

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

/* Width in pixels of the column band of the vertical pass: narrow enough that
   the 2r + 1 rows of the band the pass keeps in doubles stay in the cache. */
static size_t VerticalBandWidth(size_t width, int radius)
{
    const size_t rowBytes = 3 * sizeof(double);
    size_t band = (size_t)256 * 1024 / ((size_t)(2 * radius + 2) * rowBytes);
    band &= ~(size_t)7;
    if (band < 16)
        band = 16;
    if (band > 2048)
        band = 2048;
    return band < width ? band : width;
}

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

static void VerticalPass(const TonalixRowOps *ops, uint32_t *pixels, size_t width, size_t height,
                         const double *weights, int radius, double *work, size_t bandMax)
{
    /* A band of columns at a time. A ring of 2r + 1 slots holds the band's
       rows y - r .. y + r as doubles (blue, green, red planes), read before
       row y is overwritten; rows outside the image repeat the edge rows. */
    const size_t slotSize = 3 * bandMax;
    const size_t slotCount = 2 * (size_t)radius + 1;
    double *out = work + slotCount * slotSize;
    const double *lo[TONALIX_KERNEL_SIZE];
    const double *hi[TONALIX_KERNEL_SIZE];

    for (size_t x0 = 0; x0 < width; x0 += bandMax) {
        const size_t band = width - x0 < bandMax ? width - x0 : bandMax;
#define SLOT(k) (work + (size_t)(((k) + radius) % (ptrdiff_t)slotCount) * slotSize)
#define LOAD_ROW(k)                                                                            \
    do {                                                                                       \
        const ptrdiff_t rowIndex = (k) < 0 ? 0 : ((k) >= (ptrdiff_t)height ? (ptrdiff_t)height - 1 : (k)); \
        double *slot = SLOT(k);                                                                \
        ops->unpack(pixels + (size_t)rowIndex * width + x0, band, slot, slot + band,           \
                    slot + 2 * band);                                                          \
    } while (0)

        for (ptrdiff_t k = -radius; k < radius; ++k)
            LOAD_ROW(k);
        for (ptrdiff_t y = 0; y < (ptrdiff_t)height; ++y) {
            LOAD_ROW(y + radius);
            for (int j = 0; j <= radius; ++j) {
                lo[j] = SLOT(y - j);
                hi[j] = SLOT(y + j);
            }
            ops->convolve(lo, hi, weights, radius, out, 3 * band);
            ops->pack(out, out + band, out + 2 * band, pixels + (size_t)y * width + x0, band);
        }
#undef LOAD_ROW
#undef SLOT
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
    const size_t bandMax = VerticalBandWidth(w, radius);

    /* Every buffer is allocated before the pixels are touched. */
    const size_t lineLength = w + 2 * (size_t)radius;
    if (lineLength > SIZE_MAX / sizeof(double) / 6 - 8)
        return 0;
    const size_t horizontalCount = 6 * lineLength;
    const size_t verticalCount = (2 * (size_t)radius + 2) * 3 * bandMax;
    const size_t count = horizontalCount > verticalCount ? horizontalCount : verticalCount;
    void *block = malloc(count * sizeof(double) + 64);
    if (block == NULL)
        return 0;
    double *work = (double *)(((uintptr_t)block + 63) & ~(uintptr_t)63);

    HorizontalPass(ops, pixels, w, h, weights, radius, work);
    VerticalPass(ops, pixels, w, h, weights, radius, work, bandMax);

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
