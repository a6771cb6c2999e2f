// The interns' rules on plain values, as the balance simulator plays them: the draw's price and odds,
// which records a promotion counts and uses up, and why an intern cannot go to work.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "Rules/Yao.h"

namespace rules = Quen::rules;

namespace {

TEST(YaoRules, EveryPaidDrawCostsOneHundredMoreAndThePriceNeverWrapsAround) {
    struct Case { int chou_count, price; };
    for (Case c : {Case{0, 100}, Case{1, 200}, Case{2, 300}, Case{41, 4200}, Case{-3, 100},
                   Case{INT_MAX / 100, INT_MAX}, Case{INT_MAX, INT_MAX}})
        EXPECT_EQ(rules::chouPrice(c.chou_count), c.price) << c.chou_count;
}

// A table of `rows` kinds; only the row count matters to the draw.
rules::Tables kinds(int rows) {
    rules::Tables t;
    t.yao_shou_data.assign(5, std::vector<rules::Cell>(size_t(rows), "1"));
    return t;
}

TEST(YaoRules, TheDrawGivesEveryKindButTheTablesLastRow) {
    for (int rows : {1, 2, 5, 13}) {
        const rules::Tables t = kinds(rows);
        plat::Random rng(99);
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) seen.insert(rules::drawYaoKind(t, rng));
        std::set<int> expected;
        for (int k = 0; k < std::max(rows - 1, 1); ++k) expected.insert(k);
        EXPECT_EQ(seen, expected) << rows << " rows";
    }
}

TEST(YaoRules, OnlyOtherIdleLevelOneRecordsOfTheSameKindAreSpareCopies) {
    const rules::YaoData shown{/*flag*/ 0, /*level*/ 0, /*kind*/ 4, 0, 0};
    struct Case { rules::YaoData other; bool spare; const char* what; };
    const Case cases[] = {
        {{1, 0, 4, 0, 0}, true, "another idle level-1 copy"},
        {{0, 0, 4, 0, 0}, false, "the shown intern itself"},
        {{2, 0, 4, 0, 1}, false, "a working copy"},
        {{3, 1, 4, 0, 0}, false, "a promoted copy"},
        {{4, 0, 5, 0, 0}, false, "another kind"},
    };
    for (const Case& c : cases) EXPECT_EQ(rules::isSpareCopy(shown, c.other), c.spare) << c.what;
}

TEST(YaoRules, APromotionUsesTheFirstSpareCopiesInRosterOrder) {
    // Roster order as saved: highest level first.
    const std::vector<rules::YaoData> roster{
        {0, 2, 1, 0, 0},  // promoted: not a copy
        {1, 0, 1, 0, 1},  // working: not a copy
        {2, 0, 1, 0, 0},  // the shown intern
        {3, 0, 1, 0, 0},
        {4, 0, 7, 0, 0},  // another kind
        {5, 0, 1, 0, 0},
        {6, 0, 1, 0, 0},
    };
    std::vector<const rules::YaoData*> view;
    for (const auto& r : roster) view.push_back(&r);
    const rules::YaoData& shown = roster[2];
    EXPECT_EQ(rules::countSpareCopies(view, shown), 3);
    EXPECT_EQ(rules::pickSpareCopies(view, shown, 2), (std::vector<size_t>{3, 5}));
    EXPECT_EQ(rules::pickSpareCopies(view, shown, 5), (std::vector<size_t>{3, 5, 6})) << "never more than there are";
    // From shown level L to L + 1: L copies and 10 x L cash.
    for (int level : {0, 1, 4}) {
        EXPECT_EQ(rules::promoteNeedNum(level), level + 1);
        EXPECT_EQ(rules::promoteNeedMoney(level), 10 * (level + 1));
    }
}

TEST(YaoRules, TheWorkListLimitIsToldBeforeTheOpenPlaces) {
    struct Case { int working, places; rules::WorkRefusal refusal; };
    const Case cases[] = {
        {0, 1, rules::WorkRefusal::None},     {1, 2, rules::WorkRefusal::None},
        {1, 1, rules::WorkRefusal::NoPlace},  {2, 2, rules::WorkRefusal::NoPlace},
        {3, 3, rules::WorkRefusal::ListFull}, {3, 9, rules::WorkRefusal::ListFull},
        {3, 1, rules::WorkRefusal::ListFull},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules::workRefusal(c.working, c.places), c.refusal) << c.working << " at work, " << c.places << " open";
}

}  // namespace
