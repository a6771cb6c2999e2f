// The opening of every screen, frame by frame: for each screen, the worst frame from the tap that
// opens it until it has settled (its fades and pop-ins done), as a ratio to the steady frame of the
// main screen measured just before it (the machine's speed drifts over a run; a reference taken
// once at the start would put that drift into the ratios). Each screen is opened twice in one run: cold (its first opening since the start) and
// again after the main screen has been shown alone for longer than a picture unused is kept by the
// old renderer (five seconds), so a cache that forgets shows here. A frame is the tap (when it
// opens the screen), the engine's frame and its drawing with the software renderer; the renderer's
// work between frames (pictures made ahead for screens not shown yet) is measured apart and must fit
// in what a 60 fps frame leaves. Also the intern roster with 1000 slots beside the same with 30.
//
//   sdl_screens_bench [SHOT_DIR]   (with a folder: the last frame of every opening as a PNG)
//
// CPU time of the main thread (CLOCK_THREAD_CPUTIME_ID); only ratios mean anything.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "App/App.h"
#include "BattleSetup.h"
#include "BenchSupport.h"
#include "Manager/EquipManager.h"
#include "UI/UI_Battle.h"
#include "UI/UI_Main.h"
#include "UI/UI_Qiyu.h"
#include "platform/ScrollView.h"
#include "platform/sdl/TreeRenderer.h"

namespace {

// The main thread's CPU time: the renderer's raster thread works beside it, unseen by a frame.
double threadUs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

constexpr double kGoal = 3.0;
constexpr double kRosterGoal = 1.2;
// Frames run after the last tap of an opening: longer than every fade and pop-in of the game.
constexpr int kOpeningFrames = 100;
// Longer than the five seconds the old cache kept an unused picture.
constexpr int kExpireFrames = 6 * 60 + 30;

struct Step {
    std::string handler;
    int arg = -1;
};

struct Screen {
    const char* name;
    std::vector<Step> open;  // taps from the main screen; the last one opens the screen measured
};

// Every close the game has, tried in turn until only the main screen is left.
const std::vector<Step> kCloses = {
    {"Game.btnTS"},    {"UI_Battle.btnResult", 1}, {"UI_Battle.btnResult", 0}, {"UI_Get.btnGet", 0}, {"UI_Video.btnClose"},
    {"UI_TS.btnClose", 0},      {"UI_Pet.btnClose"},        {"UI_Qiyu.btnClose"}, {"UI_AllQiyu.btnClose"},
    {"UI_Hun.btnClose"},        {"UI_Partner.btnClose"},    {"UI_School.btnClose"}, {"UI_WuHun.btnClose"},
    {"UI_Train.btnClose"},      {"UI_Gk.btnClose"},         {"UI_Luzi.btnClose"}, {"UI_Value.btnClose"},
    {"UI_Break.btnClose"},      {"UI_Info.btnClose"},       {"Game.btnBack"},
};

const std::vector<Screen> kScreens = {
    {"UI_Luzi", {{"UI_Main.btnDown", 3}}},
    {"UI_Qiyu", {{"UI_Main.btnDown", 1}}},
    {"UI_AllQiyu", {{"UI_Main.btnDown", 1}, {"UI_Qiyu.btnAllQiyu"}}},
    {"UI_Pet", {{"UI_Main.btnDown", 1}, {"UI_Qiyu.btnAllQiyu"}, {"UI_AllQiyu.btnPet"}}},
    {"UI_School", {{"UI_School.show"}}},
    {"UI_Hun", {{"UI_School.show"}, {"UI_School.btnHunHuan"}}},
    {"UI_Partner", {{"UI_School.show"}, {"UI_School.btnPartner"}}},
    {"UI_Train", {{"UI_Main.btnDown", 2}}},
    {"UI_WuHun", {{"UI_Main.btnDown", 2}, {"UI_Train.btnWuHun"}}},
    {"UI_Gk", {{"UI_Main.btnDown", 4}}},
    {"UI_Battle", {{"UI_Main.btnDown", 4}, {"UI_Gk.btnBattle"}}},
    {"UI_Value", {{"UI_Main.btnAllValue"}}},
    {"UI_Break", {{"UI_Main.btnLvUp"}}},
    {"UI_Video", {{"UI_Main.btnAdd", 1}}},
    {"UI_Get", {{"UI_Main.btnDaTie"}}},
    {"Game", {{"UI_Main.btnDown", 0}}},
};

bool reachable(const Step& s) {
    return !plat::engine().reachableButtons(s.handler, s.arg < 0 ? std::nullopt : std::optional<int>(s.arg)).empty();
}

class Frames {
public:
    explicit Frames(plat::sdl::OffscreenCanvas& canvas) : canvas_(canvas) {}

