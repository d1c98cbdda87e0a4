/* The public header compiles as plain C, and the settings record is six
   consecutive 32-bit integers in the documented order. */
#include "tonalix.h"

#include <stddef.h>

typedef char settings_are_six_int32[sizeof(ShadowHighlightSettings) == 6 * sizeof(int32_t) ? 1 : -1];
typedef char shadow_lift_is_second[offsetof(ShadowHighlightSettings, shadow_lift) == 4 ? 1 : -1];
typedef char range_is_sixth[offsetof(ShadowHighlightSettings, range) == 20 ? 1 : -1];

/* Called from a C++ test so that this file is part of the program. */
int tonalix_header_is_c(void)
{
    ShadowHighlightSettings settings = {0, 100, 0, 0, 0, 20};
    return settings.shadow_lift + settings.range;
}
