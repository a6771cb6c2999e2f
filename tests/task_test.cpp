// The task chain: counting actions of the current task's kind, the task line and its colours, and
// collecting a finished task's reward.
#include <gtest/gtest.h>

#include <algorithm>

#include <array>
#include <string>

#include "Manager/CsvManager.h"
#include "Manager/YaoManager.h"
#include "Rules/Progress.h"
#include "UI/UI_Get.h"
#include "UI/UI_Main.h"
#include "UI/UI_Reward.h"
#include "support/SceneFixture.h"

namespace {

using quen_test::MainScreenFixture;

class Tasks : public MainScreenFixture {
protected:
    Quen::UI_Main& main() { return *app().ui_main; }
    void setTask(int task, int level, int count) {
        Quen::App::task_index(task);
        Quen::App::task_level(level);
        Quen::App::task_complete(count);
        main().dealTask();
    }
    // Stamina, cash and stones as the store holds them, defaults included.
    std::array<int, 3> stock() { return {pref("total_power", 200), pref("total_money", 10), pref("total_haoshi", 0)}; }
};

// The targets below come from task.csv: a task needs its first-round count plus its per-round
// increase for every task level (完成造型 30 + 6, 参加开会掰头 5 + 1, 发起合同挑战 1 + 0,
// 招聘实习生 1 + 0, 分解装备 10 + 3).

TEST_F(Tasks, AFreshGameStartsAtTheFirstTaskInRed) {
    EXPECT_EQ(main().txt_task_info->text(), "完成造型 <color=#FFE08AFF>( 0 / 30 )</color> 次");
}

struct ColourCase {
    int task, level, count;
    const char* line;
};

class TaskLine : public Tasks, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(TaskLine, IsRedBelowTheTargetAndGreenFromIt) {
    const ColourCase& c = GetParam();
    setTask(c.task, c.level, c.count);
    EXPECT_EQ(main().txt_task_info->text(), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, TaskLine,
    ::testing::Values(ColourCase{0, 0, 29, "完成造型 <color=#FFE08AFF>( 29 / 30 )</color> 次"},
                      ColourCase{0, 0, 30, "完成造型 <color=#7CFF9AFF>( 30 / 30 )</color> 次"},
                      // Counts past the goal are kept, and shown as the goal.
                      ColourCase{4, 0, 12, "分解装备 <color=#7CFF9AFF>( 10 / 10 )</color> 次"},
                      ColourCase{1, 3, 7, "参加开会掰头 <color=#FFE08AFF>( 7 / 8 )</color> 次"},
                      ColourCase{1, 3, 8, "参加开会掰头 <color=#7CFF9AFF>( 8 / 8 )</color> 次"},
                      ColourCase{3, 2, 6, "招聘实习生 <color=#7CFF9AFF>( 1 / 1 )</color> 次"}));

TEST_F(Tasks, OnlyActionsOfTheCurrentKindCount) {
    setTask(1, 0, 0);
    const std::string before = main().txt_task_info->text();
    for (int kind : {0, 2, 3, 4}) app().checkTask(kind);
    EXPECT_EQ(pref("task_complete"), 0);
    EXPECT_EQ(main().txt_task_info->text(), before);
    app().checkTask(1);
    EXPECT_EQ(pref("task_complete"), 1);
    EXPECT_EQ(main().txt_task_info->text(), "参加开会掰头 <color=#FFE08AFF>( 1 / 5 )</color> 次");
}

TEST_F(Tasks, ForgingAndBreakingDownCountThroughTheRealButtons) {
    press("UI_Main.btnDaTie");
    EXPECT_EQ(pref("task_complete"), 1);
    EXPECT_EQ(main().txt_task_info->text(), "完成造型 <color=#FFE08AFF>( 1 / 30 )</color> 次");
    press("UI_Get.btnGet", 0);
    EXPECT_EQ(pref("task_complete"), 1) << "breaking down is not the current task";

    setTask(4, 0, 0);
    press("UI_Main.btnDaTie");
    EXPECT_EQ(pref("task_complete"), 0) << "forging is not the current task";
    press("UI_Get.btnGet", 0);
    EXPECT_EQ(pref("task_complete"), 1);
}

TEST_F(Tasks, CountsRunPastTheTargetAndCollectingBelowItOnlySaysSo) {
    setTask(2, 0, 0);
    auto face = [&] { return main().btn_task->node()->get<plat::Picture>()->asset.path; };
    EXPECT_EQ(face(), "ui/btn_gray") << "nothing to collect yet";
    press("UI_Main.btnTask");
    EXPECT_EQ(pref("task_index"), 2);
    EXPECT_EQ(pref("task_complete"), 0);
    EXPECT_FALSE(shown(app().ui_reward));
    EXPECT_TRUE(shown(app().ui_ts)) << "an early tap gets an answer";
    EXPECT_EQ(app().ui_ts->txt_info->text(), "任务还没完成，再加把劲！");
    app().checkTask(2);
    EXPECT_EQ(face(), "ui/btn_green");
    EXPECT_EQ(main().btn_task->downFace.path, "ui/btn_green_down");
    app().checkTask(2);
    EXPECT_EQ(pref("task_complete"), 2) << "the count goes on past the goal";
    EXPECT_EQ(main().txt_task_info->text(), "发起合同挑战 <color=#7CFF9AFF>( 1 / 1 )</color> 次");
    press("UI_TS.btnClose", 1);
    EXPECT_EQ(std::count(audio->log.begin(), audio->log.end(), "play sound/reward"), 0);
    press("UI_Main.btnTask");
    EXPECT_TRUE(shown(app().ui_reward));
    EXPECT_EQ(std::count(audio->log.begin(), audio->log.end(), "play sound/reward"), 1);
    EXPECT_EQ(face(), "ui/btn_gray") << "the next task starts at 0";
}

// A task table whose every reward amount is different, so that an amount tells the row and the kind
// it was read from: row r pays 100 + r stamina, 200 + r cash or 300 + r stones. Task r needs 2 + r,
// and 3 more for every task level.
struct CollectCase {
    int finished;
    int next, nextLevel;
    const char* nextLine;
};
void PrintTo(const CollectCase& c, std::ostream* os) { *os << "task " << c.finished; }

class Collecting : public Tasks, public ::testing::WithParamInterface<CollectCase> {
protected:
    void SetUp() override {
        Tasks::SetUp();
        std::string text = "任务,首轮次数,每轮增加,体力奖励,现金奖励,能力石奖励\r\ntext,count,count_add,power,money,haoshi";
        for (int r = 0; r < 5; ++r)
            text += "\r\n任务" + std::to_string(r) + "," + std::to_string(2 + r) + ",3," + std::to_string(100 + r) +
                    "," + std::to_string(200 + r) + "," + std::to_string(300 + r);
        Quen::parseCsv(text, Quen::CsvManager::Instance()->tables.task_data);
    }
};

TEST_P(Collecting, PaysFromTheRowOfTheTaskThatHasJustBecomeCurrent) {
    const CollectCase& c = GetParam();
    const int next = c.next;
    setTask(c.finished, 1, 13);  // above every target at level 1, the highest being 6 + 3
    const auto before = stock();

    press("UI_Main.btnTask");
    EXPECT_EQ(pref("task_index"), next);
    EXPECT_EQ(pref("task_level"), c.nextLevel) << "a full cycle raises the task level";
    EXPECT_EQ(pref("task_complete"), 0) << "the surplus is lost";
    EXPECT_EQ(main().txt_task_info->text(), c.nextLine);

    ASSERT_TRUE(shown(app().ui_reward));
    const auto after = stock();
    const int paid[3] = {after[0] - before[0], after[1] - before[1], after[2] - before[2]};
    int kinds = 0, kind = -1;
    for (int k = 0; k < 3; ++k)
        if (paid[k] != 0) ++kinds, kind = k;
    ASSERT_EQ(kinds, 1) << "one reward of one kind";
    EXPECT_EQ(paid[kind], 100 * (kind + 1) + next) << "read from row " << next << ", not " << c.finished;
    EXPECT_EQ(app().ui_reward->txt_reward->text(), "+ " + std::to_string(paid[kind]));
}

INSTANTIATE_TEST_SUITE_P(
    EveryTask, Collecting,
    ::testing::Values(CollectCase{0, 1, 1, "任务1 <color=#FFE08AFF>( 0 / 6 )</color> 次"},
                      CollectCase{1, 2, 1, "任务2 <color=#FFE08AFF>( 0 / 7 )</color> 次"},
                      CollectCase{2, 3, 1, "任务3 <color=#FFE08AFF>( 0 / 8 )</color> 次"},
                      CollectCase{3, 4, 1, "任务4 <color=#FFE08AFF>( 0 / 9 )</color> 次"},
                      CollectCase{4, 0, 2, "任务0 <color=#FFE08AFF>( 0 / 8 )</color> 次"}));

TEST_F(Tasks, EveryRewardKindComesOut) {
    bool seen[3] = {false, false, false};
    for (int i = 0; i < 60; ++i) {
        setTask(0, 0, 30);
        const auto before = stock();
        press("UI_Main.btnTask");
        const auto after = stock();
        for (int k = 0; k < 3; ++k) seen[k] |= after[size_t(k)] != before[size_t(k)];
        app().ui_reward->btnClose();
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

// A task the game gives no way to do stands done when the chain reaches it and when the game starts
// on such a save, so the chain never waits for good: a draw is refused while the roster has no free
// slot, and no contract challenge is offered once all six are signed.
TEST_F(Tasks, ATaskTheGameGivesNoWayToDoStandsDone) {
    auto& roster = app().yaoManager->yao_shou_list;
    auto fill = [&](int interns) {
        roster.clear();
        for (int k = 0; k < interns; ++k) {
            auto y = std::make_shared<Quen::YaoData>();
            y->yao_shou_index = k;
            roster.push_back(y);
        }
        app().SaveYaoData();
    };
    const int allContracts = Quen::rows(Quen::tables().hun_data);
    struct Case { const char* what; int task, interns, contracts, count; };
    const Case cases[] = {
        {"recruiting, full roster", 3, 3, 0, 1},
        {"recruiting, a free slot", 3, 2, 0, 0},
        {"a challenge, every contract signed", 2, 0, allContracts, 1},
        {"a challenge, one contract left", 2, 0, allContracts - 1, 0},
    };
    for (const auto& c : cases) {
        fill(c.interns);
        Quen::App::hun_level(c.contracts);
        setTask(c.task - 1, 0, 100);  // the task before it done
        press("UI_Main.btnTask");
        press("UI_Reward.btnClose");
        EXPECT_EQ(pref("task_index"), c.task) << c.what;
        EXPECT_EQ(pref("task_complete"), c.count) << c.what;
    }
    fill(3);
    setTask(3, 0, 0);
    restart();
    enterMainScreen();
    EXPECT_EQ(pref("task_complete"), 1) << "a save from before is settled at its start";
    EXPECT_EQ(main().txt_task_info->text(), "招聘实习生 <color=#7CFF9AFF>( 1 / 1 )</color> 次");
}

// Stamina never comes back by itself within a day; a new day tops it up to the tier's daily amount
// (never taking any away), so the forge and break-down tasks can always move on without a video. The
// first start of a new player (no day stored yet) keeps the stamina the player is given.
TEST_F(Tasks, ANewDayTopsTheStaminaUpToTheTiersDailyAmount) {
    const auto& t = Quen::tables();
    const int daily0 = Quen::rules::dailyStamina(t, 0), daily3 = Quen::rules::dailyStamina(t, 3);
    ASSERT_GT(daily0, 0);
    struct Case { const char* what; int tier, before; bool newDay, firstStart; int after; };
    const Case cases[] = {
        {"no stamina, a new day", 0, 0, true, false, daily0},
        {"more than the daily amount stays", 0, daily0 + 50, true, false, daily0 + 50},
        {"the tier's amount", 3, 1, true, false, daily3},
        {"the same day gives nothing", 0, 0, false, false, 0},
        {"a first start gives nothing", 0, 0, true, true, 0},
    };
    plat::LocalDate day = plat::services().today;
    beforeFirstFrame = [&] { plat::services().today = day; };
    for (const auto& c : cases) {
        Quen::App::break_level(c.tier);
        Quen::App::total_power(c.before);
        if (c.firstStart) Quen::App::day_time(0);
        if (c.newDay) day = plat::addDays(day, 1);
        restart();
        EXPECT_EQ(Quen::App::total_power(), c.after) << c.what;
    }
}

TEST_F(Tasks, TheChainSurvivesARestart) {
    setTask(1, 2, 1);
    restart();
    enterMainScreen();
    EXPECT_EQ(main().txt_task_info->text(), "参加开会掰头 <color=#FFE08AFF>( 1 / 7 )</color> 次");
}

}  // namespace
