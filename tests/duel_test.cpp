// The duel rules on their own: no scene, chosen values. Chances of 0 against resistance 0 never happen
// (only a draw of exactly 0 would pass) and chances of 100 or more always do, so every case is certain.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "Rules/Duel.h"

using Quen::rules::Duel;
using Quen::rules::DuelView;
using Quen::rules::FighterStats;
using Quen::rules::ShotResult;

namespace {

// Plays duels between two hand-built fighters and compares shots, hit points, rounds and clock
// states with figures worked out beforehand. Control is shared: tick moves the clock and may put a
// shot in flight, and the caller must then call land to apply it and receive its ShotResult. Tests
// of a whole duel leave that loop to play and read the callbacks kept by Recorder; tests of a
// single shot tick until one is in flight and land it themselves. Stats go in by index into
// FighterStats::value, and a seeded random stream is given to each Duel, so runs repeat exactly.
enum : int { ATK = 0, LIFE = 1, DEF = 2, AGI = 3, STUN = 4, CRIT = 5, COMBO = 6, DODGE = 7, COUNTER = 8, STEAL = 9 };

// Writes hp twice, as a float in the stat table and as the int field, so the two agree unless a
// test changes one. Stats not set here keep the FighterStats defaults, which lets a test switch on
// just the chance it studies.
FighterStats fighter(float atk, int hp, float agi = 0) {
    FighterStats f;
    f.value[ATK] = atk;
    f.value[LIFE] = float(hp);
    f.value[AGI] = agi;
    f.hp = hp;
    return f;
}

// Records what the screen would animate, and plays the duel to its end as the simulator does.
struct Recorder : DuelView {
    std::vector<int> shooters;
    // Parallel to shooters: the same index in both describes the same shot.
    std::vector<bool> counterShots;
    std::vector<int> lost;
    int rounds = 0;
    // A count and not a flag, so that a duel which announced its end twice would be noticed.
    int finishedCalls = 0;
    void roundBegun(int r) override { rounds = r; }
    void shotFired(int s, bool c) override {
        shooters.push_back(s);
        counterShots.push_back(c);
    }
    void turnLost(int f) override { lost.push_back(f); }
    void finished(bool) override { ++finishedCalls; }
};

// Returns the landed shots in firing order. The tick limit can end the loop before the duel does,
// without any sign of it, so a test that depends on a real end has to check finished() itself. The
// default limit covers 100000 * 0.02 = 2000 s of duel time.
std::vector<ShotResult> play(Duel& d, Recorder& rec, int maxTicks = 100000) {
    std::vector<ShotResult> out;
    d.start(&rec);
    for (int i = 0; i < maxTicks && !d.finished(); ++i) {
        d.tick(0.02f);
        // Landing straight after the tick gives the shot no flight time; the rules leave the
        // moment of impact to the caller.
        if (d.shotInFlight()) out.push_back(d.land());
    }
    return out;
}

}  // namespace

// With 1000 hit points and 1 damage a shot nobody falls, and without combos or counters a round is
// exactly two shots. The even indices are therefore the round openers: 0, 2, 4 and so on.
TEST(Duel, TheFasterFighterOpensEveryRoundAndATieGoesToThePlayer) {
    struct Case { float ourAgi, theirAgi; int firstShooter; };
    for (Case c : {Case{5, 5, 0}, Case{6, 5, 0}, Case{4, 5, 1}}) {
        Duel d(fighter(1, 1000, c.ourAgi), fighter(1, 1000, c.theirAgi), plat::StreamRandom(1));
        Recorder rec;
        play(d, rec);
        // Four shots are two full rounds; with fewer, the loop below would prove nothing about
        // later rounds.
        ASSERT_GE(rec.shooters.size(), 4u);
        for (size_t i = 0; i < rec.shooters.size(); i += 2) EXPECT_EQ(rec.shooters[i], c.firstShooter) << i;
    }
}

