#include "Rules/Progress.h"

namespace Quen::rules {

int totalLevel(int total_level, int break_level) { return total_level + kTierLevels * break_level; }

int levelUpExp(int total_lv) { return 10 * total_lv + 20; }

ExpGain gainExp(Level& level, int amount) {
    if (level.total_level >= kTierLevels - 1) return ExpGain::Held;
    level.total_exp += amount;
    if (level.total_exp < levelUpExp(totalLevel(level.total_level, level.break_level))) return ExpGain::Gained;
    level.total_exp = 0;
    level.total_level += 1;
    return ExpGain::LevelUp;
}

}  // namespace Quen::rules
