/*
 * Keeps the level and experience rules and the two tier-table lookups, stamina and stone chance.
 * gainExp changes the caller's Level in place and compares its experience with the cost at the
 * overall level.
 */
#include "Rules/Progress.h"

#include <algorithm>
#include <cmath>
#include "Rules/Saturate.h"

namespace Quen::rules {

int totalLevel(int total_level, int break_level) { return satInt(total_level + (long long)kTierLevels * break_level); }

int levelUpExp(int total_lv) { return satInt(10LL * total_lv + 20); }

ExpGain gainExp(Level& level, int amount) {
    if (level.total_level >= kTierLevels - 1) return ExpGain::Held;
    level.total_exp = satInt((long long)level.total_exp + amount);
    // At level 2 of tier 1 the overall level is 12, so 140 points are needed.
    if (level.total_exp < levelUpExp(totalLevel(level.total_level, level.break_level))) return ExpGain::Gained;
    level.total_exp = 0;
    level.total_level += 1;
    return ExpGain::LevelUp;
}

namespace {
int tierRow(const Tables& t, int break_level) {
    // The inner max keeps the upper bound at 0 for an empty table, since std::clamp needs its
    // bounds in order.
    return std::clamp(break_level, 0, std::max(0, rows(t.level_name_data) - 1));
}
}  // namespace

float stageStoneChance(const Tables& t, int break_level) {
    return cellDec(t.level_name_data, 3, tierRow(t, break_level));
}

int dailyStamina(const Tables& t, int break_level) { return cellInt(t.level_name_data, 4, tierRow(t, break_level)); }

bool stageDropsStone(const Tables& t, int break_level, plat::Random& random) {
    const float chance = stageStoneChance(t, break_level);
    if (chance <= 0) return false;
    // From here on the chance is a real draw: 12.5 percent wins on 1250 of the 10000 numbers.
    if (chance >= 100) return true;
    // In hundredths of a percent, the table's precision.
    return random.range(0, 10000) < int(std::lround(chance * 100));
}

}  // namespace Quen::rules