// 15 rounds of two shots make 30, and each side takes 15 hits of 1, ending at 985. Equal hit
// points at the limit do not count as a win.
TEST(Duel, BothStandingAfterTheLastRoundIsALoss) {
    Duel d(fighter(1, 1000), fighter(1, 1000), plat::StreamRandom(3));
    Recorder rec;
    auto shots = play(d, rec);
    EXPECT_TRUE(d.finished());
    EXPECT_FALSE(d.won());
    EXPECT_EQ(d.round_count, 15);
    EXPECT_EQ(shots.size(), 30u);
    EXPECT_EQ(d.fighters[0].sp_hp, 1000 - 15);
    EXPECT_EQ(d.fighters[1].sp_hp, 1000 - 15);
    EXPECT_EQ(rec.finishedCalls, 1);
}

// Equal agility lets the player open, and 100 damage against 10 hit points ends it with that one
// shot. The round count stays at 1 because the second half is never played.
TEST(Duel, AKnockoutIsDeclaredAtTheNextCheckAndTheBeatenSideFiresNoMore) {
    Duel d(fighter(100, 50), fighter(1, 10), plat::StreamRandom(5));
    Recorder rec;
    auto shots = play(d, rec);
    EXPECT_TRUE(d.won());
    ASSERT_EQ(shots.size(), 1u) << "the opponent's shot is not fired";
    EXPECT_EQ(d.fighters[1].sp_hp, 0) << "damage beyond the hit points leaves 0";
    EXPECT_EQ(d.round_count, 1);
}

TEST(Duel, BaseDamageAndCritFollowTheDamageFormula) {
    struct Case { float atk, def, critBonus; bool crit; int damage; };
    const Case cases[] = {
        {50, 80, 0, false, 1},       // a base below 1 becomes 1
        {50, 80, 30, true, 2},       // crit of base 1: trunc(0.3 + 2)
        {40.9f, 0.5f, 0, false, 40}, // trunc(40.4)
        {40.9f, 0.5f, 30, true, 92}, // trunc(12 + 80)
    };
    for (const Case& c : cases) {
        // Agility 1 against 0 makes the attacker shoot first, so the first shot landed is the one
        // under test.
        FighterStats a = fighter(c.atk, 1000, 1), t = fighter(0, 100000);
        t.value[DEF] = c.def;
        if (c.crit) a.value[CRIT] = 100;
        // bonus[2] is a percentage of the base, added to the doubled base of a crit: with base 40
        // and bonus 30 that is 12 + 80 = 92.
        a.bonus[2] = c.critBonus;
        Duel d(a, t, plat::StreamRandom(9));
        Recorder rec;
        d.start(&rec);
        while (!d.shotInFlight()) d.tick(0.02f);
        ShotResult r = d.land();
        EXPECT_EQ(r.crit, c.crit);
        EXPECT_EQ(r.damage, c.damage) << c.atk << " vs " << c.def;
    }
}

