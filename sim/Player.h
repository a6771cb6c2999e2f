#pragma once
// A simulated player with a policy, playing the real game through SimGame: it wears better pieces and
// breaks down the rest, promotes, raises the furnace, fights the next stage when its odds are good,
// collects tasks, and (with the `ads` policy) accepts every video offer that helps. What it knows of
// the game it reads as a player does (labels, stored values) or asks of the game's own rules.
#include <array>
#include <optional>
#include <utility>
#include <string>

#include "Rules/Duel.h"
#include "Rules/Player.h"
#include "SimGame.h"

namespace quen_sim {

enum class Policy { NoAds, Ads };

struct Counters {
    int forges = 0;
    int battles_won = 0;
    int battles_lost = 0;
    int promotions = 0;
    int furnace_ups = 0;
    int tasks = 0;
    int contract_battles = 0;
    int wuhun_battles = 0;
    int awakenings = 0;
    int draws = 0;
    int gifts = 0;
    int stage_stones = 0;  // ability stones dropped by won stage battles
};

class Player {
public:
    Player(SimGame& game, Policy policy) : game_(game), policy_(policy) {}

    // One action that moves the game on; false when there is nothing left the policy can do now.
    bool act();
    // The session is near its end: the day's free contract challenge is not kept for later.
    void windDown(bool on) { windingDown_ = on; }
    // Why the last act() found nothing to do (for the dead-end report).
    const std::string& stuck() const { return stuck_; }
    const Counters& counters() const { return counters_; }

    // The player's chance of winning the next stage battle, estimated with the game's duel rules.
    double stageOdds(int samples = 24) { return odds(Quen::rules::kStageBattle, samples); }

private:
    // The chance of winning a battle of `battleType` now, over `samples` duels with fixed seeds. The
    // estimate is a pure function of the player's snapshot, so the last answers are kept and a duel
    // is played again only when something it reads has changed.
    double odds(int battleType, int samples);
    struct OddsMemo {
        Quen::rules::Player me;
        int battleType = -1, samples = 0;
        double odds = 0;
    };
    std::array<OddsMemo, 2> oddsMemo_;
    size_t oddsNext_ = 0;

    bool closeDialogs();
    // Closes the prompt and reward boxes an action left up.
    void dismissPrompts();
    bool collectTask();
    // The task chain waits for a draw: the player draws before it promotes, and raises the furnace
    // only once the draw is paid.
    bool savingForDraw() const;
    bool promote();
    bool raiseFurnace();
    bool fightStage(bool forChain);
    bool contractBattle();
    bool training();
    bool recruit();
    bool giveGifts();
    // Plays the battle a button has just started to its result and leaves the result panel; true when
    // it was won.
    bool playBattle();
    // Closes the school or training hub the player stands in, through its fade.
    void leaveHubs();
    bool forge();
    bool buyStamina();
    // Answers an open video offer: watches it (ads) or closes it (noads). True when one was open.
    bool answerVideoOffer(bool helps);
    bool ads() const { return policy_ == Policy::Ads; }

    SimGame& game_;
    Policy policy_;
    Counters counters_;
    std::string stuck_;
    // Prices read off the screens: (furnace level or tier, price), so an unaffordable one is not
    // looked at again until the cash allows it.
    std::pair<int, int> furnacePrice_{-1, 0};
    std::pair<int, int> breakPrice_{-1, 0};
    // Videos for extra contract battles on the day `day_time` says (the ads policy's daily limit).
    std::pair<int, int> contractVideos_{-1, 0};
    // The day (`day_time`) the ads policy last bought a roster slot.
    int slotDay_ = -1;
    // The day the ads policy last tapped a locked work place (one try a day, whatever the answer).
    int placeDay_ = -1;
    bool windingDown_ = false;
};

}  // namespace quen_sim
