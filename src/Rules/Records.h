#pragma once
// The records of the three saved collections as plain data, and the rules each record carries: the
// value of a worn piece, the bonus of an intern, the bonus of a partner. The game's records
// (Manager/EquipManager.h and its siblings) extend these with names and pictures; what is stored, and
// in which order, is `kFields` here.
#include <array>
#include <utility>

#include "Rules/Tables.h"

namespace Quen::rules {

// One worn piece. Fields in their stored order. The defaults, also taken by members absent from a
// stored text, are a level-1 piece without special effects.
struct EquipData {
    int equip_lv = 1;
    int equip_type = 0;
    int equip_index = 0;
    int battle_index = -1;
    int buff_index = -1;
    int equip_quality = 0;
    int is_new_get = 0;

    static constexpr std::array<std::pair<const char*, int EquipData::*>, 7> kFields{{
        {"equip_lv", &EquipData::equip_lv},
        {"equip_type", &EquipData::equip_type},
        {"equip_index", &EquipData::equip_index},
        {"battle_index", &EquipData::battle_index},
        {"buff_index", &EquipData::buff_index},
        {"equip_quality", &EquipData::equip_quality},
        {"is_new_get", &EquipData::is_new_get},
    }};

    bool operator==(const EquipData&) const = default;
};

// One intern. Fields in their stored order.
struct YaoData {
    int yao_shou_flag = 0;    // roster number after the last save; unique within the roster
    int yao_shou_level = 0;   // 0-based, shown plus one
    int yao_shou_index = 0;   // kind: row of yao_shou_data
    int yao_shou_kill = 0;    // 1: used up by a promotion, removed before the next save
    int yao_shou_battle = 0;  // 1 exactly while the record is in the work list

    static constexpr std::array<std::pair<const char*, int YaoData::*>, 5> kFields{{
        {"yao_shou_flag", &YaoData::yao_shou_flag},
        {"yao_shou_level", &YaoData::yao_shou_level},
        {"yao_shou_index", &YaoData::yao_shou_index},
        {"yao_shou_kill", &YaoData::yao_shou_kill},
        {"yao_shou_battle", &YaoData::yao_shou_battle},
    }};

    bool operator==(const YaoData&) const = default;
};

// One partner. Fields in their stored order.
struct PartnerData {
    int partner_index = 0;  // partner 0 to 3: row of partner_data
    int partner_level = 0;  // affection level, 0-based
    int partner_exp = 0;    // affection points toward the next level, 0 to 9
    int partner_open = 0;   // 1 once opened; never goes back to 0

    static constexpr std::array<std::pair<const char*, int PartnerData::*>, 4> kFields{{
        {"partner_index", &PartnerData::partner_index},
        {"partner_level", &PartnerData::partner_level},
        {"partner_exp", &PartnerData::partner_exp},
        {"partner_open", &PartnerData::partner_open},
    }};

    bool operator==(const PartnerData&) const = default;
};

// ---- worn pieces

// The piece's value of value index `index` (0 to 15): type base x quality multiplier, with 10 % more
// per level above 1 for the attributes 0 to 3. It does not look at battle_index/buff_index: callers
// ask only for the values the piece has (see hasValue).
float equipValue(const EquipData& piece, const Tables& t, int index);

// Whether the piece has value index `index`: every piece has the attributes 0 to 3, the chances 4 to
// 9 only through its battle effect and the resistances 10 to 15 only through its buff effect.
bool hasValue(const EquipData& piece, int index);

// Red, green, blue (part 0, 1, 2) of the name colour of quality `quality` (0 to 8).
int qualityColorPart(const Tables& t, int quality, int part);

// ---- interns

// The intern's bonus: its kind's base plus the growth per level.
int yaoValue(const YaoData& intern, const Tables& t);
// The bonus index the bonus adds to (0 to 3 attribute percent, 4 to 15 points, 20 to 23 damage).
int yaoBuff(const YaoData& intern, const Tables& t);

// ---- partners

// 0 while closed, else the bonus per step times (level / 9 + 1), stepping up every 9 levels.
int partnerValue(const PartnerData& partner, const Tables& t);
int partnerBuff(const PartnerData& partner, const Tables& t);

}  // namespace Quen::rules
