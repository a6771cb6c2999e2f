// Stored values, the derived rules and the daily reset.
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "support/CoreFixture.h"

using Quen::App;
using quen_test::CoreFixture;
using quen_test::TinyTables;

namespace {

// Checks number formatting, rounding, stored values, derived levels, random draws and the daily
// reset against tables of cases worked out by hand. The fixtures supply a started game core:
// CoreFixture on the packaged tables, TinyTables on a small set with round numbers. Where a test
// calls restart(), the store is read back from disk and start-up runs again, so what it sees
// afterwards was really saved.
TEST(ShortNumber, CutsToOneDecimalWithWanAndYi) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0"},
        {9999, "9999"},
        {-5, "-5"},
        {-123456, "-123456"},
        {10000, "1万"},
        {10999, "1万"},
        {12345, "1.2万"},
        {19999, "1.9万"},
        {99999999, "9999.9万"},
        {100000000, "1亿"},
        {109999999, "1亿"},
        {150000000, "1.5亿"},
        {1234567890123, "12345.6亿"},
    };
    // Digits are cut, not rounded: 19999 is 1.9999万 and shows 1.9万, and 10999 gives 1.0, whose
    // zero is dropped. Negative numbers are printed whole.
    for (auto [n, text] : cases) EXPECT_EQ(App::getStr_num(n), text) << n;
}

TEST(RoundOneDecimal, HalvesGoAwayFromZero) {
    const std::pair<float, float> cases[] = {
        {2.25f, 2.3f}, {-2.25f, -2.3f}, {2.24f, 2.2f}, {0.05f, 0.1f}, {-0.04f, -0.0f},
        {18.0000019f, 18.0f}, {15.0f, 15.0f}, {1234.56f, 1234.6f}, {0.0f, 0.0f},
    };
    // -0.0f and 0.0f compare equal, so the sign of a zero result is not checked.
    for (auto [in, out] : cases) EXPECT_EQ(Quen::roundOneDecimal(in), out) << in;
}

TEST_F(CoreFixture, FreshStoreReadsTheDefaultsAndSettersSaveAtOnce) {
    // The getters share their names with setters; the pointer type int (*)() picks the overload
    // without arguments.
    const std::pair<int (*)(), int> defaults[] = {
        {&App::total_money, 10},   {&App::total_power, 200},    {&App::yao_lan_count, 3},
        {&App::qiyu_place_open, 1}, {&App::is_sound, 1},        {&App::battle_speed, 1},
        {&App::total_haoshi, 0},   {&App::break_level, 0},      {&App::luzi_level, 0},
        {&App::hun_level, 0},      {&App::task_index, 0},       {&App::total_yulu, 0},
    };
    for (auto [get, def] : defaults) EXPECT_EQ(get(), def);

    App::total_money(123);
    // The index becomes part of the key, so slot 15 is stored as wuhun_value15. Slot 0, not set
    // here, reads 0.
    App::setWuHunValue(15, 7);
    restart();  // a new store object reads the file: the writes are on disk
    EXPECT_EQ(App::total_money(), 123);
    EXPECT_EQ(prefs().getInt("total_money", 0), 123);
    EXPECT_EQ(prefs().getInt("wuhun_value15", 0), 7);
    EXPECT_EQ(App::getWuHunValue(15), 7);
    EXPECT_EQ(App::getWuHunValue(0), 0);
}

TEST_F(CoreFixture, LevelsAndStageNumbers) {
    struct Case {
        int breakLv, level, totalLv, exp;
    };
    // The total level is break level * 10 + level, and the experience needed is total * 10 + 20: 2
    // and 5 give 25, then 270.
    const Case cases[] = {{0, 0, 0, 20}, {2, 5, 25, 270}, {0, 9, 9, 110}, {1, 0, 10, 120}};
    for (const auto& c : cases) {
        App::break_level(c.breakLv);
        App::total_level(c.level);
        EXPECT_EQ(app->getTotalLv(), c.totalLv);
        EXPECT_EQ(app->levelUpExp(), c.exp) << c.breakLv << "/" << c.level;
    }
    App::big_gk_index(3);
    App::small_gk_index(7);
    // Stage numbers combine the same way: 3 * 10 + 7 = 37.
    EXPECT_EQ(app->getTotalGkIndex(), 37);
}

