/* Row operations of the blur with AVX2: four doubles side by side. This file
   is compiled with -mavx2 and only called when the processor has AVX2. */
#include "blur_rows.h"

#if defined(__AVX2__)
#include <immintrin.h>

#define ROWS_SUFFIX Avx2
#define VLANES 4
#define VEC __m256d
#define VLOAD _mm256_loadu_pd
#define VSTORE _mm256_storeu_pd
#define VSET1 _mm256_set1_pd
#define VADD _mm256_add_pd
#define VMUL _mm256_mul_pd

/* Four pixels into their blue, green and red bytes as doubles. */
static inline void UnpackFourAvx2(const uint32_t *pixels, double *blue, double *green, double *red)
{
    const __m128i bytes = _mm_set1_epi32(0xFF);
    const __m128i p = _mm_loadu_si128((const __m128i *)pixels);
    _mm256_storeu_pd(blue, _mm256_cvtepi32_pd(_mm_and_si128(p, bytes)));
    _mm256_storeu_pd(green, _mm256_cvtepi32_pd(_mm_and_si128(_mm_srli_epi32(p, 8), bytes)));
    _mm256_storeu_pd(red, _mm256_cvtepi32_pd(_mm_and_si128(_mm_srli_epi32(p, 16), bytes)));
}

/* min(s, 255), then max(., 0), then truncation: the scalar ToByte, with the
   same operand order (s < 255 ? s : 255, c > 0 ? c : 0). */
static inline __m128i ToBytesAvx2(const double *s)
{
    __m256d c = _mm256_min_pd(_mm256_loadu_pd(s), _mm256_set1_pd(255.0));
    c = _mm256_max_pd(c, _mm256_setzero_pd());
    return _mm256_cvttpd_epi32(c);
}

/* Four pixels from the three channel sums; alpha stays. */
static inline void PackFourAvx2(const double *blue, const double *green, const double *red,
                                uint32_t *pixels)
{
    const __m128i p = _mm_loadu_si128((const __m128i *)pixels);
    __m128i out = _mm_and_si128(p, _mm_set1_epi32((int)0xFF000000u));
    out = _mm_or_si128(out, _mm_slli_epi32(ToBytesAvx2(red), 16));
    out = _mm_or_si128(out, _mm_slli_epi32(ToBytesAvx2(green), 8));
    out = _mm_or_si128(out, ToBytesAvx2(blue));
    _mm_storeu_si128((__m128i *)pixels, out);
}

#define VUNPACK UnpackFourAvx2
#define VPACK PackFourAvx2
#include "blur_rows_impl.h"

const TonalixRowOps *tonalix_row_ops_avx2(void)
{
    return __builtin_cpu_supports("avx2") ? &kRowOpsAvx2 : NULL;
}
#else
const TonalixRowOps *tonalix_row_ops_avx2(void)
{
    return NULL;
}
#endif
