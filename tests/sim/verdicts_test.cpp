// The simulator's verdicts on a run: which days are idle, when a run has come to a dead end, and the
// time an interstitial costs the player. The balance goals are read off these, so a change to any of
// them must show here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "App/App.h"
#include "Run.h"
#include "SimGame.h"
#include "UI/UI_Battle.h"
#include "platform/DesktopHost.h"
#include "platform/LocalDate.h"
#include "platform/PrefStore.h"

namespace fs = std::filesystem;
using quen_sim::IdleDays;
using quen_sim::Progress;

namespace {

fs::path freshFolder(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("quen_sim_test_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(dir);
    return dir;
}

}  // namespace

TEST(IdleDayRule, ADayIsIdleOnlyWhenNoneOfTheFourMeasuresRose) {
    const Progress start{52, 30, 2, 3};
    struct Case {
        const char* what;
        Progress after;
        bool idle;
    };
    for (const Case& c : {Case{"nothing moved", start, true}, Case{"the stage", {53, 30, 2, 3}, false},
                          Case{"the level", {52, 31, 2, 3}, false}, Case{"a contract", {52, 30, 3, 3}, false},
                          Case{"the tier", {52, 30, 2, 4}, false}}) {
        IdleDays days;
        EXPECT_EQ(days.endDay(1, start, c.after), c.idle) << c.what;
        EXPECT_EQ(days.idleDays(), c.idle ? 1 : 0) << c.what;
    }
}

TEST(IdleDayRule, TheDeadEndIsTheSecondOfTwoIdleDaysInARow) {
    const Progress a{10, 5, 1, 0}, b{11, 5, 1, 0};
    struct Case {
        const char* days;  // i: idle, p: progress
        int deadEnd, idleCount, longest;
    };
    for (const Case& c : {Case{"pipipi", 0, 3, 1}, Case{"pii", 3, 2, 2}, Case{"ii", 2, 2, 2},
                          Case{"piiiip", 3, 4, 4}, Case{"pipiipii", 5, 5, 2}, Case{"i", 0, 1, 1}}) {
        IdleDays days;
        for (int d = 0; c.days[d]; ++d) days.endDay(d + 1, a, c.days[d] == 'i' ? a : b);
        EXPECT_EQ(days.deadEndDay(), c.deadEnd) << c.days;
        EXPECT_EQ(days.idleDays(), c.idleCount) << c.days;
        EXPECT_EQ(days.longestRun(), c.longest) << c.days;
    }
}

// A run whose second and third days are not played (no time at all) has two idle days in a row and
// its dead end on day 3; a played day between idle ones breaks the run.
TEST(IdleDayRule, ARunThatStopsPlayingComesToADeadEnd) {
    quen_sim::RunConfig config;
    config.assets = QUEN_ASSETS_DIR;
    config.days = 5;
    config.dayHours = {0.2, 0, 0, 0.2, 0};
    const auto run = quen_sim::runSimulation(config);
    const auto& days = run.summary["per_day"];
    ASSERT_EQ(days.size(), 5u);
    const bool expected[] = {false, true, true, false, true};
    for (size_t d = 0; d < 5; ++d) EXPECT_EQ(days[d]["idle"].get<bool>(), expected[d]) << "day " << d + 1;
    EXPECT_EQ(run.summary["idle_days"], 3);
    EXPECT_EQ(run.summary["longest_idle_run"], 2);
    ASSERT_TRUE(run.summary["dead_end"].is_string());
    EXPECT_EQ(run.summary["dead_end"].get<std::string>().rfind("day 3: ", 0), 0u) << run.summary["dead_end"];
}

// A lost battle asks the host for an interstitial; the simulated player's clock is charged the time
// the desktop host keeps it on screen, on top of the tap that closed the result.
TEST(InterstitialCharge, ALostBattleCostsTheTapAndTheInterstitial) {
    const fs::path dir = freshFolder("interstitial");
    {
        plat::PrefStore store(dir);  // a fresh character far beyond its depth: the battle is lost
        store.setInt("big_gk_index", 80);
        store.save();
    }
    {
        quen_sim::SimGame game(QUEN_ASSETS_DIR, dir, 5, *plat::parseDate("2026-12-23"));
        ASSERT_TRUE(game.press("UI_Main.btnDaTie"));  // a first piece worn: the stages open
        ASSERT_TRUE(game.press("UI_Get.btnGet", 2));  // an empty slot: wear it
        ASSERT_TRUE(game.press("UI_Main.btnDown", 4));
        ASSERT_TRUE(game.press("UI_Gk.btnBattle"));
        Quen::UI_Battle* battle = Quen::App::Instance()->ui_battle;
        battle->skipToEnd();
        ASSERT_TRUE(battle->ui_lose->shownInTree());
        EXPECT_EQ(game.interstitials(), 0);
        const double before = game.seconds();
        ASSERT_TRUE(game.press("UI_Battle.btnResult", 1));
        EXPECT_EQ(game.interstitials(), 1);
        EXPECT_DOUBLE_EQ(game.seconds() - before, 1.0 + plat::DesktopHost::kInterstitialSeconds);
    }
    fs::remove_all(dir);
}
