// The power formulas as the screens ask for them: each builds the player's snapshot and hands it to
// the rules (Rules/Power.h) with the registered tables.
#include "App/App.h"
#include "Manager/CsvManager.h"

namespace Quen {

// Nothing is kept between calls, so a value stored just before a formula runs already counts in
// it. A manager not yet loaded is skipped, and its fields stay as a new Player has them.
rules::Player App::playerSnapshot() const {
    rules::Player p;
    if (equipManager) p.equip_list.assign(equipManager->equip_list.begin(), equipManager->equip_list.end());
    // The work list holds pointers to the roster's own records, so each is dereferenced and
    // copied; every entry must be non-null.
    if (yaoManager)
        for (const auto& y : yaoManager->yao_shou_battle_list) p.yao_shou_battle_list.push_back(*y);
    if (partnerManager) {
        p.partner_list.assign(partnerManager->partner_list.begin(), partnerManager->partner_list.end());
        p.base_value = partnerManager->base_value;
    }
    p.hun_level = hun_level();
    // Unlike the accessors around it, getWuHunValue does not pass through clampStored: an absent
    // key gives 0, any other int arrives as stored.
    for (int i = 0; i < rules::kValueCount; ++i) p.wuhun_value[size_t(i)] = getWuHunValue(i);
    p.big_gk_index = big_gk_index();
    p.small_gk_index = small_gk_index();
    p.wuhun_star_lv = wuhun_star_lv();
    // This list lives in App's memory, not in the store, so it must be filled before an enemy
    // value is asked for.
    p.yao_shou_enemy_list.assign(yao_shou_enemy_list.begin(), yao_shou_enemy_list.end());
    return p;
}

float App::getSpecialValue(int index) const { return rules::specialValue(playerSnapshot(), tables(), index); }

float App::getPartnerValue(int index) const { return rules::partnerValue(playerSnapshot(), tables(), index); }

float App::getSpecialEnemyValue(int index) const {
    return rules::specialEnemyValue(playerSnapshot(), tables(), index);
}

// Each call takes its own snapshot, so a loop over the indices repeats all the copying.
float App::getTotalValue(int index) const { return rules::totalValue(playerSnapshot(), tables(), index); }

float App::getAllValue() const { return rules::allValue(playerSnapshot(), tables()); }

float App::getEnemyValue(int index, int battle_type) const {
    return rules::enemyValue(playerSnapshot(), tables(), index, battle_type);
}

}  // namespace Quen
