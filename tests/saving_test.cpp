// Saving progress from the player's side: one save per action, a kill in the middle of one, and a
// disk that refuses to take the save.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "App/App.h"
#include "Manager/CsvManager.h"
#include "UI/UI_Break.h"
#include "UI/UI_Cover.h"
#include "Img/ImgEquipKuang.h"
#include "UI/UI_Get.h"
#include "UI/UI_Luzi.h"
#include "UI/UI_Main.h"
#include "UI/UI_Qiyu.h"
#include "UI/UI_YaoInfo.h"
#include "UI/UI_TS.h"
#include "UI/UI_WuHun.h"
#include "support/SceneFixture.h"

namespace {

using quen_test::MainScreenFixture;
using Quen::App;
using Step = plat::PrefStore::SaveStep;

// What the save hook throws to stand for the program being killed at that step.
struct Killed {};

// The full notice for a given cause. Tests compare whole prompts, so this text has to match the
// game's letter for letter.
std::string refusedNotice(const std::string& cause) {
    return "无法保存进度：" + cause + "。游戏可以继续，进度会在能保存时自动保存。";
}

// Drives the game by button presses and compares progress in three places: the values App holds,
// the running store in prefs, and the file as a new PrefStore reads it. The save hook, called at
// each step of a save, is how tests count saves, refuse them or cut them short.
class Saving : public MainScreenFixture {
protected:
    // A new player at the main screen, on an empty data folder.
    void freshGame() {
        // The folder goes before the start, because the game would otherwise load what the
        // previous action saved.
        std::filesystem::remove_all(dataDir);
        start();
        enterMainScreen();
    }
    // The store as the next start would read it.
    std::string onDisk() const { return plat::PrefStore(dataDir).dumpJson(); }
    // Every save from now on is refused at its first step with `code`, as a full disk refuses it.
    void refuseSaves(int code) {
        // The throw comes at the first step, before the rename, so the existing save file stays in
        // place. The attempt is counted before the throw, or refused saves would go unnoticed.
        prefs->setSaveHook([this, code](Step s) {
            if (s != Step::TempWritten) return;
            ++attempts;
            throw plat::SaveError(code, "refused by the test");
        });
    }
    std::string prompt() { return app().ui_ts->txt_info->text(); }

    // Leaves the tier alone. After freshGame that is tier 0, the row promotionPrice reads; on
    // another tier the two would not match.
    void atTopOfTier(int money) {
        App::total_level(9);
        App::total_exp(0);
        App::total_money(money);
        app().ui_main->dealMainValue();
    }
    static int promotionPrice() { return Quen::cellInt(Quen::tables().level_name_data, 2, 0); }
    // Puts on one piece of each type, so the forged piece meets a worn one whatever type is drawn,
    // and the swap is possible.
    void wearOneOfEach() {
        auto& worn = app().equipManager->equip_list;
        worn.clear();
        const int types = Quen::rows(Quen::tables().equip_value_data) - 1;
        for (int t = 0; t < types; ++t) {
            Quen::EquipData e;
            e.equip_type = t;
            e.equip_lv = 1;
            worn.push_back(e);
        }
        app().SaveEquipData();
        app().ui_main->dealMainItem();
    }

