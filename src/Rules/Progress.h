#pragma once
// The character's level and experience: ten levels a tier, a promotion opening the next tier.
#include "Rules/Tables.h"
#include "platform/Random.h"

namespace Quen::rules {

// Levels in one promotion tier: `total_level` runs from 0 to kTierLevels - 1 within a tier.
inline constexpr int kTierLevels = 10;

// The character's level over all tiers, counted from 0 (shown plus one).
int totalLevel(int total_level, int break_level);
// Experience that the next level takes at overall level `total_lv`.
int levelUpExp(int total_lv);

// The stored values a gain of experience reads and writes.
struct Level {
    int total_level = 0;  // level within the tier
    int break_level = 0;  // promotion tier
    int total_exp = 0;    // experience toward the next level
};

enum class ExpGain {
    Held,     // the last level of a tier holds until a promotion: nothing is gained
    Gained,   // the experience was added
    LevelUp,  // the experience reached the next level: one level up, the surplus dropped
};

// Adds `amount` experience to `level`, at most one level per gain.
ExpGain gainExp(Level& level, int amount);

// A won stage battle drops an ability stone by chance: the percent in column 3 of the tier table at
// the character's promotion tier (a tier past the table's end reads its last row). Draws from `random`
// only when the chance lies strictly between 0 and 100, so a table without drops leaves the game's
// random stream as it was.
float stageStoneChance(const Tables& t, int break_level);
// The stamina a new day tops the character up to at promotion tier `break_level`: column 4 of the
// tier table (a tier past the table's end reads its last row).
int dailyStamina(const Tables& t, int break_level);
bool stageDropsStone(const Tables& t, int break_level, plat::Random& random);

}  // namespace Quen::rules
