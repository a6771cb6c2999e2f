// The contract challenge and the workplace training as a player meets them: the hubs, the soul
// screen before and after a ring, its battles and the ring list, the martial soul pages with their
// battles, liquor and awakenings. Values out of range in the store show a sound screen.
#include <gtest/gtest.h>

#include <string>

#include "Img/ImgHunInfo.h"
#include "Img/ImgItem.h"
#include "Img/ImgWuHunBox.h"
#include "Layer/ValueLayer.h"
#include "Manager/CsvManager.h"
#include "Manager/ResManager.h"
#include "Sp/ParEfx.h"
#include "Sp/SpRole.h"
#include "UI/UI_Battle.h"
#include "UI/UI_Hun.h"
#include "UI/UI_HunReward.h"
#include "UI/UI_School.h"
#include "UI/UI_Train.h"
#include "UI/UI_WuHun.h"
#include "platform/Anim.h"
#include "support/SceneFixture.h"

namespace {

using quen_test::MainScreenFixture;
using Quen::App;

// Drives the screens by their buttons and checks both what they show and what App has stored. The
// helpers cover the steps the tests share: opening the ring screen from the main screen, winning
// battles and running them to a result.
class Training : public MainScreenFixture {
protected:
    Quen::UI_Hun& hun() { return *app().ui_hun; }
    Quen::UI_WuHun& wuhun() { return *app().ui_wuhun; }
    Quen::UI_Battle& battle() { return *app().ui_battle; }
    // Reads the label whether or not the prompt is open, so a test that cares about that has to
    // check shown() as well.
    std::string prompt() { return app().ui_ts->txt_info->text(); }
    // Does nothing when no prompt is open, so it can follow a step that may or may not raise one.
    void closePrompt() {
        if (shown(app().ui_ts)) app().ui_ts->btnClose();
    }
    // Has to start from the main screen, where the school button is; the ring screen is reached
    // through the school hub.
    void openHun() {
        press("UI_School.show");
        press("UI_School.btnHunHuan");
    }
    // The character far stronger than any martial soul opponent.
    void strongPlayer() {
        // Values 0 and 1 are attack and life. They are stored as martial soul bonuses, so
        // wuhunSum() would count them too.
        App::setWuHunValue(0, 1000000);
        App::setWuHunValue(1, 10000000);
    }
    // Steps the game 60 frames to the second, at most 200 * 60 = 12000 frames by default, and
    // stops early once a result shows. It returns false if time runs out, so callers assert on it.
    bool fightToTheEnd(float seconds = 200) {
        auto& b = battle();
        // Any of the four result panels ends the loop, a defeat included; the caller checks which
        // one it got.
        auto over = [&] { return shown(b.ui_win) || shown(b.ui_lose) || shown(b.ui_wuhun_win) || shown(b.ui_lose_hun); };
        for (int i = 0; i < int(seconds * 60) && !over(); ++i) frame();
        return over();
    }
    // Adds up all 16 stored bonuses, so comparing two sums shows whether an awakening paid out in
    // between.
    int wuhunSum() {
        int s = 0;
        for (int i = 0; i < 16; ++i) s += App::getWuHunValue(i);
        return s;
    }
};

// ---------------------------------------------------------------- hubs

TEST_F(Training, TheSchoolButtonOpensTheHubAndEachHubClosesThroughTheFade) {
    ASSERT_TRUE(canPress("UI_School.show")) << "always on the main screen";
    press("UI_School.show");
    EXPECT_TRUE(shown(app().ui_school));
    press("UI_School.btnClose");
    EXPECT_TRUE(shown(app().ui_change));
    EXPECT_TRUE(shown(app().ui_school)) << "hidden once the fade covers it";
    // The hub is hidden partway through the fade, so the checks wait until the fade has run.
    wait(1.2f);
    EXPECT_FALSE(shown(app().ui_school));
    EXPECT_TRUE(shown(app().ui_main));

    App::break_level(1);  // overall level 10
    press("UI_Main.btnDown", 2);
    wait(1.2f);
    ASSERT_TRUE(shown(app().ui_train));
    press("UI_Train.btnWuHun");
    EXPECT_TRUE(shown(app().ui_wuhun)) << "over the hub, without a fade";
    EXPECT_FALSE(shown(app().ui_change));
    // The soul page lies over the training hub, so it is closed first and the hub's own button
    // after it.
    press("UI_WuHun.btnClose");
    press("UI_Train.btnClose");
    wait(1.2f);
    EXPECT_FALSE(shown(app().ui_train));
}

// ---------------------------------------------------------------- contract challenge

TEST_F(Training, TheRingIsAwardedWhenTheScreenComesBackWithItsNeedReached) {
    strongPlayer();
    // One point short of the first ring's 0.12 * 10000 = 1200, so opening the screen awards
    // nothing yet and the next battle tips it over.
    App::hun_damage(1199);
    openHun();
    EXPECT_EQ(hun().need_damage, 1200) << "0.12 in the table";
    EXPECT_EQ(hun().txt_damage->text(), "1199 / 1200");
    // 1199 / 1200 = 0.99917: the bar is nearly full but not at 1.
    EXPECT_NEAR(hun().img_damage->fillAmount, 0.99917f, 0.0001f);
    EXPECT_FALSE(shown(app().ui_ts));
    EXPECT_EQ(hun().txt_hun_name->text(), "实习合同");
    const auto* res = Quen::ResManager::Instance();
    EXPECT_EQ(hun().sp_role->img_hun->asset.path, res->res_hun_icon[0].path);
    EXPECT_EQ(hun().img_huan->asset.path, res->res_huan_icon[0].path);
    // The contract is the last item on the main screen. The pointer is kept so the same item can
    // be checked again after the ring is won.
    Quen::ImgItem* contract = app().ui_main->mainItemList.back();
    EXPECT_FALSE(shown(contract->img_equip)) << "no ring won yet";

    // The free battle: it counts for the task chain at its start and its damage is stored.
    App::task_index(2);
    // Progress is set to 0 so that the 1 read below can come only from starting this battle.
    App::task_complete(0);
    press("UI_Hun.btnBattle", 0);
    EXPECT_FALSE(shown(app().ui_hun));
    ASSERT_TRUE(shown(app().ui_battle));
    EXPECT_EQ(battle().game_battle_type, 1);
    EXPECT_EQ(App::hun_free_battle(), 1);
    EXPECT_EQ(App::task_complete(), 1);
    ASSERT_TRUE(fightToTheEnd());
    ASSERT_TRUE(shown(battle().ui_lose_hun));
    EXPECT_GT(App::hun_damage(), 1199) << "stored as dealt, before the ring is settled";
    // The damage is already past the need while the level is still 0: the battle only stores
    // damage, and the ring is settled when the result button brings the ring screen back.
    EXPECT_EQ(App::hun_level(), 0);

    press("UI_Battle.btnResult", 1);
    ASSERT_TRUE(shown(app().ui_hun));
    EXPECT_EQ(prompt(), "获得 实习合同");
    EXPECT_TRUE(shown(hun().efx_sign)) << "the signed contract is marked";
    EXPECT_EQ(App::hun_level(), 1);
    EXPECT_EQ(App::hun_damage(), 0) << "nothing carried over";
    // 2万 is 20000, the need of the next ring.
    EXPECT_EQ(hun().txt_damage->text(), "0 / 2万");
    EXPECT_EQ(hun().txt_hun_name->text(), "劳务合同");
    EXPECT_EQ(hun().sp_role->img_hun->asset.path, res->res_hun_icon[1].path);
    EXPECT_TRUE(shown(contract->img_equip));
    // The boss picture uses the level itself as its index, the contract item the ring won last: at
    // level 1 they show icons 1 and 0.
    EXPECT_EQ(contract->img_equip->asset.path, res->res_hun_icon[0].path);
    closePrompt();
    wait(1.5f);
    EXPECT_FALSE(shown(hun().efx_sign)) << "the mark ends on its own";

    // Today's free battle is used: only the video button is left.
    EXPECT_FALSE(shown(hun().btn_battle));
    EXPECT_TRUE(shown(hun().btn_video_battle));
    EXPECT_TRUE(shown(hun().txt_no_free));
}

// Marking the free battle as used before the screen opens leaves the video route. Button 1 asks
// for a video and the battle starts on the success message; leaving early sends back to the ring
// screen.
TEST_F(Training, FurtherBattlesCostAVideoWatchedToItsEnd) {
    App::hun_free_battle(1);
    openHun();
    press("UI_Hun.btnBattle", 1);
    EXPECT_EQ(app().ui_video->txt_info->text(), "观看完整视频，获得合同挑战机会？");
    press("UI_Video.btnVideo");
    // The message stands in for the host reporting how the video ended; the frame after it lets
    // the game act on it.
    ASSERT_TRUE(host->deliver("hideLoadSkip"));
    frame();
    EXPECT_FALSE(shown(app().ui_battle)) << "a video left early pays nothing";
    EXPECT_TRUE(shown(app().ui_hun));
    closePrompt();
    // The offer may still be open after the early exit. It has to be gone before the battle button
    // is pressed again.
    if (shown(app().ui_video)) press("UI_Video.btnClose");

    press("UI_Hun.btnBattle", 1);
    press("UI_Video.btnVideo");
    ASSERT_TRUE(host->deliver("videoSuccess"));
    frame();
    EXPECT_TRUE(shown(app().ui_battle));
    EXPECT_EQ(battle().game_battle_type, 1);
    EXPECT_FALSE(shown(app().ui_hun));
}

TEST_F(Training, WithEveryRingWonTheScreenShowsNoBossAndTheListShowsAllWon) {
    // 6 is the level with all rings won, 40 a stored value past the table; both must look alike.
    for (int level : {6, 40}) {
        App::hun_level(level);
        // Damage large enough to win a ring if there were one left, so an unchanged level shows
        // that nothing is settled past the last.
        App::hun_damage(1000000);
        openHun();
        EXPECT_FALSE(shown(app().ui_ts)) << level << ": nothing more to award";
        EXPECT_EQ(App::hun_level(), level);
        for (plat::Node* n : {hun().img_layer, hun().btn_battle, hun().btn_video_battle, hun().txt_no_free})
            EXPECT_FALSE(shown(n)) << level;
        press("UI_Hun.btnReward");
        for (Quen::ImgHunInfo* card : app().ui_hun->ui_reward->img_hun_info) {
            EXPECT_TRUE(shown(card->txt_get)) << level << " ring " << card->hun_index;
            EXPECT_FALSE(shown(card->txt_no));
        }
        Quen::ImgItem* contract = app().ui_main->mainItemList.back();
        // No ring is awarded here, so the main screen items are refreshed by hand before the icon
        // is read.
        app().ui_main->dealMainItem();
        EXPECT_EQ(contract->img_equip->asset.path, Quen::ResManager::Instance()->res_hun_icon[5].path)
            << "the last ring, whatever the stored level";
        press("UI_HunReward.btnClose");
        press("UI_Hun.btnClose");
        // Goes back to the main screen and lets the fade finish, since openHun() starts there on
        // the next pass.
        press("UI_School.btnClose");
        wait(1.2f);
    }
}

TEST_F(Training, TheRingListShowsWhatEachWonRingGivesAndOnlyANoticeForTheOthers) {
    App::hun_level(2);
    openHun();
    press("UI_Hun.btnReward");
    const auto& cards = app().ui_hun->ui_reward->img_hun_info;
    ASSERT_EQ(cards.size(), 6u);
    for (Quen::ImgHunInfo* card : cards) {
        // Level 2 means two rings won, which are the cards with index 0 and 1.
        const bool won = card->hun_index < 2;
        EXPECT_EQ(shown(card->value_layer), won) << card->hun_index;
        EXPECT_EQ(shown(card->txt_get), won) << card->hun_index;
        EXPECT_EQ(shown(card->txt_no), !won) << card->hun_index;
        EXPECT_TRUE(shown(card->img_equip));
        EXPECT_FALSE(card->txt_name->text().empty());
    }
    EXPECT_EQ(cards[1]->txt_value[0]->text(), "攻击: 60");
    EXPECT_EQ(cards[1]->txt_value[1]->text(), "生命: 600");
    EXPECT_NE(cards[0]->txt_name->color(), cards[5]->txt_name->color()) << "names in their quality colour";
}

// ---------------------------------------------------------------- martial soul training

TEST_F(Training, TheTrainingPageShowsTheDaysStarsBoxesAndBattlesLeft) {
    struct Case {
        int star, count, starsShown;
        bool battle;
        const char* countText;
    };
    // Stars are held to 0 to 5 and a negative count reads as 0: 99 shows five stars, -4 none, and
    // -1 battles "0 / 5". With 5 of 5 used the count text is not compared, as the notice replaces
    // the battle button.
    for (Case c : {Case{0, 0, 0, true, "今日次数: 0 / 5"}, Case{3, 4, 3, true, "今日次数: 4 / 5"},
                   Case{5, 5, 5, false, nullptr}, Case{99, 2, 5, true, "今日次数: 2 / 5"},
                   Case{-4, -1, 0, true, "今日次数: 0 / 5"}}) {
        App::wuhun_star_lv(c.star);
        App::wuhun_battle_count(c.count);
        // show() reads the store again, so each case sets its values first and closes the page at
        // the end.
        wuhun().show();
        int stars = 0;
        for (plat::Node* s : wuhun().img_star_show) stars += shown(s);
        EXPECT_EQ(stars, c.starsShown) << c.star;
        for (Quen::ImgWuHunBox* box : wuhun().img_wuhun_box) {
            // The raw star gives the same answer as a held one: at 3 the boxes 0 to 2 are open, at
            // 99 all of them, at -4 none.
            EXPECT_EQ(shown(box->img_open), box->box_index < c.star) << c.star << " box " << box->box_index;
            EXPECT_EQ(shown(box->img_can_get), box->box_index >= c.star);
            EXPECT_FALSE(shown(box->img_lock));
        }
        EXPECT_EQ(shown(wuhun().btn_battle), c.battle) << c.count;
        EXPECT_EQ(shown(wuhun().txt_train_free), !c.battle) << c.count;
        if (c.countText) {
            EXPECT_EQ(wuhun().txt_train_count->text(), c.countText);
        }
        EXPECT_TRUE(shown(wuhun().img_train));
        EXPECT_FALSE(shown(wuhun().img_awake));
        wuhun().btnClose();
    }
}

// Pay and star move at different moments. The win pays 2 * 3 + 1 = 7 at once, taking the stock
// from 2 to 9; the star goes from 3 to 4 when the result button is pressed.
TEST_F(Training, AWinPaysLiquorByTheStarAndLeavingItRaisesTheStar) {
    strongPlayer();
    App::wuhun_star_lv(3);
    // Four battles used leaves one, so after this fight the button must be gone.
    App::wuhun_battle_count(4);
    App::total_yulu(2);
    wuhun().show();
    press("UI_WuHun.btnBattle");
    EXPECT_EQ(App::wuhun_battle_count(), 5) << "counted when it starts";
    EXPECT_FALSE(shown(app().ui_wuhun));
    ASSERT_EQ(battle().game_battle_type, 2);
    EXPECT_EQ(app().getEnemyValue(0, 2), 950.0f) << "column 4 of the table";
    ASSERT_TRUE(fightToTheEnd());
    ASSERT_TRUE(shown(battle().ui_wuhun_win));
    EXPECT_EQ(battle().txt_whuhun_get->text(), "+ 7");
    EXPECT_EQ(App::total_yulu(), 9) << "paid at once";
    press("UI_Battle.btnResult", 0);
    EXPECT_EQ(App::wuhun_star_lv(), 4);
    ASSERT_TRUE(shown(app().ui_wuhun));
    EXPECT_FALSE(shown(wuhun().btn_battle)) << "five battles today";
    EXPECT_TRUE(shown(wuhun().txt_train_free));
}

// The last star is 4, so a stored 1000 meets that star's opponent and is paid 2 * 4 + 1 = 9.
TEST_F(Training, AStarPastTheTableFightsAndPaysAsTheLastStar) {
    strongPlayer();
    App::wuhun_star_lv(1000);
    App::total_yulu(0);
    wuhun().show();
    press("UI_WuHun.btnBattle");
    EXPECT_EQ(app().getEnemyValue(0, 2), 1900.0f);
    ASSERT_TRUE(fightToTheEnd());
    EXPECT_EQ(battle().txt_whuhun_get->text(), "+ 9");
    EXPECT_EQ(App::total_yulu(), 9);
}

TEST_F(Training, WithNoLiquorTheAwakenButtonOffersTenForAVideo) {
    // A negative stock counts as empty: it shows as 0, and the video brings it to 10, not to -7 +
    // 10 = 3.
    for (int stock : {0, -7}) {
        App::total_yulu(stock);
        wuhun().show();
        press("UI_WuHun.btnPage", 1);
        EXPECT_EQ(wuhun().txt_yulu_num->text(), "0") << stock;
        // Taken before the button is pressed, so an awakening started by mistake would show as a
        // larger sum afterwards.
        const int bonuses = wuhunSum();
        press("UI_WuHun.btnMake");
        EXPECT_EQ(app().ui_video->txt_info->text(), "观看完整视频，获得10个茅台？");
        press("UI_Video.btnVideo");
        ASSERT_TRUE(host->deliver("videoSuccess"));
        frame();
        EXPECT_EQ(App::total_yulu(), 10) << stock;
        EXPECT_EQ(wuhun().txt_yulu_num->text(), "10");
        EXPECT_EQ(wuhunSum(), bonuses) << "no awakening happened";
        EXPECT_FALSE(wuhun().awakening());
        wuhun().btnClose();
    }
}

// btnMake only starts the burst. The liquor is taken and the bonus stored together when it ends,
// and until then the page refuses other actions.
TEST_F(Training, AnAwakeningSpendsOneLiquorForOneBonusWhenTheBurstEnds) {
    App::total_yulu(3);
    wuhun().show();
    press("UI_WuHun.btnPage", 1);
    press("UI_WuHun.btnMake");
    ASSERT_TRUE(wuhun().awakening());
    EXPECT_FALSE(shown(wuhun().btn_jiaoguan));
    EXPECT_EQ(App::total_yulu(), 3) << "spent when the burst ends";

    // While the burst plays, the tabs and the close do nothing.
    wuhun().btnPage(0);
    EXPECT_TRUE(shown(wuhun().img_awake));
    wuhun().btnClose();
    EXPECT_TRUE(shown(app().ui_wuhun));
    wuhun().btnMake();
    wait(2.0f);

    EXPECT_FALSE(wuhun().awakening());
    EXPECT_EQ(App::total_yulu(), 2) << "one awakening, however often the button was pressed";
    EXPECT_TRUE(shown(wuhun().btn_jiaoguan));
    EXPECT_EQ(wuhun().txt_yulu_num->text(), "2");
    int changed = -1;
    // The bonuses start at 0, so a value other than 0 was raised by this awakening. A second one
    // would find changed already set and fail.
    for (int i = 0; i < 16; ++i)
        if (App::getWuHunValue(i) != 0) {
            EXPECT_EQ(changed, -1) << "one bonus only";
            changed = i;
        }
    ASSERT_GE(changed, 0);
    ASSERT_LE(changed, 14);
    const int gain = changed == 0 ? 10 : changed == 1 ? 100 : 1;
    EXPECT_EQ(App::getWuHunValue(changed), gain);
    // The name sits one row below the value's index, and values from 4 on are percentages: index 6
    // takes its name from row 7 and ends in " + 1%".
    const std::string expected = Quen::cellText(Quen::tables().equip_value_data, changed + 1, 0) + " + " +
                                 std::to_string(gain) + (changed >= 4 ? "%" : "");
    EXPECT_EQ(prompt(), expected);
    EXPECT_EQ(wuhun().value_layer->txt_value[size_t(changed)]->text(), expected) << "the list shows it at once";
}

// 0.3 seconds is still inside the burst. Since cost and bonus both come at its end, a restart
// finds the liquor unspent and no bonus; taking it at the press would lose it for nothing.
TEST_F(Training, AKillDuringTheBurstLosesNoLiquor) {
    App::total_yulu(1);
    wuhun().show();
    press("UI_WuHun.btnPage", 1);
    press("UI_WuHun.btnMake");
    wait(0.3f);
    restart();
    enterMainScreen();
    EXPECT_EQ(App::total_yulu(), 1);
    EXPECT_EQ(wuhunSum(), 0);
}

}  // namespace
