// The interns' screens drawn offscreen from the real scene: the recruit screen with heads and places,
// the draw panel's result, the detail panel, the hub and the twin screen. Each must draw its texts
// and its interns' pictures. The PNGs are written to the shot folder for a look by eye.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../support/SceneFixture.h"
#include "Img/ImgQiyuPlace.h"
#include "Img/ImgYaoHead.h"
#include "ShotSupport.h"
#include "UI/UI_AllQiyu.h"
#include "UI/UI_Pet.h"
#include "UI/UI_Qiyu.h"
#include "UI/UI_YaoInfo.h"
#include "platform/sdl/SdlBackend.h"

namespace fs = std::filesystem;

namespace {

using namespace quen_shot;
using Quen::App;

class InternsShot : public quen_test::MainScreenFixture {
protected:
    static void SetUpTestSuite() {
        fs::create_directories(QUEN_SHOT_DIR);
        shooter_ = std::make_unique<plat::sdl::Shooter>(plat::sdl::WindowOptions{});
    }
    static void TearDownTestSuite() { shooter_.reset(); }

    void addIntern(int kind, int level, bool working) {
        auto y = std::make_shared<Quen::YaoData>();
        y->yao_shou_index = kind;
        y->yao_shou_level = level;
        y->yao_shou_battle = working ? 1 : 0;
        app().yaoManager->yao_shou_list.push_back(y);
        if (working) app().yaoManager->yao_shou_battle_list.push_back(y);
        app().SaveYaoData();
    }

    Image shoot(const std::string& name) {
        frames(2);
        Image img = shootInto(*shooter_, (fs::path(QUEN_SHOT_DIR) / ("interns_" + name + ".png")).string());
        EXPECT_GT(lumaVariance(img), 150.0) << name << " looks blank";
        return img;
    }
    // The label is drawn: enough pixels of its own colour inside its box.
    void expectText(const Image& img, const plat::Component* c, int minPixels = 40) {
        const plat::Node* n = c->node();
        ASSERT_TRUE(n->shownInTree()) << n->path();
        auto* label = n->get<plat::Label>();
        ASSERT_NE(label, nullptr) << n->path();
        EXPECT_GE(labelPixels(img, *n), minPixels) << "text '" << label->text() << "' of " << n->path() << " not drawn";
    }
    // A colour emoji is drawn: warm, bright pixels (faces, hair) over a good part of its box, which the
    // game's dark-blue panels never have.
    void expectEmoji(const Image& img, const plat::Component* c) {
        const plat::Node* n = c->node();
        ASSERT_TRUE(n->shownInTree()) << n->path();
        auto r = n->worldRect();
        const int area = int((r.x1 - r.x0) * (r.y1 - r.y0));
        const int warm = countIn(img, canvasRect(r.x0, r.y0, r.x1, r.y1),
                                 [](uint32_t p) { return red(p) > 150 && red(p) > blue(p) + 40; });
        EXPECT_GT(warm, area / 6) << n->path() << " shows no picture";
    }

    Quen::UI_Qiyu& qiyu() { return *app().ui_qiyu; }
    static std::unique_ptr<plat::sdl::Shooter> shooter_;
};

std::unique_ptr<plat::sdl::Shooter> InternsShot::shooter_;

TEST_F(InternsShot, RecruitScreenWithWorkersAndAnEmptySlot) {
    addIntern(0, 2, true);
    addIntern(3, 0, false);
    press("UI_Main.btnDown", 1);
    Image img = shoot("recruit");
    expectText(img, qiyu().txt_get, 100);
    std::vector<Quen::ImgYaoHead*> heads;
    for (const auto& c : qiyu().yao_content->children())
        if (auto* h = c->get<Quen::ImgYaoHead>()) heads.push_back(h);
    ASSERT_EQ(heads.size(), 4u);
    expectEmoji(img, heads[0]->img_head);
    expectText(img, heads[0]->txt_lv, 20);
    expectText(img, heads[1]->txt_lv, 20);
    expectEmoji(img, qiyu().img_qiyu_place[0]->img_head);
    expectText(img, qiyu().img_qiyu_place[0]->txt_info);
}

TEST_F(InternsShot, DrawResultAndDetailPanel) {
    App::total_money(100);
    press("UI_Main.btnDown", 1);
    press("UI_Qiyu.showChou");
    press("UI_Qiyu.btnChou", 0);
    wait(2);
    Image result = shoot("draw_result");
    expectEmoji(result, qiyu().img_yao_chou);
    expectText(result, qiyu().txt_yao_name, 100);
    expectText(result, qiyu().txt_yao_info);
    press("UI_Qiyu.btnChou_close");

    qiyu().ui_yao_info->show(app().yaoManager->yao_shou_list[0]);
    Image info = shoot("detail");
    const Quen::UI_YaoInfo& panel = *qiyu().ui_yao_info;
    expectEmoji(info, panel.img_yao_info);
    expectText(info, panel.txt_yao_name, 100);
    expectText(info, panel.txt_yao_need_num, 60);
    expectText(info, panel.txt_up_need_money, 20);
}

TEST_F(InternsShot, HubAndCampusRecruiting) {
    press("UI_Main.btnDown", 1);
    press("UI_Qiyu.btnAllQiyu");
    Image hub = shoot("hub");
    EXPECT_TRUE(shown(app().ui_all_qy));
    press("UI_AllQiyu.btnPet");
    Image pet = shoot("campus");
    EXPECT_TRUE(shown(app().ui_pet));
    EXPECT_TRUE(shown(app().ui_pet->img_pet_place[0]->img_add));
}

}  // namespace


