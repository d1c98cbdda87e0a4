/*
 * Tonalix: shadow/highlight correction and Gaussian blur on 32-bit pixel buffers.
 *
 * Pixel buffers hold width x height pixels of 32 bits, row after row with no
 * gap (row stride = 4 * width bytes). Each pixel is the value 0xAARRGGBB read
 * as a little-endian 32-bit word, so in memory the bytes are blue, green, red,
 * alpha.
 *
 * The library keeps no state between calls; both functions are reentrant and
 * may run at the same time on different buffers. The caller owns every buffer.
 *
 * From Python:  lib = ctypes.CDLL("libtonalix.so")  (WinDLL on Windows), with
 *   lib.blur32.argtypes = [POINTER(c_uint32), c_int32, c_int32, c_double]
 *   lib.adjust_sh.argtypes = [POINTER(c_uint32), POINTER(c_uint32),
 *                             c_int32, c_int32, POINTER(ShadowHighlightSettings)]
 */
#ifndef TONALIX_TONALIX_H
#define TONALIX_TONALIX_H

#include <stdint.h>

/* Calling convention: the Windows standard convention (callee pops its 20 bytes
   of arguments) on Windows, the platform's C convention elsewhere. */
#if defined(_WIN32)
#  define TONALIX_CALL __stdcall
#else
#  define TONALIX_CALL
#endif

#if defined(_WIN32)
#  if defined(TONALIX_BUILDING)
#    define TONALIX_API __declspec(dllexport)
#  else
#    define TONALIX_API __declspec(dllimport)
#  endif
#elif defined(TONALIX_BUILDING) && defined(__GNUC__)
#  define TONALIX_API __attribute__((visibility("default")))
#else
#  define TONALIX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Parameters of adjust_sh: six consecutive signed 32-bit integers.
   All six at 0 leave the image unchanged. */
typedef struct ShadowHighlightSettings {
    int32_t highlight_shift;   /* k0 = value / 100: bright areas pulled down (> 0) or up (< 0) */
    int32_t shadow_lift;       /* k1 = value / 100: lift of dark areas, active only when > 0 */
    int32_t neighbourhood_mix; /* k2 = value / 100: share of the neighbourhood in the local brightness */
    int32_t highlight_spread;  /* k3 = value / 100: weight of a channel's distance from grey in the highlights */
    int32_t shadow_colour;     /* k4 = value / 100: 0 lifts all channels alike, 1 in proportion */
    int32_t range;             /* cap = (1 + value / 10) / 3: upper limit of both weights */
} ShadowHighlightSettings;

/* Shadow/highlight correction.
   source: the input pixels, read only.
   target: on entry the neighbourhood image (a smoothed copy of source, for
           instance made by blur32), on return the corrected image.
   Only width * height, the number of pixels, matters. Null pointers, a
   negative size or zero pixels return at once. Allocates nothing. */
TONALIX_API void TONALIX_CALL adjust_sh(const uint32_t *source, uint32_t *target,
                                        int32_t width, int32_t height,
                                        const ShadowHighlightSettings *settings);

/* Separable Gaussian blur in place with standard deviation sigma (pixels).
   A null buffer, a zero or negative size, or a sigma that is not greater than
   0 returns without touching the buffer. If the working memory cannot be
   allocated the buffer is left untouched as well. */
TONALIX_API void TONALIX_CALL blur32(uint32_t *pixels, int32_t width, int32_t height,
                                     double sigma);

/* Pointer types for callers that load the library at run time. */
typedef void (TONALIX_CALL *tonalix_adjust_sh_fn)(const uint32_t *source, uint32_t *target,
                                                  int32_t width, int32_t height,
                                                  const ShadowHighlightSettings *settings);
typedef void (TONALIX_CALL *tonalix_blur32_fn)(uint32_t *pixels, int32_t width, int32_t height,
                                               double sigma);

#ifdef __cplusplus
}
#endif

#endif /* TONALIX_TONALIX_H */
