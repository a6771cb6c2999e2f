/*
 * Plays a duel as a state machine on battle_state, with counter_battle timing the waits. start
 * opens round 1, tick runs a wait out and has makeAttack fire, and the clock then stands still
 * until land resolves the shot and picks the next state. Hit points change only in land; the end
 * check runs later, before the next shot or at the round's end. A duel's rolls share one stream,
 * so adding, dropping or reordering one shifts the later ones for the same seed. The remaining
 * functions build fighters from the power formulas and play duels without a screen.
 */
#include "Rules/Duel.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Rules/Power.h"

namespace Quen::rules {

float FighterStats::special(int index) const {
    return index >= 20 && index <= 23 ? bonus[size_t(index - 20)] : 0.0f;
}

float saneValue(float v) {
    // NaN has to be caught before the clamp, which would pass it through; an infinity becomes 1e9
    // with its sign kept.
    if (!std::isfinite(v)) return std::isnan(v) ? 0.0f : std::copysign(1e9f, v);
    return std::clamp(v, -1e9f, 1e9f);
}

int truncSat(double v) {
    // NaN fails both comparisons below and would reach the cast. Converting NaN or an out-of-range
    // double to int is undefined, so the cast comes last.
    if (std::isnan(v)) return 0;
    if (v >= double(INT_MAX)) return INT_MAX;
    if (v <= double(INT_MIN)) return INT_MIN;
    return int(v);
}

int addSat(int a, int b) {
    // The sum is formed in long long, where two ints cannot overflow, and only then clamped:
    // INT_MAX + 1 gives INT_MAX.
    const long long s = (long long)a + b;
    return int(std::clamp<long long>(s, INT_MIN, INT_MAX));
}

namespace {
DuelFighter makeFighter(const FighterStats& s, bool our) {
    DuelFighter f;
    f.stats = s;
    for (float& v : f.stats.value) v = saneValue(v);
    for (float& v : f.stats.bonus) v = saneValue(v);
    f.is_our = our;
    f.sp_hp = f.sp_max_hp = std::max(0, s.hp);
    return f;
}
}  // namespace

Duel::Duel(const FighterStats& player, const FighterStats& opponent, plat::StreamRandom rng)
    : rng_(std::move(rng)) {
    fighters[0] = makeFighter(player, true);
    fighters[1] = makeFighter(opponent, false);
}

// Must run before the first tick, since view_ is null until then and is called without a check.
// Call it once the Duel is in its final place, because view_ may point at the object's own
// noView_.
void Duel::start(DuelView* view) {
    view_ = view ? view : &noView_;
    round_count = 0;
    // A tie in agility goes to the player.
    is_our_act = fighters[0].value(3) >= fighters[1].value(3);
    dealRound();
}

// The resistance is taken off the chance in percentage points: 40 against 15 leaves 25. The draw
// is made even when the result is clamped to 0 or 100, so the stream does not depend on the
// chance.
bool Duel::check(float chance, float resistance) {
    float t = chance - resistance;
    if (t < 0) t = 0;
    else if (t > 100) t = 100;
    return rng_.range(0.0f, 100.0f) <= t;
}

// Combo state lasts one round, so both fighters get their full combo chance back here. Stun is
// left alone and carries over into the new round.
void Duel::dealRound() {
    counter_battle = 0;
    battle_state = kWaitFirst;
    round_count += 1;
    for (auto& f : fighters) {
        f.lianji_count = 1;
        f.is_lianji = false;
    }
    view_->roundBegun(round_count);
}

template <class F>
void Duel::dealResult(F&& next) {
    // The player's fighter is tested first, so if both stood at 0 the duel would count as lost.
    if (fighters[0].sp_hp <= 0) {
        makeResult(false);
        return;
    }
    if (fighters[1].sp_hp <= 0) {
        makeResult(true);
        return;
    }
    next();
}

void Duel::makeResult(bool won) {
    if (finished_) return;
    finished_ = true;
    won_ = won;
    view_->finished(won);
}

// `index` is the turn order (0 acts first), which actor turns into a fighter entry. A counter-shot
// leaves run_index alone, so the clock still knows whose half of the round it interrupted.
void Duel::makeAttack(int index, bool fanji) {
    dealResult([&] {
        if (!fanji) run_index = index;
        const int who = actor(index);
        DuelFighter& a = fighters[size_t(who)];
        a.is_fanji = fanji;
        if (!a.is_yun_state) {
            inFlight_ = who;
            ++shots;
            view_->shotFired(who, fanji);
            return;
        }
        // A stunned fighter loses this shot and the clock moves on to the next wait at once.
        a.is_yun_state = false;
        counter_battle = 0;
        battle_state = run_index == 0 ? kWaitSecond : kWaitRoundEnd;
        view_->turnLost(who);
    });
}

void Duel::tick(float dt) {
    if (finished_) return;
    if (battle_state == kWaitFirst) {
        counter_battle += dt;
        if (counter_battle >= kTurnWait) {
            counter_battle = 0;
            // Set before makeAttack, which overwrites it when the fighter is stunned. The wait for
            // the second actor then starts within this same tick, as the next test is not an else.
            battle_state = kFirstTurn;
            makeAttack(0, false);
        }
    }
    if (battle_state == kWaitSecond) {
        counter_battle += dt;
        if (counter_battle >= kTurnWait) {
            counter_battle = 0;
            battle_state = kSecondTurn;
            makeAttack(1, false);
        }
    } else if (battle_state == kCounterDue) {
        // The fighter that was shot at answers: the second actor in the first half, the first in the second.
        if (run_index == 0) makeAttack(1, true);
        else if (run_index == 1) makeAttack(0, true);
        // A counter-shooter is never stunned (a stunned target cannot counter); should it ever lose
        // the turn, the clock has already moved on and must not wait for a shot that never flies.
        if (shotInFlight() || finished_) battle_state = kCounterFlying;
        return;
    }
    if (battle_state == kWaitRoundEnd) {
        counter_battle += dt;
        if (counter_battle >= kRoundEndWait) {
            counter_battle = 0;
            battle_state = kRoundEnded;
            dealResult([&] {
                // Reaching the round limit with both fighters standing is a loss for the player.
                if (round_count >= max_round_count) makeResult(false);
                else dealRound();
            });
        }
    }
}

int Duel::skipWait(float step) {
    float wait = 0;
    if (battle_state == kWaitFirst || battle_state == kWaitSecond) wait = kTurnWait;
    else if (battle_state == kWaitRoundEnd) wait = kRoundEndWait;
    else return 0;
    int skipped = 0;
    // A bound that no wait reaches; it only keeps a zero step from spinning.
    while (skipped < 100000) {
        // With a step of 0.25 and a wait of 1, the clock goes to 0.75, 3 is returned, and the next
        // tick ends the wait. Repeated addition, not a multiplication, keeps the float rounding
        // the same as in tick.
        const float next = counter_battle + step;
        if (next >= wait) break;
        counter_battle = next;
        ++skipped;
    }
    return skipped;
}

void Duel::moveClockPastShot() {
    counter_battle = 0;
    battle_state = run_index == 0 ? kWaitSecond : kWaitRoundEnd;
}

ShotResult Duel::land() {
    ShotResult r;
    if (inFlight_ < 0) return r;
    const int a = inFlight_;
    const int t = 1 - a;
    inFlight_ = -1;
    r.shooter = a;
    r.target = t;
    DuelFighter& A = fighters[size_t(a)];
    DuelFighter& T = fighters[size_t(t)];
    r.counterShot = A.is_fanji;

    // The default next state is set before the rolls, because a counter or a combo further down
    // replaces it.
    moveClockPastShot();
    // Counter-shots skip the stun and dodge rolls and always hit.
    if (!A.is_fanji) {
        // A shot that stuns cannot be dodged.
        if (check(A.value(4), T.value(10))) {
            T.is_yun_state = true;
            r.stun = true;
            dealAttack(a, t, r);
            return r;
        }
        if (!T.is_yun_state && check(T.value(7), A.value(13))) {
            r.dodge = true;
            // A dodged shot can still lead to a combo.
            dealLianji(a, t, r);
            return r;
        }
    }
    dealAttack(a, t, r);
    return r;
}

void Duel::dealAttack(int a, int t, ShotResult& r) {
    DuelFighter& A = fighters[size_t(a)];
    DuelFighter& T = fighters[size_t(t)];
    // Both draws come before any damage, crit first.
    r.crit = !A.is_fanji && check(A.value(5), T.value(11));
    r.lifesteal = !A.is_fanji && check(A.value(9), T.value(15));

    // Attack 50 against defence 30 gives a base of 20. A crit with a 50 percent bonus makes it 10
    // + 40 = 50, and a 20 percent bonus against a stunned target then adds 10 for 60. Each later
    // bonus builds on the running total and is cut to a whole number on its own.
    int base = truncSat(A.value(0) - T.value(2));
    if (base < 1) base = 1;
    int d = base;
    if (r.crit) d = truncSat(A.stats.special(22) * float(base) / 100 + 2 * float(base));
    if (T.is_yun_state) d = addSat(d, truncSat(A.stats.special(20) * float(d) / 100));
    if (A.is_lianji) d = addSat(d, truncSat(A.stats.special(21) * float(d) / 100));
    if (A.is_fanji) d = addSat(d, truncSat(A.stats.special(23) * float(d) / 100));
    r.damage = d;

    // The target takes the damage.
    if (T.stats.soul) {
        T.sp_hp -= 1;
        // The full damage is tallied even though the soul loses only one hit point.
        if (!T.is_our) total_hun_damage = addSat(total_hun_damage, d);
    } else {
        T.sp_hp = addSat(T.sp_hp, -d);
    }
    if (T.sp_hp < 0) T.sp_hp = 0;

    if (r.lifesteal) {
        // Damage of 57 heals 5. The reported heal may exceed what the shooter gains, since hit
        // points stop at sp_max_hp.
        r.heal = d < 10 ? 1 : d / 10;
        A.sp_hp = std::min(A.sp_max_hp, addSat(A.sp_hp, r.heal));
    }

    if (!A.is_fanji && !T.is_yun_state && check(T.value(8), A.value(14))) {
        r.counter = true;
        counter_battle = 0;
        battle_state = kCounterDue;
        // A countered shot makes no combo roll.
        return;
    }
    dealLianji(a, t, r);
}

void Duel::dealLianji(int a, int t, ShotResult& r) {
    DuelFighter& A = fighters[size_t(a)];
    const DuelFighter& T = fighters[size_t(t)];
    if (A.is_fanji) return;
    // A combo chance of 40 falls to 20 and then 10 as combos follow each other; the resistance is
    // subtracted after the division.
    if (check(A.value(6) / float(std::max(1, A.lianji_count)), T.value(12))) {
        counter_battle = 0;
        // Goes back to the same actor's wait without dealRound, so the extra shot stays in this
        // round.
        battle_state = run_index == 0 ? kWaitFirst : kWaitSecond;
        r.combo = true;
        A.lianji_count = A.lianji_count >= INT_MAX / 2 ? INT_MAX : A.lianji_count * 2;
        A.is_lianji = true;
    } else {
        A.is_lianji = false;
    }
}

std::vector<std::pair<int, int>> drawEnemyInterns(int totalGk, int kinds, plat::StreamRandom& rng) {
    std::vector<std::pair<int, int>> out;
    for (int d : {20, 30, 60}) {
        // Stage 65 gives levels 2, 1 and 0 for the divisors 20, 30 and 60. A divisor not yet
        // reached draws nothing from the stream.
        const int level = totalGk / d;
        if (level >= 1) out.emplace_back(level - 1, rng.range(0, kinds - 1));
    }
    return out;
}

FighterStats playerFighter(const Player& player, const Tables& tables) {
    FighterStats ours;
    for (int i = 0; i < kValueCount; ++i) ours.value[size_t(i)] = totalValue(player, tables, i);
    for (int k = 0; k < 4; ++k) ours.bonus[size_t(k)] = specialValue(player, tables, 20 + k);
    // Hit points are the life value cut to a whole number.
    ours.hp = std::max(0, truncSat(ours.value[1]));
    return ours;
}

Duel makeDuel(const Player& player, const Tables& tables, int battle_type, uint32_t seed,
              std::vector<YaoData>* enemyInterns) {
    return makeDuel(playerFighter(player, tables), player, tables, battle_type, seed, enemyInterns);
}

Duel makeDuel(const FighterStats& ours, const Player& player, const Tables& tables, int battle_type, uint32_t seed,
              std::vector<YaoData>* enemyInterns) {
    plat::StreamRandom rng(seed);
    // Works on a copy, so the caller's player keeps its own enemy list. The new interns must be in
    // the copy before enemyValue and specialEnemyValue read it.
    Player p = player;
    p.yao_shou_enemy_list.clear();
    if (battle_type == kStageBattle) {
        const int gk = totalGkIndex(p.big_gk_index, p.small_gk_index);
        for (auto [level, kind] : drawEnemyInterns(gk, rows(tables.yao_shou_data), rng)) {
            YaoData y;
            y.yao_shou_level = level;
            y.yao_shou_index = kind;
            p.yao_shou_enemy_list.push_back(y);
        }
    }
    if (enemyInterns) *enemyInterns = p.yao_shou_enemy_list;

    FighterStats theirs;
    for (int i = 0; i < kValueCount; ++i) theirs.value[size_t(i)] = enemyValue(p, tables, i, battle_type);
    for (int k = 0; k < 4; ++k) theirs.bonus[size_t(k)] = specialEnemyValue(p, tables, 20 + k);
    // A soul always has 10000 hit points.
    theirs.soul = battle_type == kSoulBattle;
    theirs.hp = theirs.soul ? 10000 : std::max(0, truncSat(theirs.value[1]));
    // The stream moves on into the duel, whose rolls continue after the intern draws.
    return Duel(ours, theirs, std::move(rng));
}

float playOut(Duel& duel, float step, const std::function<void()>& land) {
    double seconds = 0;
    // A duel ends within its round limit; the bound only guards against a fault in the rules.
    for (long n = 0; !duel.finished() && n < 10'000'000; ++n) {
        // Skipped ticks are counted at `step` seconds each, so the total is the same as running
        // them one by one.
        seconds += double(duel.skipWait(step)) * step;
        duel.tick(step);
        seconds += step;
        if (duel.shotInFlight()) {
            if (land) land();
            else duel.land();
            seconds += Duel::kShotFlight;
        }
    }
    return float(seconds);
}

}  // namespace Quen::rules
