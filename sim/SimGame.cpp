#include "SimGame.h"

#include <cmath>
#include <stdexcept>

#include "App.h"
#include "platform/Automation.h"
#include "platform/Engine.h"
#include "platform/Template.h"
#include "platform/Widgets.h"

namespace quen_sim {

namespace {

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
    return true;
}

bool SimGame::tap(const std::string& ref, float seconds) {
    std::string err;
    plat::Node* n = plat::resolveRef(scene_, ref, err);
    auto* b = n ? n->get<plat::Button>() : nullptr;
    if (!b || !n->shownInTree() || !b->pressable || plat::engine().isBlocked(b)) return false;
    log_.push_back("tap " + ref);
    b->press();
    seconds_ += seconds;
    return true;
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
