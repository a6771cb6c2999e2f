#include "platform/Random.h"

#include <algorithm>

namespace plat {

float detail::floatFromDraw(float lo, float hi, uint32_t x) {
    const double t = static_cast<double>(x) / 4294967295.0;
    const double v = static_cast<double>(lo) + (static_cast<double>(hi) - lo) * t;
    // Rounding to float must not step outside the range the caller asked for.
    const float a = std::min(lo, hi), b = std::max(lo, hi);
    return std::clamp(static_cast<float>(v), a, b);
}

int Random::range(int lo, int hi) {
    return detail::rangeFromDraws(lo, hi, engine_);
}

float Random::range(float lo, float hi) {
    return detail::floatFromDraw(lo, hi, engine_());
}

}  // namespace plat
