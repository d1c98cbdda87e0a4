/* Row operations of the blur, written once and compiled once per instruction
   set. The including file defines ROWS_SUFFIX and, for a SIMD version, VLANES
   with the vector macros VEC, VLOAD, VSTORE, VSET1, VADD and VMUL (unaligned
   loads and stores of doubles, broadcast, add, multiply).

   Exactness: each output value is computed as
       s = w0*c;  s = s + w1*(lo1 + hi1);  s = s + w2*(lo2 + hi2);  ...
   in double precision, one rounding per operation, with j ascending. The SIMD
   code computes VLANES output values side by side with exactly those
   operations, so it gives the same bits as the plain loop. The build must not
   fuse multiplies and adds (-ffp-contract=off).

   With VWIDE defined, blocks of eight vectors come first (for instruction
   sets with registers enough to keep eight sums).

   A SIMD version may also define VUNPACK(pixels, blue, green, red) and
   VPACK(blue, green, red, pixels), which do what Unpack and Pack do for
   VLANES pixels at a time (conversions of whole numbers and a truncating
   conversion after the same limits, so again the same bytes). */

#include <string.h>

#define ROWS_CAT2(a, b) a##b
#define ROWS_CAT(a, b) ROWS_CAT2(a, b)
#define ROWS_FN(name) ROWS_CAT(name, ROWS_SUFFIX)

static void ROWS_FN(Convolve)(const double *const *lo, const double *const *hi, const double *w,
                              int r, double *out, size_t n)
{
    size_t x = 0;
#if defined(VLANES)
    const VEC w0 = VSET1(w[0]);
#if defined(VWIDE)
    for (; x + 8 * VLANES <= n; x += 8 * VLANES) {
        const double *c = lo[0] + x;
        VEC s0 = VMUL(w0, VLOAD(c));
        VEC s1 = VMUL(w0, VLOAD(c + VLANES));
        VEC s2 = VMUL(w0, VLOAD(c + 2 * VLANES));
        VEC s3 = VMUL(w0, VLOAD(c + 3 * VLANES));
        VEC s4 = VMUL(w0, VLOAD(c + 4 * VLANES));
        VEC s5 = VMUL(w0, VLOAD(c + 5 * VLANES));
        VEC s6 = VMUL(w0, VLOAD(c + 6 * VLANES));
        VEC s7 = VMUL(w0, VLOAD(c + 7 * VLANES));
        for (int j = 1; j <= r; ++j) {
            const VEC wj = VSET1(w[j]);
            const double *a = lo[j] + x;
            const double *b = hi[j] + x;
            s0 = VADD(s0, VMUL(wj, VADD(VLOAD(a), VLOAD(b))));
            s1 = VADD(s1, VMUL(wj, VADD(VLOAD(a + VLANES), VLOAD(b + VLANES))));
            s2 = VADD(s2, VMUL(wj, VADD(VLOAD(a + 2 * VLANES), VLOAD(b + 2 * VLANES))));
            s3 = VADD(s3, VMUL(wj, VADD(VLOAD(a + 3 * VLANES), VLOAD(b + 3 * VLANES))));
            s4 = VADD(s4, VMUL(wj, VADD(VLOAD(a + 4 * VLANES), VLOAD(b + 4 * VLANES))));
            s5 = VADD(s5, VMUL(wj, VADD(VLOAD(a + 5 * VLANES), VLOAD(b + 5 * VLANES))));
            s6 = VADD(s6, VMUL(wj, VADD(VLOAD(a + 6 * VLANES), VLOAD(b + 6 * VLANES))));
            s7 = VADD(s7, VMUL(wj, VADD(VLOAD(a + 7 * VLANES), VLOAD(b + 7 * VLANES))));
        }
        VSTORE(out + x, s0);
        VSTORE(out + x + VLANES, s1);
        VSTORE(out + x + 2 * VLANES, s2);
        VSTORE(out + x + 3 * VLANES, s3);
        VSTORE(out + x + 4 * VLANES, s4);
        VSTORE(out + x + 5 * VLANES, s5);
        VSTORE(out + x + 6 * VLANES, s6);
        VSTORE(out + x + 7 * VLANES, s7);
    }
#endif
    for (; x + 4 * VLANES <= n; x += 4 * VLANES) {
        const double *c = lo[0] + x;
        VEC s0 = VMUL(w0, VLOAD(c));
        VEC s1 = VMUL(w0, VLOAD(c + VLANES));
        VEC s2 = VMUL(w0, VLOAD(c + 2 * VLANES));
        VEC s3 = VMUL(w0, VLOAD(c + 3 * VLANES));
        for (int j = 1; j <= r; ++j) {
            const VEC wj = VSET1(w[j]);
            const double *a = lo[j] + x;
            const double *b = hi[j] + x;
            s0 = VADD(s0, VMUL(wj, VADD(VLOAD(a), VLOAD(b))));
            s1 = VADD(s1, VMUL(wj, VADD(VLOAD(a + VLANES), VLOAD(b + VLANES))));
            s2 = VADD(s2, VMUL(wj, VADD(VLOAD(a + 2 * VLANES), VLOAD(b + 2 * VLANES))));
            s3 = VADD(s3, VMUL(wj, VADD(VLOAD(a + 3 * VLANES), VLOAD(b + 3 * VLANES))));
        }
        VSTORE(out + x, s0);
        VSTORE(out + x + VLANES, s1);
        VSTORE(out + x + 2 * VLANES, s2);
        VSTORE(out + x + 3 * VLANES, s3);
    }
    for (; x + VLANES <= n; x += VLANES) {
        VEC s = VMUL(w0, VLOAD(lo[0] + x));
        for (int j = 1; j <= r; ++j)
            s = VADD(s, VMUL(VSET1(w[j]), VADD(VLOAD(lo[j] + x), VLOAD(hi[j] + x))));
        VSTORE(out + x, s);
    }
#endif
    for (; x < n; ++x) {
        double s = w[0] * lo[0][x];
        for (int j = 1; j <= r; ++j)
            s = s + w[j] * (lo[j][x] + hi[j][x]);
        out[x] = s;
    }
}

