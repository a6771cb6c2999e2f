// The colleagues as a player meets them: the cards (open, waiting for a chapter, waiting for a
// video), the gift panel with stones and the five free gifts, affection levels and the talents and
// totals they raise. The packaged table: 前台小美 opens at once (crit, 2 a step), 财务老王 at
// chapter 2, 技术阿杰 at chapter 5, 人事琳达 by video.
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "Img/ImgPartner.h"
#include "UI/UI_Partner.h"
#include "UI/UI_School.h"
#include "support/SceneFixture.h"

namespace {

using quen_test::MainScreenFixture;
using Quen::App;

// Fixture for the colleague screens, driven through button handlers as a player would. The
// accessors go through app() on each call, so they can still be used after restart(), whereas a
// reference kept across it would belong to the earlier app.
class Partners : public MainScreenFixture {
protected:
    Quen::UI_Partner& screen() { return *app().ui_partner; }
    Quen::ImgPartner& card(int k) { return *screen().img_partner[size_t(k)]; }
    Quen::PartnerData& record(int k) { return app().partnerManager->partner_list[size_t(k)]; }
    std::string prompt() { return app().ui_ts->txt_info->text(); }
    // Adds up the base values, so a test can check that a level gave exactly one point without
    // depending on which attribute received it.
    int baseSum() {
        const auto& b = app().partnerManager->base_value;
        return std::accumulate(b.begin(), b.end(), 0);
    }
    // Starts from the main screen and goes through the school. It returns void because ASSERT_TRUE
    // can only be used in functions that return nothing.
    void open() {
        press("UI_School.show");
        press("UI_School.btnPartner");
        ASSERT_TRUE(shown(app().ui_partner));
    }
    // Colleague k must already be open: a card still waiting for a chapter or a video does not
    // lead to the gift panel.
    void openGifts(int k) {
        open();
        tapCard(k);
        ASSERT_TRUE(shown(screen().friend_layer));
    }
    void tapCard(int k) { press("ImgPartner.btnPress", k); }
    // Needs the video offer on screen. The reward hangs on the host's videoSuccess message, and a
    // frame is run before the caller looks at the result.
    void watchVideo() {
        press("UI_Video.btnVideo");
        ASSERT_TRUE(host->deliver("videoSuccess"));
        frame();
    }
};

TEST_F(Partners, TheCardsShowOpenChapterAndVideoColleagues) {
    open();
    EXPECT_TRUE(shown(screen().partner_layer));
    EXPECT_TRUE(shown(screen().value_layer));
    EXPECT_FALSE(shown(screen().friend_layer));

    EXPECT_FALSE(shown(card(0).img_open));
    EXPECT_TRUE(shown(card(0).img_friend));
    // Levels are stored from 0 and shown from 1.
    EXPECT_EQ(card(0).txt_friend->text(), "1");
    EXPECT_EQ(card(0).txt_buff->text(), "暴击+2%");

    EXPECT_TRUE(shown(card(1).img_open));
    EXPECT_TRUE(shown(card(1).txt_open));
    EXPECT_FALSE(shown(card(1).img_video));
    EXPECT_FALSE(shown(card(1).img_friend));
    // Chapters are also stored from 0, so the table's chapter 2 reads as 3 - 1.
    EXPECT_EQ(card(1).txt_open->text(), "开启条件\n开会掰头3 - 1");
    EXPECT_EQ(card(1).txt_buff->text(), "闪避+0%") << "a locked colleague's talent counts nothing";

    EXPECT_TRUE(shown(card(3).img_video));
    EXPECT_FALSE(shown(card(3).txt_open));

    EXPECT_EQ(screen().txt_value_base[0]->text(), "攻击 + 0");
    EXPECT_EQ(screen().txt_value_buff[1]->text(), "暴击 + 2%");
    EXPECT_EQ(screen().txt_value_buff[3]->text(), "闪避 + 0%");
}

TEST_F(Partners, ACardWaitingForAChapterIgnoresTaps) {
    open();
    tapCard(1);
    EXPECT_FALSE(shown(screen().friend_layer));
    EXPECT_FALSE(shown(app().ui_video));
    EXPECT_EQ(record(1).partner_open, 0);
}

TEST_F(Partners, AVideoColleagueOpensOnlyForAVideoWatchedToItsEnd) {
    open();
    tapCard(3);
    EXPECT_EQ(app().ui_video->txt_info->text(), "观看完整视频，开启此同事？");
    press("UI_Video.btnVideo");
    // The ad ends here without videoSuccess, so the colleague must stay closed.
    ASSERT_TRUE(host->deliver("hideLoad"));
    frame();
    EXPECT_EQ(record(3).partner_open, 0);
    // Whichever popup is still up is closed, so the second attempt starts from the list again.
    if (shown(app().ui_ts)) app().ui_ts->btnClose();
    if (shown(app().ui_video)) press("UI_Video.btnClose");

    tapCard(3);
    watchVideo();
    EXPECT_EQ(record(3).partner_open, 1);
    EXPECT_FALSE(shown(card(3).img_open));
    EXPECT_EQ(card(3).txt_buff->text(), "吸血+3%");
    EXPECT_EQ(screen().txt_value_buff[5]->text(), "吸血 + 3%") << "the totals are redrawn";

    restart();
    EXPECT_EQ(record(3).partner_open, 1) << "saved at once";
}

TEST_F(Partners, WithoutStonesAGiftIsRefusedAndNothingChanges) {
    // A negative count is shown as 0, but the refusal leaves the stored -3 as it is.
    for (int stones : {0, -3}) {
        App::total_haoshi(stones);
        openGifts(0);
        EXPECT_EQ(screen().txt_num->text(), "x 0") << stones;
        press("UI_Partner.btnFriend", 1);
        EXPECT_EQ(prompt(), "能力石不足\n【工作】有几率获得");
        EXPECT_EQ(App::total_haoshi(), stones);
        EXPECT_EQ(record(0).partner_exp, 0);
        app().ui_ts->btnClose();
        // Argument 0 leads back from the gift panel to the list, 1 gives a stone and 2 offers the
        // video. The way back to the main screen has to be complete, since the next pass enters
        // through the school again.
        press("UI_Partner.btnFriend", 0);
        press("UI_Partner.btnClose");
        press("UI_School.btnClose");
        wait(1.2f);
    }
}

TEST_F(Partners, AStoneGivesOnePointAndBothAreStoredTogether) {
    App::total_haoshi(2);
    openGifts(0);
    EXPECT_FALSE(shown(screen().btn_close)) << "the gift panel has its own way back";
    EXPECT_EQ(screen().txt_name->text(), "前台小美");
    EXPECT_EQ(screen().txt_buff->text(), "战斗天赋: 暴击+2%");
    press("UI_Partner.btnFriend", 1);
    EXPECT_EQ(App::total_haoshi(), 1);
    EXPECT_EQ(screen().txt_exp->text(), "1 / 10");
    EXPECT_EQ(screen().txt_num->text(), "x 1");
    // One point of the ten a level needs fills a tenth of the bar.
    EXPECT_NEAR(screen().img_exp->fillAmount, 0.1f, 1e-6f);
    EXPECT_EQ(app().ui_main->txt_total_haoshi->text(), "1") << "the main screen follows";
    restart();
    EXPECT_EQ(App::total_haoshi(), 1);
    EXPECT_EQ(record(0).partner_exp, 1);
}

// 9 + 5 = 14 points: ten pay for the level and 4 remain. Stored level 1 is then shown as 2.
TEST_F(Partners, FiveFreeGiftsAtNinePointsMakeOneLevelAndKeepFour) {
    record(0).partner_exp = 9;
    app().SavePartnerData();
    openGifts(0);
    press("UI_Partner.btnFriend", 2);
    EXPECT_EQ(app().ui_video->txt_info->text(), "观看完整视频，免费赠送5次？");
    watchVideo();
    EXPECT_EQ(record(0).partner_level, 1);
    EXPECT_EQ(record(0).partner_exp, 4);
    EXPECT_EQ(baseSum(), 1);
    EXPECT_EQ(prompt().rfind("好感度等级提升\n", 0), 0u) << prompt();
    // The last four characters are the amount gained; the attribute named before them is left
    // unchecked.
    EXPECT_EQ(prompt().substr(prompt().size() - 4), " + 1");
    EXPECT_EQ(screen().txt_level->text(), "2");
    EXPECT_EQ(screen().txt_exp->text(), "4 / 10");
    restart();
    EXPECT_EQ(baseSum(), 1) << "the attribute is saved with the colleagues";
    EXPECT_EQ(record(0).partner_level, 1);
}

// The talent grows by a step every nine stored levels: level 8 gives 8 / 9 + 1 = 1 step, 2%, and
// level 9 gives 2 steps, 4%. One stone on top of 9 points makes that level, shown as 10.
TEST_F(Partners, TheTenthLevelDoublesTheTalentOnTheCardThePanelAndTheTotals) {
    App::total_haoshi(1);
    record(0).partner_level = 8;
    record(0).partner_exp = 9;
    app().SavePartnerData();
    open();
    EXPECT_EQ(card(0).txt_friend->text(), "9");
    EXPECT_EQ(card(0).txt_buff->text(), "暴击+2%");
    tapCard(0);
    press("UI_Partner.btnFriend", 1);
    EXPECT_EQ(screen().txt_level->text(), "10");
    EXPECT_EQ(screen().txt_buff->text(), "战斗天赋: 暴击+4%");
    // The level-up message is closed first, then the way back to the list must show the new talent
    // on the card and in the totals.
    app().ui_ts->btnClose();
    press("UI_Partner.btnFriend", 0);
    EXPECT_TRUE(shown(screen().partner_layer));
    EXPECT_EQ(card(0).txt_friend->text(), "10");
    EXPECT_EQ(card(0).txt_buff->text(), "暴击+4%");
    EXPECT_EQ(screen().txt_value_buff[1]->text(), "暴击 + 4%");
}

TEST_F(Partners, TheScreenOpensOnTheListEveryTime) {
    openGifts(0);
    // The close button is hidden while the gift panel is up, so its handler is called directly to
    // leave the screen in that state.
    app().ui_partner->btnClose();
    press("UI_School.btnPartner");
    EXPECT_TRUE(shown(screen().partner_layer));
    EXPECT_FALSE(shown(screen().friend_layer));
    EXPECT_TRUE(shown(screen().btn_close));
}

}  // namespace