TEST_F(CoreFixture, RandomSortListKeepsElementsAndReachesEveryOrder) {
    EXPECT_TRUE(App::RandomSortList(std::vector<int>{}).empty());
    EXPECT_EQ(App::RandomSortList(std::vector<int>{42}), std::vector<int>{42});

    const std::vector<int> three{1, 2, 3};
    std::map<std::vector<int>, int> seen;
    for (int i = 0; i < 600; ++i) ++seen[App::RandomSortList(three)];
    EXPECT_EQ(three, (std::vector<int>{1, 2, 3}));  // the input is not changed
    // Three different elements have 3! = 6 orders.
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [order, count] : seen) {
        EXPECT_TRUE(std::is_permutation(order.begin(), order.end(), three.begin()));
        // 600 shuffles over 6 orders average 100 each with a spread of about 9, so 60 leaves wide
        // room for chance while catching a lopsided shuffle.
        EXPECT_GT(count, 60) << "orders should be about equally likely";
    }
}

// The tiny furnace: level 0 gives qualities 0 and 1 fifty each; level 1 gives quality 0 a chance of
// 0.009 (a share of 0) and qualities 1 and 2 fifty each; level 2 gives only quality 8.
TEST_F(TinyTables, RandomQualityFollowsTheFurnaceShares) {
    struct Case {
        int luzi;
        std::map<int, double> expected;  // quality -> share; every other quality never comes out
    };
    const Case cases[] = {
        {0, {{0, 0.5}, {1, 0.5}}},
        {1, {{1, 0.5}, {2, 0.5}}},
        {2, {{8, 1.0}}},
    };
    const int draws = 4000;
    for (const auto& c : cases) {
        App::luzi_level(c.luzi);
        std::map<int, int> counts;
        for (int i = 0; i < draws; ++i) ++counts[app->getRandomQuality()];
        // This loop rejects qualities that should not come out; the next one checks the shares of
        // those that should.
        for (const auto& [q, n] : counts)
            EXPECT_TRUE(c.expected.count(q)) << "furnace " << c.luzi << " drew quality " << q;
        // Indexing counts gives 0 for a quality that was not drawn, which then fails the share
        // check. At 4000 draws a share of 0.5 varies by about 0.008, well inside 0.04.
        for (const auto& [q, share] : c.expected)
            EXPECT_NEAR(counts[q] / double(draws), share, 0.04) << "furnace " << c.luzi << " quality " << q;
    }
}

TEST_F(TinyTables, QualityColourComesFromTheQualityTable) {
    EXPECT_EQ(app->getQualityColor(0, 0), 200);
    EXPECT_EQ(app->getQualityColor(1, 0), 201);
    EXPECT_EQ(app->getQualityColor(2, 0), 202);
    // The second argument selects another value for the same quality: 201 with 0, 220 with 1.
    EXPECT_EQ(app->getQualityColor(1, 1), 220);
}

// The fixture started the game on 2024-05-20; each case is a later start on another date.
TEST_F(CoreFixture, DailyResetRunsOnlyWhenTheDayNumberChanges) {
    // Day numbers are month x 31 + day, worked out by hand: 2024-05-20 is 175.
    struct Case {
        plat::LocalDate date;
        int dayNumber;
        bool resets;
    };
    // Row order matters: each start is compared with the day number the previous row stored. The
    // last row drops from 403 to 32, so a lower number must reset as well.
    const Case cases[] = {
        {{2024, 5, 20}, 175, false},  // same day
        {{2024, 5, 21}, 176, true},   // next calendar day
        {{2025, 5, 21}, 176, false},  // exactly a year after the last reset: same day number
        {{2025, 6, 1}, 187, true},
        {{2025, 12, 31}, 403, true},
        {{2026, 1, 1}, 32, true},
    };
    EXPECT_EQ(App::day_time(), 175);
    for (const auto& c : cases) {
        // Values other than 0 are set before each start, so a 0 afterwards can only come from the
        // reset.
        App::hun_free_battle(1);
        App::wuhun_star_lv(3);
        App::wuhun_battle_count(5);
        App::total_yulu(9);
        // Must be set before restart(), which runs the daily check.
        plat::services().today = c.date;
        restart();
        const auto label = std::to_string(c.date.year) + "-" + std::to_string(c.date.month) + "-" +
                           std::to_string(c.date.day);
        EXPECT_EQ(App::day_time(), c.dayNumber) << label;
        EXPECT_EQ(App::hun_free_battle(), c.resets ? 0 : 1) << label;
        EXPECT_EQ(App::wuhun_star_lv(), c.resets ? 0 : 3) << label;
        EXPECT_EQ(App::wuhun_battle_count(), c.resets ? 0 : 5) << label;
        EXPECT_EQ(App::total_yulu(), 9) << label << ": only the three daily values reset";
    }
}

}  // namespace
