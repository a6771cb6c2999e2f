// A program of the rules library alone (see CMakeLists.txt): it reads the tiny tables from their
// files, checks them, and asks every rule once. That it links proves the rules need nothing of the
// scene or the engine; the few answers it checks prove the library works on its own.
#include <cstdio>

#include "Rules/Forge.h"
#include "Rules/Power.h"
#include "Rules/Progress.h"
#include "platform/Random.h"
#include "support/TinyRules.h"

namespace {

using namespace Quen::rules;

int failures = 0;

void expect(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "rules_link_check: %s\n", what);
    ++failures;
}

}  // namespace

int main() {
    Tables tables;
    try {
        tables = quen_test::tinyRulesTables();
    } catch (const TableError& e) {
        std::fprintf(stderr, "rules_link_check: %s\n", e.what());
        return 1;
    }

    Player p;
    p.equip_list = {EquipData{3, 0, 0, 1, -1, 1, 0}};  // level 3, quality 1, crit
    p.yao_shou_battle_list = {YaoData{0, 0, 0, 0, 1}};  // attack +20 %
    p.partner_list = {PartnerData{0, 9, 0, 1}};         // crit +10
    p.hun_level = 1;
    p.wuhun_value[0] = 4;
    p.small_gk_index = 3;
    p.yao_shou_enemy_list = {YaoData{1, 0, 1, 0, 0}};  // crit +3

    expect(totalValue(p, tables, 0) == 26.6f, "attack: 18 + 20 % + ring 1 + martial soul 4");
    expect(totalValue(p, tables, 5) == 14.0f, "crit: piece 4 + partner 10");
    expect(allValue(p, tables) > 0.0f, "a positive sum of values");
    expect(specialValue(p, tables, 0) == 20.0f && partnerValue(p, tables, 5) == 10.0f, "bonus sums");
    expect(enemyValue(p, tables, 0, kStageBattle) == 23.0f, "the stage enemy's attack at stage 3");
    expect(specialEnemyValue(p, tables, 5) == 3.0f, "the enemy interns' crit");
    expect(enemyValue(p, tables, 1, kSoulBattle) == 0.0f, "the soul challenge has no life");
    expect(qualityColorPart(tables, 1, 1) == 220, "the green of quality 1");

    Level level{0, 0, 19};
    expect(gainExp(level, 1) == ExpGain::LevelUp && level.total_level == 1, "20 experience is a level");
    plat::Random rng(7);
    expect(drawQuality(tables, 0, rng) <= 1, "furnace level 0 draws quality 0 or 1");
    return failures == 0 ? 0 : 1;
}
