// The rules library on its own values: the level rules, the table read as the simulator does it
// (texts in, grids and one message out, no scene), and the furnace draw on the game's random stream.
#include <algorithm>
#include <string>
#include <vector>

#include "Rules/Forge.h"
#include "Rules/Progress.h"
#include "support/CoreFixture.h"
#include "support/TinyRules.h"

namespace rules = Quen::rules;
using quen_test::TinyTables;

namespace {

TEST(LevelRules, AGainRaisesAtMostOneLevelAndTheLastLevelOfATierHolds) {
    struct Case {
        rules::Level before;
        int amount;
        rules::ExpGain gain;
        rules::Level after;
    };
    // levelUpExp is 10 x overall level + 20: 20 at level 0, 120 at level 0 of tier 1.
    const Case cases[] = {
        {{0, 0, 0}, 19, rules::ExpGain::Gained, {0, 0, 19}},
        {{0, 0, 19}, 1, rules::ExpGain::LevelUp, {1, 0, 0}},
        {{0, 0, 0}, 1000, rules::ExpGain::LevelUp, {1, 0, 0}},  // the surplus is dropped
        {{0, 1, 100}, 19, rules::ExpGain::Gained, {0, 1, 119}},  // the tier counts in the need
        {{8, 0, 0}, 100, rules::ExpGain::LevelUp, {9, 0, 0}},
        {{9, 0, 5}, 1000, rules::ExpGain::Held, {9, 0, 5}},  // waits for a promotion
    };
    for (const auto& c : cases) {
        rules::Level level = c.before;
        EXPECT_EQ(rules::gainExp(level, c.amount), c.gain) << c.before.total_level << "+" << c.amount;
        EXPECT_EQ(level.total_level, c.after.total_level) << c.before.total_level << "+" << c.amount;
        EXPECT_EQ(level.total_exp, c.after.total_exp) << c.before.total_level << "+" << c.amount;
        EXPECT_EQ(level.break_level, c.before.break_level);
    }
}

TEST(LevelRules, AStageStoneDropsAtItsTiersChanceAndOnlyADrawnChanceTouchesTheStream) {
    rules::Tables t = quen_test::tinyRulesTables();
    auto& chance = t.level_name_data[3];  // tier 0, tier 1
    struct Case { const char* tier0; const char* tier1; int tier; int drops; bool draws; };
    const Case cases[] = {
        {"0", "100", 0, 0, false},    // no drops leave the random stream as it was
        {"0", "100", 1, 1000, false}, // a sure drop draws nothing either
        {"0", "100", 7, 1000, false}, // a tier past the table's end reads its last row
        {"25", "0", 0, 250, true},
    };
    for (const auto& c : cases) {
        chance[0] = c.tier0;
        chance[1] = c.tier1;
        plat::Random random(5), untouched(5);
        int drops = 0;
        for (int i = 0; i < 1000; ++i) drops += rules::stageDropsStone(t, c.tier, random);
        if (c.draws) EXPECT_NEAR(drops, c.drops, 50) << "tier " << c.tier;
        else EXPECT_EQ(drops, c.drops) << "tier " << c.tier;
        EXPECT_EQ(random.next() != untouched.next(), c.draws) << "tier " << c.tier;
    }
}

// The packaged tier table's daily stamina, as docs/balance.md gives it: 50 at the start, 85 in tier 7,
// 185 in the last tier (27), and the last row's figure for a tier past the table. Literal figures,
// so a rule that reads the wrong row cannot agree with itself.
TEST(LevelRules, TheDailyStaminaOfTheBalanceNotes) {
    const auto texts = quen_test::tableTextsIn(QUEN_ASSETS_DIR "/data");
    rules::Tables packaged;
    rules::readTables(quen_test::tableSources(texts), packaged);
    ASSERT_EQ(rules::rows(packaged.level_name_data), 44) << "the notes speak of 44 tiers";
    const std::pair<int, int> figures[] = {{0, 100}, {1, 110}, {7, 170}, {43, 530}, {44, 530}, {99, 530}};
    for (const auto& [tier, stamina] : figures) EXPECT_EQ(rules::dailyStamina(packaged, tier), stamina) << "tier " << tier;
}

TEST(RulesTables, AreReadAndCheckedFromTextsAloneAndFaultsNameTheGivenFile) {
    auto texts = quen_test::tinyTableTexts();
    auto sources = quen_test::tableSources(texts);
    rules::Tables tables;
    ASSERT_NO_THROW(rules::readTables(sources, tables));
    EXPECT_EQ(rules::cellText(tables.partner_data, 0, 3), "人事琳姐");
    EXPECT_EQ(rules::rows(tables.enemy_data), 16);

    // The simulator names the files as it found them; a fault names that file.
    const size_t hun = quen_test::tableIndex("hun");
    texts[hun] += "\r\n";  // an empty last line
    sources = quen_test::tableSources(texts);
    sources[hun].file = "/tmp/sim/hun.csv";
    try {
        rules::readTables(sources, tables);
        FAIL() << "the empty last line must be reported";
    } catch (const rules::TableError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("/tmp/sim/hun.csv line 9: ", 0), 0u) << e.what();
    }
}

// The forge screen and a simulator drawing from the same seed get the same qualities.
TEST_F(TinyTables, TheFurnaceDrawIsTheRuleOnTheGameRandomStream) {
    Quen::App::luzi_level(0);  // qualities 0 and 1, fifty each
    plat::services().random->reseed(99);
    std::vector<int> inGame;
    for (int i = 0; i < 32; ++i) inGame.push_back(app->getRandomQuality());

    const rules::Tables tiny = quen_test::tinyRulesTables();
    plat::Random rng(99);
    std::vector<int> byRule;
    for (int i = 0; i < 32; ++i) byRule.push_back(rules::drawQuality(tiny, 0, rng));
    EXPECT_EQ(inGame, byRule);
    EXPECT_NE(std::count(byRule.begin(), byRule.end(), 0), 0);
    EXPECT_NE(std::count(byRule.begin(), byRule.end(), 1), 0);
}

}  // namespace
