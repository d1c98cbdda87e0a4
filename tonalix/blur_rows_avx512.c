/* Row operations of the blur with AVX-512: eight doubles side by side. This
   file is compiled with -mavx512f and only called when the processor (and the
   operating system) support AVX-512. */
#include "blur_rows.h"

#if defined(__AVX512F__)
#include <immintrin.h>

#define ROWS_SUFFIX Avx512
#define VLANES 8
#define VWIDE 1 /* eight vectors per block: thirty-two registers leave room */
#define VEC __m512d
#define VLOAD _mm512_loadu_pd
#define VSTORE _mm512_storeu_pd
#define VSET1 _mm512_set1_pd
#define VADD _mm512_add_pd
#define VMUL _mm512_mul_pd

/* Eight pixels into their blue, green and red bytes as doubles. */
static inline void UnpackEightAvx512(const uint32_t *pixels, double *blue, double *green,
                                     double *red)
{
    const __m256i bytes = _mm256_set1_epi32(0xFF);
    const __m256i p = _mm256_loadu_si256((const __m256i *)pixels);
    _mm512_storeu_pd(blue, _mm512_cvtepi32_pd(_mm256_and_si256(p, bytes)));
    _mm512_storeu_pd(green, _mm512_cvtepi32_pd(_mm256_and_si256(_mm256_srli_epi32(p, 8), bytes)));
    _mm512_storeu_pd(red, _mm512_cvtepi32_pd(_mm256_and_si256(_mm256_srli_epi32(p, 16), bytes)));
}

/* min(s, 255), then max(., 0), then truncation: the scalar ToByte, with the
   same operand order (s < 255 ? s : 255, c > 0 ? c : 0). */
static inline __m256i ToBytesAvx512(const double *s)
{
    __m512d c = _mm512_min_pd(_mm512_loadu_pd(s), _mm512_set1_pd(255.0));
    c = _mm512_max_pd(c, _mm512_setzero_pd());
    return _mm512_cvttpd_epi32(c);
}

/* Eight pixels from the three channel sums; alpha stays. */
static inline void PackEightAvx512(const double *blue, const double *green, const double *red,
                                   uint32_t *pixels)
{
    const __m256i p = _mm256_loadu_si256((const __m256i *)pixels);
    __m256i out = _mm256_and_si256(p, _mm256_set1_epi32((int)0xFF000000u));
    out = _mm256_or_si256(out, _mm256_slli_epi32(ToBytesAvx512(red), 16));
    out = _mm256_or_si256(out, _mm256_slli_epi32(ToBytesAvx512(green), 8));
    out = _mm256_or_si256(out, ToBytesAvx512(blue));
    _mm256_storeu_si256((__m256i *)pixels, out);
}

#define VUNPACK UnpackEightAvx512
#define VPACK PackEightAvx512
#include "blur_rows_impl.h"

const TonalixRowOps *tonalix_row_ops_avx512(void)
{
    return __builtin_cpu_supports("avx512f") ? &kRowOpsAvx512 : NULL;
}
#else
const TonalixRowOps *tonalix_row_ops_avx512(void)
{
    return NULL;
}
#endif
