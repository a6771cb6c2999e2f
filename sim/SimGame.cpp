#include "SimGame.h"

#include <cmath>
#include <stdexcept>

#include "App/App.h"
#include "platform/Automation.h"
#include "platform/DesktopHost.h"
#include "platform/Engine.h"
#include "platform/ScrollView.h"
#include "platform/Template.h"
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
    : dataDir_(std::move(dataDir)), random_(seed) {
    resources_ = std::make_unique<plat::Resources>(std::move(assets));
    startDay(day);
}

SimGame::~SimGame() {
    plat::engine().resetScene();
    plat::services() = plat::Services{};
}

void SimGame::startDay(plat::LocalDate day) {
    auto& e = plat::engine();
    if (scene_) {
        chargeInterstitials();
        log_.push_back("date " + dateText(day));
        log_.push_back("restart");
    }
    hostLogSeen_ = 0;
    e.resetScene();
    if (prefs_) prefs_->save();
    prefs_ = std::make_unique<plat::PrefStore>(dataDir_);
    host_ = std::make_unique<plat::ScriptedHost>(plat::AdsMode::Manual);
    audio_ = std::make_unique<plat::RecordingAudio>();
    auto& sv = e.services;
    sv = plat::Services{};
    sv.prefs = prefs_.get();
    sv.random = &random_;
    sv.resources = resources_.get();
    sv.audio = audio_.get();
    sv.host = host_.get();
    sv.today = day;
    sv.quit = [] { plat::engine().requestQuit(); };
    resources_->clearPrefabs();
    scene_ = plat::loadScene(*resources_, "screens/scene");
    e.frame(1.0f / 60);
    if (canPress("UI_Logo.btnPress", 1)) press("UI_Logo.btnPress", 1);
    press("UI_Cover.btnStart");
    wait(1.2f);
}

bool SimGame::canPress(const std::string& handler, std::optional<int> arg) const {
    return plat::engine().reachableButtons(handler, arg).size() == 1;
}

bool SimGame::press(const std::string& handler, std::optional<int> arg, float seconds) {
    auto found = plat::engine().reachableButtons(handler, arg);
    if (found.size() != 1) return false;
    log_.push_back(pressLine(handler, arg));
    found[0]->press();
    seconds_ += seconds;
    chargeInterstitials();
    return true;
}

void SimGame::chargeInterstitials() {
    if (!host_) return;
    for (; hostLogSeen_ < host_->log.size(); ++hostLogSeen_)
        if (host_->log[hostLogSeen_] == "ShowInterstitialAD") {
            ++interstitials_;
            seconds_ += plat::DesktopHost::kInterstitialSeconds;
        }
}

bool SimGame::tap(const std::string& ref, float seconds) {
    std::string err;
    plat::Node* n = plat::resolveRef(scene_, ref, err);
    auto* b = n ? n->get<plat::Button>() : nullptr;
    if (!b || !n->shownInTree() || !b->pressable || plat::engine().isBlocked(b)) return false;
    log_.push_back("tap " + ref);
    b->press();
    seconds_ += seconds;
    chargeInterstitials();
    return true;
}

bool SimGame::tapInList(const std::string& ref, const std::string& viewRef, float seconds) {
    std::string err;
    plat::Node* n = plat::resolveRef(scene_, ref, err);
    plat::Node* viewNode = plat::resolveRef(scene_, viewRef, err);
    auto* b = n ? n->get<plat::Button>() : nullptr;
    auto* view = viewNode ? viewNode->get<plat::ScrollView>() : nullptr;
    if (b && view && n->shownInTree() && viewNode->shownInTree() && plat::engine().isScrolledOut(b)) {
        // The distance in canvas units from the viewport's middle to the button's, in whole units as
        // a script line carries it; the script's `scroll` converts it the same way.
        const auto vr = viewNode->worldRect();
        const auto br = n->worldRect();
        const float offset = (br.y0 + br.y1) / 2 - (vr.y0 + vr.y1) / 2;
        const float scale = std::fabs(viewNode->worldScale().y);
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
    const int frames = int(std::lround(seconds * 60.0));
    for (int i = 0; i < frames; ++i) plat::engine().frame(1.0f / 60);
    char buf[32];
    std::snprintf(buf, sizeof buf, "wait %.4g", seconds);
    log_.push_back(buf);
    seconds_ += seconds;
}

bool SimGame::watchVideo() {
    if (!host_->deliver("videoSuccess")) return false;
    plat::engine().drainPosted();
    log_.push_back("ads success");
    seconds_ += kVideoSeconds;
    ++videos_;
    return true;
}

}  // namespace quen_sim
