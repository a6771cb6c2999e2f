// Dialogs as a player meets them: Escape (and the browser's back gesture, which asks the same)
// closes whatever dialog is on top, a tap made while a transition covers the screen is not lost, and
// a running battle stops while any dialog lies over it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Layer/InfoLayer.h"
#include "Scenes/Game.h"
#include "Scenes/UI_Set.h"
#include "Manager/YaoManager.h"
#include "UI/UI_AllQiyu.h"
#include "UI/UI_Battle.h"
#include "UI/UI_Break.h"
#include "UI/UI_Gk.h"
#include "UI/UI_Hun.h"
#include "UI/UI_HunReward.h"
#include "UI/UI_Info.h"
#include "UI/UI_Luzi.h"
#include "UI/UI_Partner.h"
#include "UI/UI_Pet.h"
#include "UI/UI_Qiyu.h"
#include "UI/UI_School.h"
#include "UI/UI_Terms.h"
#include "UI/UI_Train.h"
#include "UI/UI_Value.h"
#include "UI/UI_WuHun.h"
#include "UI/UI_YaoInfo.h"
#include "support/SceneFixture.h"

namespace {

using Quen::App;
using quen_test::MainScreenFixture;

class Dialogs : public MainScreenFixture {
protected:
    plat::Engine& eng() { return plat::engine(); }

    // Presses Escape as the player would; records the dialog whose close it pressed. False when
    // nothing closed.
    bool escape() {
        if (plat::Button* b = eng().topmostCloseButton()) {
            const plat::Node* dialog = b->node();
            while (dialog->parent() && !dialog->blocksInput) dialog = dialog->parent();
            closedByEscape.insert(dialog->path());
        }
        return eng().key("escape");
    }
    // A tap with the pointer at the centre of `n`, as a finger makes it.
    void fingerTap(const plat::Node* n) {
        const auto r = n->worldRect();
        const float x = (r.x0 + r.x1) / 2, y = (r.y0 + r.y1) / 2;
        eng().pointerDown(x, y);
        eng().pointerUp(x, y);
    }
    void giveIntern() {
        auto y = std::make_shared<Quen::YaoData>();
        y->yao_shou_index = 0;
        app().yaoManager->yao_shou_list.push_back(y);
        app().SaveYaoData();
    }

