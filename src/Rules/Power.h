#pragma once
// The power formulas: the sixteen values of the player and of the enemy. All sums are 32-bit floats
// formed in the order written, whole numbers converted where they are added; results are rounded to
// one decimal (roundOneDecimal) except the martial-soul opponent's table values.
#include "Rules/Player.h"
#include "Rules/Tables.h"

namespace Quen::rules {

// Rounds to one decimal, a half going away from zero, through double precision.
float roundOneDecimal(float v);

// The number of the stage being fought: 10 per chapter plus the stage in the chapter.
int totalGkIndex(int big_gk_index, int small_gk_index);

// Sum of the bonuses of the interns at work whose bonus index is `index` (any bonus index, 20 to 23
// included). Interns only in the roster count for nothing.
float specialValue(const Player& p, const Tables& t, int index);
// Sum of the partner bonuses whose bonus index is `index`.
float partnerValue(const Player& p, const Tables& t, int index);

// The highest a chance or resistance of the player (value indices 4 to 15) reads with its awakenings,
// in percent points. The duel holds chance minus resistance to 0..100, so a point above 100 does
// nothing in a battle and reads as nonsense on the values panel.
inline constexpr float kChanceCeiling = 100.0f;

// The player's value `index` (0 to 15): the worn pieces that have it; for the attributes the interns
// as a percentage of that, the last soul ring won and the partners' base values; for the others the
// interns and the partners as points; then the martial soul, of which a chance or resistance takes
// only what keeps it at kChanceCeiling. Rounded.
float totalValue(const Player& p, const Tables& t, int index);
// totalValue of 0 to 15, each rounded, added in index order.
float allValue(const Player& p, const Tables& t);

// Sum of the bonuses of the enemy's interns whose bonus index is `index`.
float specialEnemyValue(const Player& p, const Tables& t, int index);
// The enemy's value `index` in a battle of `battle_type`: a stage grows from enemy_data with the
// stage number, its interns adding a percentage to the attributes and points elsewhere (rounded); the
// soul challenge has attack 1 and nothing else; a martial soul opponent is the wuhun_data cell of
// today's star level (held to the star levels the table has), as it is.
float enemyValue(const Player& p, const Tables& t, int index, int battle_type);

}  // namespace Quen::rules