// Each chance is checked against its own resistance and no other: a chance of 100 against its own
// resistance of 100 never happens, against any other resistance of 100 always does. The shooter holds
// the stun, crit, combo and lifesteal chances and the dodge and counter resistances; the target the rest.
TEST(Duel, EachChanceMeetsItsOwnResistanceAndNoOther) {
    // Each resistance sits six places after its chance in FighterStats::value: stun 4 and 10, crit
    // 5 and 11, up to lifesteal 9 and 15.
    enum : int { K_STUN = 10, K_CRIT = 11, K_COMBO = 12, K_DODGE = 13, K_COUNTER = 14, K_STEAL = 15 };
    struct Kind {
        const char* name;
        int chance, resistance;
        bool targetsChance;  // the target rolls it (dodge, counter) against the shooter's resistance
        // Pointer to the flag in ShotResult that this kind sets, so one loop body can check all
        // the kinds.
        bool ShotResult::*effect;
    };
    const Kind kinds[] = {
        {"stun", STUN, K_STUN, false, &ShotResult::stun},       {"crit", CRIT, K_CRIT, false, &ShotResult::crit},
        {"combo", COMBO, K_COMBO, false, &ShotResult::combo},   {"dodge", DODGE, K_DODGE, true, &ShotResult::dodge},
        {"counter", COUNTER, K_COUNTER, true, &ShotResult::counter},
        {"lifesteal", STEAL, K_STEAL, false, &ShotResult::lifesteal},
    };
    for (const Kind& k : kinds) {
        // Six kinds against six resistances give 36 duels: the 6 matching pairs must not happen
        // and the other 30 must. Only one chance is raised per duel, so no other effect can get in
        // the way.
        for (const Kind& against : kinds) {
            SCOPED_TRACE(std::string(k.name) + " at 100 against the resistance to " + against.name + " at 100");
            FighterStats a = fighter(10, 1000, 1), t = fighter(0, 100000);
            (k.targetsChance ? t : a).value[k.chance] = 100;
            (k.targetsChance ? a : t).value[against.resistance] = 100;
            a.hp = 900;  // room for a heal to show
            Duel d(a, t, plat::StreamRandom(5));
            d.fighters[0].sp_hp = 900;
            Recorder rec;
            d.start(&rec);
            while (!d.shotInFlight()) d.tick(0.02f);
            const ShotResult r = d.land();
            // Compares addresses, which works because both loops take references into the same
            // array. Iterating by value would make every pair look different.
            EXPECT_EQ(r.*k.effect, &k != &against);
        }
    }
}

// A tenth of 25 is 2.5 and is cut to 2, while a tenth of 9 is 0.9 and is raised to 1. In the last
// case the fighter is already at 100: the result still reports a heal of 2, but the hit points
// stay at the maximum.
TEST(Duel, LifestealHealsATenthAndAtLeastOneUpToTheMaximum) {
    struct Case { float atk; int hpBefore; int heal; int hpAfter; };
    for (Case c : {Case{9, 50, 1, 51}, Case{25, 50, 2, 52}, Case{10, 50, 1, 51}, Case{25, 100, 2, 100}}) {
        FighterStats a = fighter(c.atk, 100, 1);
        a.value[STEAL] = 100;
        Duel d(a, fighter(0, 100000), plat::StreamRandom(2));
        // Set after construction so that the maximum remains 100 while the current hit points
        // start lower.
        d.fighters[0].sp_hp = c.hpBefore;
        Recorder rec;
        d.start(&rec);
        while (!d.shotInFlight()) d.tick(0.02f);
        ShotResult r = d.land();
        EXPECT_EQ(r.heal, c.heal);
        EXPECT_EQ(d.fighters[0].sp_hp, c.hpAfter);
    }
}

TEST(Duel, AStunnedFighterLosesItsNextTurnAndTheClockMovesOnAtOnce) {
    FighterStats a = fighter(10, 1000, 1);
    a.value[STUN] = 100;
    a.bonus[0] = 50;  // +50 % on a stunned target, this very shot included
    Duel d(a, fighter(10, 1000), plat::StreamRandom(4));
    Recorder rec;
    d.start(&rec);
    while (!d.shotInFlight()) d.tick(0.02f);
    ShotResult r = d.land();
    EXPECT_TRUE(r.stun);
    // 10 plus 50 % is 15, which holds only if the stun is decided before the damage is worked out.
    EXPECT_EQ(r.damage, 15);
    EXPECT_FALSE(r.counter) << "a stunned target cannot counter";
    // The opponent's turn comes after the 1.0 s wait and is lost: no shot, straight to the round's end wait.
    for (int i = 0; i < 60 && rec.lost.empty(); ++i) d.tick(0.02f);
    ASSERT_EQ(rec.lost, std::vector<int>{1});
    EXPECT_FALSE(d.shotInFlight());
    EXPECT_EQ(d.battle_state, Duel::kWaitRoundEnd);
    // The stun is used up by the lost turn, so one stun costs one turn.
    EXPECT_FALSE(d.fighters[1].is_yun_state);
}

