// CPU per frame of the busiest battle: a stage battle at speed 3 with three interns on each side
// (the player's at work, the enemy's drawn for a stage past 60), and chances so high that nearly every
// shot sends up numbers and effect labels: crits, lifesteals, counters, combos, stuns, dodges. The
// engine's frame and the drawing of it with the software renderer, measured during the fight (a battle
// that ends is left and the next one started, between frames), beside a bare SDL loop that replays the
// very same drawing calls (BenchSupport.h). Also counts the frames that rendered a text texture
// although no shown label changed, and measures the same fight with the main screen, which the
// battle covers whole, hidden: what drawing the covered screen costs.
//
//   sdl_battle_bench [SHOT.png]   (the shot: the last measured frame)
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "BattleSetup.h"
#include "BenchSupport.h"
#include "Sp/SpNum.h"

namespace {

// Stage 301: the enemy draws three interns. Hits of about 20 both ways and life for far more than 15
// rounds keep the fight going; the chances stand 10 % (stun, which costs the enemy its shots) to 65 %
// above the enemy's resistances.
bench::BattleSave busySave() {
    bench::BattleSave s;
    s.stage = 300;
    s.wuhun = {680, 30000, 1785, 1100, 25, 80, 80, 40, 80, 80, 0, 0, 0, 0, 0, 0};
    s.interns = {{5, 9}, {6, 9}, {9, 9}};  // crit, combo, lifesteal
    return s;
}

// Numbers and effect labels on screen, over the measured frames.
struct InFlight {
    int frames = 0, min = 1 << 30, max = 0;
    long sum = 0;
    void count() {
        int k = 0;
        for (plat::Node* n : plat::engine().drawOrder()) k += n->get<Quen::SpNum>() || n->get<Quen::SpBuffNum>();
        ++frames;
        min = std::min(min, k);
        max = std::max(max, k);
        sum += k;
    }
};

// The fight measured: a battle that ends is left and the next one started, untimed between frames,
// so that no measured frame shows a result panel.
struct Fight {
    bench::Figures figures;
    InFlight labels;
    int battlesStarted = 0;
    bool ok = true;
};
Fight measureFight(plat::sdl::OffscreenCanvas& canvas, Quen::UI_Battle& battle, int warmup) {
    Fight f;
    bench::Run run;
    run.warmup = warmup;
    int frame = 0;
    run.afterLogic = [&] {
        if (bench::resultShown(battle)) {
            f.ok = f.ok && bench::leaveResult(battle);
            battle.show(0);
            ++f.battlesStarted;
        }
        if (++frame > run.warmup) f.labels.count();
    };
    f.figures = bench::measure(canvas, run);
    return f;
}

// Pixels of the next drawing that `change` makes differ.
long pixelsChanged(plat::sdl::OffscreenCanvas& canvas, const std::function<void()>& change) {
    canvas.draw(plat::engine());
    const auto before = bench::pixels(canvas);
    change();
    canvas.draw(plat::engine());
    const auto after = bench::pixels(canvas);
    long n = 0;
    for (size_t i = 0; i < before.size(); ++i) n += before[i] != after[i];
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    bench::Game game("battle");
    Quen::App* app = bench::enterMainScreen();
    if (!app || !busySave().apply(*app)) return 1;
    Quen::App::speed_open(1);
    Quen::App::battle_speed(3);
    Quen::UI_Battle& battle = *app->ui_battle;
    battle.show(0);
    if (app->yao_shou_enemy_list.size() != 3 || app->yaoManager->yao_shou_battle_list.size() != 3) {
        std::fprintf(stderr, "the battle has not three interns on each side\n");
        return 1;
    }

    plat::sdl::OffscreenCanvas canvas(plat::sdl::WindowOptions{});
    if (!canvas.ok()) {
        std::fprintf(stderr, "no offscreen canvas: %s\n", canvas.error().c_str());
        return 1;
    }
    const Fight busy = measureFight(canvas, battle, 120);
    if (argc > 1) {
        std::string err;
        if (!canvas.save(argv[1], err)) std::fprintf(stderr, "%s\n", err.c_str());
    }
    // The covered screen must change nothing on screen, or hiding it would compare unlike frames.
    const long covered = pixelsChanged(canvas, [&] { app->ui_main->node()->hide(); });
    const Fight alone = measureFight(canvas, battle, 30);
    if (!busy.ok || !alone.ok) return 1;

    std::printf("battle frames, software renderer 720 x 1280, cpu time per frame (CLOCK_PROCESS_CPUTIME_ID)\n");
    bench::report("stage battle at speed 3, three interns a side, labels flying", busy.figures);
    const InFlight& l = busy.labels;
    std::printf("  numbers and effect labels on screen: %d to %d a frame, %.1f on average; battles started"
                " while measured: %d\n",
                l.min, l.max, l.frames ? double(l.sum) / l.frames : 0.0, busy.battlesStarted);
    bench::report("the same fight with the covered main screen hidden", alone.figures, /*goal=*/false);
    const bench::Figures &a = busy.figures, &b = alone.figures;
    std::printf("  drawing the covered main screen: %zu of the %zu drawing calls, %.0f %% of the frame;"
                " pixels it changes: %ld\n",
                a.calls - b.calls, a.calls, 100 * (a.frame - b.frame) / a.frame, covered);
    return 0;
}
