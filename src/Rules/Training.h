#pragma once
// The rules of the two daily challenges that the balance simulator plays without the scene: the
// contract challenge (six rings won one after the other by damage added up over battles) and the
// martial soul training (five battles a day against a rising star level, liquor for each win, one
// liquor per awakening).
#include <array>

#include "Rules/Power.h"
#include "Rules/Tables.h"
#include "platform/Random.h"

namespace Quen::rules {

// ---- contract challenge

// Rings won as the rules count them: the stored hun_level held to 0 … the number of rings, so a
// value out of range never names a row past hun_data.
int hunRingsWon(const Tables& t, int hun_level);
// Whether every ring is won: no boss is left to fight.
bool hunAllWon(const Tables& t, int hun_level);
// Damage that ring `ring` takes: its hun_data need in units of 10000, truncated; 0 past the last ring.
int hunNeedDamage(const Tables& t, int ring);

// A ring is settled when the soul screen comes back after a battle, never during one: once the
// damage reaches the current ring's need, the ring is won, the damage starts again from 0 (nothing
// carried over) and the next boss comes up.
struct HunState {
    int hun_level = 0;
    int hun_damage = 0;
};
// Settles one ring when it is due; true when a ring was won. Nothing changes once all are won.
bool settleHun(const Tables& t, HunState& s);

// ---- martial soul training

// Martial soul battles a player may start in one day.
inline constexpr int kWuhunBattlesPerDay = 5;

// The star level whose opponent is fought: the stored wuhun_star_lv held to the star levels that
// wuhun_data has (columns 1 on), so a value out of range never names a column past the table.
int wuhunStar(const Tables& t, int wuhun_star_lv);
// Liquor a win pays at star level `star` (counted before the win): 2 x star + 1, saturated.
int wuhunLiquor(int star);

// One awakening: value index 0 to 14 drawn uniformly (15 never) and its gain, 10 for attack, 100 for
// life and 1 for every other value.
struct JueXing {
    int index = 0;
    int gain = 0;
};
JueXing drawJueXing(plat::Random& rng);

// An awakening for a character whose values panel shows `shown` (indices 0 to 15): drawn as above,
// but a chance or resistance the gain would lift above kChanceCeiling (Rules/Power.h) is not raised; another value
// index below its ceiling is drawn in its place, uniformly (the four attributes have none, so one is
// always left). With no value near the ceiling it draws exactly as drawJueXing.
JueXing drawJueXing(plat::Random& rng, const std::array<float, 16>& shown);

}  // namespace Quen::rules
