// Every label inside its box at the longest texts and the biggest numbers the game can reach: a
// player at the top of each tier, full purses, the best pieces of the last quality at the highest
// level, a full roster of the strongest interns, every contract signed, large awakening bonuses. The
// screens are drawn offscreen from the real scene; for each drawn label the text's own width must
// stay within its box (a long line may be drawn smaller, but not much smaller), and a wrapped text's
// lines within its height. A few places are also checked against what lies next to them: the charm
// against the promotion button, the school and training cards' texts against their arrow circle, and
// a comparison arrow against the next column. The PNGs go to the shot folder for a look by eye.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../support/SceneFixture.h"
#include "Img/ImgEquipKuang.h"
#include "Img/ImgInfoValue.h"
#include "Img/ImgItem.h"
#include "Manager/CsvManager.h"
#include "ShotSupport.h"
#include "UI/UI_Battle.h"
#include "UI/UI_Get.h"
#include "UI/UI_Hun.h"
#include "UI/UI_Main.h"
#include "UI/UI_Pet.h"
#include "UI/UI_Qiyu.h"
#include "UI/UI_School.h"
#include "UI/UI_TS.h"
#include "UI/UI_Train.h"
#include "UI/UI_Value.h"
#include "Layer/InfoLayer.h"
#include "platform/sdl/DrawLog.h"
#include "platform/sdl/Offscreen.h"

namespace fs = std::filesystem;

namespace {

using Quen::App;
using plat::sdl::LabelFit;

// A text may be drawn smaller to fit its box, down to this share of its size; below it the box is
// too small for what it must hold.
constexpr float kSmallestShrink = 0.6f;

class Layout : public quen_test::MainScreenFixture {
protected:
    static void SetUpTestSuite() {
        fs::create_directories(QUEN_SHOT_DIR);
        canvas_ = std::make_unique<plat::sdl::OffscreenCanvas>(plat::sdl::WindowOptions{});
    }
    static void TearDownTestSuite() { canvas_.reset(); }

    // The strongest player the tables allow, at the last level of `tier`.
    void maxPlayer(int tier) {
        App::SaveBatch batch;
        App::break_level(tier);
        App::total_level(9);
        App::total_money(INT_MAX);
        App::total_power(INT_MAX);
        App::total_haoshi(INT_MAX);
        App::total_yulu(INT_MAX);
        App::luzi_level(8);
        App::task_level(9999);
        App::task_complete(INT_MAX);
        App::hun_level(Quen::rows(Quen::tables().hun_data) - 1);
        App::hun_damage(INT_MAX);
        App::yao_lan_count(24);
        App::qiyu_place_open(3);
        for (int i = 0; i < 16; ++i) App::setWuHunValue(i, 99999999);
        auto& pieces = app().equipManager->equip_list;
        pieces.clear();
        const int topLevel = Quen::rows(Quen::tables().level_name_data) * 10;
        for (int type = 0; type < 8; ++type) pieces.push_back(piece(type, topLevel));
        app().SaveEquipData();
        auto& roster = app().yaoManager->yao_shou_list;
        auto& work = app().yaoManager->yao_shou_battle_list;
        roster.clear();
        work.clear();
        const int kinds = Quen::rows(Quen::tables().yao_shou_data) - 1;
        for (int i = 0; i < 24; ++i) {
            auto y = std::make_shared<Quen::YaoData>();
            y->yao_shou_index = i % std::max(1, kinds);
            y->yao_shou_level = 99;
            roster.push_back(y);
            if (i < 3) {
                y->yao_shou_battle = 1;
                work.push_back(y);
            }
        }
        app().SaveYaoData();
        auto& partners = *app().partnerManager;
        for (auto& partner : partners.partner_list) {
            partner.partner_open = 1;
            partner.partner_level = 998;
            partner.partner_exp = 9;
        }
        partners.base_value.fill(99999);
        app().SavePartnerData();
    }
    // The last quality, both effects on the values with the longest names.
    static Quen::EquipData piece(int type, int level) {
        Quen::EquipData p;
        p.equip_type = type;
        p.equip_quality = 8;
        p.equip_lv = level;
        p.battle_index = 2;
        p.buff_index = 2;
        return p;
    }

