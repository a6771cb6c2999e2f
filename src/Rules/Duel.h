#pragma once
// The rules of one duel, with no scene, no tweens and no drawing. The battle screen and the balance
// simulator both play duels through this class; the screen only animates what it decides, so the same
// seed gives the same winner, rounds, hit points and damage on screen and in the simulator.
//
// The duel runs the battle clock on fixed ticks (`tick`). When a fighter's turn comes it fires a shot
// (`DuelView::shotFired`); the shot is in flight until its owner calls `land`, which resolves every
// roll of that shot and moves the clock on. Exactly one shot is in flight at a time, and every roll
// comes from the duel's own random stream, in the order the rules make them, so nothing the screen
// draws at random can change an outcome.
//
// Fighters are entries 0 (the player's fighter) and 1 (the opponent). Their values are fixed for the
// whole duel: nothing a duel does changes what they are computed from.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "Rules/Player.h"
#include "Rules/Tables.h"
#include "platform/Random.h"

namespace Quen::rules {

// The values a fighter brings into a duel.
struct FighterStats {
    std::array<float, 16> value{};  // value indices 0..15 (attack, life, defence, agility, chances, resistances)
    std::array<float, 4> bonus{};   // damage bonuses 20..23 (stunned target, combo, crit, counter), in percent
    int hp = 0;                     // hit points at the start
    bool soul = false;              // a soul boss: every hit takes exactly one hit point

    // Bonus index 20..23; 0 for any other index.
    float special(int index) const;
};

// A fighter during a duel: its values and what the duel has done to it.
struct DuelFighter {
    FighterStats stats;
    bool is_our = false;        // the player's fighter
    int sp_hp = 0;              // never below 0
    int sp_max_hp = 0;
    bool is_yun_state = false;  // stunned: loses its next turn
    bool is_fanji = false;      // the shot in flight is a counter-shot
    bool is_lianji = false;     // the shot in flight follows a combo
    int lianji_count = 0;       // divides the combo chance; 1 at each round's start, doubled by each combo

    float value(int index) const { return stats.value[size_t(index)]; }
};

// Everything one landing shot did, for the screen to show.
struct ShotResult {
    int shooter = 0, target = 0;  // fighter entries
    bool counterShot = false;     // the shot was a counter-shot
    bool stun = false;            // the target is stunned by this shot
    bool dodge = false;           // the target dodged: no damage, no hit effect
    bool crit = false;
    bool lifesteal = false;
    bool counter = false;         // the target answers with a counter-shot
    bool combo = false;           // the shooter fires again
    int damage = 0;               // damage dealt (the number shown), 0 on a dodge
    int heal = 0;                 // the shooter's lifesteal heal (the number shown)
};

// What the screen hears from a duel. Every call comes from inside `start`, `tick` or `land`.
class DuelView {
public:
    virtual ~DuelView() = default;
    virtual void roundBegun(int round) {}
    // A fighter fires; the shot is in flight until `Duel::land`.
    virtual void shotFired(int shooter, bool counterShot) {}
    // A stunned fighter loses its turn (its stun mark goes).
    virtual void turnLost(int fighter) {}
    // The duel is over: won is the player's win.
    virtual void finished(bool won) {}
};

class Duel {
public:
    static constexpr int kMaxRounds = 15;
    static constexpr float kTurnWait = 1.0f;      // battle seconds before each shot
    static constexpr float kRoundEndWait = 0.5f;  // battle seconds before the end-of-round check
    static constexpr float kShotFlight = 0.3f;    // battle seconds a shot flies (the screen's tween)

    // Clock states.
    enum State : int {
        kWaitFirst = 0, kFirstTurn = 1, kWaitSecond = 2, kSecondTurn = 3, kWaitRoundEnd = 4,
        kRoundEnded = 5, kCounterDue = 10, kCounterFlying = 20,
    };

    // `rng` is the duel's own stream (already used for the enemy interns of a stage battle, if any).
    Duel(const FighterStats& player, const FighterStats& opponent, plat::StreamRandom rng);

