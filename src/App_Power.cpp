// The power formulas: the player's sixteen values and the enemy's. All sums are 32-bit floats formed
// in the order written, whole numbers converted where they are added; results are rounded to one
// decimal (see roundOneDecimal) except the martial-soul opponent's table values.
#include "App.h"
#include "Manager/CsvManager.h"

namespace Quen {

namespace {

// Whether a worn item has value index `index`: every item has the attributes, the chances and the
// resistances only through its battle and buff effects.
bool itemHas(const EquipData& e, int index) {
    if (index <= 3) return true;
    if (index <= 9) return e.battle_index == index - 4;
    return e.buff_index == index - 10;
}

}  // namespace

float App::getSpecialValue(int index) const {
    float sum = 0;
    if (!yaoManager) return sum;
    for (const auto& y : yaoManager->yao_shou_battle_list)
        if (y->yao_shou_buff() == index) sum += float(y->yao_shou_value());
    return sum;
}

float App::getPartnerValue(int index) const {
    float sum = 0;
    if (!partnerManager) return sum;
    for (const auto& p : partnerManager->partner_list)
        if (p.partner_buff() == index) sum += float(p.partner_value());
    return sum;
}

float App::getSpecialEnemyValue(int index) const {
    float sum = 0;
    for (const auto& y : yao_shou_enemy_list)
        if (y.yao_shou_buff() == index) sum += float(y.yao_shou_value());
    return sum;
}

float App::getTotalValue(int index) const {
    float s = 0;
    if (equipManager)
        for (const auto& e : equipManager->equip_list)
            if (itemHas(e, index)) s += e.getEquipValue(index);
    const float interns = getSpecialValue(index);
    if (index <= 3) {
        s = s + s * interns / 100;
        const int ring = hun_level();
        if (ring >= 1) s = s + float(cellInt(table(&CsvManager::hun_data), index + 2, ring - 1));
        if (partnerManager && index >= 0) s = s + float(partnerManager->base_value[size_t(index)]);
    } else {
        s = s + interns;
        s = s + getPartnerValue(index);
    }
    s = s + float(getWuHunValue(index));
    return roundOneDecimal(s);
}

float App::getAllValue() const {
    float sum = 0;
    for (int i = 0; i < 16; ++i) sum += getTotalValue(i);
    return sum;
}

float App::getEnemyValue(int index, int battle_type) const {
    if (battle_type == 2)
        return float(cellInt(table(&CsvManager::wuhun_data), wuhun_star_lv() + 1, index));
    if (battle_type == 1) return index == 0 ? 1.0f : 0.0f;

    const Grid& enemy = table(&CsvManager::enemy_data);
    const float stage = float(getTotalGkIndex());
    const float a = cellDec(enemy, 1, index);
    const float b = cellDec(enemy, 2, index);
    const float c = cellDec(enemy, 3 + small_gk_index() % 5, index);
    const float v = a + b * stage + c * stage;
    float e = getSpecialEnemyValue(index);
    if (index <= 3) e = e * v / 100;
    return roundOneDecimal(v + e);
}

}  // namespace Quen