    // Draws the frame as it stands, writes it to layout_NAME.png and checks every label drawn.
    std::vector<LabelFit> draw(const std::string& name) {
        frames(2);
        std::vector<LabelFit> labels;
        canvas_->recordLabels(&labels);
        canvas_->draw(plat::engine());
        canvas_->recordLabels(nullptr);
        std::string err;
        EXPECT_TRUE(canvas_->save((fs::path(QUEN_SHOT_DIR) / ("layout_" + name + ".png")).string(), err)) << err;
        EXPECT_GT(labels.size(), 5u) << name;
        for (const LabelFit& l : labels) {
            const auto* n = static_cast<const plat::Node*>(l.node);
            const std::string what = name + ": " + n->path() + " \"" + n->get<plat::Label>()->text() + "\"";
            EXPECT_LE(l.textW, l.boxW + 1) << what << " runs out of its box";
            EXPECT_GE(float(l.drawnPx), kSmallestShrink * float(l.px)) << what << " had to shrink too far";
            if (l.wrap) {
                EXPECT_LE(l.textH, l.boxH + 2) << what << " has more lines than its box holds";
            }
        }
        return labels;
    }

    static plat::Node::WorldRect box(const plat::Node* n) { return n->worldRect(); }
    static plat::Node::WorldRect box(const plat::Component* c) { return c->node()->worldRect(); }
    static bool overlap(const plat::Node::WorldRect& a, const plat::Node::WorldRect& b) {
        return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    }