    // One thing a player does that writes several stored values, and how to get there.
    struct Action {
        const char* name;
        std::function<void()> setUp;
        std::function<void()> act;
    };
    std::vector<Action> actions() {
        return {
            {"promotion for cash",
             [this] {
                 atTopOfTier(promotionPrice() + 5);
                 press("UI_Main.btnLvUp");
             },
             [this] { press("UI_Break.btnBreak"); }},
            {"furnace upgrade for cash",
             [this] {
                 App::total_money(1000000);
                 press("UI_Main.btnDown", 3);
             },
             [this] { press("UI_Luzi.btnUp"); }},
            {"forge", [] {}, [this] { press("UI_Main.btnDaTie"); }},
            {"wear the new piece", [this] { press("UI_Main.btnDaTie"); }, [this] { press("UI_Get.btnGet", 2); }},
            {"swap for the worn piece",
             [this] {
                 wearOneOfEach();
                 press("UI_Main.btnDaTie");
             },
             [this] { press("UI_Get.btnGet", 1); }},
            {"break down into a level",
             [this] {
                 // Five short of the next level: at level 0 the need is 20, so 15 is stored and a
                 // gain of 5 or more from the breakdown raises the level.
                 App::total_exp(app().levelUpExp() - 5);
                 press("UI_Main.btnDaTie");
             },
             [this] { press("UI_Get.btnGet", 0); }},
            {"collect a task",
             [this] {
                 App::task_complete(Quen::UI_Main::taskTarget());
                 app().ui_main->dealTask();
             },
             [this] { press("UI_Main.btnTask"); }},
            {"paid draw of an intern",
             [this] {
                 App::total_money(1000);
                 press("UI_Main.btnDown", 1);
                 press("UI_Qiyu.showChou");
             },
             [this] { press("UI_Qiyu.btnChou", 0); }},
            {"intern promotion",
             [this] {
                 App::total_money(1000);
                 // The info screen is given the list's own shared pointer, so the promotion works
                 // on the stored record.
                 for (int i = 0; i < 2; ++i) app().yaoManager->yao_shou_list.push_back(std::make_shared<Quen::YaoData>());
                 app().SaveYaoData();
                 press("UI_Main.btnDown", 1);
                 app().ui_qiyu->ui_yao_info->show(app().yaoManager->yao_shou_list[0]);
             },
             [this] { press("UI_YaoInfo.btnUp"); }},
            {"sign a contract",
             [this] {
                 App::hun_damage(5000);
                 press("UI_School.show");
             },
             [this] { press("UI_School.btnHunHuan"); }},
            {"start the free contract battle",
             [this] {
                 App::task_index(2);  // contract battles started
                 press("UI_School.show");
                 press("UI_School.btnHunHuan");
             },
             [this] { press("UI_Hun.btnBattle", 0); }},
            {"give a colleague a stone",
             [this] {
                 App::total_haoshi(3);
                 press("UI_School.show");
                 press("UI_School.btnPartner");
                 press("ImgPartner.btnPress", 0);
             },
             [this] { press("UI_Partner.btnFriend", 1); }},
            {"an awakening",
             [this] {
                 App::total_yulu(2);
                 app().ui_wuhun->show();
                 press("UI_WuHun.btnPage", 1);
             },
             [this] {
                 // The wait belongs to the action: whatever the awakening stores in these two
                 // seconds must fall under the same single save.
                 press("UI_WuHun.btnMake");
                 wait(2.0f);
             }},
        };
    }

