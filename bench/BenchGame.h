#pragma once
// What every benchmark of the running game shares, with or without a window: the headless game on a
// temporary store, a player's press, and the CPU clock. No SDL here.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Widgets.h"
#include "platform/headless/HeadlessGame.h"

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

// The game with its scene loaded (plat::HeadlessGame on a store folder of the benchmark's own, seed 7,
// the benchmarks' date); torn down, store folder and all, when it goes.
class Game {
public:
    explicit Game(const std::string& name)
        : game_(QUEN_ASSETS_DIR,
                std::filesystem::temp_directory_path() / ("quen_bench_" + name + "_" + std::to_string(::getpid())), 7,
                plat::LocalDate{2026, 12, 23}) {
        std::filesystem::remove_all(game_.dataDir);
        game_.start();
    }
    ~Game() {
        game_.stop();
        game_.prefs.reset();
        std::error_code ec;
        std::filesystem::remove_all(game_.dataDir, ec);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

private:
    plat::HeadlessGame game_;
};

// Presses the one button bound to `handler` (and `arg`, when not negative) that a player could tap
// now; false, with a message, when there is none (or more than one).
inline bool press(const std::string& handler, int arg = -1) {
    if (plat::HeadlessGame::press(handler, arg < 0 ? std::nullopt : std::optional<int>(arg))) return true;
    std::fprintf(stderr, "no button for %s, or more than one\n", handler.c_str());
    return false;
}

}  // namespace bench
