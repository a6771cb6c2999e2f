#pragma once
// The real game, headless, driven by a simulated player: the scene built from the packaged templates,
// the store in a folder of its own, a seeded random source, a host that shows a video only when the
// player accepts one. Everything the player does is a tap on a button a player could tap, so the same
// actions written as an automation script replay the same game (`log()`).
//
// Time: the player's clock (`seconds()`) is charged for every action by what it takes in the real game;
// frames are run only where the game needs them (a fade, a video's answer), and those are logged as
// `wait` lines too.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/LocalDate.h"
#include "platform/PrefStore.h"
#include "platform/headless/HeadlessGame.h"

namespace quen_sim {

class SimGame {
public:
    SimGame(std::filesystem::path assets, std::filesystem::path dataDir, uint64_t seed, plat::LocalDate day);
    ~SimGame();

    // Starts the game on the store as a player does: a new scene, its first frame, the consent
    // accepted where it is asked, the cover's start and its fade. Called again on each new day, where
    // it is logged as the script's `date` and `restart`: the player quits and comes back on that day.
    void startDay(plat::LocalDate day);

    // Taps the one button a player could tap that is bound to `handler` (and `arg`); false when there
    // is none (or more than one). Charges `seconds` of the player's time when it tapped.
    bool press(const std::string& handler, std::optional<int> arg = std::nullopt, float seconds = 1.0f);
    bool canPress(const std::string& handler, std::optional<int> arg = std::nullopt) const;
    // Taps the button at a script REF (`ImgYaoHead[2]`), with the same checks as a script's `tap`.
    bool tap(const std::string& ref, float seconds = 1.0f);
    // The same, for a button inside the scroll view at `viewRef`: when its centre lies outside the
    // viewport the list is first scrolled (a logged `scroll`, a second of the player's time) to bring
    // it to the middle, as a player drags a long list.
    bool tapInList(const std::string& ref, const std::string& viewRef, float seconds = 1.0f);
    // Runs frames of 1/60 s for `seconds` of unscaled time, charged and logged.
    void wait(float seconds);
    // Charges the player's clock without running frames (a battle played to its end at once).
    void charge(float seconds) { seconds_ += seconds; }
    // Watches the rewarded video the game has asked the host for, to its end.
    bool watchVideo();

    double seconds() const { return seconds_; }
    int videos() const { return videos_; }
    const std::vector<std::string>& log() const { return log_; }
    void note(const std::string& line) { log_.push_back(line); }
    plat::PrefStore& prefs() { return *game_.prefs; }

    int interstitials() const { return interstitials_; }

    static constexpr float kVideoSeconds = 30.0f;

private:
    plat::HeadlessGame game_;
    // Charges every interstitial the host was asked for since the last look, at the time the desktop
    // host keeps one on screen.
    void chargeInterstitials();
    size_t hostLogSeen_ = 0;
    int interstitials_ = 0;
    double seconds_ = 0;
    int videos_ = 0;
    std::vector<std::string> log_;
};

}  // namespace quen_sim
