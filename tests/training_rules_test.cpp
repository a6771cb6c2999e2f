// The rules of the contract challenge, the workplace training and the colleagues on the tiny tables:
// what the balance simulator plays without the scene. Stored values out of range never name a row
// or column past a table, and sums saturate.
#include <gtest/gtest.h>

#include <climits>
#include <numeric>
#include <array>
#include <set>

#include "Rules/Partner.h"
#include "Rules/Power.h"
#include "Rules/Training.h"
#include "support/TinyRules.h"

namespace {

using namespace Quen::rules;

// gtest builds a new fixture object for each TEST_F, so the tables are made afresh and a test that
// altered t could not reach the next one. Tests that need no table use plain TEST suites instead.
class TinyRules : public ::testing::Test {
protected:
    Tables t = quen_test::tinyRulesTables();
};

// settleHun compares the stored damage with the need of the ring at the stored level, and on a win
// adds one to the level and sets the damage to 0. Ring 0 needs 0.5 * 10000 = 5000, so 4999 stays
// and 9000 leaves 0, not 4000.
TEST_F(TinyRules, ARingIsSettledOnceItsNeedIsReachedAndTheDamageStartsAgain) {
    struct Case {
        int level, damage;
        bool won;
        int levelAfter, damageAfter;
    };
    for (Case c : {
             Case{0, 4999, false, 0, 4999},       // 0.5 in the table: 5000 damage
             Case{0, 5000, true, 1, 0},
             Case{0, 9000, true, 1, 0},            // nothing carried over to the next ring
             Case{5, 160000, true, 6, 0},          // the last ring
             Case{6, 1000000, false, 6, 1000000},  // all won: nothing more to settle
             Case{99, 1000000, false, 99, 1000000},
             Case{-3, 5000, true, 1, 0},           // a level below 0 fights the first ring
         }) {
        // settleHun changes the state in place, so each case starts from its own copy.
        HunState s{c.level, c.damage};
        EXPECT_EQ(settleHun(t, s), c.won) << c.level << " " << c.damage;
        EXPECT_EQ(s.hun_level, c.levelAfter) << c.level << " " << c.damage;
        EXPECT_EQ(s.hun_damage, c.damageAfter) << c.level << " " << c.damage;
    }
    EXPECT_EQ(hunNeedDamage(t, 1), 10000);
    EXPECT_EQ(hunNeedDamage(t, 6), 0) << "no ring past the table";
    // A need of 0 stands for "no such ring", not for a need already met. settleHun lifts a
    // negative level to 0 before it counts the win: the -3 case ends at 1, not at -2.
    EXPECT_EQ(hunNeedDamage(t, -1), 0);
}

// The level counts rings won, so the bonus comes from the ring before it: level 6 reads the sixth
// ring, and 40 is held to that same ring.
TEST_F(TinyRules, ALevelPastTheLastRingKeepsTheLastRingsBonus) {
    Player p;
    p.hun_level = 6;
    const float attack = totalValue(p, t, 0);
    EXPECT_EQ(attack, 100000.0f) << "the sixth ring's attack";
    p.hun_level = 40;
    EXPECT_EQ(totalValue(p, t, 0), attack);
    p.hun_level = -2;
    // A total of 0 also shows that a default Player has no other attack, so the 100000 above comes
    // from the ring alone.
    EXPECT_EQ(totalValue(p, t, 0), 0.0f);
}

// The tiny table ends at star 4. The pay is 2 * star + 1 on the held star: star 3 pays 7, and a
// stored 5 pays 9 rather than 11.
TEST_F(TinyRules, TheOpponentAndThePayFollowTheStarLevelHeldToTheTable) {
    struct Case {
        int stored, star, liquor;
        float attack;
    };
    for (Case c : {Case{0, 0, 1, 1}, Case{3, 3, 7, 1000}, Case{4, 4, 9, 10000}, Case{5, 4, 9, 10000},
                   Case{1000, 4, 9, 10000}, Case{-1, 0, 1, 1}}) {
        EXPECT_EQ(wuhunStar(t, c.stored), c.star) << c.stored;
        EXPECT_EQ(wuhunLiquor(wuhunStar(t, c.stored)), c.liquor) << c.stored;
        Player p;
        p.wuhun_star_lv = c.stored;
        // The raw stored level goes in through the Player here, so enemyValue has to hold it to
        // the table itself.
        EXPECT_EQ(enemyValue(p, t, 0, kWuhunBattle), c.attack) << c.stored;
    }
    // Twice INT_MAX plus one would overflow an int, so the pay stops at INT_MAX.
    EXPECT_EQ(wuhunLiquor(INT_MAX), INT_MAX);
}

TEST(WuhunRules, AnAwakeningDrawsEveryValueButTheLastWithItsOwnGain) {
    // The fixed seed makes the draws the same on each run.
    plat::Random rng(4);
    std::set<int> drawn;
    for (int i = 0; i < 2000; ++i) {
        const JueXing j = drawJueXing(rng);
        ASSERT_GE(j.index, 0);
        ASSERT_LE(j.index, 14) << "value 15 is never drawn";
        EXPECT_EQ(j.gain, j.index == 0 ? 10 : j.index == 1 ? 100 : 1);
        drawn.insert(j.index);
    }
    EXPECT_EQ(drawn.size(), 15u);
}

TEST(WuhunRules, AnAwakeningNeverLiftsAChanceOrResistancePastTheCeiling) {
    // Far from the ceiling the draw is the plain one, draw for draw (old saves play on unchanged).
    {
        // Both generators start from one seed and must stay in step. If the overload with the
        // shown values took one extra random number, the later draws would drift apart.
        plat::Random a(9), b(9);
        std::array<float, 16> shown{};
        // One point below the ceiling still leaves room for a gain of 1, so no index is excluded.
        shown.fill(kChanceCeiling - 1);
        for (int i = 0; i < 500; ++i) {
            const JueXing plain = drawJueXing(a), held = drawJueXing(b, shown);
            ASSERT_EQ(plain.index, held.index);
            ASSERT_EQ(plain.gain, held.gain);
        }
    }
    struct Case {
        const char* what;
        std::array<float, 16> shown;
        std::set<int> allowed;  // the indices an awakening may raise
    };
    std::array<float, 16> allFull{};
    allFull.fill(kChanceCeiling);
    allFull[0] = allFull[1] = allFull[2] = allFull[3] = 1e6f;  // attributes have no ceiling
    std::array<float, 16> oneOpen = allFull;
    oneOpen[7] = kChanceCeiling - 1;  // one point of room: still raised
    std::array<float, 16> halfPoint = allFull;
    halfPoint[9] = kChanceCeiling - 0.5f;  // a whole point would pass the ceiling
    for (const Case& c : {Case{"every chance and resistance full", allFull, {0, 1, 2, 3}},
                          Case{"one point of room left", oneOpen, {0, 1, 2, 3, 7}},
                          Case{"less than a point of room", halfPoint, {0, 1, 2, 3}}}) {
        plat::Random rng(21);
        std::set<int> drawn;
        for (int i = 0; i < 3000; ++i) {
            const JueXing j = drawJueXing(rng, c.shown);
            ASSERT_TRUE(c.allowed.count(j.index)) << c.what << ": raised " << j.index;
            EXPECT_EQ(j.gain, j.index == 0 ? 10 : j.index == 1 ? 100 : 1);
            drawn.insert(j.index);
        }
        // The assertion in the loop rules out a full value being raised; equality of the sets adds
        // that no open value is left out.
        EXPECT_EQ(drawn, c.allowed) << c.what << ": every value with room is still drawn";
    }
}

// A level costs 10 here: 9 + 5 = 14 leaves 4, and 0 + 25 leaves 15 because one call grants a
// single level. INT_MAX - 2 plus 5 is first capped at INT_MAX, then loses 10.
TEST(PartnerRules, AGiftGainsAtMostOneLevelAndOneAttributePoint) {
    struct Case {
        int exp, count, levelsGained, expAfter;
    };
    for (Case c : {Case{0, 1, 0, 1}, Case{8, 1, 0, 9}, Case{9, 1, 1, 0}, Case{9, 5, 1, 4}, Case{0, 25, 1, 15},
                   Case{INT_MAX - 2, 5, 1, INT_MAX - 10}}) {
        PartnerData p{0, 3, c.exp, 1};
        // Starting the first attribute at 5 tells a point added (6) from a value overwritten (1).
        std::array<int, kAttributeCount> base{5, 0, 0, 0};
        plat::Random rng(11);
        const int a = addAffection(p, base, c.count, rng);
        EXPECT_EQ(p.partner_level, 3 + c.levelsGained) << c.exp << "+" << c.count;
        EXPECT_EQ(p.partner_exp, c.expAfter) << c.exp << "+" << c.count;
        EXPECT_EQ(std::accumulate(base.begin(), base.end(), 0), 5 + c.levelsGained);
        // -1 means no level was gained, so the result may be used as an index only in the other
        // branch.
        if (c.levelsGained == 0) EXPECT_EQ(a, -1);
        else EXPECT_EQ(base[size_t(a)], a == 0 ? 6 : 1);
    }
}

TEST(PartnerRules, ALevelRaisesEachAttributeAlike) {
    std::array<int, kAttributeCount> base{};
    plat::Random rng(3);
    for (int i = 0; i < 4000; ++i) {
        // A new partner one point short of a level makes each gift worth one attribute point,
        // while base keeps adding up: 4000 points over 4 attributes is about 1000 each. The spread
        // of an even draw is about 27, well inside 120.
        PartnerData p{0, 0, 9, 1};
        addAffection(p, base, 1, rng);
    }
    for (int v : base) EXPECT_NEAR(v, 1000, 120);
}

TEST_F(TinyRules, PartnersOpenByTheChapterReachedAndAVideoPartnerNever) {
    struct Case {
        int chapter;
        std::array<int, 4> open;
    };
    // Chapter 4 is one short of the third partner's and 5 opens it; 1000 shows that no chapter
    // reached opens the fourth.
    for (Case c : {Case{0, {1, 0, 0, 0}}, Case{2, {1, 1, 0, 0}}, Case{4, {1, 1, 0, 0}}, Case{5, {1, 1, 1, 0}},
                   Case{1000, {1, 1, 1, 0}}}) {
        std::vector<PartnerData> ps{{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}};
        openPartnersByStage(ps, t, c.chapter);
        for (size_t k = 0; k < 4; ++k) EXPECT_EQ(ps[k].partner_open, c.open[k]) << "chapter " << c.chapter;
    }
    // Chapter 0 would not open partner 1 by itself, so this shows the call sets the flag but does
    // not clear it.
    std::vector<PartnerData> opened{{1, 0, 0, 1}};
    openPartnersByStage(opened, t, 0);
    EXPECT_EQ(opened[0].partner_open, 1) << "an opened partner stays open";
}

}  // namespace
