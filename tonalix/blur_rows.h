/* Internal to the library: the pieces of blur32 and the row operations it is
   built from, in a plain version and in SIMD versions chosen at run time.
   Nothing here is exported from the shared library. */
#ifndef TONALIX_BLUR_ROWS_H
#define TONALIX_BLUR_ROWS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The kernel holds at most 100 weights, so the radius is at most 99 before
   trimming and at most 98 after it. */
enum { TONALIX_KERNEL_SIZE = 100 };

/* Builds the trimmed, normalised Gaussian kernel of sigma into weights[0..r]
   and returns r. */
int tonalix_gauss_kernel(double sigma, double weights[TONALIX_KERNEL_SIZE]);

/* Row operations. Every SIMD version gives the same bytes as the plain one:
   the per-value arithmetic and its order are the same, only several values
   are computed side by side. */
typedef struct TonalixRowOps {
    /* out[x] = w[0]*lo[0][x] + w[1]*(lo[1][x] + hi[1][x]) + ... + w[r]*(lo[r][x] + hi[r][x]),
       summed left to right in double, for x in 0..n-1 (lo[0] == hi[0] is the centre). */
    void (*convolve)(const double *const *lo, const double *const *hi, const double *w, int r,
                     double *out, size_t n);
    /* Splits n pixels into their blue, green and red bytes as doubles. */
    void (*unpack)(const uint32_t *pixels, size_t n, double *blue, double *green, double *red);
    /* Writes n pixels from the three channel sums, each truncated toward zero and
       limited to 0..255; the alpha byte of each pixel stays as it is. */
    void (*pack)(const double *blue, const double *green, const double *red, uint32_t *pixels,
                 size_t n);
} TonalixRowOps;

const TonalixRowOps *tonalix_row_ops_plain(void);
/* NULL when not built for this platform or the processor lacks the instructions. */
const TonalixRowOps *tonalix_row_ops_avx2(void);
const TonalixRowOps *tonalix_row_ops_avx512(void);

/* The whole blur with the given row operations. Returns 0 when it could not
   allocate its buffers (the pixels are then untouched), 1 otherwise. */
int tonalix_blur_with(const TonalixRowOps *ops, uint32_t *pixels, int32_t width, int32_t height,
                      double sigma);

#ifdef __cplusplus
}
#endif

#endif /* TONALIX_BLUR_ROWS_H */