    // Saves that reached the refusing hook. A test that goes through several causes sets it back
    // to zero for each.
    int attempts = 0;
};

// Counts keys that are new or hold another value in after. A key that was removed is not counted.
int keysChanged(const std::string& before, const std::string& after) {
    const auto a = nlohmann::json::parse(before), b = nlohmann::json::parse(after);
    int n = 0;
    // contains must come first, since reading a missing key of a const json object with [] is
    // undefined.
    for (const auto& [key, value] : b.items()) n += !a.contains(key) || a[key] != value;
    return n;
}

TEST_F(Saving, EveryActionThatWritesSeveralValuesSavesOnce) {
    for (const Action& a : actions()) {
        SCOPED_TRACE(a.name);
        freshGame();
        a.setUp();
        // Writes out what setUp left pending, so that the hook set below sees just the saves of
        // the action.
        prefs->save();
        const std::string before = prefs->dumpJson();
        int saves = 0;
        // The hook runs at several steps of each save; counting a single step counts each save
        // once.
        prefs->setSaveHook([&](Step s) { saves += s == Step::FolderSynced; });
        a.act();
        EXPECT_GE(keysChanged(before, prefs->dumpJson()), 2) << "the action writes several values";
        EXPECT_EQ(saves, 1);
        // One save alone could still come too early. Equality with the running store shows that it
        // came after the action's last write.
        EXPECT_EQ(onDisk(), prefs->dumpJson());
    }
}

// Where the host runs work in a task after the frame (the browser), no action's frame writes the
// save: its values wait in memory and reach the disk in one write when that task runs.
TEST_F(Saving, InTheBrowserAnActionsSaveIsOneWriteInATaskAfterItsFrames) {
    for (const Action& a : actions()) {
        SCOPED_TRACE(a.name);
        freshGame();
        std::vector<std::function<void()>> tasks;
        plat::engine().services.later = [&](std::function<void()> fn) { tasks.push_back(std::move(fn)); };
        auto runTasks = [&] {
            for (auto& t : std::exchange(tasks, {})) t();
        };
        a.setUp();
        runTasks();
        const std::string before = onDisk();
        int saves = 0;
        prefs->setSaveHook([&](Step s) { saves += s == Step::FolderSynced; });
        a.act();
        frame();
        EXPECT_EQ(saves, 0) << "nothing written in the action's frames";
        EXPECT_EQ(onDisk(), before);
        EXPECT_EQ(tasks.size(), 1u) << "one write for every change";
        runTasks();
        EXPECT_EQ(saves, 1);
        EXPECT_EQ(onDisk(), prefs->dumpJson());
    }
}

// A save waiting for its task is written at once when the page goes into the background (frames
// stop, and the page may be closed next) and at quit; a waiting save of a store that is gone (the
// game started again on the disk's store) touches nothing and holds back no save of the new store.
TEST_F(Saving, AWaitingSaveIsWrittenAtOnceInTheBackgroundAndAtQuit) {
    freshGame();
    std::vector<std::function<void()>> tasks;
    auto queue = [&] {
        plat::engine().services.later = [&](std::function<void()> fn) { tasks.push_back(std::move(fn)); };
    };
    auto runTasks = [&] {
        for (auto& t : std::exchange(tasks, {})) t();
    };
    queue();
    press("UI_Main.btnDaTie");
    ASSERT_EQ(tasks.size(), 1u);
    ASSERT_NE(onDisk(), prefs->dumpJson());
    App::retryRefusedSave(/*now=*/true);  // the page hidden
    EXPECT_EQ(onDisk(), prefs->dumpJson());
    int saves = 0;
    prefs->setSaveHook([&](Step s) { saves += s == Step::FolderSynced; });
    runTasks();
    EXPECT_EQ(saves, 0) << "written once";

    press("UI_Get.btnGet", 0);
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(App::saveAtQuit(), "");
    EXPECT_EQ(onDisk(), prefs->dumpJson());
    runTasks();
    EXPECT_EQ(saves, 1) << "the quit's write only";

    App::total_money(123);
    ASSERT_EQ(tasks.size(), 1u);
    restart();  // the old store is saved and closed; its task waits on
    queue();
    App::total_money(456);
    ASSERT_EQ(tasks.size(), 2u);
    runTasks();
    EXPECT_EQ(nlohmann::json::parse(onDisk())["total_money"], 456);
}

TEST_F(Saving, AKillDuringAnActionLosesTheWholeActionOrNothing) {
    // At TempSynced the new content is still in the temporary file, so the old save must be read
    // back; once Renamed is reached, the new one must be.
    const std::pair<Step, bool> kills[] = {{Step::TempSynced, false}, {Step::Renamed, true}};
    for (const Action& a : actions()) {
        // The whole action, uncut (a seeded start replays the same draws).
        freshGame();
        a.setUp();
        prefs->save();
        const std::string before = onDisk();
        a.act();
        const std::string whole = onDisk();

        for (const auto& [step, survives] : kills) {
            SCOPED_TRACE(std::string(a.name) + (survives ? ", killed after the rename" : ", killed before the rename"));
            freshGame();
            a.setUp();
            prefs->save();
            // The two runs can be compared only if setUp reproduced the same save byte for byte; a
            // draw outside the seeded stream would show here.
            ASSERT_EQ(onDisk(), before);
            // The init capture makes a plain copy, because C++17 does not let a lambda capture a
            // structured binding directly.
            prefs->setSaveHook([step = step](Step s) {
                if (s == step) throw Killed{};
            });
            // Killed has no base class, so a handler for SaveError does not catch it. The
            // expectation also proves that the action reached the chosen step; without it, a save
            // that never ran would pass as one killed before the rename.
            EXPECT_THROW(a.act(), Killed);
            EXPECT_EQ(onDisk(), survives ? whole : before);
        }
    }
}

TEST_F(Saving, ARefusedSaveKeepsTheGameGoingTellsOnceAndTellsWhenSavingWorksAgain) {
    // Error codes with the same remedy for the player share a text: a full disk and a used-up
    // quota, or missing rights and a read-only file system. EIO stands for the general message.
    const std::pair<int, const char*> causes[] = {
        {ENOSPC, "磁盘空间不足"},       {EDQUOT, "磁盘空间不足"},       {EACCES, "没有写入存档的权限"},
        {EROFS, "没有写入存档的权限"}, {EIO, "写入存档时出错"},
    };
    for (const auto& [code, cause] : causes) {
        SCOPED_TRACE(cause);
        freshGame();
        const std::string before = onDisk();
        attempts = 0;
        refuseSaves(code);

        press("UI_Main.btnDaTie");
        frame();
        EXPECT_TRUE(shown(app().ui_ts));
        EXPECT_EQ(prompt(), refusedNotice(cause));
        EXPECT_TRUE(shown(app().ui_get)) << "the forge goes on";
        EXPECT_EQ(App::total_power(), 199) << "the state stays in memory";

        // The notice is closed first, so that if it is shown after the next refused save, it must
        // have been opened again.
        press("UI_TS.btnClose", 1);
        press("UI_Get.btnGet", 2);
        frame();
        EXPECT_FALSE(shown(app().ui_ts)) << "told once while saves keep failing";
        // One attempt for the forge and one for wearing the piece.
        EXPECT_EQ(attempts, 2) << "every change tries again";
        EXPECT_EQ(onDisk(), before) << "the last good save is intact";
        EXPECT_FALSE(std::filesystem::exists(dataDir / "prefs.json.tmp")) << "nothing half-written is left";

        // Removing the hook saves nothing by itself; the next forge brings the new attempt, which
        // succeeds and announces it.
        prefs->setSaveHook({});
        press("UI_Main.btnDaTie");
        frame();
        EXPECT_TRUE(shown(app().ui_ts));
        EXPECT_EQ(prompt(), "进度已重新保存。");
        EXPECT_EQ(onDisk(), prefs->dumpJson()) << "everything kept in memory is on disk now";
        // The forge under refusal left 199 and this one leaves 198, so the single good save
        // carries both.
        EXPECT_EQ(plat::PrefStore(dataDir).getInt("total_power", 0), 198);
        EXPECT_NE(plat::PrefStore(dataDir).getString("EquipManager", ""), R"({"equip_list":[]})");

        press("UI_TS.btnClose", 1);
        press("UI_Get.btnGet", 0);
        frame();
        EXPECT_FALSE(shown(app().ui_ts)) << "a good save after a good save tells nothing";
    }
}

TEST_F(Saving, TheNoticeComesAfterTheActionsOwnPrompt) {
    atTopOfTier(promotionPrice());
    press("UI_Main.btnLvUp");
    // Refusal starts only after the promotion screen is open, so the first refused save is that of
    // the promotion itself.
    refuseSaves(ENOSPC);
    press("UI_Break.btnBreak");
    frame();
    // Both texts share one prompt, joined by a line break, so the notice does not replace the news
    // of the promotion.
    EXPECT_EQ(prompt(), "升职成功\n" + refusedNotice("磁盘空间不足"));
    EXPECT_EQ(App::break_level(), 1);
}

TEST_F(Saving, ARefusedSaveAtStartUpIsToldOverTheCoverWithTheOtherStartUpNotices) {
    App::setText("EquipManager", "garbage");
    // The save to refuse happens during start-up, before restart returns, so the hook has to be
    // set from inside the start.
    beforeFirstFrame = [this] { refuseSaves(ENOSPC); };
    restart();
    EXPECT_TRUE(shown(app().ui_cover));
    EXPECT_TRUE(shown(app().ui_ts));
    EXPECT_EQ(prompt(), "办公装备登记表无法读取，原表已另存备份，装备栏从空开始。\n" + refusedNotice("磁盘空间不足"));
    // The backup and the emptied list exist in memory only, since the save that would have written
    // them was refused; the unreadable text therefore stays in the file.
    EXPECT_EQ(plat::PrefStore(dataDir).getString("EquipManager", ""), "garbage") << "nothing changed on disk";
}

// A forge is paid when the piece is shown: the piece waits in the same save as the stamina it cost,
// so a game killed with the result dialog up shows the same choice at its next start (not a second
// forge, not a lost one), and the choice ends the wait in the same save as its result.
TEST_F(Saving, AForgedPieceLeftUndecidedIsTheSameChoiceAfterAKill) {
    freshGame();
    press("UI_Main.btnDaTie");
    ASSERT_TRUE(shown(app().ui_get));
    const Quen::EquipData piece = app().ui_get->get_equip_data;
    EXPECT_EQ(plat::PrefStore(dataDir).getInt("total_power", 0), 199);
    EXPECT_EQ(plat::PrefStore(dataDir).getString(App::kWaitingPieceKey, ""), Quen::EquipManager::pieceToJson(piece));

    start();  // killed: nothing more was written
    EXPECT_FALSE(shown(app().ui_get)) << "the cover comes first";
    enterMainScreen();
    ASSERT_TRUE(shown(app().ui_get)) << "the same choice again";
    EXPECT_EQ(app().ui_get->get_equip_data, piece);
    EXPECT_EQ(app().ui_get->imgEquipK[0]->equipData, piece) << "the card shows that piece";
    EXPECT_EQ(App::total_power(), 199) << "paid once";

    press("UI_Get.btnGet", 2);
    ASSERT_EQ(app().equipManager->equip_list.size(), 1u);
    EXPECT_EQ(app().equipManager->equip_list[0].equip_lv, piece.equip_lv);
    EXPECT_EQ(plat::PrefStore(dataDir).getString(App::kWaitingPieceKey, "x"), "") << "decided, in the same save";
    start();
    enterMainScreen();
    EXPECT_FALSE(shown(app().ui_get)) << "nothing waits any more";

    // A stored piece the game cannot read is kept aside and told, never shown as a made-up piece.
    App::setText(App::kWaitingPieceKey, "{\"equip_lv\":\"ten\"}");
    start();
    EXPECT_EQ(App::getText(std::string(App::kWaitingPieceKey) + ".bad"), "{\"equip_lv\":\"ten\"}");
    EXPECT_EQ(App::getText(App::kWaitingPieceKey), "");
    EXPECT_EQ(prompt(), "上次造型得到、还没有处理的装备记录无法读取，原记录已另存备份。");
    press("UI_TS.btnClose", 1);
    enterMainScreen();
    EXPECT_FALSE(shown(app().ui_get));
}

// A refused save is tried again without waiting for the next change: every few seconds while the
// game runs, and once more at quit, which says what is lost when it is still refused.
TEST_F(Saving, ARefusedSaveIsTriedAgainAtASteadyPaceAndAtQuit) {
    freshGame();
    refuseSaves(ENOSPC);
    attempts = 0;
    press("UI_Main.btnDaTie");
    press("UI_Get.btnGet", 0);
    frame();
    const int afterChanges = attempts;
    ASSERT_GE(afterChanges, 1);
    press("UI_TS.btnClose", 1);

    wait(float(App::kRetrySeconds) - 0.5f);
    EXPECT_EQ(attempts, afterChanges) << "not at every frame";
    wait(1.0f);
    EXPECT_EQ(attempts, afterChanges + 1) << "tried again with no change";
    EXPECT_FALSE(shown(app().ui_ts)) << "a retry that fails tells nothing new";

    prefs->setSaveHook({});  // space freed
    wait(float(App::kRetrySeconds) + 0.1f);
    EXPECT_EQ(onDisk(), prefs->dumpJson()) << "saved with no change made";
    EXPECT_TRUE(shown(app().ui_ts));
    EXPECT_EQ(prompt(), "进度已重新保存。");
    press("UI_TS.btnClose", 1);
    EXPECT_EQ(App::saveAtQuit(), "") << "nothing unsaved at quit";

    // Still refused at quit: one more try, and the words for the player.
    refuseSaves(ENOSPC);
    const std::string saved = onDisk();
    attempts = 0;
    press("UI_Main.btnDaTie");
    const std::string unsaved = App::saveAtQuit();
    EXPECT_EQ(attempts, 2) << "the change, then the try at quit";
    EXPECT_EQ(unsaved, "无法保存进度：磁盘空间不足。\n关闭游戏后，上次成功保存之后的进度会丢失；存档文件保持上次保存时的样子。");
    EXPECT_EQ(onDisk(), saved);
    prefs->setSaveHook({});
    EXPECT_EQ(App::saveAtQuit(), "");
    EXPECT_EQ(onDisk(), prefs->dumpJson()) << "a try at quit that gets through saves everything";
}

}  // namespace
