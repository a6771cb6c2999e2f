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
