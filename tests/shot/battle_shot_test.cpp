// The stage select and the battle as a player sees them, drawn offscreen from the real scene: the
// fight with its numbers in flight, each result panel and the values panel must draw with their texts
// on them. The PNGs are written to the shot folder for a look by eye.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../support/SceneFixture.h"
#include "Layer/InfoLayer.h"
#include "ShotSupport.h"
#include "UI/UI_Battle.h"
#include "UI/UI_Gk.h"
#include "platform/sdl/SdlBackend.h"

namespace fs = std::filesystem;

namespace {

using namespace quen_shot;
using Quen::App;

struct Page {
    const char* name;
    std::function<void(App&)> open;
    std::vector<const char*> texts;  // label paths below Canvas that must be drawn
};

class BattleShot : public quen_test::SceneFixture, public ::testing::WithParamInterface<Page> {
protected:
    static void SetUpTestSuite() {
        fs::create_directories(QUEN_SHOT_DIR);
        shooter_ = std::make_unique<plat::sdl::Shooter>(plat::sdl::WindowOptions{});
    }
    static void TearDownTestSuite() { shooter_.reset(); }
    static std::unique_ptr<plat::sdl::Shooter> shooter_;
};

std::unique_ptr<plat::sdl::Shooter> BattleShot::shooter_;

// The character's values through the martial-soul bonuses: strong enough to win, with chances that
// make labels fly.
void strong() {
    App::setWuHunValue(0, 300);
    App::setWuHunValue(1, 5000);
    for (int i = 4; i <= 9; ++i) App::setWuHunValue(i, 30);
}

TEST_P(BattleShot, DrawsWithItsTexts) {
    const Page& page = GetParam();
    press("UI_Logo.btnPress", 1);
    app().ui_cover->node()->hide();
    app().ui_main->show();
    page.open(app());
    frame();
    Image img = shootInto(*shooter_, (fs::path(QUEN_SHOT_DIR) / ("battle_" + std::string(page.name) + ".png")).string());
    EXPECT_GT(lumaVariance(img), 150.0) << page.name << " looks blank";
    for (const char* path : page.texts) {
        const plat::Node* n = scene->find(std::string("Canvas/") + path);
        ASSERT_NE(n, nullptr) << path;
        ASSERT_TRUE(n->shownInTree()) << path;
        EXPECT_GE(labelPixels(img, *n), 40) << page.name << ": " << path << " not drawn";
    }
}

// Frames until a shot has landed and its number is rising.
void untilANumberFlies(App& a) {
    for (int i = 0; i < 600; ++i) {
        plat::engine().frame(1.0f / 60);
        for (auto& c : a.ui_battle->efx_layer->children())
            if (c->tag == Quen::kTagNum) return;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BattleShot,
    ::testing::Values(
        Page{"stage_select",
             [](App& a) {
                 App::big_gk_index(3);
                 App::small_gk_index(7);
                 a.ui_gk->show();
             },
             {"UI_Gk/panel/txt_gk", "UI_Gk/panel/btn_battle"}},
        Page{"fight",
             [](App& a) {
                 strong();
                 App::big_gk_index(6);  // three enemy interns
                 App::speed_open(1);
                 a.ui_battle->show(0);
                 untilANumberFlies(a);
             },
             {"UI_Battle/top/txt_round", "UI_Battle/top/bnt_speed", "UI_Battle/interns_enemy/yao0/txt_info",
              "UI_Battle/interns_enemy/yao2/txt_info"}},
        Page{"win",
             [](App& a) {
                 App::setWuHunValue(0, 100000);
                 App::setWuHunValue(1, 100000);
                 a.ui_battle->show(0);
                 a.ui_battle->skipToEnd();
             },
             {"UI_Battle/ui_win/panel/header", "UI_Battle/ui_win/panel/txt_money"}},
        Page{"lose",
             [](App& a) {
                 App::setWuHunValue(1, 1);
                 a.ui_battle->show(0);
                 a.ui_battle->skipToEnd();
             },
             {"UI_Battle/ui_lose/panel/header", "UI_Battle/ui_lose/panel/txt_info"}},
        Page{"contract_end",
             [](App& a) {
                 strong();
                 a.ui_battle->show(1);
                 a.ui_battle->skipToEnd();
             },
             {"UI_Battle/ui_lose_hun/panel/txt_hun_damage"}},
        Page{"wuhun_win",
             [](App& a) {
                 App::setWuHunValue(0, 100000);
                 App::setWuHunValue(1, 100000);
                 a.ui_battle->show(2);
                 a.ui_battle->skipToEnd();
             },
             {"UI_Battle/ui_wuhun_win/panel/txt_whuhun_get"}},
        Page{"values",
             [](App& a) {
                 strong();
                 a.ui_battle->show(0);
                 a.ui_battle->btnInfo();
             },
             {"UI_Battle/info_layer/panel/txt_role0", "UI_Battle/info_layer/panel/txt_enemy15"}}),
    [](const ::testing::TestParamInfo<Page>& info) { return std::string(info.param.name); });

}  // namespace
