/*
 * Picks one of nine qualities by weight: chances become whole shares, one number below their sum
 * is drawn, and the shares are subtracted in order until the number falls inside one.
 */
#include "Rules/Forge.h"

#include "Rules/Saturate.h"

namespace Quen::rules {

int drawQuality(const Tables& t, int luzi_level, plat::Random& rng) {
    const int column = satInt(luzi_level + 1LL);
    int shares[9] = {};
    int total = 0;
    for (int i = 0; i < 9; ++i) {
        const float scaled = 100.0f * cellDec(t.luzi_data, column, i + 1);
        shares[i] = scaled > 0.0f ? static_cast<int>(scaled) : 0;
        total += shares[i];
    }
    if (total <= 0) return 0;
    int r = rng.range(0, total);
    for (int i = 0; i < 9; ++i) {
        // With shares 50, 30 and 20, a draw of 60 misses the first, becomes 10 and returns 1.
        if (r < shares[i]) return i;
        r -= shares[i];
    }
    return 8;
}

}  // namespace Quen::rules
