// The school, the contract challenge, the workplace training and the colleagues as a player sees
// them, drawn offscreen from the real scene: each must draw with its texts on it. The PNGs are
// written to the shot folder for a look by eye.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../support/SceneFixture.h"
#include "ShotSupport.h"
#include "UI/UI_Hun.h"
#include "UI/UI_Partner.h"
#include "UI/UI_School.h"
#include "UI/UI_Train.h"
#include "UI/UI_WuHun.h"
#include "platform/sdl/SdlBackend.h"

namespace fs = std::filesystem;

namespace {

using namespace quen_shot;
using Quen::App;

// One screen of the suite: how to reach it and what must be readable on it. The name serves twice,
// as the test's suffix and in the picture's file name, so "hun_reward" ends up in
// training_hun_reward.png. It must therefore be unique and hold just letters, digits and
// underscores, as gtest demands of parameter names.
struct Page {
    const char* name;
    std::function<void(Quen::App&)> open;
    std::vector<const char*> texts;  // label paths below Canvas that must be drawn
};

// Runs one test body over the Page table, with a new fixture, and so a new scene member, for each
// entry. The Shooter is static and shared by the entries.
class TrainingShot : public quen_test::SceneFixture, public ::testing::WithParamInterface<Page> {
protected:
    // Runs once before the first page; the folder has to exist before a PNG is written into it.
    static void SetUpTestSuite() {
        fs::create_directories(QUEN_SHOT_DIR);
        shooter_ = std::make_unique<plat::sdl::Shooter>(plat::sdl::WindowOptions{});
    }
    // Releases the Shooter when the suite ends instead of leaving it to static destruction at
    // program exit.
    static void TearDownTestSuite() { shooter_.reset(); }
    static std::unique_ptr<plat::sdl::Shooter> shooter_;
};

std::unique_ptr<plat::sdl::Shooter> TrainingShot::shooter_;

TEST_P(TrainingShot, DrawsWithItsTexts) {
    const Page& page = GetParam();
    // Gets the consent and the cover out of the way first, so that the page opens over the main
    // screen.
    press("UI_Logo.btnPress", 1);
    app().ui_cover->node()->hide();
    app().ui_main->show();
    // Counters are set before the page opens, so its opening code already finds them at 3 and 4.
    App::total_haoshi(3);
    App::total_yulu(4);
    page.open(app());
    frames(2);
    // The picture is written before the checks, so a failing page still leaves its PNG to look at.
    Image img = shootInto(*shooter_, (fs::path(QUEN_SHOT_DIR) / ("training_" + std::string(page.name) + ".png")).string());
    EXPECT_GT(lumaVariance(img), 150.0) << page.name << " looks blank";
    for (const char* path : page.texts) {
        const plat::Node* n = scene->find(std::string("Canvas/") + path);
        // A missing or hidden label ends this page's test at once, because the pixel count needs a
        // node that is shown; too few pixels is recorded and the loop goes on.
        ASSERT_NE(n, nullptr) << path;
        ASSERT_TRUE(n->shownInTree()) << path;
        EXPECT_GE(labelPixels(img, *n), 40) << page.name << ": " << path << " not drawn";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, TrainingShot,
    ::testing::Values(
        Page{"school", [](App& a) { a.ui_school->show(); },
             {"UI_School/panel/header", "UI_School/panel/btn_hun/txt_title", "UI_School/panel/btn_partner/txt_title"}},
        Page{"train", [](App& a) { a.ui_train->show(); }, {"UI_Train/panel/btn_wuhun/txt_title"}},
        Page{"hun", [](App& a) { a.ui_hun->show(); },
             {"UI_Hun/panel/img_layer/txt_hun_name", "UI_Hun/panel/img_layer/bar/txt_damage", "UI_Hun/panel/btn_battle"}},
        Page{"hun_all_won",
             [](App& a) {
                 // The level goes in before show(), and at 6 the page is expected to display
                 // txt_all.
                 App::hun_level(6);
                 a.ui_hun->show();
             },
             {"UI_Hun/panel/txt_all"}},
        Page{"hun_reward",
             [](App& a) {
                 App::hun_level(2);
                 a.ui_hun->show();
                 // The reward panel opens from the page already shown. At level 2 the test expects
                 // a value on hun0 and txt_no on hun5, covering both kinds of entry in one
                 // picture.
                 a.ui_hun->btnReward();
             },
             {"UI_Hun/ui_reward/panel/hun0/value_layer/txt_value1", "UI_Hun/ui_reward/panel/hun5/txt_no"}},
        Page{"wuhun_train",
             [](App& a) {
                 App::wuhun_star_lv(2);
                 App::wuhun_battle_count(2);
                 a.ui_wuhun->show();
             },
             {"UI_WuHun/panel/img_train/txt_train_count", "UI_WuHun/panel/img_train/btn_battle"}},
        Page{"wuhun_awake",
             [](App& a) {
                 a.ui_wuhun->show();
                 // Switches to the awake part after show(); the labels checked lie under
                 // img_awake, not img_train.
                 a.ui_wuhun->btnPage(1);
             },
             {"UI_WuHun/panel/img_awake/yulu/txt_yulu_num", "UI_WuHun/panel/img_awake/value_layer/txt_value0"}},
        Page{"partner", [](App& a) { a.ui_partner->show(); },
             {"UI_Partner/panel/partner_layer/card0/txt_pname", "UI_Partner/panel/partner_layer/card1/img_open/txt_open",
              "UI_Partner/panel/value_layer/txt_base0"}},
        Page{"partner_gift",
             [](App& a) {
                 a.ui_partner->show();
                 // Needs at least one entry in partner_list, since the first is taken without a
                 // size check.
                 a.ui_partner->showFriend(true, a.partnerManager->partner_list[0]);
             },
             {"UI_Partner/panel/friend_layer/txt_name", "UI_Partner/panel/friend_layer/bar/txt_exp",
              "UI_Partner/panel/friend_layer/stones/txt_num"}}),
    [](const ::testing::TestParamInfo<Page>& info) { return std::string(info.param.name); });

}  // namespace