    static std::unique_ptr<plat::sdl::OffscreenCanvas> canvas_;
};

std::unique_ptr<plat::sdl::OffscreenCanvas> Layout::canvas_;

TEST_F(Layout, MainScreenAtTheTopOfEveryTier) {
    const int tiers = Quen::rows(Quen::tables().level_name_data);
    for (int tier = 0; tier < tiers; ++tier) {
        maxPlayer(tier);
        app().ui_main->show();
        draw("main_tier" + std::to_string(tier));
        const Quen::UI_Main& m = *app().ui_main;
        if (shown(m.btn_lvup)) {
            EXPECT_FALSE(overlap(box(m.txt_total_value), box(m.btn_lvup))) << "the charm sits on the promotion button";
            EXPECT_FALSE(overlap(box(m.txt_lvup_hint), box(m.btn_lvup)));
            for (const auto* slot : m.mainItemList)
                EXPECT_FALSE(overlap(box(m.txt_lvup_hint), box(slot))) << "the promotion hint covers a slot";
        }
    }
}

TEST_F(Layout, MainScreenOfANewPlayerWithItsLockedMenu) {
    app().ui_main->show();
    draw("main_new");
    EXPECT_TRUE(shown(app().ui_main->img_train_lock));
    EXPECT_EQ(app().ui_main->txt_train_lock->text(), "11级开启");
}

TEST_F(Layout, OverviewAndBattleValues) {
    maxPlayer(Quen::rows(Quen::tables().level_name_data) - 1);
    press("UI_Main.btnAllValue");
    draw("overview");
    press("UI_Value.btnClose");
    App::big_gk_index(999);
    app().ui_battle->show(0);
    press("UI_Battle.btnInfo");
    draw("battle_values");
}

TEST_F(Layout, ForgeCardAgainstTheWornPiece) {
    maxPlayer(0);
    auto& get = *app().ui_get;
    get.node()->show();
    const Quen::EquipData fresh = piece(2, 160);
    Quen::EquipData worn = piece(2, 1);
    worn.equip_quality = 4;
    get.imgEquipK[0]->init(fresh, &worn);
    get.imgEquipK[1]->init(worn, nullptr);
    draw("forge_card");
    const auto& lines = get.imgEquipK[0]->img_info_value;
    for (size_t left = 0; left + 1 < lines.size(); left += 2) {
        if (left < 4) {
            EXPECT_TRUE(shown(lines[left]->img_up)) << "line " << left << " is better than the worn piece's";
        }
        for (const plat::Node* arrow : {lines[left]->img_up, lines[left]->img_down}) {
            const float gap = box(lines[left + 1]->txt_value).x0 - box(arrow).x1;
            EXPECT_GE(gap, 16) << "the arrow of line " << left << " reads as the next column's";
        }
    }
}

TEST_F(Layout, SchoolAndTrainingCardsKeepClearOfTheirArrow) {
    maxPlayer(1);
    // The arrow circle of a wide card: 30 units around 190 right of its centre (ui/card_wide).
    auto clearOfArrow = [&](const plat::Node* card) {
        const float circleLeft = card->worldPos().x + 190 - 30;
        for (const auto& c : card->children())
            if (c->shownSelf() && c->get<plat::Label>()) {
                EXPECT_LE(box(c.get()).x1, circleLeft) << c->path() << " runs under the arrow circle";
            }
    };
    press("UI_School.show");
    wait(1.2f);
    draw("school");
    for (const char* card : {"btn_hun", "btn_partner"})
        clearOfArrow(app().ui_school->node()->find(std::string("panel/") + card));
    press("UI_School.btnClose");
    wait(1.2f);
    press("UI_Main.btnDown", 2);
    wait(1.2f);
    draw("train");
    clearOfArrow(app().ui_train->node()->find("panel/btn_wuhun"));
}

TEST_F(Layout, CampusRecruitingWithAFullRoster) {
    maxPlayer(0);
    press("UI_Main.btnDown", 1);
    press("UI_Qiyu.btnAllQiyu");
    press("UI_AllQiyu.btnPet");
    draw("campus");
}

// The paid draw's price sits beside its purse under the button: the digits start clear of the
// picture, on both recruit screens, at a price of many digits.
TEST_F(Layout, DrawPanelsKeepTheirPriceClearOfThePurse) {
    maxPlayer(0);
    App::chou_count(99999);
    for (Quen::QiyuScreen* screen : {static_cast<Quen::QiyuScreen*>(app().ui_qiyu), static_cast<Quen::QiyuScreen*>(app().ui_pet)}) {
        press("UI_Main.btnDown", 1);
        if (screen == app().ui_pet) {
            press("UI_Qiyu.btnAllQiyu");
            press("UI_AllQiyu.btnPet");
        }
        screen->showChou();
        const plat::Node* purse = screen->btn_chou->find("img_money");
        ASSERT_NE(purse, nullptr);
        ASSERT_EQ(screen->txt_chou_need->text(), "10000000");
        draw(screen == app().ui_pet ? "campus_draw" : "recruit_draw");
        // The price is left-aligned, so its text starts at its box's left edge.
        EXPECT_GE(box(screen->txt_chou_need).x0, box(purse).x1) << screen->node()->path() << ": the price runs under the purse";
        screen->btnChou_close();
        screen->btnClose();
    }
}

TEST_F(Layout, FurnacePromotionContractsTrainingAndColleagues) {
    maxPlayer(Quen::rows(Quen::tables().level_name_data) - 2);
    App::luzi_level(7);  // the last level with a next one, so both columns show
    press("UI_Main.btnDown", 3);
    draw("furnace");
    press("UI_Luzi.btnClose");
    press("UI_Main.btnLvUp");
    draw("promotion");
    press("UI_Break.btnClose");

    App::hun_level(Quen::rows(Quen::tables().hun_data) - 2);  // the last contract still to sign
    press("UI_School.show");
    wait(1.2f);
    press("UI_School.btnHunHuan");
    press("UI_TS.btnClose", 1);  // the contract the damage had reached is signed as the screen opens
    App::hun_damage(INT_MAX);
    app().ui_hun->dealDamage();
    draw("contract");
    press("UI_Hun.btnReward");
    draw("contract_rewards");
    press("UI_HunReward.btnClose");
    press("UI_Hun.btnClose");
    press("UI_School.btnPartner");
    draw("colleagues");
    press("UI_Partner.btnClose");
    press("UI_School.btnClose");
    wait(1.2f);

    App::wuhun_star_lv(4);
    App::wuhun_battle_count(4);
    press("UI_Main.btnDown", 2);
    wait(1.2f);
    press("UI_Train.btnWuHun");
    wait(1.2f);
    draw("training");
    press("UI_WuHun.btnPage", 1);
    draw("awakening");
}

// A dialog's close button stays clear of its title ribbon: the ribbon's body (ui/header draws it
// from 50 to 550 of its 600 width, 10 to 80 of its 96 height; the tails outside may be covered) and
// so the title on it can be read to its end. Every dialog of the scene, shown or not.
TEST_F(Layout, NoCloseButtonCoversItsTitleRibbon) {
    int checked = 0;
    std::function<void(const plat::Node*)> visit = [&](const plat::Node* n) {
        const plat::Node* header = n->findChild("header");
        const plat::Node* close = n->findChild("btn_close");
        if (header && close && !header->destroyed() && !close->destroyed()) {
            ++checked;
            const auto r = box(header);
            const float w = r.x1 - r.x0, h = r.y1 - r.y0;
            const plat::Node::WorldRect body{r.x0 + w * 50 / 600, r.y0 + h * 16 / 96, r.x1 - w * 50 / 600, r.y1 - h * 10 / 96};
            EXPECT_FALSE(overlap(body, box(close))) << n->path() << ": the close button covers the end of the title ribbon";
        }
        for (const auto& c : n->children()) visit(c.get());
    };
    visit(&plat::engine().root());
    EXPECT_GT(checked, 10);
}

// The relative luminance of an sRGB colour, and the contrast of two (WCAG's measure).
double luminance(int r, int g, int b) {
    auto lin = [](int c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}
double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The task counter reads on the task bar: both its colours against the lightest of the bar drawn
// around the line, at 4.5:1 or more.
TEST_F(Layout, TheTaskCounterReadsOnTheTaskBar) {
    app().ui_main->show();
    draw("task_bar");
    const Quen::UI_Main& m = *app().ui_main;
    const auto text = box(m.txt_task_info);
    const auto button = box(m.btn_task);
    double lightest = 0;
    // The bar between the line's box and the claim button, over the line's height.
    for (float y = text.y0; y <= text.y1; y += 2)
        for (float x = text.x1 + 2; x < button.x0 - 2; x += 2) {
            const uint32_t p = canvas_->pixel(int(x + 360), int(640 - y));
            lightest = std::max(lightest, luminance(int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)));
        }
    ASSERT_GT(lightest, 0.0) << "the bar was not drawn";
    for (const char* colour : {Quen::UI_Main::kTaskOpenColour, Quen::UI_Main::kTaskDoneColour}) {
        const unsigned v = unsigned(std::stoul(std::string(colour + 1, 6), nullptr, 16));
        const double c = contrast(luminance(int(v >> 16), int((v >> 8) & 0xFF), int(v & 0xFF)), lightest);
        EXPECT_GE(c, 4.5) << colour << " on the task bar";
    }
}

// A label stays by what it labels: each intern's bonus in battle right under its own icon, on both
// sides.
TEST_F(Layout, EachInternsBonusInBattleStaysUnderItsIcon) {
    maxPlayer(0);
    app().ui_battle->show(0);
    draw("battle_interns");
    int checked = 0;
    for (const auto* icons : {&app().ui_battle->img_yao_our, &app().ui_battle->img_yao_enemy})
        for (const plat::Node* icon : *icons) {
            if (!shown(icon)) continue;
            const plat::Node* info = icon->findChild("txt_info");
            ASSERT_NE(info, nullptr);
            ASSERT_TRUE(shown(info));
            EXPECT_FALSE(info->get<plat::Label>()->text().empty());
            const auto i = box(icon), l = box(info);
            EXPECT_NEAR((l.x0 + l.x1) / 2, (i.x0 + i.x1) / 2, 1) << icon->path();
            EXPECT_LE(i.y0 - l.y1, 40) << icon->path() << ": its bonus floats away from it";
            EXPECT_LE(l.y1, i.y0 + 1) << icon->path() << ": its bonus sits on it";
            ++checked;
        }
    EXPECT_GE(checked, 3);
    EXPECT_FALSE(shown(app().ui_battle->txt_yao_our_value)) << "no second list far from the icons";
}

// While the draw plays, its wait line keeps clear of the resumes flying round the effect's centre
// (the recruit effect turns them within 45% of its radius, half of its larger side, above and below).
TEST_F(Layout, TheDrawsWaitLineKeepsClearOfTheFlyingResumes) {
    App::total_money(100000);
    press("UI_Main.btnDown", 1);
    auto& q = *app().ui_qiyu;
    q.showChou();
    press("UI_Qiyu.btnChou", 0);
    wait(0.6f);
    ASSERT_TRUE(shown(q.efx_chou));
    draw("recruit_drawing");
    const auto e = box(q.efx_chou);
    const float cy = (e.y0 + e.y1) / 2, radius = std::max(e.x1 - e.x0, e.y1 - e.y0) / 2;
    const plat::Node* wait = q.efx_chou->node()->findChild("txt_wait");
    ASSERT_NE(wait, nullptr);
    const auto w = box(wait);
    EXPECT_TRUE(w.y1 < cy - 0.45f * radius || w.y0 > cy + 0.45f * radius) << "正在筛选简历…… lies under the resumes";
    q.btnChou_close();
    q.btnClose();
}

// The promotion's rings are seen at full brightness over the prompt's dimmer, not behind it.
TEST_F(Layout, ThePromotionPlaysOverThePromptsDimmer) {
    maxPlayer(0);
    App::total_money(INT_MAX);
    press("UI_Main.btnLvUp");
    press("UI_Break.btnBreak");
    wait(0.3f);
    draw("promotion_prompt");
    const auto& ts = *app().ui_ts;
    ASSERT_TRUE(shown(ts.efx));
    auto order = plat::engine().drawOrder();
    auto at = [&](const plat::Node* n) { return std::find(order.begin(), order.end(), n) - order.begin(); };
    EXPECT_GT(at(ts.efx->node()), at(ts.node())) << "drawn after the dimmer";
    EXPECT_LT(at(ts.efx->node()), at(ts.txt_info->node())) << "and under the prompt's text";
    wait(1.2f);
    EXPECT_FALSE(shown(ts.efx)) << "hidden once played";
}

}  // namespace