    // Decides who acts first and begins round 1.
    void start(DuelView* view);
    // One fixed tick of `dt` battle seconds.
    void tick(float dt);
    // The shot in flight arrives. Does nothing (an empty result) when no shot is in flight.
    ShotResult land();
    // In a wait, advances the clock by whole ticks of `step` up to the tick that ends the wait, without
    // running it: the clock adds `step` exactly as `tick` would, so the next `tick(step)` ends the wait
    // just as the same count of ticks would have. Returns the ticks skipped (0 outside a wait).
    int skipWait(float step);

    bool finished() const { return finished_; }
    bool won() const { return won_; }
    bool shotInFlight() const { return inFlight_ >= 0; }
    int shooterInFlight() const { return inFlight_; }

    // ---- state the screen shows
    std::array<DuelFighter, 2> fighters;
    int battle_state = kWaitFirst;
    float counter_battle = 0;
    int run_index = 0;           // 0 while the first actor's half of the round runs, 1 the second's
    int round_count = 0;
    int max_round_count = kMaxRounds;
    bool is_our_act = true;      // the player's fighter opens every round
    int total_hun_damage = 0;    // damage dealt to a soul boss, saturating
    int shots = 0;               // shots fired, counter-shots included

private:
    int actor(int index) const { return (index == 0) == is_our_act ? 0 : 1; }
    bool check(float chance, float resistance);
    void dealRound();
    void makeAttack(int index, bool fanji);
    void makeResult(bool won);
    // The end check; runs `next` when both fighters stand.
    template <class F>
    void dealResult(F&& next);
    void dealAttack(int a, int t, ShotResult& r);
    void dealLianji(int a, int t, ShotResult& r);
    void moveClockPastShot();

    plat::StreamRandom rng_;
    DuelView* view_ = nullptr;
    DuelView noView_;
    int inFlight_ = -1;
    bool finished_ = false;
    bool won_ = false;
};

// Guards for values from any save or table: a value that is not a number counts as 0, and values are
// held within ±1e9 so that damage sums and the halving combo chance stay finite.
float saneValue(float v);
// Float to whole number, truncated toward zero and saturated at the int limits (NaN gives 0).
int truncSat(double v);
// a + b saturated at the int limits.
int addSat(int a, int b);

// A duel as a battle of `battle_type` starts it for `player` (kStageBattle, kSoulBattle, kWuhunBattle):
// the duel's random stream from `seed`, the enemy interns of a stage battle drawn first from it, then
// both fighters' values from the power formulas. `enemyInterns` receives the interns drawn (the
// opponent's values include them); the screen shows them.
Duel makeDuel(const Player& player, const Tables& tables, int battle_type, uint32_t seed,
              std::vector<YaoData>* enemyInterns = nullptr);
// The player's fighter of every duel makeDuel makes for `player`, whatever the battle and the seed.
FighterStats playerFighter(const Player& player, const Tables& tables);
// makeDuel with the player's fighter given (playerFighter of the same player and tables): many duels
// of one player, as an estimate of the odds plays, work out its values once.
Duel makeDuel(const FighterStats& ours, const Player& player, const Tables& tables, int battle_type, uint32_t seed,
              std::vector<YaoData>* enemyInterns = nullptr);

// Plays a started duel to its end with no frames: fixed ticks of `step`, each shot landing as soon as
// it is fired, through `land` when given (which must call `duel.land()`; the battle screen lands its
// shots that way), else `duel.land()` itself. Returns the battle seconds it took, shots' flights
// included.
float playOut(Duel& duel, float step = 0.02f, const std::function<void()>& land = nullptr);

// The kinds drawn for the enemy interns of a stage battle at overall stage `totalGk`: one intern for
// each of 20, 30 and 60 that the stage has reached, at level (stage / d) - 1, of a kind drawn from
// 0 .. kinds - 2 (the last kind is never drawn). Returns (level, kind) pairs in that order.
std::vector<std::pair<int, int>> drawEnemyInterns(int totalGk, int kinds, plat::StreamRandom& rng);

}  // namespace Quen::rules