static void ROWS_FN(Unpack)(const uint32_t *pixels, size_t n, double *blue, double *green,
                            double *red)
{
    size_t i = 0;
#if defined(VUNPACK)
    for (; i + VLANES <= n; i += VLANES)
        VUNPACK(pixels + i, blue + i, green + i, red + i);
#endif
    for (; i < n; ++i) {
        const uint32_t p = pixels[i];
        blue[i] = (double)(int32_t)(p & 0xFFu);
        green[i] = (double)(int32_t)((p >> 8) & 0xFFu);
        red[i] = (double)(int32_t)((p >> 16) & 0xFFu);
    }
}

/* Truncation toward zero, limited to 0..255. The sums are never negative (all
   weights and values are), the lower limit only guards the conversion. */
static inline uint32_t ROWS_FN(ToByte)(double s)
{
    double c = s < 255.0 ? s : 255.0;
    c = c > 0.0 ? c : 0.0;
    return (uint32_t)(int32_t)c;
}

static void ROWS_FN(Pack)(const double *blue, const double *green, const double *red,
                          uint32_t *pixels, size_t n)
{
    size_t i = 0;
#if defined(VPACK)
    for (; i + VLANES <= n; i += VLANES)
        VPACK(blue + i, green + i, red + i, pixels + i);
#endif
    for (; i < n; ++i) {
        pixels[i] = (pixels[i] & 0xFF000000u) | (ROWS_FN(ToByte)(red[i]) << 16) |
                    (ROWS_FN(ToByte)(green[i]) << 8) | ROWS_FN(ToByte)(blue[i]);
    }
}

static const TonalixRowOps ROWS_FN(kRowOps) = {ROWS_FN(Convolve), ROWS_FN(Unpack), ROWS_FN(Pack)};
