/* Row operations of the blur with AVX-512: eight doubles side by side. This
   file is compiled with -mavx512f and only called when the processor (and the
   operating system) support AVX-512. */
#include "blur_rows.h"

#if defined(__AVX512F__)
#include <immintrin.h>

#define ROWS_SUFFIX Avx512
#define VLANES 8
#define VEC __m512d
#define VLOAD _mm512_loadu_pd
#define VSTORE _mm512_storeu_pd
#define VSET1 _mm512_set1_pd
#define VADD _mm512_add_pd
#define VMUL _mm512_mul_pd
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
