#pragma once
// Sums and products of stored values, which an edited save may hold at the ends of 32 bits: worked
// out in 64 bits and held within int, so a huge value stays huge instead of wrapping around.
#include <climits>

namespace Quen::rules {

constexpr int satInt(long long v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v); }

}  // namespace Quen::rules
