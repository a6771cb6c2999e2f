// Touch targets for a finger: on every screen and dialog, each button a player can tap takes taps
// over a square of Engine::kMinTouchSize round its centre, whatever the size of its picture, except
// where a neighbour needs the room or the square runs off the canvas or out of its list. The test
// lists the buttons whose square is not wholly theirs, with why, and fails on any other cause.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Manager/YaoManager.h"
#include "Scenes/Game.h"
#include "UI/UI_Battle.h"
#include "UI/UI_Hun.h"
#include "UI/UI_Qiyu.h"
#include "platform/ScrollView.h"
#include "support/SceneFixture.h"

namespace {

using Quen::App;
using quen_test::MainScreenFixture;

class TouchTargets : public MainScreenFixture {
protected:
    // Every button a player could tap now, in draw order.
    std::vector<plat::Button*> tappable() {
        std::vector<plat::Button*> out;
        for (plat::Node* n : plat::engine().drawOrder())
            if (auto* b = n->get<plat::Button>(); b && b->pressable && !plat::engine().isBlocked(b)) out.push_back(b);
        return out;
    }

    // Samples the square round `b` and says what takes each point that is not `b`'s: a neighbour, the
    // canvas edge, the edge of the list it scrolls in; anything else is a fault.
    void check(const std::string& screen, plat::Button* b) {
        auto& eng = plat::engine();
        const auto r = b->node()->worldRect();
        const float cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2, half = plat::Engine::kMinTouchSize / 2;
        std::set<std::string> why;
        int points = 0, own = 0;
        for (float y = cy - half + 2; y < cy + half; y += 4)
            for (float x = cx - half + 2; x < cx + half; x += 4) {
                ++points;
                plat::Button* got = eng.buttonAt(x, y);
                if (got == b) {
                    ++own;
                    continue;
                }
                if (got) why.insert("neighbour " + got->handlerName + " " + std::to_string(got->arg));
                else if (x < -360 || x > 360 || y < -640 || y > 640) why.insert("the canvas edge");
                else if (!plat::insideClip(b->node(), x, y)) why.insert("the edge of its list");
                else {
                    ADD_FAILURE() << screen << ": " << b->node()->path() << " (" << b->handlerName
                                  << ") does not take a tap at (" << x << ", " << y << ") that nothing else takes";
                    return;
                }
            }
        share[b->handlerName] = std::min(share.count(b->handlerName) ? share[b->handlerName] : 1.0f, float(own) / float(points));
        if (why.empty()) return;
        std::string line = screen + ": " + b->node()->path() + " (" + b->handlerName + ") takes " +
                           std::to_string(own * 100 / points) + "% of its square because of";
        for (const auto& w : why) line += " " + w + ";";
        listed.push_back(line);
    }
    void checkScreen(const std::string& screen) {
        const auto buttons = tappable();
        EXPECT_FALSE(buttons.empty()) << screen;
        for (plat::Button* b : buttons) check(screen, b);
        ++screens;
    }

    std::vector<std::string> listed;
    std::map<std::string, float> share;  // by handler: the smallest share of its square a button took
    int screens = 0;
};

TEST_F(TouchTargets, EveryButtonOnEveryScreenTakesAFingerWideTap) {
    App& a = app();
    App::total_money(1000000);
    App::break_level(1);
    App::total_level(9);
    auto intern = std::make_shared<Quen::YaoData>();
    a.yaoManager->yao_shou_list.push_back(intern);
    a.SaveYaoData();
    press("UI_Main.btnDaTie");
    press("UI_Get.btnGet", 2);

    struct Screen {
        const char* name;
        std::function<void()> open, close;
    };
    auto esc = [] {
        while (plat::engine().topmostCloseButton()) {
            plat::engine().key("escape");
            for (int i = 0; i < 80; ++i) plat::engine().frame(1.0f / 60);
        }
        if (Quen::App::Instance()->ui_battle->node()->shownSelf()) Quen::App::Instance()->ui_battle->node()->hide();
    };
    const std::vector<Screen> list = {
        {"main screen", [] {}, [] {}},
        {"forge result", [&] { press("UI_Main.btnDaTie"); }, [&] { press("UI_Get.btnGet", 0); }},
        {"prompt", [&] { a.ui_ts->show("提示"); }, esc},
        {"video offer", [&] { a.ui_video->show("观看完整视频，获得100现金？", nullptr); }, esc},
        {"task reward", [&] { a.ui_reward->show(0, 10); }, esc},
        {"furnace", [&] { press("UI_Main.btnDown", 3); }, esc},
        {"promotion", [&] { press("UI_Main.btnLvUp"); }, esc},
        {"values", [&] { press("UI_Main.btnAllValue"); }, esc},
        {"stages", [&] { press("UI_Main.btnDown", 4); }, esc},
        {"battle", [&] { a.ui_battle->show(0); }, esc},
        {"battle values", [&] { a.ui_battle->show(0); press("UI_Battle.btnInfo"); }, esc},
        {"recruit", [&] { press("UI_Main.btnDown", 1); }, esc},
        {"recruit draw", [&] { press("UI_Main.btnDown", 1); press("UI_Qiyu.showChou"); }, esc},
        {"intern detail", [&] { press("UI_Main.btnDown", 1); a.ui_qiyu->showDetail(intern); }, esc},
        {"recruiting hub", [&] { press("UI_Main.btnDown", 1); press("UI_Qiyu.btnAllQiyu"); }, esc},
        {"campus", [&] { press("UI_Main.btnDown", 1); press("UI_Qiyu.btnAllQiyu"); press("UI_AllQiyu.btnPet"); }, esc},
        {"school", [&] { press("UI_School.show"); wait(1.2f); }, esc},
        {"contracts", [&] { press("UI_School.show"); press("UI_School.btnHunHuan"); }, esc},
        {"contract rewards", [&] { press("UI_School.show"); press("UI_School.btnHunHuan"); press("UI_Hun.btnReward"); }, esc},
        {"colleagues", [&] { press("UI_School.show"); press("UI_School.btnPartner"); }, esc},
        {"training", [&] { press("UI_Main.btnDown", 2); wait(1.2f); }, esc},
        {"martial soul", [&] { press("UI_Main.btnDown", 2); wait(1.2f); press("UI_Train.btnWuHun"); wait(1.2f); }, esc},
        {"chat", [&] {
             press("UI_Main.btnDown", 0);
             for (int i = 0; i < 120 && a.ui_talk->loading(); ++i) frame();
             frame();
             if (shown(a.ui_talk->ui_ts)) press("Game.btnTS");
         }, [&] { press("Game.btnBack"); }},
    };
    for (const Screen& s : list) {
        SCOPED_TRACE(s.name);
        s.open();
        frame();
        checkScreen(s.name);
        s.close();
        frame();
        ASSERT_TRUE(shown(a.ui_main)) << "after " << s.name;
    }
    EXPECT_EQ(screens, int(list.size()));
    // What a player on a phone met (the top bar's "+", the task's claim, the promotion, once 26 to 30
    // CSS px high): now most of a finger's square each, beside their neighbours.
    for (const char* handler : {"UI_Main.btnAdd", "UI_Main.btnTask", "UI_Main.btnLvUp"}) {
        ASSERT_TRUE(share.count(handler)) << handler;
        EXPECT_GE(share[handler], 0.75f) << handler;
    }
    std::cout << "Buttons whose touch area is below a finger's, and why:\n";
    for (const std::string& line : listed) std::cout << "  " << line << "\n";
}

}  // namespace
