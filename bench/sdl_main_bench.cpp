// Frame cost of the main screen, the screen a player spends most time on: the logic of one frame, the
// drawing of it with the software renderer (warm caches, and the very first drawing), the same with
// the forge result dialog over it, and one whole forge (tap, choice, durable saves, redraw). Prints
// ratios measured in this one run; absolute times on a build machine are noise.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App.h"
#include "UI/UI_Get.h"
#include "UI/UI_Main.h"
#include "platform/Engine.h"
#include "platform/Host.h"
#include "platform/headless/ScriptedHost.h"
#include "platform/PrefStore.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Sound.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/Template.h"
#include "platform/Widgets.h"
#include "platform/sdl/Offscreen.h"

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Microseconds of each of `n` runs of `fn`.
std::vector<double> timed(int n, const std::function<void()>& fn) {
    std::vector<double> out;
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        auto t0 = Clock::now();
        fn();
        out.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    return out;
}

// The one button bound to `handler` (and `arg`) that a player could tap now.
bool press(const std::string& handler, int arg = -1) {
    auto& e = plat::engine();
    for (plat::Node* n : e.drawOrder())
        if (auto* b = n->get<plat::Button>();
            b && b->handlerName == handler && (arg < 0 || b->arg == arg) && b->pressable && !e.isBlocked(b)) {
            b->press();
            return true;
        }
    std::fprintf(stderr, "no button for %s\n", handler.c_str());
    return false;
}

}  // namespace

int main() {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("quen_bench_main_" + std::to_string(::getpid()));
    fs::remove_all(dir);

    plat::Resources res(QUEN_ASSETS_DIR);
    auto prefs = std::make_unique<plat::PrefStore>(dir);
    plat::Random random(7);
    plat::RecordingAudio audio;
    plat::ScriptedHost host(plat::AdsMode::Manual);
    auto& eng = plat::engine();
    auto& sv = eng.services;
    sv.prefs = prefs.get();
    sv.random = &random;
    sv.resources = &res;
    sv.audio = &audio;
    sv.host = &host;
    sv.today = plat::LocalDate{2026, 12, 23};
    sv.quit = [] {};
    sv.log = [](const std::string&) {};

    plat::loadScene(res, "screens/scene");
    eng.frame(1.0f / 60);
    if (!press("UI_Logo.btnPress", 1) || !press("UI_Cover.btnStart")) return 1;
    for (int i = 0; i < 90; ++i) eng.frame(1.0f / 60);
    Quen::App* app = Quen::App::Instance();
    if (!app || !app->ui_main->node()->shownInTree()) {
        std::fprintf(stderr, "the main screen did not come up\n");
        return 1;
    }
    // Plenty of stamina, and a full set of slots so that the screen draws every piece.
    Quen::App::total_power(1000000);
    for (int i = 0; i < 40; ++i) {
        press("UI_Main.btnDaTie");
        press("UI_Get.btnGet", app->ui_get->hasEquipIndex >= 0 ? 1 : 2);
    }
    for (int i = 0; i < 120; ++i) eng.frame(1.0f / 60);  // the arrival effects end

    plat::sdl::OffscreenCanvas canvas(plat::sdl::WindowOptions{});
    if (!canvas.ok()) {
        std::fprintf(stderr, "no offscreen canvas: %s\n", canvas.error().c_str());
        return 1;
    }
    auto drawOnce = [&] { canvas.draw(eng); };
    const double cold = timed(1, drawOnce).front();
    const std::vector<double> logic = timed(600, [&] { eng.frame(1.0f / 60); });
    const std::vector<double> draw = timed(200, drawOnce);
    press("UI_Main.btnDaTie");
    eng.frame(1.0f / 60);
    drawOnce();
    const std::vector<double> dialog = timed(200, drawOnce);
    // The dialog's full-screen dimmer alone: what blending one canvas-sized picture costs.
    std::vector<double> dimmer;
    if (plat::Node* panel = app->ui_get->node()->findChild("panel")) {
        panel->hide();
        drawOnce();
        dimmer = timed(100, drawOnce);
        panel->show();
    }
    press("UI_Get.btnGet", 0);
    const std::vector<double> forge = timed(50, [&] {
        press("UI_Main.btnDaTie");
        press("UI_Get.btnGet", 0);
        eng.frame(1.0f / 60);
    });

    const double l = median(logic), d = median(draw), g = median(dialog), f = median(forge);
    const double m = dimmer.empty() ? 0 : median(dimmer);
    const double budget = 1e6 / 60;
    std::printf("main screen: logic %.1f us, draw %.1f us, draw with the forge dialog %.1f us, first draw %.0f us,"
                " one forge %.1f us (medians)\n",
                l, d, g, cold, f);
    std::printf("draw / logic: %.1f\n", d / l);
    std::printf("with dialog / main alone: %.2f\n", g / d);
    std::printf("dimmer's share of the dialog's extra cost: %.2f\n", g > d ? (m - d) / (g - d) : 0.0);
    std::printf("first draw / warm draw: %.1f\n", cold / d);
    std::printf("one forge / idle frame logic: %.1f\n", f / l);
    std::printf("share of a 60 fps frame (logic + draw): %.2f  goal: <= 0.50\n", (l + d) / budget);
    std::printf("the same with the forge dialog open: %.2f  goal: <= 1.00\n", (l + g) / budget);

    eng.resetScene();
    sv = plat::Services{};
    res.clearPrefabs();
    prefs.reset();
    fs::remove_all(dir);
    return 0;
}
