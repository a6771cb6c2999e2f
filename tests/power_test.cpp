// The power formulas on the tiny tables.
//
// Tiny tables: item type 0 has attack base 10 and every chance and resistance base 2; type 1 has
// attack 100. Quality 0 multiplies by 1, quality 1 by 1.5 (attributes), 2 (chances), 3 (resistances).
// Intern kinds: 0 attack +20% (+5 per level), 1 crit +3 points (+1), 2 crit damage (index 22).
// Partners: 0 crit +5 per step, 1 bonus index 0 (an attribute), 2 combo, 3 lifesteal.
// Rings add 1, 10, 100, ... attack for rings 0, 1, 2, ...
#include <numeric>

#include "support/CoreFixture.h"

using Quen::App;
using Quen::EquipData;
using Quen::YaoData;
using quen_test::TinyTables;

namespace {

EquipData item(int type, int quality, int level, int battle = -1, int buff = -1) {
    return EquipData{level, type, 0, battle, buff, quality, 0};
}

class Power : public TinyTables {
protected:
    void SetUp() override {
        TinyTables::SetUp();
        freshCollections();  // no items, no interns, all partners closed
    }
    std::vector<float> allValues() const {
        std::vector<float> v;
        for (int i = 0; i < 16; ++i) v.push_back(app->getTotalValue(i));
        return v;
    }
};

TEST_F(Power, NothingOwnedGivesZeroEverywhere) {
    EXPECT_EQ(allValues(), std::vector<float>(16, 0.0f));
    EXPECT_EQ(app->getAllValue(), 0.0f);
}

TEST_F(Power, ItemValueGrowsTenPercentPerLevelForAttributesOnly) {
    struct Case {
        EquipData e;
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
    for (const auto& c : cases) EXPECT_FLOAT_EQ(c.e.getEquipValue(c.index), c.value) << c.index;
    EXPECT_EQ(item(0, 0, 1).getEquipValueName(5), "暴击");
}

TEST_F(Power, ItemsAddToTheirOwnChancesAndResistances) {
    app->equipManager->equip_list = {item(0, 0, 1, 1, -1), item(0, 0, 1, -1, 4)};
    const auto v = allValues();
    std::vector<float> expected(16, 0.0f);
    expected[0] = 20;  // both items have the attributes
    expected[1] = 100;
    expected[2] = 8;
    expected[3] = 4;
    expected[5] = 2;   // battle_index 1: crit only
    expected[14] = 2;  // buff_index 4: counter resistance only
    EXPECT_EQ(v, expected);
    EXPECT_FLOAT_EQ(app->getAllValue(), std::accumulate(expected.begin(), expected.end(), 0.0f));
}

TEST_F(Power, WorkingInternsAddPercentToAttributesAndPointsToChances) {
    auto& yao = *app->yaoManager;
    app->equipManager->equip_list = {item(1, 0, 1)};
    auto atWork = std::make_shared<YaoData>(YaoData{0, 0, 0, 0, 1});
    auto resting = std::make_shared<YaoData>(YaoData{1, 0, 0, 0, 0});
    auto crit = std::make_shared<YaoData>(YaoData{2, 2, 1, 0, 1});
    yao.yao_shou_list = {atWork, resting, crit};
    yao.yao_shou_battle_list = {atWork, crit};
    EXPECT_FLOAT_EQ(app->getTotalValue(0), 120.0f);  // 100 + 20 %, the resting one counts nothing
    EXPECT_FLOAT_EQ(app->getTotalValue(5), 5.0f);    // 3 + 2 levels x 1
    EXPECT_FLOAT_EQ(app->getSpecialValue(22), 0.0f);
    EXPECT_EQ(atWork->yao_shou_info(), "攻击+20%");

    atWork->yao_shou_level = 2;  // 30 %
    EXPECT_FLOAT_EQ(app->getTotalValue(0), 130.0f);
    app->equipManager->equip_list = {item(1, 1, 1)};  // attack 150: a percentage, not points
    EXPECT_FLOAT_EQ(app->getTotalValue(0), 195.0f);
}

TEST_F(Power, PartnerBonusStepsEveryNineLevelsAndOnlyWhileOpen) {
    auto& p = app->partnerManager->partner_list[0];  // crit +5 per step
    const std::tuple<int, int, float> cases[] = {{0, 8, 0}, {1, 0, 5}, {1, 8, 5}, {1, 9, 10}, {1, 18, 15}};
    for (auto [open, level, value] : cases) {
        p.partner_open = open;
        p.partner_level = level;
        EXPECT_FLOAT_EQ(app->getPartnerValue(5), value) << open << "/" << level;
        EXPECT_FLOAT_EQ(app->getTotalValue(5), value) << open << "/" << level;
    }
    EXPECT_EQ(p.partner_info(), "暴击+15%");
}

TEST_F(Power, OnlyBaseValueOfPartnersReachesTheAttributes) {
    app->equipManager->equip_list = {item(1, 0, 1)};
    auto& attributePartner = app->partnerManager->partner_list[1];  // bonus index 0
    attributePartner.partner_open = 1;
    EXPECT_FLOAT_EQ(app->getTotalValue(0), 100.0f);
    app->partnerManager->base_value = {7, 0, 0, 3};
    EXPECT_FLOAT_EQ(app->getTotalValue(0), 107.0f);
    EXPECT_FLOAT_EQ(app->getTotalValue(3), 7.0f);  // item agility 4 + 3
}

TEST_F(Power, OnlyTheLastRingWonAndTheMartialSoulAreAdded) {
    const std::pair<int, float> rings[] = {{0, 0}, {1, 1}, {3, 100}, {6, 100000}};
    for (auto [ring, attack] : rings) {
        App::hun_level(ring);
        EXPECT_FLOAT_EQ(app->getTotalValue(0), attack) << "hun_level " << ring;
    }
    App::hun_level(0);
    App::setWuHunValue(0, 4);
    App::setWuHunValue(9, 2);
    EXPECT_FLOAT_EQ(app->getTotalValue(0), 4.0f);
    EXPECT_FLOAT_EQ(app->getTotalValue(9), 2.0f);
}

TEST_F(Power, TotalsAreRoundedToOneDecimal) {
    // Level 2 of quality 1: 10 x 1.5 x 1.1 = 16.5 (in floats 16.500002); chance 2 x 2 = 4.
    app->equipManager->equip_list = {item(0, 1, 2)};
    EXPECT_EQ(app->getTotalValue(0), 16.5f);
    // Agility 2 x 1.5 x 1.1 = 3.3000002 -> 3.3
    EXPECT_EQ(app->getTotalValue(3), 3.3f);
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
    App::wuhun_star_lv(1);
    for (const auto& c : cases) {
        App::big_gk_index(c.big);
        App::small_gk_index(c.small);
        EXPECT_FLOAT_EQ(app->getEnemyValue(c.index, c.type), c.value)
            << c.big << "/" << c.small << " index " << c.index << " type " << c.type;
    }
}

TEST_F(Power, EnemyInternsAddPercentToAttributesAndPointsElsewhere) {
    App::big_gk_index(0);
    App::small_gk_index(3);  // attack 23, stun 2.5
    app->yao_shou_enemy_list = {YaoData{0, 0, 0, 0, 0}, YaoData{1, 0, 1, 0, 0}};  // attack +20 %, crit +3
    EXPECT_FLOAT_EQ(app->getEnemyValue(0, 0), 27.6f);  // 23 + 20 % of 23
    EXPECT_FLOAT_EQ(app->getEnemyValue(5, 0), 3.0f);
    EXPECT_FLOAT_EQ(app->getEnemyValue(0, 2), 1.0f) << "the martial soul opponent has no interns";
}

}  // namespace
