// The power formulas: the rules on a snapshot of the player over the tiny tables (no scene), and the
// App's adapters, which build that snapshot from the store and the saved collections.
//
// Tiny tables: item type 0 has attack base 10 and every chance and resistance base 2; type 1 has
// attack 100. Quality 0 multiplies by 1, quality 1 by 1.5 (attributes), 2 (chances), 3 (resistances).
// Intern kinds: 0 attack +20% (+5 per level), 1 crit +3 points (+1), 2 crit damage (index 22).
// Partners: 0 crit +5 per step, 1 bonus index 0 (an attribute), 2 combo, 3 lifesteal.
// Rings add 1, 10, 100, ... attack for rings 0, 1, 2, ...
#include <numeric>

#include "Rules/Power.h"
#include "support/CoreFixture.h"
#include "support/TinyRules.h"

using Quen::App;
namespace rules = Quen::rules;
using quen_test::TinyTables;

namespace {

rules::EquipData item(int type, int quality, int level, int battle = -1, int buff = -1) {
    return rules::EquipData{level, type, 0, battle, buff, quality, 0};
}

// A player with nothing: no items, no interns, the four partners closed, no ring, no awakening, the
// first stage.
class Power : public ::testing::Test {
protected:
    static const rules::Tables& tiny() {
        static const rules::Tables tables = quen_test::tinyRulesTables();
        return tables;
    }
    void SetUp() override {
        for (int i = 0; i < rules::kPartnerCount; ++i) p.partner_list.push_back(rules::PartnerData{i, 0, 0, 0});
    }
    float total(int index) const { return rules::totalValue(p, tiny(), index); }
    std::vector<float> allValues() const {
        std::vector<float> v;
        for (int i = 0; i < rules::kValueCount; ++i) v.push_back(total(i));
        return v;
    }

