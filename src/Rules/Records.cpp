/*
 * Turns a stored record and the tables into the numbers the power formulas add up. The value
 * functions give the size of a bonus and the buff functions the index it belongs to, so callers
 * match the index first.
 */
#include "Rules/Records.h"

#include "Rules/Saturate.h"

namespace Quen::rules {

float equipValue(const EquipData& piece, const Tables& t, int index) {
    // Row 0 holds the value names, so type 0 is read from row 1, and value index 0 from column 1.
    const float a = cellDec(t.equip_value_data, index + 1, satInt(piece.equip_type + 1LL));
    const int multiplierColumn = index <= 3 ? 1 : index <= 9 ? 2 : 3;
    const float b = cellDec(t.equip_quality_data, multiplierColumn, piece.equip_quality);
    // Level 11 doubles an attribute; the long long 1 keeps the subtraction from overflowing at the
    // lowest int.
    const float f = index <= 3 ? 1.0f + 0.1f * float(piece.equip_lv - 1LL) : 1.0f;
    return a * b * f;
}

bool hasValue(const EquipData& piece, int index) {
    if (index <= 3) return true;
    if (index <= 9) return piece.battle_index == index - 4;
    return piece.buff_index == index - 10;
}

int qualityColorPart(const Tables& t, int quality, int part) {
    return cellInt(t.equip_quality_data, part + 4, quality);
}

int yaoValue(const YaoData& intern, const Tables& t) {
    const Grid& g = t.yao_shou_data;
    // The level is widened before the product, so the product cannot overflow int before satInt
    // holds it.
    return satInt(cellInt(g, 2, intern.yao_shou_index) +
                  (long long)intern.yao_shou_level * cellInt(g, 3, intern.yao_shou_index));
}

int yaoBuff(const YaoData& intern, const Tables& t) { return cellInt(t.yao_shou_data, 4, intern.yao_shou_index); }

int partnerValue(const PartnerData& partner, const Tables& t) {
    if (partner.partner_open == 0) return 0;
    // Whole-number division makes the steps: levels 0 to 8 give one times the bonus, level 20
    // three times.
    return satInt((long long)cellInt(t.partner_data, 3, partner.partner_index) * (partner.partner_level / 9 + 1));
}

int partnerBuff(const PartnerData& partner, const Tables& t) {
    return cellInt(t.partner_data, 4, partner.partner_index);
}

}  // namespace Quen::rules
