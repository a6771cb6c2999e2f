/*
 * Checks the random number mapping and the date parser with values worked out by hand as well as
 * with seeded runs. The raw mappings in plat::detail take chosen 32-bit draws, so tail rejection
 * and the float ends can be hit exactly, where a seeded Random would almost never land on them.
 * The Random tests rest on a fixed seed, which makes even their many-draw loops repeat exactly.
 * The date test covers the leap-year rule and the strict ten-character form.
 */
#include "platform/LocalDate.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

using plat::Random;

TEST(Random, IntRangeExcludesHiAndReachesEveryValue) {
    const std::pair<int, int> ranges[] = {{0, 1}, {0, 2}, {-3, 4}, {5, 6}, {0, 7}, {-1, 0}};
    Random r(7);
    for (auto [lo, hi] : ranges) {
        std::set<int> seen;
        // Two thousand draws over at most seven values make a missed value practically impossible,
        // and the fixed seed keeps the outcome the same on every run.
        for (int i = 0; i < 2000; ++i) {
            const int v = r.range(lo, hi);
            ASSERT_GE(v, lo);
            ASSERT_LT(v, hi);
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), size_t(hi - lo)) << lo << ".." << hi;
    }
    // An empty or reversed range gives lo back, so callers need no check of their own.
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(5, -2), 5);
}

// Chosen draws show the rejection of the uneven tail and the absence of overflow at the widest range.
TEST(Random, IntRangeRejectsTheUnevenTail) {
    struct Case {
        int lo, hi;
        std::vector<uint32_t> draws;
        int expected;
        size_t used;
    };
    // For -5..95 the span is 100 and the largest multiple of 100 within 2^32 is 4294967200. Draw
    // 4294967199 is accepted and gives -5 + 99 = 94; draw 4294967200 is rejected, and the next
    // draw, 7, gives 2.
    const Case cases[] = {
        {0, 3, {0xFFFFFFFFu, 5}, 2, 2},  // 2^32 = 3 * 1431655765 + 1: the last draw would favour 0
        {0, 3, {0xFFFFFFFEu}, 2, 1},
        {10, 12, {0xFFFFFFFFu}, 11, 1},  // a power of two has no tail
        {INT_MIN, INT_MAX, {0}, INT_MIN, 1},
        {INT_MIN, INT_MAX, {0xFFFFFFFFu, 0xFFFFFFFEu}, INT_MAX - 1, 2},
        {-5, 95, {4294967199u, 4294967200u, 7}, 94, 1},
        {-5, 95, {4294967200u, 7}, 2, 2},
    };
    for (const auto& c : cases) {
        size_t used = 0;
        // A mapping that asks for more draws than the case lists makes at() throw, so drawing too
        // often fails the test.
        const int v = plat::detail::rangeFromDraws(c.lo, c.hi, [&] { return c.draws.at(used++); });
        EXPECT_EQ(v, c.expected) << c.lo << ".." << c.hi;
        EXPECT_EQ(used, c.used) << c.lo << ".." << c.hi;
    }
}

TEST(Random, FloatRangeIncludesBothEnds) {
    // Near 1e6 neighbouring floats are 0.0625 apart, and 0.1 and 0.7 are not exact in binary, so
    // rounding could miss or pass hi; equal ends must return that one value.
    const std::pair<float, float> ranges[] = {{0.f, 1.f}, {0.1f, 0.7f}, {-5.f, 5.f}, {1e6f, 1e6f + 0.5f}, {2.f, 2.f}};
    for (auto [lo, hi] : ranges) {
        EXPECT_EQ(plat::detail::floatFromDraw(lo, hi, 0), lo);
        EXPECT_EQ(plat::detail::floatFromDraw(lo, hi, 0xFFFFFFFFu), hi);
        const float mid = plat::detail::floatFromDraw(lo, hi, 0x80000000u);
        EXPECT_GE(mid, lo);
        EXPECT_LE(mid, hi);
    }
    Random r(3);
    for (int i = 0; i < 1000; ++i) {
        const float v = r.range(0.1f, 0.7f);
        ASSERT_GE(v, 0.1f);
        ASSERT_LE(v, 0.7f);
    }
}

// A seed replays a run; the first values of seed 1 pin the mapping so recorded runs stay valid.
TEST(Random, SameSeedSameSequence) {
    auto run = [](Random& r) {
        std::vector<double> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(r.range(0, 1000));
            out.push_back(r.range(-1.f, 1.f));
            // freshSeed is part of the compared run, so it too must follow from the seed.
            out.push_back(r.freshSeed());
        }
        return out;
    };
    Random a(42), b(42), c(43);
    const auto first = run(a);
    EXPECT_EQ(first, run(b));
    EXPECT_NE(first, run(c));
    // The stream of a is well advanced by now; reseeding must bring it back to the start.
    a.reseed(42);
    EXPECT_EQ(first, run(a));

    Random one(1);
    // The three calls share one stream, so their order is part of the pinned values.
    EXPECT_EQ(one.range(0, 100), 45);
    EXPECT_EQ(one.range(-10, 10), 9);
    EXPECT_FLOAT_EQ(one.range(0.f, 1.f), 0.72032449f);
}

TEST(LocalDate, ParsesOnlyRealCalendarDates) {
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"2024-02-29", true},  {"2023-02-29", false}, {"2000-02-29", true},  {"1900-02-29", false},
        {"2024-04-30", true},  {"2024-04-31", false}, {"2024-12-31", true},  {"2024-13-01", false},
        {"2024-00-10", false}, {"2024-01-00", false}, {"2024-1-01", false},  {"2024-01-011", false},
        {"2024/01/01", false}, {"20x4-01-01", false}, {"+024-01-01", false}, {"", false},
        {" 2024-01-01", false},
    };
    for (const auto& c : cases) EXPECT_EQ(plat::parseDate(c.text).has_value(), c.ok) << c.text;

    const auto d = plat::parseDate("2031-07-09");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->year, 2031);
    EXPECT_EQ(d->month, 7);
    EXPECT_EQ(d->day, 9);

    const auto today = plat::todayLocal();
    EXPECT_GE(today.year, 2020);
    EXPECT_TRUE(today.month >= 1 && today.month <= 12 && today.day >= 1 && today.day <= 31);
}