    rules::Player p;
};

TEST_F(Power, NothingOwnedGivesZeroEverywhere) {
    EXPECT_EQ(allValues(), std::vector<float>(16, 0.0f));
    EXPECT_EQ(rules::allValue(p, tiny()), 0.0f);
}

TEST_F(Power, ItemValueGrowsTenPercentPerLevelForAttributesOnly) {
    struct Case {
        rules::EquipData e;
        int index;
        float value;
    };
    const Case cases[] = {
        {item(0, 1, 1), 0, 15.0f},  // base 10 x 1.5
        {item(0, 1, 3), 0, 18.0f},  // x 1.2
        {item(0, 1, 3), 5, 4.0f},   // chances: base 2 x 2, no level growth
        {item(0, 1, 3), 12, 6.0f},  // resistances: base 2 x 3
        {item(1, 0, 1), 0, 100.0f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(rules::equipValue(c.e, tiny(), c.index), c.value) << c.index;
}

TEST_F(Power, ItemsAddToTheirOwnChancesAndResistances) {
    p.equip_list = {item(0, 0, 1, 1, -1), item(0, 0, 1, -1, 4)};
    std::vector<float> expected(16, 0.0f);
    expected[0] = 20;  // both items have the attributes
    expected[1] = 100;
    expected[2] = 8;
    expected[3] = 4;
    expected[5] = 2;   // battle_index 1: crit only
    expected[14] = 2;  // buff_index 4: counter resistance only
    EXPECT_EQ(allValues(), expected);
    EXPECT_FLOAT_EQ(rules::allValue(p, tiny()), std::accumulate(expected.begin(), expected.end(), 0.0f));
}

TEST_F(Power, WorkingInternsAddPercentToAttributesAndPointsToChances) {
    p.equip_list = {item(1, 0, 1)};
    p.yao_shou_battle_list = {rules::YaoData{0, 0, 0, 0, 1}, rules::YaoData{2, 2, 1, 0, 1}};
    EXPECT_FLOAT_EQ(total(0), 120.0f);  // 100 + 20 %
    EXPECT_FLOAT_EQ(total(5), 5.0f);    // 3 + 2 levels x 1
    EXPECT_FLOAT_EQ(rules::specialValue(p, tiny(), 22), 0.0f);

    p.yao_shou_battle_list[0].yao_shou_level = 2;  // 30 %
    EXPECT_FLOAT_EQ(total(0), 130.0f);
    p.equip_list = {item(1, 1, 1)};  // attack 150: a percentage, not points
    EXPECT_FLOAT_EQ(total(0), 195.0f);
}

TEST_F(Power, PartnerBonusStepsEveryNineLevelsAndOnlyWhileOpen) {
    auto& partner = p.partner_list[0];  // crit +5 per step
    const std::tuple<int, int, float> cases[] = {{0, 8, 0}, {1, 0, 5}, {1, 8, 5}, {1, 9, 10}, {1, 18, 15}};
    for (auto [open, level, value] : cases) {
        partner.partner_open = open;
        partner.partner_level = level;
        EXPECT_FLOAT_EQ(rules::partnerValue(p, tiny(), 5), value) << open << "/" << level;
        EXPECT_FLOAT_EQ(total(5), value) << open << "/" << level;
    }
}

TEST_F(Power, OnlyBaseValueOfPartnersReachesTheAttributes) {
    p.equip_list = {item(1, 0, 1)};
    p.partner_list[1].partner_open = 1;  // bonus index 0
    EXPECT_FLOAT_EQ(total(0), 100.0f);
    p.base_value = {7, 0, 0, 3};
    EXPECT_FLOAT_EQ(total(0), 107.0f);
    EXPECT_FLOAT_EQ(total(3), 7.0f);  // item agility 4 + 3
}

TEST_F(Power, OnlyTheLastRingWonAndTheMartialSoulAreAdded) {
    const std::pair<int, float> rings[] = {{0, 0}, {1, 1}, {3, 100}, {6, 100000}};
    for (auto [ring, attack] : rings) {
        p.hun_level = ring;
        EXPECT_FLOAT_EQ(total(0), attack) << "hun_level " << ring;
    }
    p.hun_level = 0;
    p.wuhun_value[0] = 4;
    p.wuhun_value[9] = 2;
    EXPECT_FLOAT_EQ(total(0), 4.0f);
    EXPECT_FLOAT_EQ(total(9), 2.0f);
}

TEST_F(Power, AwakeningsFillAChanceOrResistanceOnlyUpToTheCeiling) {
    // Item type 0 brings 2 to every chance and resistance; awakenings add on top up to 100 and no
    // further, and a larger item takes its room out of the awakened share. Attributes have no ceiling.
    struct Case {
        int index, awakened, quality;
        float shown;
    };
    for (Case c : {Case{5, 50, 0, 52}, Case{5, 98, 0, 100}, Case{5, 191, 0, 100}, Case{14, 300, 0, 100},
                   Case{5, 98, 1, 100}, Case{5, 0, 0, 2}, Case{5, -5, 0, -3}, Case{0, 500, 0, 510}}) {
        p.equip_list = {item(0, c.quality, 1, c.index >= 4 && c.index <= 9 ? c.index - 4 : -1,
                             c.index >= 10 ? c.index - 10 : -1)};
        p.wuhun_value = {};
        p.wuhun_value[size_t(c.index)] = c.awakened;
        EXPECT_FLOAT_EQ(total(c.index), c.shown) << "index " << c.index << ", awakened " << c.awakened;
    }
    // Other sources alone past the ceiling are shown as they are; awakenings add nothing to them.
    p.equip_list = {};
    p.partner_list[0].partner_open = 1;
    p.partner_list[0].partner_level = 9 * 30;  // crit +5 per step
    p.wuhun_value[5] = 10;
    EXPECT_FLOAT_EQ(total(5), rules::partnerValue(p, tiny(), 5));
}

TEST_F(Power, TotalsAreRoundedToOneDecimal) {
    // Level 2 of quality 1: 10 x 1.5 x 1.1 = 16.5 (in floats 16.500002); chance 2 x 2 = 4.
    p.equip_list = {item(0, 1, 2)};
    EXPECT_EQ(total(0), 16.5f);
    // Agility 2 x 1.5 x 1.1 = 3.3000002 -> 3.3
    EXPECT_EQ(total(3), 3.3f);
}

// Tiny enemy: attack base 5, growth 2 per stage, extra growth 1 to 5 by small_gk_index mod 5;
// defence 2.25 and agility -2.25 (rounded away from zero); stun base 1, growth 0.5.
TEST_F(Power, EnemyValuesFollowTheStageTable) {
    struct Case {
        int big, small, index, type;
        float value;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 5.0f},      // the first stage: the base cell
        {0, 0, 2, 0, 2.3f},      // rounded half away from zero
        {0, 0, 3, 0, -2.3f},
        {0, 3, 0, 0, 23.0f},     // T = 3: 5 + 2x3 + 4x3
        {1, 7, 0, 0, 90.0f},     // T = 17, column 3 + 2: 5 + 2x17 + 3x17
        {0, 3, 4, 0, 2.5f},      // 1 + 0.5 x 3
        {1, 7, 0, 1, 1.0f},      // soul challenge: attack 1
        {1, 7, 1, 1, 0.0f},      // and nothing else
        {0, 0, 1, 2, 20.0f},     // martial soul, star level 1 (set below): wuhun column 2
    };
    p.wuhun_star_lv = 1;
    for (const auto& c : cases) {
        p.big_gk_index = c.big;
        p.small_gk_index = c.small;
        EXPECT_FLOAT_EQ(rules::enemyValue(p, tiny(), c.index, c.type), c.value)
            << c.big << "/" << c.small << " index " << c.index << " type " << c.type;
    }
}

TEST_F(Power, EnemyInternsAddPercentToAttributesAndPointsElsewhere) {
    p.small_gk_index = 3;  // attack 23, stun 2.5
    p.yao_shou_enemy_list = {rules::YaoData{0, 0, 0, 0, 0}, rules::YaoData{1, 0, 1, 0, 0}};  // attack +20 %, crit +3
    EXPECT_FLOAT_EQ(rules::enemyValue(p, tiny(), 0, rules::kStageBattle), 27.6f);  // 23 + 20 % of 23
    EXPECT_FLOAT_EQ(rules::enemyValue(p, tiny(), 5, rules::kStageBattle), 3.0f);
    EXPECT_FLOAT_EQ(rules::specialEnemyValue(p, tiny(), 5), 3.0f);
    EXPECT_FLOAT_EQ(rules::enemyValue(p, tiny(), 0, rules::kWuhunBattle), 1.0f)
        << "the martial soul opponent has no interns";
}

// ---------------------------------------------------------------- the App's adapters

// A game in progress on the tiny tables: one piece, an intern at work and one at rest, an open
// partner, base values, a ring, an awakening, a stage, a star level and the enemy's interns.
class PowerInTheGame : public TinyTables {
protected:
    void SetUp() override {
        TinyTables::SetUp();
        freshCollections();
        app->equipManager->equip_list = {Quen::EquipData{item(1, 0, 1, 1, -1)}};
        auto atWork = std::make_shared<Quen::YaoData>(Quen::YaoData{{5, 0, 0, 0, 1}});
        auto resting = std::make_shared<Quen::YaoData>(Quen::YaoData{{6, 0, 0, 0, 0}});
        app->yaoManager->yao_shou_list = {atWork, resting};
        app->yaoManager->yao_shou_battle_list = {atWork};
        app->partnerManager->partner_list[0].partner_open = 1;
        app->partnerManager->base_value = {7, 0, 0, 3};
        App::hun_level(2);
        App::setWuHunValue(0, 4);
        App::setWuHunValue(15, 9);
        App::big_gk_index(1);
        App::small_gk_index(2);
        App::wuhun_star_lv(3);
        app->yao_shou_enemy_list = {Quen::YaoData{{0, 0, 1, 0, 0}}};
    }
};

TEST_F(PowerInTheGame, TheSnapshotHoldsTheWorkListNotTheRoster) {
    rules::Player expected;
    expected.equip_list = {item(1, 0, 1, 1, -1)};
    expected.yao_shou_battle_list = {rules::YaoData{5, 0, 0, 0, 1}};
    for (int i = 0; i < rules::kPartnerCount; ++i)
        expected.partner_list.push_back(rules::PartnerData{i, 0, 0, i == 0 ? 1 : 0});
    expected.base_value = {7, 0, 0, 3};
    expected.hun_level = 2;
    expected.wuhun_value[0] = 4;
    expected.wuhun_value[15] = 9;
    expected.big_gk_index = 1;
    expected.small_gk_index = 2;
    expected.wuhun_star_lv = 3;
    expected.yao_shou_enemy_list = {rules::YaoData{0, 0, 1, 0, 0}};
    EXPECT_TRUE(app->playerSnapshot() == expected);
}

TEST_F(PowerInTheGame, TheAppFormulasAreTheRulesOnItsSnapshot) {
    // Attack: 100 + 20 % (the intern at rest counts nothing) + ring 1 (10) + base 7 + awakening 4.
    EXPECT_FLOAT_EQ(app->getTotalValue(0), 141.0f);
    EXPECT_FLOAT_EQ(app->getTotalValue(5), 6.0f);  // the piece's crit 1 + the partner's 5
    EXPECT_FLOAT_EQ(app->getEnemyValue(0, 0), 65.0f);  // T = 12, column 5: 5 + 2 x 12 + 3 x 12
    EXPECT_FLOAT_EQ(app->getEnemyValue(5, 0), 3.0f);   // the enemy's crit intern
    EXPECT_FLOAT_EQ(app->getEnemyValue(0, 2), 1000.0f);  // star level 3

    const rules::Player snapshot = app->playerSnapshot();
    const rules::Tables& t = Quen::tables();
    for (int i = 0; i < rules::kValueCount; ++i) {
        EXPECT_EQ(app->getTotalValue(i), rules::totalValue(snapshot, t, i)) << i;
        EXPECT_EQ(app->getPartnerValue(i), rules::partnerValue(snapshot, t, i)) << i;
        for (int type : {rules::kStageBattle, rules::kSoulBattle, rules::kWuhunBattle})
            EXPECT_EQ(app->getEnemyValue(i, type), rules::enemyValue(snapshot, t, i, type)) << i << "/" << type;
    }
    for (int i : {0, 5, 22}) {
        EXPECT_EQ(app->getSpecialValue(i), rules::specialValue(snapshot, t, i)) << i;
        EXPECT_EQ(app->getSpecialEnemyValue(i), rules::specialEnemyValue(snapshot, t, i)) << i;
    }
    EXPECT_EQ(app->getAllValue(), rules::allValue(snapshot, t));
}

TEST_F(PowerInTheGame, RecordsReadTheirValuesAndTextsFromTheRegisteredTables) {
    const Quen::EquipData piece{item(0, 1, 3)};
    EXPECT_FLOAT_EQ(piece.getEquipValue(0), 18.0f);
    EXPECT_EQ(piece.getEquipValueName(5), "暴击");

    const auto& intern = *app->yaoManager->yao_shou_list[0];
    EXPECT_EQ(intern.yao_shou_value(), 20);
    EXPECT_EQ(intern.yao_shou_buff(), 0);
    EXPECT_EQ(intern.yao_shou_info(), "攻击+20%");

    auto& partner = app->partnerManager->partner_list[0];
    partner.partner_level = 18;
    EXPECT_EQ(partner.partner_value(), 15);
    EXPECT_EQ(partner.partner_buff(), 5);
    EXPECT_EQ(partner.partner_info(), "暴击+15%");
}

}  // namespace
