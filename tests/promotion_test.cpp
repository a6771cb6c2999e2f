// promotion from the player's side, through the packaged templates and tables: from the last level of
// a tier into the next tier, for cash or for a video, and the last tier of the table, which offers
// no promotion.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "App/App.h"
#include "Manager/CsvManager.h"
#include "Manager/ResManager.h"
#include "UI/UI_Break.h"
#include "UI/UI_Main.h"
#include "UI/UI_TS.h"
#include "UI/UI_Video.h"
#include "support/SceneFixture.h"

namespace {

using quen_test::MainScreenFixture;

class promotion : public MainScreenFixture {
protected:
    // The character at the last level of tier `tier` with `money` cash, as the main screen shows it.
    void atTopOfTier(int tier, int money) {
        Quen::App::break_level(tier);
        Quen::App::total_level(9);
        Quen::App::total_exp(0);
        Quen::App::total_money(money);
        app().ui_main->dealMainValue();
    }
    // Opens the screen through the main screen's promotion button.
    void open(int tier, int money) {
        atTopOfTier(tier, money);
        press("UI_Main.btnLvUp");
        ASSERT_TRUE(shown(app().ui_break));
    }

    Quen::UI_Break& screen() { return *app().ui_break; }
    static const Quen::Grid& tiers() { return Quen::tables().level_name_data; }
    static int tierCount() { return Quen::rows(tiers()); }
    static std::string tierName(int b) { return Quen::cellText(tiers(), 0, b); }
    static std::string tierLevels(int b) { return Quen::cellText(tiers(), 1, b); }
    static int price(int b) { return Quen::cellInt(tiers(), 2, b); }
    std::string prompt() { return app().ui_ts->txt_info->text(); }
};

TEST_F(promotion, ShowsBothTiersTheirLevelsAndThePrice) {
    open(2, 0);
    EXPECT_EQ(screen().txt_name[0]->text(), tierName(2));
    EXPECT_EQ(screen().txt_name[1]->text(), tierName(3));
    EXPECT_EQ(screen().txt_level[0]->text(), tierLevels(2) + "级");
    EXPECT_EQ(screen().txt_level[1]->text(), tierLevels(3) + "级");
    EXPECT_EQ(screen().txt_need->text(), Quen::cellText(tiers(), 2, 2));
    EXPECT_TRUE(canPress("UI_Break.btnBreak"));
    EXPECT_TRUE(canPress("UI_Break.btnVideo"));
}

// ---------------------------------------------------------------- both ways of paying

struct Way {
    const char* name;
    bool byVideo;
};

class promotion_ways : public promotion, public ::testing::WithParamInterface<Way> {};

TEST_P(promotion_ways, OpensTheNextTierAndTheMainScreenShowsIt) {
    const int cash = price(0) + 25;
    open(0, cash);
    EXPECT_EQ(app().ui_main->txt_total_lv->text(), "10级·" + tierName(0));
    const plat::PictureAsset picture = app().ui_main->img_man->asset;

    if (GetParam().byVideo) {
        press("UI_Break.btnVideo");
        EXPECT_EQ(app().ui_video->txt_info->text(), "观看完整视频，升职等级上限？");
        EXPECT_EQ(Quen::App::break_level(), 0) << "nothing before the video is watched";
        press("UI_Video.btnVideo");
        ASSERT_TRUE(host->deliver("videoSuccess"));
        frame();
    } else {
        press("UI_Break.btnBreak");
    }

    EXPECT_EQ(pref("break_level"), 1);
    EXPECT_EQ(pref("total_level"), 0);
    EXPECT_EQ(pref("total_exp"), 0);
    EXPECT_EQ(Quen::App::total_money(), GetParam().byVideo ? cash : 25);
    EXPECT_FALSE(shown(app().ui_break));
    EXPECT_TRUE(shown(app().ui_ts));
    EXPECT_EQ(prompt(), "升职成功");

    const Quen::UI_Main& main = *app().ui_main;
    EXPECT_EQ(main.txt_total_lv->text(), "11级·" + tierName(1));
    EXPECT_EQ(main.txt_main_exp->text(), "经验: 0/" + std::to_string(app().levelUpExp()));
    EXPECT_EQ(main.txt_total_money->text(), std::to_string(Quen::App::total_money()));
    EXPECT_FALSE(shown(main.btn_lvup));
    EXPECT_FALSE(main.img_man->asset == picture) << "the new tier's look shows at once";
}

INSTANTIATE_TEST_SUITE_P(Paid, promotion_ways,
                         ::testing::Values(Way{"ForCash", false}, Way{"ForAVideo", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(promotion, WithTooLittleCashOffersCashForAVideoAndChangesNothing) {
    open(1, price(1) - 1);
    press("UI_Break.btnBreak");
    EXPECT_TRUE(shown(app().ui_video));
    EXPECT_EQ(app().ui_video->txt_info->text(), "观看完整视频，获得100现金？");
    EXPECT_EQ(pref("break_level"), 1);
    EXPECT_EQ(pref("total_level"), 9);
    EXPECT_EQ(Quen::App::total_money(), price(1) - 1);
    EXPECT_TRUE(shown(app().ui_break));
    EXPECT_FALSE(shown(app().ui_ts));
}

TEST_F(promotion, AVideoLeftBeforeItsEndPromotesNobody) {
    open(0, 0);
    press("UI_Break.btnVideo");
    press("UI_Video.btnVideo");
    ASSERT_TRUE(host->deliver("hideLoad"));
    frame();
    EXPECT_EQ(pref("break_level"), 0);
    EXPECT_EQ(pref("total_level"), 9);
}

TEST_F(promotion, CloseHidesTheScreenOnly) {
    open(0, 1000);
    press("UI_Break.btnClose");
    EXPECT_FALSE(shown(app().ui_break));
    EXPECT_EQ(pref("break_level"), 0);
    EXPECT_EQ(Quen::App::total_money(), 1000);
    EXPECT_TRUE(canPress("UI_Main.btnLvUp"));
}

// ---------------------------------------------------------------- the last tier

// The last row of the table, and a save that stands past it (made with a longer table).
class promotion_last_tier : public promotion, public ::testing::WithParamInterface<int> {};

TEST_P(promotion_last_tier, ShowsTheTopTierWithNothingToBuyAndALateRewardChangesNothing) {
    const int tier = tierCount() - 1 + GetParam();
    atTopOfTier(tier, 100000);
    EXPECT_FALSE(shown(app().ui_main->btn_lvup)) << "the main screen offers no promotion from the top";

    screen().show();
    EXPECT_EQ(screen().txt_name[0]->text(), tierName(tierCount() - 1));
    EXPECT_EQ(screen().txt_level[0]->text(), tierLevels(tierCount() - 1) + "级");
    EXPECT_EQ(screen().txt_name[1]->text(), "已是最高职位");
    EXPECT_EQ(screen().txt_level[1]->text(), "");
    EXPECT_EQ(screen().txt_need->text(), "");
    EXPECT_FALSE(shown(screen().btn_break));
    EXPECT_FALSE(shown(screen().btn_video));
    EXPECT_FALSE(canPress("UI_Break.btnBreak"));
    EXPECT_FALSE(canPress("UI_Break.btnVideo"));

    screen().btnBreak();
    screen().breakSuccess();  // as a video reward arriving now would
    EXPECT_EQ(pref("break_level"), tier);
    EXPECT_EQ(pref("total_level"), 9);
    EXPECT_EQ(Quen::App::total_money(), 100000);
    EXPECT_TRUE(shown(app().ui_break));
    EXPECT_FALSE(shown(app().ui_ts));
}

INSTANTIATE_TEST_SUITE_P(Top, promotion_last_tier, ::testing::Values(0, 3));

TEST_F(promotion, TheTierBeforeTheLastStillLeadsToIt) {
    const int tier = tierCount() - 2;
    open(tier, price(tier));
    EXPECT_EQ(screen().txt_name[1]->text(), tierName(tier + 1));
    press("UI_Break.btnBreak");
    EXPECT_EQ(pref("break_level"), tier + 1);
    EXPECT_EQ(Quen::App::total_money(), 0);
}

// The promotion is seen at once, from the promotion screen's close: the main screen's title and the
// character's new look (the same that battles show), the mark over the character and its sound; and
// before it, at the last level of the tier, the main screen points to it.
TEST_F(promotion, IsPointedToAndShowsTheNewLookAtOnceWithItsMark) {
    Quen::UI_Main& main = *app().ui_main;
    atTopOfTier(0, 1000);
    EXPECT_TRUE(shown(main.txt_lvup_hint)) << "forging gives nothing more: the way on is the promotion";
    const std::string before = main.img_man->asset.path;
    press("UI_Main.btnLvUp");
    press("UI_Break.btnBreak");
    frame();
    const auto* res = Quen::ResManager::Instance();
    const std::string look = Quen::ResManager::pictureAt(res->res_man, Quen::ResManager::manIndex(app().getTotalLv())).path;
    EXPECT_EQ(main.img_man->asset.path, look);
    EXPECT_NE(look, before) << "the tables give the new tier another look";
    EXPECT_FALSE(shown(main.txt_lvup_hint));
    EXPECT_TRUE(shown(main.efx_promote));
    EXPECT_TRUE(shown(main.efx_skill_up));
    EXPECT_EQ(std::count(audio->log.begin(), audio->log.end(), "play sound/levelup"), 1);
    wait(1.5f);
    EXPECT_FALSE(shown(main.efx_promote)) << "the mark ends on its own";

    // Below the last level, and at the top of the last tier, there is no promotion to point to.
    Quen::App::total_level(8);
    frame();
    EXPECT_FALSE(shown(main.txt_lvup_hint));
    atTopOfTier(tierCount() - 1, 0);
    EXPECT_FALSE(shown(main.txt_lvup_hint));
}

}  // namespace
