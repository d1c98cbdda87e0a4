/* Row operations of the blur in plain C: the reference the SIMD versions are
   compared with, and the version used where no SIMD version applies. */
#include "blur_rows.h"

#define ROWS_SUFFIX Plain
#include "blur_rows_impl.h"

const TonalixRowOps *tonalix_row_ops_plain(void)
{
    return &kRowOpsPlain;
}
