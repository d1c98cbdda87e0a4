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
