#pragma once
// What every benchmark of the running game shares, with or without a window: the game set up as the
// program sets it up (a temporary store, a seeded random source, recording audio, scripted ads), a
// player's press, and the CPU clock. No SDL here.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Host.h"
#include "platform/PrefStore.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Template.h"
#include "platform/Widgets.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/headless/ScriptedHost.h"

namespace bench {

constexpr float kFrame = 1.0f / 60;

inline double cpuUs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The game with its scene loaded, on services of its own; torn down, store folder and all, when it
// goes.
class Game {
public:
    explicit Game(const std::string& name)
        : dir_(std::filesystem::temp_directory_path() / ("quen_bench_" + name + "_" + std::to_string(::getpid()))),
          res_(QUEN_ASSETS_DIR) {
        std::filesystem::remove_all(dir_);
        prefs_ = std::make_unique<plat::PrefStore>(dir_);
        auto& sv = plat::engine().services;
        sv.prefs = prefs_.get();
        sv.random = &random_;
        sv.resources = &res_;
        sv.audio = &audio_;
        sv.host = &host_;
        sv.today = plat::LocalDate{2026, 12, 23};
        sv.quit = [] {};
        sv.log = [](const std::string&) {};
        plat::loadScene(res_, "screens/scene");
        plat::engine().frame(kFrame);
    }
    ~Game() {
        plat::engine().resetScene();
        plat::engine().services = plat::Services{};
        res_.clearPrefabs();
        prefs_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

private:
    std::filesystem::path dir_;
    plat::Resources res_;
    std::unique_ptr<plat::PrefStore> prefs_;
    plat::Random random_{7};
    plat::RecordingAudio audio_;
    plat::ScriptedHost host_{plat::AdsMode::Manual};
};

// Presses the one button bound to `handler` (and `arg`, when not negative) that a player could tap
// now; false, with a message, when there is none.
inline bool press(const std::string& handler, int arg = -1) {
    auto found = plat::engine().reachableButtons(handler, arg < 0 ? std::nullopt : std::optional<int>(arg));
    if (!found.empty()) {
        found.front()->press();
        return true;
    }
    std::fprintf(stderr, "no button for %s\n", handler.c_str());
    return false;
}

}  // namespace bench
