/*
 * Adds up a fighter's values from a Player snapshot and the tables, keeping no state between
 * calls. totalValue sums the worn pieces first, then brings in the other sources through
 * specialValue and partnerValue; the attributes take interns as a percentage of the sum so far, so
 * the order of steps matters. enemyValue branches on the battle type and scales a stage opponent
 * by its stage number.
 */
#include "Rules/Power.h"

#include <algorithm>

#include <cmath>

#include "Rules/Saturate.h"
#include "Rules/Training.h"

namespace Quen::rules {

float roundOneDecimal(float v) {
    return static_cast<float>(std::round(static_cast<double>(v) * 10.0) / 10.0);
}

// 10LL makes the sum 64-bit before satInt narrows it; in plain int a huge chapter would overflow
// first. Chapter 2, stage 3 gives 23.
int totalGkIndex(int big_gk_index, int small_gk_index) { return satInt(10LL * big_gk_index + small_gk_index); }

float specialValue(const Player& p, const Tables& t, int index) {
    float sum = 0;
    for (const auto& y : p.yao_shou_battle_list)
        if (yaoBuff(y, t) == index) sum += float(yaoValue(y, t));
    return sum;
}

float partnerValue(const Player& p, const Tables& t, int index) {
    float sum = 0;
    for (const auto& partner : p.partner_list)
        if (partnerBuff(partner, t) == index) sum += float(partnerValue(partner, t));
    return sum;
}

float specialEnemyValue(const Player& p, const Tables& t, int index) {
    float sum = 0;
    for (const auto& y : p.yao_shou_enemy_list)
        if (yaoBuff(y, t) == index) sum += float(yaoValue(y, t));
    return sum;
}

float totalValue(const Player& p, const Tables& t, int index) {
    float s = 0;
    for (const auto& e : p.equip_list)
        if (hasValue(e, index)) s += equipValue(e, t, index);
    const float interns = specialValue(p, t, index);
    if (index <= 3) {
        // Only the pieces are scaled, so this comes before the ring and base values: pieces of 200
        // with interns of 15 give 230.
        s = s + s * interns / 100;
        if (const int rings = hunRingsWon(t, p.hun_level); rings >= 1)
            s = s + float(cellInt(t.hun_data, index + 2, rings - 1));
        if (index >= 0) s = s + float(p.base_value[size_t(index)]);
    } else {
        s = s + interns;
        s = s + partnerValue(p, t, index);
    }
    if (index >= 0 && index < kValueCount) {
        // For a chance with s at 90, an awakening of 25 adds 10; with s at 110 it adds 0. A
        // negative one counts in full. The inner max keeps the upper bound at 0 or more, as
        // std::clamp requires.
        const float awakened = float(p.wuhun_value[size_t(index)]);
        // A chance or resistance takes from its awakenings only what keeps it at the ceiling: the
        // duel holds chance minus resistance to 0..100, so points above it would do nothing and
        // read as nonsense. The stored bonus stays whole; what the other sources add later comes
        // out of the awakened share.
        s = index <= 3 ? s + awakened : s + std::clamp(kChanceCeiling - s, 0.0f, std::max(awakened, 0.0f)) +
                                              std::min(awakened, 0.0f);
    }
    return roundOneDecimal(s);
}

float allValue(const Player& p, const Tables& t) {
    float sum = 0;
    for (int i = 0; i < kValueCount; ++i) sum += totalValue(p, t, i);
    return sum;
}

float enemyValue(const Player& p, const Tables& t, int index, int battle_type) {
    if (battle_type == kWuhunBattle) return float(cellInt(t.wuhun_data, wuhunStar(t, p.wuhun_star_lv) + 1, index));
    if (battle_type == kSoulBattle) return index == 0 ? 1.0f : 0.0f;

    const float stage = float(totalGkIndex(p.big_gk_index, p.small_gk_index));
    const float a = cellDec(t.enemy_data, 1, index);
    const float b = cellDec(t.enemy_data, 2, index);
    // The remainder picks one of five growth columns, 3 to 7: stage 7 in the chapter reads column
    // 5.
    const float c = cellDec(t.enemy_data, 3 + p.small_gk_index % 5, index);
    const float v = a + b * stage + c * stage;
    float e = specialEnemyValue(p, t, index);
    if (index <= 3) e = e * v / 100;
    return roundOneDecimal(v + e);
}

}  // namespace Quen::rules
