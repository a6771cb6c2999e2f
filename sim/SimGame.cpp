/*
 * Drives the game headless and records what the player does in two places: a script log and a
 * clock in seconds. A press or tap goes to the game first, and its log line and time are added
 * only when the game takes it, so a refused one adds nothing. Interstitials are found afterwards
 * by reading the host's log on from where the last look ended. The constructor already starts the
 * first day; later days go through startDay again.
 */
#include "SimGame.h"

#include <cmath>
#include <stdexcept>

#include "App/App.h"
#include "platform/Automation.h"
#include "platform/DesktopHost.h"
#include "platform/Engine.h"
#include "platform/ScrollView.h"
#include "platform/Widgets.h"

namespace quen_sim {

namespace {

std::string dateText(plat::LocalDate d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

std::string pressLine(const std::string& handler, std::optional<int> arg) {
    return "press " + handler + (arg ? " " + std::to_string(*arg) : "");
}

}  // namespace

SimGame::SimGame(std::filesystem::path assets, std::filesystem::path dataDir, uint64_t seed, plat::LocalDate day)
    : game_(std::move(assets), std::move(dataDir), seed, day, plat::AdsMode::Manual) {
    // The simulator reads the store from memory; its file is written once a day, at the restart.
    game_.writeBehind = true;
    // The packaged templates do not change during a run: each is parsed once, not at every new day.
    game_.resources->setKeepTemplates(true);
    startDay(day);
}

SimGame::~SimGame() = default;

void SimGame::startDay(plat::LocalDate day) {
    const bool again = game_.scene != nullptr;
    // Interstitials not yet counted are charged first, since hostLogSeen_ goes back to 0 below.
    // The date line comes before the restart line, just as today is set before restart() runs, so
    // a replay comes back on the new day.
    if (again) {
        chargeInterstitials();
        log_.push_back("date " + dateText(day));
        log_.push_back("restart");
    }
    hostLogSeen_ = 0;
    game_.today = day;
    if (again) game_.restart();
    else game_.start();
    if (canPress("UI_Logo.btnPress", 1)) press("UI_Logo.btnPress", 1);
    press("UI_Cover.btnStart");
    wait(1.2f);
}

bool SimGame::canPress(const std::string& handler, std::optional<int> arg) const {
    return plat::HeadlessGame::reachable(handler, arg).size() == 1;
}

bool SimGame::press(const std::string& handler, std::optional<int> arg, float seconds) {
    if (!game_.press(handler, arg)) return false;
    log_.push_back(pressLine(handler, arg));
    seconds_ += seconds;
    chargeInterstitials();
    return true;
}

void SimGame::chargeInterstitials() {
    if (!game_.host) return;
    const auto& calls = game_.host->log;
    // The index is kept between calls, so an entry is charged once: with 3 seen and 5 logged,
    // entries 3 and 4 are looked at and the index ends at 5.
    for (; hostLogSeen_ < calls.size(); ++hostLogSeen_)
        if (calls[hostLogSeen_] == "ShowInterstitialAD") {
            ++interstitials_;
            seconds_ += plat::DesktopHost::kInterstitialSeconds;
        }
}

bool SimGame::tap(const std::string& ref, float seconds) {
    if (!game_.tap(ref)) return false;
    log_.push_back("tap " + ref);
    seconds_ += seconds;
    chargeInterstitials();
    return true;
}

bool SimGame::tapInList(const std::string& ref, const std::string& viewRef, float seconds) {
    std::string err;
    plat::Node* n = plat::resolveRef(game_.scene, ref, err);
    plat::Node* viewNode = plat::resolveRef(game_.scene, viewRef, err);
    auto* b = n ? n->get<plat::Button>() : nullptr;
    auto* view = viewNode ? viewNode->get<plat::ScrollView>() : nullptr;
    if (b && view && n->shownInTree() && viewNode->shownInTree() && plat::engine().isScrolledOut(b)) {
        // The distance in canvas units from the viewport's middle to the button's, in whole units as
        // a script line carries it; the script's `scroll` converts it the same way.
        const auto vr = viewNode->worldRect();
        const auto br = n->worldRect();
        const float offset = (br.y0 + br.y1) / 2 - (vr.y0 + vr.y1) / 2;
        const float scale = std::fabs(viewNode->worldScale().y);
        // Tries the offset as it is, then reversed, and keeps the first that brings the button
        // into view. An offset of -180.4 gives -180, then 180; at a scale of 0.5 the first becomes
        // a scrollBy of -360. A failed attempt is put back, neither logged nor charged.
        for (int sign : {1, -1}) {
            const int dy = int(std::lround(sign * offset));
            if (dy == 0) break;
            const float before = view->scrollY();
            view->scrollBy(0, float(dy) / (scale > 1e-6f ? scale : 1.0f));
            if (!plat::engine().isScrolledOut(b)) {
                log_.push_back("scroll " + viewRef + " " + std::to_string(dy));
                seconds_ += 1.0;
                break;
            }
            view->setScrollY(before);
        }
    }
    return tap(ref, seconds);
}

void SimGame::wait(float seconds) {
    game_.wait(seconds);
    char buf[32];
    std::snprintf(buf, sizeof buf, "wait %.4g", seconds);
    log_.push_back(buf);
    seconds_ += seconds;
}

bool SimGame::watchVideo() {
    if (!game_.host->deliver("videoSuccess")) return false;
    // Runs the work posted by the answer now, before the player's next action looks at the game.
    plat::engine().drainPosted();
    log_.push_back("ads success");
    seconds_ += kVideoSeconds;
    ++videos_;
    return true;
}

}  // namespace quen_sim
