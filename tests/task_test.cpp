// The task chain: counting actions of the current task's kind, the task line and its colours, and
// collecting a finished task's reward.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "Manager/CsvManager.h"
#include "UI/UI_Get.h"
#include "UI/UI_Main.h"
#include "UI/UI_Reward.h"
#include "support/SceneFixture.h"

namespace {

using quen_test::MainScreenFixture;

class Tasks : public MainScreenFixture {
protected:
    Quen::UI_Main& main() { return *app().ui_main; }
    const Quen::Grid& tasks() { return Quen::tables().task_data; }
    int target(int task, int level) { return Quen::cellInt(tasks(), 1, task) + Quen::cellInt(tasks(), 2, task) * level; }
    std::string line(int task, int count, int level, const char* colour) {
        return Quen::cellText(tasks(), 0, task) + " <color=" + colour + ">( " + std::to_string(count) + " / " +
               std::to_string(target(task, level)) + " )</color> 次";
    }
    void setTask(int task, int level, int count) {
        Quen::App::task_index(task);
        Quen::App::task_level(level);
        Quen::App::task_complete(count);
        main().dealTask();
    }
    // Stamina, cash and stones as the store holds them, defaults included.
    std::array<int, 3> stock() { return {pref("total_power", 200), pref("total_money", 10), pref("total_haoshi", 0)}; }
};

constexpr const char* kRed = "#FF0000FF";
constexpr const char* kGreen = "#00FF00FF";

TEST_F(Tasks, AFreshGameStartsAtTheFirstTaskInRed) {
    EXPECT_EQ(main().txt_task_info->text(), line(0, 0, 0, kRed));
}

struct ColourCase {
    int task, level;
    int belowTarget;  // the count, relative to the target
    bool green;
};

class TaskLine : public Tasks, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(TaskLine, IsRedBelowTheTargetAndGreenFromIt) {
    const ColourCase& c = GetParam();
    const int count = target(c.task, c.level) + c.belowTarget;
    setTask(c.task, c.level, count);
    EXPECT_EQ(main().txt_task_info->text(), line(c.task, count, c.level, c.green ? kGreen : kRed));
}

INSTANTIATE_TEST_SUITE_P(Counts, TaskLine,
                         ::testing::Values(ColourCase{0, 0, -1, false}, ColourCase{0, 0, 0, true},
                                           ColourCase{4, 0, 2, true}, ColourCase{1, 3, -1, false},
                                           ColourCase{1, 3, 0, true}, ColourCase{3, 2, 5, true}));

TEST_F(Tasks, OnlyActionsOfTheCurrentKindCount) {
    setTask(1, 0, 0);
    const std::string before = main().txt_task_info->text();
    for (int kind : {0, 2, 3, 4}) app().checkTask(kind);
    EXPECT_EQ(pref("task_complete"), 0);
    EXPECT_EQ(main().txt_task_info->text(), before);
    app().checkTask(1);
    EXPECT_EQ(pref("task_complete"), 1);
    EXPECT_EQ(main().txt_task_info->text(), line(1, 1, 0, kRed));
}

TEST_F(Tasks, ForgingAndBreakingDownCountThroughTheRealButtons) {
    press("UI_Main.btnDaTie");
    EXPECT_EQ(pref("task_complete"), 1);
    EXPECT_EQ(main().txt_task_info->text(), line(0, 1, 0, kRed));
    press("UI_Get.btnGet", 0);
    EXPECT_EQ(pref("task_complete"), 1) << "breaking down is not the current task";

    setTask(4, 0, 0);
    press("UI_Main.btnDaTie");
    EXPECT_EQ(pref("task_complete"), 0) << "forging is not the current task";
    press("UI_Get.btnGet", 0);
    EXPECT_EQ(pref("task_complete"), 1);
}

TEST_F(Tasks, CountsRunPastTheTargetAndCollectingBelowItDoesNothing) {
    setTask(2, 0, target(2, 0) - 1);
    press("UI_Main.btnTask");
    EXPECT_EQ(pref("task_index"), 2);
    EXPECT_EQ(pref("task_complete"), target(2, 0) - 1);
    EXPECT_FALSE(shown(app().ui_reward));
    app().checkTask(2);
    app().checkTask(2);
    EXPECT_EQ(pref("task_complete"), target(2, 0) + 1);
    EXPECT_EQ(main().txt_task_info->text(), line(2, target(2, 0) + 1, 0, kGreen));
}

// A task table whose every reward amount is different, so that an amount tells the row and the kind
// it was read from: row r pays 100 + r stamina, 200 + r cash or 300 + r stones.
class Collecting : public Tasks, public ::testing::WithParamInterface<int> {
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
    const int finished = GetParam();
    const int next = (finished + 1) % 5;
    setTask(finished, 1, target(finished, 1) + 4);
    const auto before = stock();

    press("UI_Main.btnTask");
    EXPECT_EQ(pref("task_index"), next);
    EXPECT_EQ(pref("task_level"), finished == 4 ? 2 : 1) << "a full cycle raises the task level";
    EXPECT_EQ(pref("task_complete"), 0) << "the surplus is lost";
    EXPECT_EQ(main().txt_task_info->text(), line(next, 0, finished == 4 ? 2 : 1, kRed));

    ASSERT_TRUE(shown(app().ui_reward));
    const auto after = stock();
    const int paid[3] = {after[0] - before[0], after[1] - before[1], after[2] - before[2]};
    int kinds = 0, kind = -1;
    for (int k = 0; k < 3; ++k)
        if (paid[k] != 0) ++kinds, kind = k;
    ASSERT_EQ(kinds, 1) << "one reward of one kind";
    EXPECT_EQ(paid[kind], 100 * (kind + 1) + next) << "read from row " << next << ", not " << finished;
    EXPECT_EQ(app().ui_reward->txt_reward->text(), "+ " + std::to_string(paid[kind]));
}

INSTANTIATE_TEST_SUITE_P(EveryTask, Collecting, ::testing::Range(0, 5));

TEST_F(Tasks, EveryRewardKindComesOut) {
    bool seen[3] = {false, false, false};
    for (int i = 0; i < 60; ++i) {
        setTask(0, 0, target(0, 0));
        const auto before = stock();
        press("UI_Main.btnTask");
        const auto after = stock();
        for (int k = 0; k < 3; ++k) seen[k] |= after[size_t(k)] != before[size_t(k)];
        app().ui_reward->btnClose();
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST_F(Tasks, TheChainSurvivesARestart) {
    setTask(1, 2, 1);
    restart();
    enterMainScreen();
    EXPECT_EQ(main().txt_task_info->text(), line(1, 1, 2, kRed));
}

}  // namespace