    std::set<std::string> closedByEscape;
};

// Every close button of the scene (the red X of a dialog frame or a screen, `btn_close`, or a button
// bound to a `btnClose` handler), by the dialog it closes: its nearest blocking ancestor.
void collectCloses(const plat::Node* n, std::map<std::string, std::string>& byDialog) {
    if (auto* b = n->get<plat::Button>(); b && (n->name() == "btn_close" || b->handlerName.ends_with(".btnClose"))) {
        const plat::Node* dialog = n;
        while (dialog->parent() && !dialog->blocksInput) dialog = dialog->parent();
        byDialog.emplace(dialog->path(), n->path());
    }
    for (const auto& c : n->children()) collectCloses(c.get(), byDialog);
}

// Each walk opens one screen or dialog the way a player reaches it, then Escape must hide `closes`
// and take the player back to what lay under it. Together the walks press every close button of
// the scene (checked at the end), so a new dialog whose close Escape misses fails here.
TEST_F(Dialogs, EscapeClosesEveryScreenAndDialogThatHasACloseButton) {
    struct Walk {
        const char* what;
        std::function<void()> open;
        std::function<const plat::Node*()> closes;
    };
    auto node = [](auto* c) { return [c]() -> const plat::Node* { return c ? c->node() : nullptr; }; };
    App& a = app();
    App::total_money(1000000);
    App::break_level(1);
    App::total_level(9);  // the top of a tier: the promotion is offered, the training is open
    App::speed_open(0);
    giveIntern();
    auto openRecruit = [this] { press("UI_Main.btnDown", 1); };
    auto openCampus = [this] {
        press("UI_Main.btnDown", 1);
        press("UI_Qiyu.btnAllQiyu");
        press("UI_AllQiyu.btnPet");
    };
    auto openSchool = [this] {
        press("UI_School.show");
        wait(1.2f);
    };
    auto openTraining = [this] {
        press("UI_Main.btnDown", 2);
        wait(1.2f);
    };
    const std::vector<Walk> walks = {
        {"prompt", [&] { a.ui_ts->show("提示"); }, node(a.ui_ts)},
        {"video offer", [&] { a.ui_video->show("观看完整视频，获得100现金？", nullptr); }, node(a.ui_video)},
        {"reward", [&] { a.ui_reward->show(0, 10); }, node(a.ui_reward)},
        {"piece detail", [&] { a.ui_info->show(Quen::EquipData{}); }, node(a.ui_info)},
        {"furnace", [&] { press("UI_Main.btnDown", 3); }, node(a.ui_luzi)},
        {"promotion", [&] { press("UI_Main.btnLvUp"); }, node(a.ui_break)},
        {"values", [&] { press("UI_Main.btnAllValue"); }, node(a.ui_value)},
        {"stage preview", [&] {
             press("UI_Main.btnDaTie");
             press("UI_Get.btnGet", 2);  // worn: the stages need a piece
             press("UI_Main.btnDown", 4);
         }, node(a.ui_gk)},
        {"battle values", [&] {
             a.ui_battle->show(0);
             press("UI_Battle.btnInfo");
         }, [&] { return static_cast<const plat::Node*>(a.ui_battle->info_layer->node()); }},
        {"recruit screen", openRecruit, node(a.ui_qiyu)},
        {"recruit draw", [&] { openRecruit(); press("UI_Qiyu.showChou"); }, [&] { return a.ui_qiyu->chou_layer; }},
        {"recruit draw result", [&] {
             openRecruit();
             press("UI_Qiyu.showChou");
             press("UI_Qiyu.btnChou", 0);
             wait(2.0f);
             ASSERT_TRUE(shown(a.ui_qiyu->yao_layer)) << "the \"好的\" result panel is up";
         }, [&] { return a.ui_qiyu->chou_layer; }},
        {"recruit intern detail", [&] {
             openRecruit();
             a.ui_qiyu->showDetail(a.yaoManager->yao_shou_list.front());
         }, node(a.ui_qiyu->ui_yao_info)},
        {"recruiting hub", [&] { openRecruit(); press("UI_Qiyu.btnAllQiyu"); }, node(a.ui_all_qy)},
        {"campus screen", openCampus, node(a.ui_pet)},
        {"campus draw", [&] { openCampus(); press("UI_Pet.showChou"); }, [&] { return a.ui_pet->chou_layer; }},
        {"campus draw result", [&] {
             openCampus();
             press("UI_Pet.showChou");
             press("UI_Pet.btnChou", 0);
             wait(2.0f);
             ASSERT_TRUE(shown(a.ui_pet->yao_layer));
         }, [&] { return a.ui_pet->chou_layer; }},
        {"school", openSchool, node(a.ui_school)},
        {"contracts", [&] { openSchool(); press("UI_School.btnHunHuan"); }, node(a.ui_hun)},
        {"contract rewards", [&] {
             openSchool();
             press("UI_School.btnHunHuan");
             press("UI_Hun.btnReward");
         }, [&] { return static_cast<const plat::Node*>(a.ui_hun->node()->find("ui_reward")); }},
        {"colleagues", [&] { openSchool(); press("UI_School.btnPartner"); }, node(a.ui_partner)},
        {"training", openTraining, node(a.ui_train)},
        {"settings", [&] { press("UI_Set.btnOpen"); }, node(UI_Set::share())},
        // The question before a save is replaced closes first, the settings under it stay.
        {"settings question", [&] {
             press("UI_Set.btnOpen");
             UI_Set::share()->confirm->show();
         }, [] { return static_cast<const plat::Node*>(UI_Set::share()->confirm); }},
        {"agreement text", [&] {
             press("UI_Set.btnOpen");
             press("UI_Terms.btnOpen", 0);
         }, [&] { return static_cast<const plat::Node*>(eng().root().find("scene/Canvas/UI_Terms")); }},
        {"martial soul", [&] {
             openTraining();
             press("UI_Train.btnWuHun");
             wait(1.2f);
         }, node(a.ui_wuhun)},
    };
    for (const Walk& w : walks) {
        SCOPED_TRACE(w.what);
        w.open();
        const plat::Node* dialog = w.closes();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(shown(dialog)) << w.what << " did not open";
        EXPECT_TRUE(escape()) << w.what;
        wait(1.2f);  // a screen that leaves through the fade
        EXPECT_FALSE(shown(dialog)) << "Escape left " << w.what << " open";
        // Back to the main screen for the next walk, one Escape at a time.
        for (int guard = 0; guard < 6 && eng().topmostCloseButton(); ++guard) {
            escape();
            wait(1.2f);
        }
        if (shown(a.ui_battle)) a.ui_battle->node()->hide();
        ASSERT_TRUE(shown(a.ui_main));
        ASSERT_EQ(eng().topmostCloseButton(), nullptr) << "after " << w.what;
    }

    std::map<std::string, std::string> closes;
    collectCloses(&eng().root(), closes);
    // The chat game takes Escape through its own listener (its tip box, video offer, settings and
    // talk), walked in the chat tests.
    const std::string chat = a.ui_talk->node()->path() + "/";
    for (const auto& [dialog, close] : closes) {
        if (dialog.starts_with(chat)) continue;
        EXPECT_TRUE(closedByEscape.count(dialog)) << dialog << " has a close (" << close << ") that no walk reached with Escape";
    }
}

TEST_F(Dialogs, EscapeOnTheDrawResultClosesTheDrawAndKeepsTheIntern) {
    App::total_money(1000);
    const size_t before = app().yaoManager->yao_shou_list.size();
    press("UI_Main.btnDown", 1);
    press("UI_Qiyu.showChou");
    press("UI_Qiyu.btnChou", 0);
    wait(0.5f);
    ASSERT_TRUE(shown(app().ui_qiyu->efx_chou)) << "the draw is playing";
    EXPECT_TRUE(escape());
    EXPECT_FALSE(shown(app().ui_qiyu->chou_layer));
    EXPECT_EQ(app().yaoManager->yao_shou_list.size(), before + 1) << "the paid draw joined the roster";
    EXPECT_TRUE(shown(app().ui_ts)) << "and the player is told who it is";
    EXPECT_TRUE(shown(app().ui_qiyu));
}

// A tap on the cover of a transition reaches the screen under it once the cover goes: during the
// fade-in it waits for the end, after the new screen is in place it cuts the fade-out short.
TEST_F(Dialogs, ATapDuringTheFadeIsDeliveredWhenTheCoverGoes) {
    struct Case {
        const char* when;
        float after;    // seconds into the transition
        float deliveredBy;  // seconds after the tap by which the tapped screen is up
    };
    const plat::Node* recruit = nullptr;
    for (const auto& b : eng().reachableButtons("UI_Main.btnDown", 1)) recruit = b->node();
    ASSERT_NE(recruit, nullptr);
    for (Case c : {Case{"fading in", 0.2f, 0.5f}, Case{"covered", 0.55f, 0.1f}, Case{"fading out", 0.8f, 0.05f}}) {
        SCOPED_TRACE(c.when);
        press("UI_School.show");
        press("UI_School.btnClose");
        wait(c.after);
        ASSERT_TRUE(shown(app().ui_change));
        fingerTap(recruit);
        EXPECT_FALSE(shown(app().ui_qiyu)) << "nothing is pressed through the cover";
        wait(c.deliveredBy);
        EXPECT_FALSE(shown(app().ui_change));
        EXPECT_TRUE(shown(app().ui_qiyu)) << "the tap on 招聘 was delivered";
        EXPECT_FALSE(shown(app().ui_school));
        press("UI_Qiyu.btnClose");
    }
    // With no tap the fade runs its full length.
    press("UI_School.show");
    press("UI_School.btnClose");
    wait(0.8f);
    EXPECT_TRUE(shown(app().ui_change));
    wait(0.5f);
    EXPECT_FALSE(shown(app().ui_change));
    EXPECT_FALSE(shown(app().ui_qiyu));
}

// Whatever dialog opens over a running battle, the fight stands still under it and goes on at its
// speed once the dialog is gone.
TEST_F(Dialogs, EveryDialogOverARunningBattlePausesIt) {
    App& a = app();
    App::speed_open(0);
    App::setWuHunValue(0, 1);       // a weak attack and a long life: a fight of many rounds
    App::setWuHunValue(1, 1000000);
    a.ui_battle->show(0);
    wait(1.0f);
    ASSERT_FALSE(a.ui_battle->duel()->finished());
    auto still = [&](const char* what, float seconds) {
        const float counter = a.ui_battle->counter_battle;
        const int round = a.ui_battle->round_count;
        const int state = a.ui_battle->battle_state;
        wait(seconds);
        EXPECT_EQ(eng().timeScale, 0) << what;
        EXPECT_EQ(a.ui_battle->round_count, round) << what;
        EXPECT_EQ(a.ui_battle->battle_state, state) << what;
        EXPECT_EQ(a.ui_battle->counter_battle, counter) << what << ": the battle clock moved";
    };
    press("UI_Battle.btnSpeedOpen");
    still("the speed-up offer", 3);
    press("UI_Video.btnVideo");
    still("the video playing", 3);
    ASSERT_TRUE(host->deliver("videoSuccess"));
    frame();
    frame();
    EXPECT_FALSE(shown(a.ui_video));
    EXPECT_EQ(eng().timeScale, 2) << "the fight goes on at the speed the video bought";
    const float counter = a.ui_battle->counter_battle;
    const int round = a.ui_battle->round_count;
    wait(0.2f);
    EXPECT_TRUE(a.ui_battle->counter_battle != counter || a.ui_battle->round_count != round) << "it runs again";

    ASSERT_FALSE(a.ui_battle->duel()->finished());
    a.ui_ts->show("提示");
    still("a prompt", 2);
    press("UI_TS.btnClose", 0);
    frame();
    EXPECT_EQ(eng().timeScale, 2);
}

}  // namespace