    // One frame as the window runs it; `tap` runs first, inside the frame. Returns its cost in us.
    double frame(const std::function<void()>& tap = {}) {
        const double t0 = threadUs();
        if (tap) tap();
        plat::engine().frame(bench::kFrame);
        const double tl = threadUs();
        canvas_.draw(plat::engine());
        const double t1 = threadUs();
        lastLogic_ = tl - t0;
        canvas_.idle(plat::engine(), kIdleBudgetUs / 1e6);
        const double t2 = threadUs();
        idleWorst_ = std::max(idleWorst_, t2 - t1);
        return t1 - t0;
    }
    void run(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    double idleWorst() const { return idleWorst_; }
    double lastLogic() const { return lastLogic_; }

    // What the window leaves to the renderer's work between frames at most.
    static constexpr double kIdleBudgetUs = 6000;

private:
    plat::sdl::OffscreenCanvas& canvas_;
    double idleWorst_ = 0;
    double lastLogic_ = 0;
};

bool backToMain(Frames& frames) {
    auto& battle = *Quen::App::Instance()->ui_battle;
    for (int round = 0; round < 12; ++round) {
        if (battle.node()->shownInTree() && !bench::resultShown(battle)) {
            battle.skipToEnd();
            frames.run(30);
        }
        auto it = std::find_if(kCloses.begin(), kCloses.end(), reachable);
        if (it == kCloses.end()) return true;
        bench::press(it->handler, it->arg);
        frames.run(90);
    }
    std::fprintf(stderr, "could not get back to the main screen\n");
    return false;
}

struct Opening {
    double worst = 0;
    int pictures = 0, texts = 0;  // made in the worst frame
    int index = 0;                // which frame of the opening it was
    double logic = 0;             // of which the tap and the engine's frame
    double mainFrame = 0;         // the steady main frame just before the opening
    double ratio() const { return worst / mainFrame; }
};

double steadyMain(Frames& frames, int settle = 120, int measured = 300) {
    frames.run(settle);
    std::vector<double> v;
    for (int i = 0; i < measured; ++i) v.push_back(frames.frame());
    return bench::median(v);
}

// The screen opened from the main screen; every frame from its last tap on is measured.
bool open(Frames& frames, const Screen& s, Opening& out) {
    const double mainFrame = steadyMain(frames, 30, 60);
    for (size_t i = 0; i + 1 < s.open.size(); ++i) {
        if (!bench::press(s.open[i].handler, s.open[i].arg)) return false;
        frames.run(90);
    }
    const Step& last = s.open.back();
    if (!reachable(last)) {
        std::fprintf(stderr, "%s: no button for %s; shown:", s.name, last.handler.c_str());
        for (auto& c : Quen::App::Instance()->ui_main->node()->parent()->children())
            if (c->shownSelf()) std::fprintf(stderr, " %s", c->name().c_str());
        std::fprintf(stderr, "\n");
        return false;
    }
    for (int i = 0; i < kOpeningFrames; ++i) {
        const double us = frames.frame(i == 0 ? std::function<void()>([&] { bench::press(last.handler, last.arg); })
                                              : std::function<void()>());
        if (us > out.worst) {
            const auto& st = plat::sdl::renderStats();
            out = {us, st.picturesLoadedThisFrame, st.texturesRenderedThisFrame, i, frames.lastLogic(), mainFrame};
        }
    }
    return true;
}

// Everything a player needs to reach every screen: a level past the training gate, a worn piece, a
// full tank of stamina and cash, an intern at work.
bool unlockEverything(Quen::App& app) {
    Quen::App::SaveBatch batch;
    Quen::App::break_level(1);  // level 19: past the training gate, at the top of its tier (promotion)
    Quen::App::total_level(9);
    Quen::App::total_power(100000);
    Quen::App::total_money(100000);
    Quen::App::hun_level(1);
    Quen::EquipData piece;
    piece.equip_type = 0;
    piece.equip_quality = 3;
    piece.equip_lv = 12;
    app.equipManager->equip_list = {piece};
    app.SaveEquipData();
    app.ui_main->show();
    return true;
}

// The roster's steady frame at 30 and at 1000 slots, medians. The two are measured in turns, a
// hundred frames at a time, so that a slow spell of the machine falls on both alike.
std::pair<double, double> rosters(Frames& frames) {
    std::vector<double> few, many;
    for (int round = 0; round < 6; ++round) {
        for (int slots : {30, 1000}) {
            Quen::App::yao_lan_count(slots);
            bench::press("UI_Main.btnDown", 1);
            frames.run(round == 0 ? 150 : 60);
            auto& v = slots == 30 ? few : many;
            for (int i = 0; i < 100; ++i) v.push_back(frames.frame());
            backToMain(frames);
        }
    }
    return {bench::median(few), bench::median(many)};
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path shots = argc > 1 ? argv[1] : "";
    bench::Game game("screens");
    plat::sdl::OffscreenCanvas canvas(plat::sdl::WindowOptions{}, /*live=*/true);
    if (!canvas.ok()) {
        std::fprintf(stderr, "no offscreen canvas: %s\n", canvas.error().c_str());
        return 1;
    }
    Frames frames(canvas);
    Quen::App* app = bench::enterMainScreen();
    if (!app || !unlockEverything(*app)) return 1;
    const double steady = steadyMain(frames);

    struct Row {
        const char* name;
        Opening cold, expired;
    };
    std::vector<Row> rows;
    for (const Screen& s : kScreens) rows.push_back({s.name, {}, {}});
    auto pass = [&](bool cold) {
        for (size_t i = 0; i < kScreens.size(); ++i) {
            Opening& o = cold ? rows[i].cold : rows[i].expired;
            if (!open(frames, kScreens[i], o)) {
                o.worst = -1;
                backToMain(frames);
                continue;
            }
            if (!shots.empty()) {
                std::string err;
                canvas.save((shots / (std::string(kScreens[i].name) + (cold ? "_cold" : "_again") + ".png")).string(), err);
            }
            if (!backToMain(frames)) return false;
            if (!cold) frames.run(kExpireFrames);
        }
        return true;
    };
    if (!pass(true)) return 1;
    frames.run(kExpireFrames);
    if (!pass(false)) return 1;

    const auto [r30, r1000] = rosters(frames);

    std::printf("screen openings, software renderer 720 x 1280, cpu time per frame (tap + engine frame + draw)\n");
    std::printf("steady main frame: median %.1f us at the start\n", steady);
    std::printf("worst frame of each opening: its cost, ratio to the steady main frame just before it, which frame,"
                " of which tap + engine, pictures and texts made\n");
    std::printf("%-12s %8s %5s %3s %5s %4s %4s   %8s %5s %3s %5s %4s %4s\n", "screen", "cold us", "ratio", "#", "logic",
                "pics", "txts", "again us", "ratio", "#", "logic", "pics", "txts");
    double worst = 0;
    std::string worstName;
    bool failed = false;
    for (const Row& r : rows) {
        std::printf("%-12s %8.1f %5.2f %3d %5d %4d %4d   %8.1f %5.2f %3d %5d %4d %4d\n", r.name, r.cold.worst,
                    r.cold.ratio(), r.cold.index, int(r.cold.logic), r.cold.pictures, r.cold.texts,
                    r.expired.worst, r.expired.ratio(), r.expired.index, int(r.expired.logic),
                    r.expired.pictures, r.expired.texts);
        if (r.cold.worst < 0 || r.expired.worst < 0) {
            std::printf("%-12s could not be opened\n", r.name);
            failed = true;
            continue;
        }
        const double w = std::max(r.cold.ratio(), r.expired.ratio());
        if (w > worst) {
            worst = w;
            worstName = r.name;
        }
    }
    std::printf("work between frames: worst %.1f us (budget %.0f us)\n", frames.idleWorst(), Frames::kIdleBudgetUs);
    std::printf("picture rasters kept after every screen: %.1f MiB (budget %zu MiB)\n",
                double(plat::sdl::renderStats().pictureBytes) / (1 << 20), plat::sdl::TreeRenderer::kPictureBudgetBytes >> 20);
    std::printf("intern roster steady frame: 30 slots %.1f us, 1000 slots %.1f us, ratio %.3f   goal: <= %.1f -> %s\n",
                r30, r1000, r1000 / r30, kRosterGoal, r1000 / r30 <= kRosterGoal ? "met" : "MISSED");
    std::printf("goal: every opening frame <= %.1f x the steady main frame -> %s\n", kGoal, worst <= kGoal ? "met" : "MISSED");
    std::printf("worst opening frame / steady main frame: %.2f (%s)\n", worst, worstName.c_str());
    return failed ? 1 : 0;
}
