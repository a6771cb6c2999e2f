/*
 * Settles the ring challenge and draws the rewards of the star training, from the tables and a
 * caller's random source. Stored levels are clamped before they index a table, so settleHun and
 * the star lookup also work with out-of-range values.
 */
#include "Rules/Training.h"

#include <algorithm>
#include <cmath>

#include "Rules/Duel.h"

namespace Quen::rules {

int hunRingsWon(const Tables& t, int hun_level) { return std::clamp(hun_level, 0, rows(t.hun_data)); }

bool hunAllWon(const Tables& t, int hun_level) { return hunRingsWon(t, hun_level) >= rows(t.hun_data); }

int hunNeedDamage(const Tables& t, int ring) {
    if (ring < 0 || ring >= rows(t.hun_data)) return 0;
    return truncSat(double(cellDec(t.hun_data, 1, ring) * 10000.0f));
}

bool settleHun(const Tables& t, HunState& s) {
    if (hunAllWon(t, s.hun_level)) return false;
    const int ring = hunRingsWon(t, s.hun_level);
    if (s.hun_damage < hunNeedDamage(t, ring)) return false;
    s.hun_damage = 0;
    s.hun_level = ring + 1;
    return true;
}

int wuhunStar(const Tables& t, int wuhun_star_lv) {
    // Column 0 is no star level: 4 columns give stars 0 to 2. The floor of 1 keeps the clamp's
    // bounds in order for a table without star columns.
    const int stars = std::max<int>(1, int(t.wuhun_data.size()) - 1);
    return std::clamp(wuhun_star_lv, 0, stars - 1);
}

int wuhunLiquor(int star) { return addSat(addSat(star, star), 1); }

namespace {
int awakeningGain(int index) { return index == 0 ? 10 : index == 1 ? 100 : 1; }
}  // namespace

JueXing drawJueXing(plat::Random& rng) {
    JueXing j;
    j.index = rng.range(0, 15);
    j.gain = awakeningGain(j.index);
    return j;
}

JueXing drawJueXing(plat::Random& rng, const std::array<float, 16>& shown) {
    const auto full = [&](int i) { return i >= 4 && shown[size_t(i)] + float(awakeningGain(i)) > kChanceCeiling; };
    JueXing j = drawJueXing(rng);
    if (!full(j.index)) return j;
    // Indices 0 to 3 are never full, so n is at least 4 and the second draw has a choice.
    int open[15];
    int n = 0;
    for (int i = 0; i < 15; ++i)
        if (!full(i)) open[n++] = i;
    j.index = open[rng.range(0, n)];
    j.gain = awakeningGain(j.index);
    return j;
}

}  // namespace Quen::rules