TEST(Duel, ADodgedShotDealsNothingButMayStillCombo) {
    FighterStats a = fighter(10, 1000, 1), t = fighter(0, 1000);
    a.value[COMBO] = 1000;
    t.value[DODGE] = 100;
    Duel d(a, t, plat::StreamRandom(6));
    Recorder rec;
    d.start(&rec);
    while (!d.shotInFlight()) d.tick(0.02f);
    ShotResult r = d.land();
    EXPECT_TRUE(r.dodge);
    EXPECT_EQ(r.damage, 0);
    EXPECT_EQ(d.fighters[1].sp_hp, 1000);
    EXPECT_TRUE(r.combo);
    EXPECT_EQ(d.battle_state, Duel::kWaitFirst) << "the first actor shoots again";
    EXPECT_EQ(d.fighters[0].lianji_count, 2);
}

// Follows the clock through kCounterDue, kCounterFlying and kWaitSecond. The damage is the counter
// side's attack of 20 plus its 50 % bonus, 30.
TEST(Duel, ACounterShotAlwaysHitsNeverCritsAndReturnsTheClockToItsHalf) {
    FighterStats a = fighter(10, 1000, 1), t = fighter(20, 1000);
    t.value[COUNTER] = 100;
    t.value[CRIT] = t.value[STUN] = t.value[STEAL] = 100;  // ignored on a counter-shot
    t.bonus[3] = 50;                                       // counter bonus
    a.value[DODGE] = 100;                                  // a counter-shot cannot be dodged
    Duel d(a, t, plat::StreamRandom(8));
    Recorder rec;
    d.start(&rec);
    while (!d.shotInFlight()) d.tick(0.02f);
    ShotResult first = d.land();
    EXPECT_TRUE(first.counter);
    EXPECT_EQ(d.battle_state, Duel::kCounterDue);
    d.tick(0.02f);  // the counter-shot starts at the next tick
    ASSERT_TRUE(d.shotInFlight());
    EXPECT_EQ(d.shooterInFlight(), 1);
    EXPECT_EQ(d.battle_state, Duel::kCounterFlying);
    ShotResult c = d.land();
    EXPECT_TRUE(c.counterShot);
    EXPECT_FALSE(c.crit || c.stun || c.dodge || c.lifesteal || c.counter || c.combo);
    EXPECT_EQ(c.damage, 30);
    EXPECT_EQ(d.battle_state, Duel::kWaitSecond) << "back to the first half's end";
}

// lianji_count is the divisor of the combo chance and doubles with each combo: 400 / 1, 400 / 2
// and 400 / 4 are all at least 100 and so certain. After three combos it is 8, and the next chance
// would be 50.
TEST(Duel, ComboChanceHalvesWithEveryComboOfTheRound) {
    FighterStats a = fighter(1, 1000, 1);
    a.value[COMBO] = 400;  // 400, 200, 100 always; then 50 %, ...
    Duel d(a, fighter(0, 100000), plat::StreamRandom(11));
    Recorder rec;
    d.start(&rec);
    int combos = 0;
    for (int i = 0; i < 3; ++i) {
        while (!d.shotInFlight()) d.tick(0.02f);
        combos += d.land().combo;
    }
    EXPECT_EQ(combos, 3);
    EXPECT_EQ(d.fighters[0].lianji_count, 8);
}

// The soul's hit points and the damage counted are kept apart: 15 hits cost it 15 points, while
// the total grows by the full 5000 a hit to 75000.
TEST(Duel, ASoulLosesOneHitPointPerHitAndCountsTheDamage) {
    FighterStats soul = fighter(1, 10000);
    soul.soul = true;
    Duel d(fighter(5000, 1000, 1), soul, plat::StreamRandom(12));
    Recorder rec;
    play(d, rec);
    EXPECT_FALSE(d.won()) << "a soul cannot be beaten within the round limit";
    EXPECT_EQ(d.fighters[1].sp_hp, 10000 - 15);
    EXPECT_EQ(d.total_hun_damage, 15 * 5000);
}

