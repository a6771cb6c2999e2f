#pragma once
// A snapshot of everything the power formulas read about the player: a plain value, copied out of
// the store and the saved collections (App::playerSnapshot), so a rule never reaches the scene and a
// simulator can make one of its own.
#include <array>
#include <vector>

#include "Rules/Records.h"

namespace Quen::rules {

// Values 0 to 15 of a fighter: 0 to 3 the attributes (attack, life, defence, agility), 4 to 9 the
// chances (stun, crit, combo, dodge, counter, lifesteal), 10 to 15 the resistances against them.
inline constexpr int kValueCount = 16;
inline constexpr int kAttributeCount = 4;
inline constexpr int kPartnerCount = 4;

// The `battle_type` of the enemy formulas: a stage, the soul challenge, a martial soul battle.
inline constexpr int kStageBattle = 0;
inline constexpr int kSoulBattle = 1;
inline constexpr int kWuhunBattle = 2;

struct Player {
    std::vector<EquipData> equip_list;          // worn pieces, in list order
    std::vector<YaoData> yao_shou_battle_list;  // interns at work, in the order sent
    std::vector<PartnerData> partner_list;      // the partners, in partner order
    std::array<int, kAttributeCount> base_value{};  // the partners' affection bonuses to 0 to 3
    int hun_level = 0;                              // soul rings won
    std::array<int, kValueCount> wuhun_value{};     // martial-soul bonus of each value
    int big_gk_index = 0;                           // chapter
    int small_gk_index = 0;                         // stage in the chapter
    int wuhun_star_lv = 0;                          // today's martial soul star level
    std::vector<YaoData> yao_shou_enemy_list;       // the enemy's interns of the current battle

    bool operator==(const Player&) const = default;
};

}  // namespace Quen::rules
