// Values at the ends of 32 bits, which an import accepts for counts the game can use at any size:
// the rules saturate instead of wrapping around, and the screens show the number one past the stored
// one without overflowing. The sanitizer build of this suite fails on any signed overflow here.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "App/App.h"
#include "Img/ImgPartner.h"
#include "Rules/Power.h"
#include "Rules/Progress.h"
#include "Rules/Records.h"
#include "UI/UI_Battle.h"
#include "UI/UI_Main.h"
#include "UI/UI_Partner.h"
#include "UI/UI_TS.h"
#include "support/SceneFixture.h"
#include "support/TinyRules.h"

namespace {

namespace rules = Quen::rules;
using Quen::App;

const rules::Tables& tiny() {
    static const rules::Tables tables = quen_test::tinyRulesTables();
    return tables;
}

TEST(Overflow, LevelsStagesAndBonusesAtTheEndsOf32BitsSaturate) {
    struct Case {
        const char* what;
        int got;
        int expected;
    };
    rules::YaoData intern{0, 0, 0, 0, 0};  // kind 0 of the tiny tables: 20 + 5 a level
    auto internAt = [&](int level) {
        intern.yao_shou_level = level;
        return rules::yaoValue(intern, tiny());
    };
    rules::Tables strongPartners = tiny();
    strongPartners.partner_data[3][0] = "100";  // partner 0 of the tiny tables: 100 a step
    ASSERT_EQ(rules::cellInt(strongPartners.partner_data, 3, 0), 100);
    auto partnerAt = [&](int level) {
        return rules::partnerValue(rules::PartnerData{0, level, 0, 1}, strongPartners);
    };
    const Case cases[] = {
        {"overall level, usual", rules::totalLevel(5, 2), 25},
        {"overall level, top tier", rules::totalLevel(9, INT_MAX), INT_MAX},
        {"overall level, bottom tier", rules::totalLevel(0, INT_MIN), INT_MIN},
        {"experience needed, usual", rules::levelUpExp(25), 270},
        {"experience needed, top level", rules::levelUpExp(INT_MAX), INT_MAX},
        {"experience needed, bottom level", rules::levelUpExp(INT_MIN), INT_MIN},
        {"stage number, usual", rules::totalGkIndex(3, 4), 34},
        {"stage number, last chapter", rules::totalGkIndex(INT_MAX, 9), INT_MAX},
        {"stage number, first chapter", rules::totalGkIndex(INT_MIN, 0), INT_MIN},
        {"intern bonus, usual", internAt(2), 30},
        {"intern bonus, top level", internAt(INT_MAX), INT_MAX},
        {"intern bonus, bottom level", internAt(INT_MIN), INT_MIN},
        {"partner talent, usual", partnerAt(9), 200},
        {"partner talent, top level", partnerAt(INT_MAX), INT_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;

    rules::Level level{0, 0, INT_MAX};
    EXPECT_EQ(rules::gainExp(level, INT_MAX), rules::ExpGain::LevelUp) << "the sum holds at the limit";

    rules::EquipData piece;
    piece.equip_type = INT_MAX;
    EXPECT_EQ(rules::equipValue(piece, tiny(), 0), 0.0f) << "a type past the table has no value";
    piece.equip_type = 0;
    piece.equip_lv = INT_MIN;
    EXPECT_TRUE(std::isfinite(rules::equipValue(piece, tiny(), 0)));
}

class OverflowScreens : public quen_test::MainScreenFixture {};

TEST_F(OverflowScreens, TheMainScreenShowsLevelsOnePastTheTopStoredOne) {
    App::luzi_level(INT_MAX);
    App::break_level(INT_MAX);
    App::total_level(9);
    App::total_exp(INT_MAX);
    app().ui_main->dealMainValue();
    // The furnace and the tier are read clamped into their ranges, so they show their top levels.
    EXPECT_EQ(app().ui_main->txt_luzi_level->text(), "等级: 9");
    EXPECT_EQ(app().ui_main->txt_total_lv->text().rfind("1000级·", 0), 0u) << app().ui_main->txt_total_lv->text();
    EXPECT_EQ(app().ui_main->txt_main_exp->text(), "经验: 2147483647/10010");
}

TEST_F(OverflowScreens, APartnerAtTheTopLevelShowsOnePastIt) {
    auto& partner = app().partnerManager->partner_list[0];
    partner.partner_open = 1;
    partner.partner_level = INT_MAX;
    app().SavePartnerData();
    press("UI_School.show");
    press("UI_School.btnPartner");
    ASSERT_TRUE(shown(app().ui_partner));
    EXPECT_EQ(app().ui_partner->img_partner[0]->txt_friend->text(), "2147483648");
    press("ImgPartner.btnPress", 0);
    EXPECT_EQ(app().ui_partner->txt_level->text(), "2147483648");
}

// The whole store at one end of 32 bits (every int key, every martial-soul bonus, a worn piece, an
// intern at work and the partners at that value), then each road a player takes from the main
// screen, a few seconds of it played. Whatever a screen or a battle computes from those values must
// stay defined: under the sanitizer any overflow ends the run.
class OverflowWalk : public quen_test::SceneFixture, public ::testing::WithParamInterface<int> {
protected:
    void storeEverythingAt(int v) {
#define QUEN_SET_KEY(key, def) prefs->setInt(#key, v);
        QUEN_STORED_KEYS(QUEN_SET_KEY)
#undef QUEN_SET_KEY
        for (int i = 0; i < 16; ++i) prefs->setInt("wuhun_value" + std::to_string(i), v);
        prefs->setInt("has_agree", 1);
        prefs->setInt("day_time", 5 * 31 + 20);  // today: the daily reset leaves the counts alone
        prefs->setInt("chou_wait_index", -1);
        prefs->setInt("hun_free_battle", 0);  // today's battles not used up, so each can be fought
        prefs->setInt("wuhun_battle_count", 0);
        const std::string n = std::to_string(v);
        prefs->setString("EquipManager", R"({"equip_list":[{"equip_lv":)" + n +
                                             R"(,"equip_type":0,"equip_index":0,"battle_index":0,"buff_index":0,"equip_quality":0,"is_new_get":0}]})");
        prefs->setString("YaoManager", R"({"yao_shou_list":[{"yao_shou_flag":0,"yao_shou_level":)" + n +
                                           R"(,"yao_shou_index":0,"yao_shou_kill":0,"yao_shou_battle":1}]})");
        std::string partners = R"({"partner_list":[)";
        for (int i = 0; i < 4; ++i)
            partners += std::string(i ? "," : "") + R"({"partner_index":)" + std::to_string(i) + R"(,"partner_level":)" +
                        n + R"(,"partner_exp":0,"partner_open":1})";
        prefs->setString("PartnerManager", partners + R"(],"base_value":[)" + n + "," + n + "," + n + "," + n + "]}");
        prefs->save();
    }
};

TEST_P(OverflowWalk, EveryRoadFromTheMainScreenStaysDefined) {
    storeEverythingAt(GetParam());
    struct Step {
        const char* handler;
        int arg;  // -1: none
    };
    const std::vector<std::vector<Step>> roads = {
        {{"UI_Main.btnDaTie", -1}},
        {{"UI_Main.btnAllValue", -1}},
        {{"UI_Main.btnLvUp", -1}},
        {{"UI_Main.btnTask", -1}},
        {{"UI_Main.btnDown", 0}},
        {{"UI_Main.btnDown", 1}, {"ImgYaoHead.btnPress", -1}},
        {{"UI_Main.btnDown", 2}, {"UI_Train.btnWuHun", -1}, {"UI_WuHun.btnBattle", -1}},
        {{"UI_Main.btnDown", 2}, {"UI_Train.btnWuHun", -1}, {"UI_WuHun.btnPage", 1}, {"UI_WuHun.btnMake", -1}},
        {{"UI_Main.btnDown", 3}, {"UI_Luzi.btnUp", -1}},
        {{"UI_Main.btnDown", 4}, {"UI_Gk.btnBattle", -1}},
        {{"UI_School.show", -1}, {"UI_School.btnHunHuan", -1}, {"UI_Hun.btnBattle", 0}},
        {{"UI_School.show", -1}, {"UI_School.btnPartner", -1}, {"ImgPartner.btnPress", 0}, {"UI_Partner.btnFriend", 1}},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(std::string("road from ") + road.front().handler);
        restart();
        if (shown(app().ui_ts)) app().ui_ts->btnClose();  // a repair told over the cover
        enterMainScreen();
        for (const Step& s : road) {
            std::vector<plat::Button*> found =
                plat::engine().reachableButtons(s.handler, s.arg < 0 ? std::nullopt : std::optional<int>(s.arg));
            if (found.empty()) break;  // the values close this road here (a price no one can pay)
            found.front()->press();
            wait(1.2f);  // past a fade into the next screen
        }
        wait(6.0f);  // a battle that started plays some rounds
    }
}

INSTANTIATE_TEST_SUITE_P(AtEachEnd, OverflowWalk, ::testing::Values(INT_MAX, INT_MIN));

}  // namespace