// 3e38 is far beyond what an int holds, and comparisons with NaN are false, so these inputs test
// the conversions and the conditions that end a duel. The checks for at least 0 would catch a
// total or hit points that wrapped to negative. With attack 0 the damage is still raised to 1, so
// the 10-point fighters finish by knockout in round 10.
TEST(Duel, AbsurdValuesStillEndWithinTheRoundLimit) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { FighterStats ours, theirs; };
    FighterStats zero = fighter(0, 0), huge = fighter(3e38f, INT_MAX, inf);
    for (float& v : huge.value) v = 3e38f;
    for (float& v : huge.bonus) v = 3e38f;
    FighterStats nan = fighter(std::nanf(""), 100);
    for (float& v : nan.value) v = std::nanf("");
    FighterStats soul = huge;
    soul.soul = true;
    for (const Case& c : {Case{zero, zero}, Case{huge, huge}, Case{nan, huge}, Case{huge, soul}, Case{fighter(0, 10), fighter(0, 10)}}) {
        Duel d(c.ours, c.theirs, plat::StreamRandom(13));
        Recorder rec;
        play(d, rec, 2'000'000);
        EXPECT_TRUE(d.finished());
        EXPECT_LE(d.round_count, 15);
        EXPECT_GE(d.fighters[0].sp_hp, 0);
        EXPECT_GE(d.fighters[1].sp_hp, 0);
        EXPECT_GE(d.total_hun_damage, 0);
        EXPECT_EQ(rec.finishedCalls, 1);
    }
}

// The levels depend on the stage alone; the random stream picks the kinds. The expected values
// equal stage / 20 - 1, stage / 30 - 1 and stage / 60 - 1 in whole numbers, with a slot left out
// below its first stage: 125 gives 5, 3 and 1.
TEST(Duel, EnemyInternsArriveAtStagesTwentyThirtyAndSixty) {
    struct Case { int stage; std::vector<int> levels; };
    const Case cases[] = {{19, {}}, {20, {0}}, {30, {0, 0}}, {60, {2, 1, 0}}, {125, {5, 3, 1}}};
    for (const Case& c : cases) {
        plat::StreamRandom rng(1);
        auto drawn = Quen::rules::drawEnemyInterns(c.stage, 13, rng);
        std::vector<int> levels;
        for (auto [level, kind] : drawn) {
            levels.push_back(level);
            EXPECT_GE(kind, 0);
            EXPECT_LE(kind, 11) << "the last kind is never drawn";
        }
        EXPECT_EQ(levels, c.levels) << "stage " << c.stage;
    }
}

TEST(Duel, TheSameSeedPlaysTheSameDuel) {
    FighterStats a = fighter(30, 300, 5), b = fighter(28, 320, 5);
    // Indices 4 to 9 are the six chances; at 25 they are uncertain, so the course of the duel
    // really depends on the seed.
    for (FighterStats* f : {&a, &b})
        for (int i = 4; i <= 9; ++i) f->value[size_t(i)] = 25;
    auto run = [&](uint32_t seed) {
        Duel d(a, b, plat::StreamRandom(seed));
        Recorder rec;
        auto shots = play(d, rec);
        std::vector<int> trace;
        // Packs a shot into one number without loss: the two lowest bits hold crit and dodge, the
        // rest the damage. A crit for 60 becomes 242.
        for (auto& s : shots) trace.push_back(s.damage * 4 + s.crit * 2 + s.dodge);
        trace.push_back(d.fighters[0].sp_hp);
        trace.push_back(d.fighters[1].sp_hp);
        trace.push_back(d.round_count);
        return trace;
    };
    EXPECT_EQ(run(77), run(77));
    // Two seeds could in principle play alike, so this is a statement about this pair; a change in
    // the number or order of draws may call for another pair.
    EXPECT_NE(run(77), run(78));
}
