#include "Rules/Progress.h"

#include "Rules/Saturate.h"

namespace Quen::rules {

int totalLevel(int total_level, int break_level) { return satInt(total_level + (long long)kTierLevels * break_level); }

int levelUpExp(int total_lv) { return satInt(10LL * total_lv + 20); }

ExpGain gainExp(Level& level, int amount) {
    if (level.total_level >= kTierLevels - 1) return ExpGain::Held;
    level.total_exp = satInt((long long)level.total_exp + amount);
    if (level.total_exp < levelUpExp(totalLevel(level.total_level, level.break_level))) return ExpGain::Gained;
    level.total_exp = 0;
    level.total_level += 1;
    return ExpGain::LevelUp;
}

}  // namespace Quen::rules
