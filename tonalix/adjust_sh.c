/* Shadow/highlight correction: every pixel on its own, all arithmetic in
   64-bit floating point, no allocation. */
#include "tonalix.h"

#include <stddef.h>

/* A channel of the source pixel as a float; 0 becomes 0.00001 (anything below
   0.3 does) so that no later division is by zero. */
static inline double SourceChannel(uint32_t pixel, int shift)
{
    const double value = (double)((pixel >> shift) & 0xFFu);
    return value < 0.3 ? 0.00001 : value;
}

/* Limits a weight to 0..cap, in that order (a negative cap wins). */
static inline double LimitWeight(double weight, double cap)
{
    if (weight < 0.0)
        weight = 0.0;
    if (weight > cap)
        weight = cap;
    return weight;
}

/* 255 above 255, 0 below 0 (and for a value that is not a number),
   otherwise truncated toward zero. */
static inline uint32_t OutputChannel(double value)
{
    if (value > 255.0)
        return 255u;
    if (value >= 0.0)
        return (uint32_t)value;
    return 0u;
}

/* The highlight stage of one channel. Where r is 0 the formula would divide
   by zero; the channel then keeps its shadow-stage value. */
static inline double HighlightStage(double x1, double u, double level, double hk3)
{
    const double r = u + hk3 * (x1 - u);
    if (r == 0.0)
        return x1;
    const double x2 = x1 * (2.0 - level / r);
    return x2 == x2 ? x2 : x1;
}

TONALIX_API void TONALIX_CALL adjust_sh(const uint32_t *source, uint32_t *target,
                                        int32_t width, int32_t height,
                                        const ShadowHighlightSettings *settings)
{
    if (source == NULL || target == NULL || settings == NULL)
        return;
    if (width <= 0 || height <= 0)
        return;

    const double k0 = settings->highlight_shift / 100.0;
    const double k1 = settings->shadow_lift / 100.0;
    const double k2 = settings->neighbourhood_mix / 100.0;
    const double k3 = settings->highlight_spread / 100.0;
    const double k4 = settings->shadow_colour / 100.0;
    const double cap = (1.0 + settings->range / 10.0) / 3.0;
    const int liftActive = settings->shadow_lift > 0;

    const size_t count = (size_t)width * (size_t)height;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t src = source[i];
        const uint32_t nbh = target[i];

        const double red = SourceChannel(src, 16);
        const double green = SourceChannel(src, 8);
        const double blue = SourceChannel(src, 0);
        const double u = (red + green + blue) / 3.0;

        const double m = (double)(((nbh >> 16) & 0xFFu) + ((nbh >> 8) & 0xFFu) + (nbh & 0xFFu)) / 3.0;
        const double level = u + (m - u) * k2;

        const double a = LimitWeight(50.0 / (level + 10.0) - 0.23999999999999994, cap);
        const double h = LimitWeight(50.0 / (265.0 - level) - 0.3, cap);

        double red1, green1, blue1;
        if (liftActive) {
            const double ak1 = a * k1;
            const double grey = (1.0 - k4) * u;
            red1 = red + ak1 * (grey + k4 * red);
            green1 = green + ak1 * (grey + k4 * green);
            blue1 = blue + ak1 * (grey + k4 * blue);
        } else {
            const double ak4 = a * k4;
            red1 = red + ak4 * (red - u);
            green1 = green + ak4 * (green - u);
            blue1 = blue + ak4 * (blue - u);
        }

        const double targetLevel = u + k0 * h * (255.0 - u);
        const double hk3 = h * k3;
        const uint32_t red2 = OutputChannel(HighlightStage(red1, u, targetLevel, hk3));
        const uint32_t green2 = OutputChannel(HighlightStage(green1, u, targetLevel, hk3));
        const uint32_t blue2 = OutputChannel(HighlightStage(blue1, u, targetLevel, hk3));

        target[i] = (src & 0xFF000000u) | (red2 << 16) | (green2 << 8) | blue2;
    }
}
