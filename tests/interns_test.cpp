// Interns as a player meets them: the recruit screen with its draw panel, the roster of slots and the
// work places, the detail panel with promotion and work, the twin recruit screen and the hub, and the
// working interns in the next battle. Videos are answered by the test host.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Img/ImgQiyuPlace.h"
#include "Img/ImgYaoHead.h"
#include "Manager/CsvManager.h"
#include "Manager/ResManager.h"
#include "UI/UI_AllQiyu.h"
#include "UI/UI_Battle.h"
#include "UI/UI_Pet.h"
#include "UI/UI_Qiyu.h"
#include "UI/UI_YaoInfo.h"
#include "platform/ScrollView.h"
#include "support/SceneFixture.h"

namespace {

using Quen::App;
using quen_test::MainScreenFixture;

// The helpers look up their objects through app() on each call instead of keeping pointers, so
// they stay usable after restart(). roster() and work() return the game's own lists by reference,
// so clearing or filling them in a test changes the running game. Both lists hold shared pointers,
// which lets the tests compare interns by identity and not just by kind.
class Interns : public MainScreenFixture {
protected:
    Quen::UI_Qiyu& qiyu() { return *app().ui_qiyu; }
    Quen::UI_YaoInfo& info() { return *qiyu().ui_yao_info; }
    std::vector<std::shared_ptr<Quen::YaoData>>& roster() { return app().yaoManager->yao_shou_list; }
    std::vector<std::shared_ptr<Quen::YaoData>>& work() { return app().yaoManager->yao_shou_battle_list; }
    // Reads the label without asking whether the prompt is on screen, so a test that cares about
    // that has to check shown(app().ui_ts) itself.
    std::string prompt() { return app().ui_ts->txt_info->text(); }
    std::string kindName(int kind) { return Quen::cellText(Quen::tables().yao_shou_data, 0, kind); }

    // An intern put straight into the roster (and the work list), saved as the game saves it.
    std::shared_ptr<Quen::YaoData> addIntern(int kind, int level = 0, bool working = false) {
        // The level counts from zero while the screens show it plus one, so level 0 reads "1级".
        // Nothing here checks the number of slots or open places; a test that adds more interns
        // than the defaults hold must raise yao_lan_count or qiyu_place_open itself.
        auto y = std::make_shared<Quen::YaoData>();
        y->yao_shou_index = kind;
        y->yao_shou_level = level;
        y->yao_shou_battle = working ? 1 : 0;
        roster().push_back(y);
        // The same object goes into both lists, so a promotion or a change of the working mark is
        // seen through either. The yao_shou_battle flag and membership of the work list must
        // agree, which is why both follow from the one argument.
        if (working) work().push_back(y);
        // Saved after both lists are filled, so that a later restart() loads this intern, with its
        // place at work if it has one.
        app().SaveYaoData();
        return y;
    }

    // The shown heads of the recruit screen's roster, in slot order.
    std::vector<Quen::ImgYaoHead*> heads() {
        // The result is a snapshot of raw pointers in child order. A purchase, promotion or
        // reopening can change the heads, so tests call heads() again after such a step instead of
        // indexing an old result.
        std::vector<Quen::ImgYaoHead*> out;
        // Children without the head component are passed over, and so are heads already marked
        // destroyed or not shown; what remains is what the player can see in the list.
        for (const auto& c : qiyu().yao_content->children())
            if (auto* h = c->get<Quen::ImgYaoHead>(); h && !c->destroyed() && shown(h)) out.push_back(h);
        return out;
    }
    Quen::ImgQiyuPlace& place(size_t i) { return *qiyu().img_qiyu_place[i]; }

    // Taps a widget's own button as a player would: it must be reachable.
    void tap(plat::Component* c) {
        // A failed ASSERT in this void helper leaves only the helper, not the test that called it;
        // the test runs on with the failure recorded. The same holds for the other helpers that
        // assert.
        auto* b = c->node()->get<plat::Button>();
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(shown(b) && b->pressable && !plat::engine().isBlocked(b)) << c->node()->path() << " cannot be tapped";
        b->press();
    }
    // Confirms the video question that is up and answers it.
    void watchVideo(const char* question, const char* result = "videoSuccess") {
        // Checks the question before confirming, because cash, slots, places and draws all ask
        // through this one panel. The result string decides the outcome: "videoSuccess" grants the
        // reward, while tests pass "hideLoadSkip" for a video left early. The closing frame() lets
        // the game act on the answer before the test looks.
        ASSERT_TRUE(shown(app().ui_video));
        EXPECT_EQ(app().ui_video->txt_info->text(), question);
        press("UI_Video.btnVideo");
        ASSERT_TRUE(host->deliver(result));
        frame();
    }
    void openRecruit() {
        press("UI_Main.btnDown", 1);
        ASSERT_TRUE(shown(&qiyu()));
    }
    // A paid draw from the open draw panel, played to its end.
    void paidDraw() {
        press("UI_Qiyu.btnChou", 0);
        wait(2);
        ASSERT_TRUE(shown(qiyu().yao_layer));
        press("UI_Qiyu.bntChou_ok");
    }
    // Runs the draw animation to its end.
    void finishAnimation() { wait(2); }
};

// ---------------------------------------------------------------- the recruit screen and its draws

TEST_F(Interns, AFreshRecruitScreenShowsThreeOpenSlotsALockedOneAndOneFreePlace) {
    openRecruit();
    const auto h = heads();
    // Three open slots plus the one locked slot that is offered for a video make four heads.
    ASSERT_EQ(h.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(h[size_t(i)]->yao_index, i);
        EXPECT_EQ(h[size_t(i)]->lan_is_open, i < 3 ? 1 : 0) << i;
        EXPECT_EQ(shown(h[size_t(i)]->img_video), i == 3) << i;
        EXPECT_FALSE(shown(h[size_t(i)]->img_head)) << i;
    }
    // The line reads interns owned over open slots; the locked fourth head is not counted in the
    // 3.
    EXPECT_EQ(qiyu().txt_get->text(), "已获得 ( 0 / 3 )");
    EXPECT_TRUE(shown(place(0).img_add));
    EXPECT_FALSE(shown(place(0).img_video));
    for (size_t i : {1u, 2u}) {
        EXPECT_TRUE(shown(place(i).img_video)) << i;
        EXPECT_FALSE(shown(place(i).img_add)) << i;
    }
    EXPECT_FALSE(shown(qiyu().chou_layer));
    EXPECT_FALSE(shown(&info()));

    press("UI_Qiyu.btnClose");
    EXPECT_FALSE(shown(&qiyu()));
    EXPECT_TRUE(heads().empty()) << "the heads live only while the screen is open";
    openRecruit();
    EXPECT_EQ(heads().size(), 4u) << "opening again builds the roster afresh, not on top of the old one";
}

// A long roster is built over frames, a few rows at a time: the opening frame never makes every head
// of a thousand slots. The player sees the first rows at once and can scroll to the list's real end.
TEST_F(Interns, AThousandSlotRosterShowsItsFirstRowsAtOnceAndIsBuiltInSlotOrderOverTheNextFrames) {
    // These App values are set when called with an argument and read when called without. 999 open
    // slots plus the locked one give 1000 heads, which fill exactly 250 rows of four.
    App::yao_lan_count(999);
    for (int kind : {0, 1, 2}) addIntern(kind);
    openRecruit();
    const size_t first = heads().size();
    // The bounds are loose on purpose: 16 to 64 heads is 4 to 16 rows, so the batch size can
    // change without breaking the test, but building all 1000 at once cannot pass.
    EXPECT_GE(first, 16u) << "the rows the view shows come with the opening";
    EXPECT_LE(first, 64u) << "the opening made only the first rows";
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(shown(heads()[i]->img_head)) << i;
    EXPECT_FALSE(shown(heads()[3]->img_head));
    plat::Node* content = qiyu().yao_content;
    // Padding of 16 above and below, 250 rows of 150 and 249 gaps of 14: 32 + 37500 + 3486 =
    // 41018. The height must not depend on how many heads exist yet, or the scroll range would
    // grow under the player's finger.
    const float whole = 2 * 16 + 250 * 150 + 249 * 14;  // 1000 heads in rows of four
    EXPECT_FLOAT_EQ(content->size.y, whole) << "the list is as long as the whole roster from the start";

    size_t before = first;
    // The loop stops when the roster is whole or after 100 frames. At no more than 64 heads a
    // frame the build takes at least 15 frames, and the count of 1000 asserted afterwards catches
    // a build too slow for the limit.
    for (int f = 0; f < 100 && before < 1000; ++f) {
        frame();
        const size_t now = heads().size();
        ASSERT_GT(now, before) << "every frame adds rows until the roster is whole";
        EXPECT_LE(now - before, 64u) << "a frame adds a few rows, not the rest";
        before = now;
    }
    const auto h = heads();
    ASSERT_EQ(h.size(), 1000u);
    // Each head's index must equal its position, which proves that later batches are appended in
    // order with no slot skipped or built twice.
    for (size_t i = 0; i < h.size(); ++i) ASSERT_EQ(h[i]->yao_index, int(i));
    // Slot 998 is the last of the 999 open ones, so the boundary between open and locked falls
    // between the last two heads.
    EXPECT_EQ(h[998]->lan_is_open, 1);
    EXPECT_EQ(h[999]->lan_is_open, 0);
    EXPECT_TRUE(shown(h[999]->img_video));
    EXPECT_FLOAT_EQ(content->size.y, whole);

    // A slot bought while the roster is still being built is one more head at its end.
    press("UI_Qiyu.btnClose");
    // 500 open slots give 501 heads, the locked one being index 500. Buying it directly with
    // addLan(500), before any further frame has run, opens that slot and adds a new locked one at
    // 501, hence 502 heads in the end.
    App::yao_lan_count(500);
    openRecruit();
    qiyu().addLan(500);
    frames(60);
    const auto bought = heads();
    ASSERT_EQ(bought.size(), 502u);
    for (size_t i = 0; i < bought.size(); ++i) ASSERT_EQ(bought[i]->yao_index, int(i));
    EXPECT_EQ(bought[500]->lan_is_open, 1);
    EXPECT_EQ(bought[501]->lan_is_open, 0);

    // Closed while being built, it leaves nothing behind and adds nothing later.
    press("UI_Qiyu.btnClose");
    openRecruit();
    frame();
    press("UI_Qiyu.btnClose");
    frames(40);
    EXPECT_TRUE(heads().empty());
    // heads() would be empty for heads that are merely hidden, so the children themselves are
    // searched too: no head component may be left under the content.
    EXPECT_TRUE(std::none_of(content->children().begin(), content->children().end(),
                             [](const auto& c) { return c->template get<Quen::ImgYaoHead>() != nullptr; }));
}

TEST_F(Interns, PaidDrawsCostOneHundredMoreEachAndAVideoDrawLeavesThePriceAlone) {
    // Enough for two paid draws at 100 and 200 with 50 left over, so the cash reads 350, then 250,
    // then 50.
    App::total_money(100 + 200 + 50);
    App::task_index(3);  // "招聘实习生"
    App::task_complete(0);
    openRecruit();
    press("UI_Qiyu.showChou");
    EXPECT_EQ(qiyu().txt_chou_need->text(), "100");

    // Index 0 is the cash draw and index 1 the video draw. The price follows the count of paid
    // draws, (chou_count + 1) x 100: with no paid draw it is 100, after one it is 200.
    press("UI_Qiyu.btnChou", 0);
    EXPECT_EQ(App::total_money(), 250) << "paid when the animation starts";
    EXPECT_EQ(App::chou_count(), 1);
    EXPECT_EQ(App::task_complete(), 1);
    EXPECT_TRUE(shown(qiyu().efx_chou));
    EXPECT_TRUE(qiyu().efx_chou->playing());
    EXPECT_FALSE(shown(qiyu().btn_chou));
    EXPECT_FALSE(shown(qiyu().btn_video_chou));
    EXPECT_TRUE(roster().empty()) << "the intern is revealed when the animation ends";
    // The kind is kept before the animation runs, because chou_wait_index goes back to -1 once the
    // intern has joined the roster. The revealed intern is then compared with this value.
    const int decided = App::chou_wait_index();
    ASSERT_GE(decided, 0) << "the draw is decided and stored when paid";

    finishAnimation();
    EXPECT_FALSE(shown(qiyu().efx_chou));
    ASSERT_TRUE(shown(qiyu().yao_layer));
    ASSERT_EQ(roster().size(), 1u);
    EXPECT_EQ(roster()[0]->yao_shou_index, decided);
    EXPECT_EQ(roster()[0]->yao_shou_level, 0);
    EXPECT_EQ(App::chou_wait_index(), -1);
    EXPECT_EQ(qiyu().txt_yao_name->text(), "1级 " + kindName(decided));
    EXPECT_EQ(qiyu().txt_yao_info->text(), roster()[0]->yao_shou_info());
    EXPECT_EQ(qiyu().img_yao_chou->asset.path, Quen::ResManager::Instance()->res_yao_icon[size_t(decided)].path);
    EXPECT_EQ(qiyu().txt_get->text(), "已获得 ( 0 / 3 )") << "the count line waits for the panel to close";

    press("UI_Qiyu.bntChou_ok");
    EXPECT_EQ(qiyu().txt_chou_need->text(), "200");
    press("UI_Qiyu.btnChou", 1);
    watchVideo("观看完整视频，招聘实习生？");
    EXPECT_EQ(App::total_money(), 250) << "a video draw takes no cash";
    // The paid count stays at 1, which is why the price line still shows 200 after this draw,
    // although the task count moves on to 2.
    EXPECT_EQ(App::chou_count(), 1);
    finishAnimation();
    press("UI_Qiyu.bntChou_ok");
    EXPECT_EQ(qiyu().txt_chou_need->text(), "200");
    EXPECT_EQ(App::task_complete(), 2) << "a video draw counts too";

    press("UI_Qiyu.btnChou", 0);
    EXPECT_EQ(App::total_money(), 50);
    finishAnimation();
    press("UI_Qiyu.bntChou_ok");
    EXPECT_EQ(qiyu().txt_chou_need->text(), "300");
    EXPECT_EQ(roster().size(), 3u);

    press("UI_Qiyu.btnChou_close");
    EXPECT_FALSE(shown(qiyu().chou_layer));
    EXPECT_EQ(qiyu().txt_get->text(), "已获得 ( 3 / 3 )");
    const auto h = heads();
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(shown(h[i]->img_head)) << i;
        EXPECT_EQ(h[i]->txt_lv->text(), "1级");
    }
}

TEST_F(Interns, AFullRosterRefusesBothDrawsBeforeAnyVideoOrCash) {
    // Three interns fill the three default slots. One of them is at work, so a count of idle
    // interns alone would give 2 and wrongly allow a draw.
    for (int k = 0; k < 3; ++k) addIntern(k, 0, k == 0);  // a working intern counts too
    App::total_money(1000);
    openRecruit();
    press("UI_Qiyu.showChou");
    for (int index : {0, 1}) {
        press("UI_Qiyu.btnChou", index);
        EXPECT_EQ(prompt(), "招聘名额不够，无法招聘实习生。") << index;
        EXPECT_FALSE(shown(app().ui_video)) << index;
        // Closed so that the second round starts with the prompt out of the way of the next
        // button.
        app().ui_ts->btnClose();
    }
    EXPECT_EQ(App::total_money(), 1000);
    EXPECT_EQ(App::chou_count(), 0);
    EXPECT_EQ(roster().size(), 3u);
}

TEST_F(Interns, CashBelowThePriceOpensTheCashOfferAndExactCashIsEnough) {
    // One paid draw already made puts the price at 200, so 199 is short by exactly one and 200
    // below is the smallest sum that pays.
    App::chou_count(1);
    App::total_money(199);
    openRecruit();
    press("UI_Qiyu.showChou");
    press("UI_Qiyu.btnChou", 0);
    ASSERT_TRUE(shown(app().ui_video));
    EXPECT_EQ(app().ui_video->txt_info->text(), "观看完整视频，获得100现金？");
    EXPECT_EQ(App::total_money(), 199);
    EXPECT_EQ(App::chou_count(), 1);
    // -1 means that no draw is waiting to be settled; a refused draw must not store a kind, or an
    // unpaid intern would join later.
    EXPECT_EQ(App::chou_wait_index(), -1);
    EXPECT_TRUE(shown(qiyu().btn_chou)) << "still ready";
    app().ui_video->btnClose();

    App::total_money(200);
    press("UI_Qiyu.btnChou", 0);
    EXPECT_EQ(App::total_money(), 0);
    EXPECT_EQ(App::chou_count(), 2);
}

TEST_F(Interns, AVideoDrawNotWatchedToItsEndDrawsNothing) {
    openRecruit();
    press("UI_Qiyu.showChou");
    press("UI_Qiyu.btnChou", 1);
    watchVideo("观看完整视频，招聘实习生？", "hideLoadSkip");
    EXPECT_TRUE(shown(qiyu().btn_chou));
    EXPECT_FALSE(shown(qiyu().efx_chou));
    EXPECT_EQ(App::chou_wait_index(), -1);
    // As long as a full draw animation takes, so a reveal started by mistake would have added its
    // intern by now.
    wait(2);
    EXPECT_TRUE(roster().empty());
}

// A paid draw is never cash without an intern: left during its animation in any way, it still joins
// the roster, with the kind decided when it was paid, and only once.
TEST_F(Interns, ADrawLeftDuringItsAnimationStillJoinsTheRosterOnce) {
    for (const char* how : {"close the draw panel", "close the screen", "kill the game"}) {
        SCOPED_TRACE(how);
        // Each round starts from an empty stored roster, 500 cash and a paid count of 0. Saving
        // the cleared list matters for the round that restarts the game: without it the intern of
        // the round before would be loaded again and the size check would see more than one.
        roster().clear();
        app().SaveYaoData();
        App::total_money(500);
        App::chou_count(0);
        openRecruit();
        press("UI_Qiyu.showChou");
        press("UI_Qiyu.btnChou", 0);
        const int decided = App::chou_wait_index();
        ASSERT_GE(decided, 0);
        // Half a second is well inside the animation, which the next line confirms; the draw is
        // paid and decided but not yet revealed.
        wait(0.5f);
        ASSERT_TRUE(qiyu().efx_chou->playing());

        const std::string how_s = how;
        if (how_s == "close the draw panel") {
            press("UI_Qiyu.btnChou_close");
            EXPECT_EQ(qiyu().txt_get->text(), "已获得 ( 1 / 3 )");
            EXPECT_TRUE(shown(heads()[0]->img_head));
        } else if (how_s == "close the screen") {
            qiyu().btnClose();  // the screen closed under its open panel
        } else {
            restart();  // every change was saved when it happened: this is the game killed and started again
            enterMainScreen();
        }
        // Compares two truths: the prompt must name the newcomer when a panel or screen was
        // closed, and must not do so after a restart. The level reads 1 because a new intern has
        // level 0.
        EXPECT_EQ(prompt() == "新实习生入职：1级 " + kindName(decided), how_s != "kill the game")
            << "a player who did not see the reveal is told who came";
        ASSERT_EQ(roster().size(), 1u);
        EXPECT_EQ(roster()[0]->yao_shou_index, decided);
        // 500 less the first price of 100. Any other sum would mean the draw was refunded or paid
        // for twice while being settled.
        EXPECT_EQ(App::total_money(), 400);
        EXPECT_EQ(App::chou_count(), 1);
        EXPECT_EQ(App::chou_wait_index(), -1);
        EXPECT_EQ(pref("chou_wait_index", -1), -1) << "stored as settled";

        wait(2);  // an animation that was stopped raises no late reveal
        EXPECT_EQ(roster().size(), 1u);
        if (shown(app().ui_ts)) app().ui_ts->btnClose();
        // After the restart round the recruit screen is not open, so it is closed only where it is
        // still shown; openRecruit() in the next round starts from the main screen.
        if (shown(&qiyu())) press("UI_Qiyu.btnClose");
    }
}

// ---------------------------------------------------------------- slots and places

TEST_F(Interns, ABoughtSlotOpensTheLockedHeadAndAddsANewLockedOneAtTheEnd) {
    openRecruit();
    tap(heads()[3]);
    watchVideo("观看完整视频，增加招聘名额？", "hideLoadSkip");
    EXPECT_EQ(App::yao_lan_count(), 3) << "a video left early buys nothing";
    EXPECT_EQ(heads().size(), 4u);
    EXPECT_TRUE(shown(heads()[3]->img_video));
    // The prompt and the question are both closed by hand after the unfinished video, since either
    // could cover the head that is tapped next.
    app().ui_ts->btnClose();
    app().ui_video->btnClose();

    tap(heads()[3]);
    watchVideo("观看完整视频，增加招聘名额？");
    EXPECT_EQ(App::yao_lan_count(), 4);
    const auto h = heads();
    ASSERT_EQ(h.size(), 5u);
    EXPECT_EQ(h[3]->lan_is_open, 1);
    EXPECT_FALSE(shown(h[3]->img_video));
    EXPECT_EQ(h[4]->yao_index, 4);
    EXPECT_TRUE(shown(h[4]->img_video));
    EXPECT_EQ(qiyu().txt_get->text(), "已获得 ( 0 / 4 )");
    // The fifth head belongs in the first column, at the same x as the first; the margin of 1
    // absorbs rounding. Heights grow upwards, so a smaller y means a lower row.
    EXPECT_GT(h[4]->node()->worldPos().x, h[0]->node()->worldPos().x - 1) << "laid out in the grid, not on top";
    EXPECT_LT(h[4]->node()->worldPos().y, h[0]->node()->worldPos().y) << "the fifth slot starts the second row";
}

TEST_F(Interns, PlacesOpenInOrderWhicheverLockedPlaceIsTapped) {
    openRecruit();
    tap(&place(0));  // free: nothing
    EXPECT_FALSE(shown(app().ui_video));
    // The third place is tapped while the second is still locked. The purchase raises the number
    // of open places from 1 to 2, so it is the second place that opens, and the screen shows this
    // only when the places are laid out again.
    tap(&place(2));
    watchVideo("观看完整视频，增加工作位置？");
    EXPECT_EQ(App::qiyu_place_open(), 2);
    EXPECT_TRUE(shown(place(2).img_video)) << "the tapped third place is still locked";
    EXPECT_TRUE(shown(place(1).img_video)) << "only the tapped place is redrawn";
    press("UI_Qiyu.btnClose");
    openRecruit();
    EXPECT_TRUE(shown(place(1).img_add)) << "the second place is free at the next layout";
    EXPECT_TRUE(shown(place(2).img_video));
}

TEST_F(Interns, FreeingAPlaceKeepsTheInternInTheRosterAndTheOthersMoveUpLater) {
    App::qiyu_place_open(3);
    const auto a = addIntern(0, 0, true), b = addIntern(1, 0, true), c = addIntern(2, 0, true);
    openRecruit();
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(place(i).txt_info->text(), work()[i]->yao_shou_info()) << i;
        EXPECT_FALSE(shown(place(i).img_add)) << i;
        EXPECT_TRUE(shown(heads()[i]->txt_battle)) << i;
    }
    tap(&place(0));
    EXPECT_TRUE(shown(place(0).img_add)) << "emptied at once";
    // Until the next layout, a place's position on screen and the index in the work list differ: b
    // still stands on place 1 but is already entry 0 of the list. Code acting on a place must
    // therefore go by its yao_data, not its index.
    EXPECT_EQ(place(1).yao_data, b) << "the others keep their places on screen for now";
    EXPECT_EQ(work(), (std::vector<std::shared_ptr<Quen::YaoData>>{b, c}));
    EXPECT_EQ(a->yao_shou_battle, 0);
    EXPECT_EQ(roster().size(), 3u);
    EXPECT_EQ(heads()[0]->yao_data, a);
    EXPECT_FALSE(shown(heads()[0]->txt_battle));

    press("UI_Qiyu.btnClose");
    restart();
    enterMainScreen();
    openRecruit();
    // After a restart the interns are new objects loaded from the save, so a, b and c can no
    // longer be compared by pointer. The kinds tell them apart: 1 was b and 2 was c, each moved up
    // by one place.
    EXPECT_EQ(place(0).yao_data->yao_shou_index, 1);
    EXPECT_EQ(place(1).yao_data->yao_shou_index, 2);
    EXPECT_EQ(place(2).yao_data, nullptr);
}

TEST_F(Interns, AManySlotRosterScrollsAndItsLastSlotIsReachedByScrolling) {
    // 19 open slots and the locked one make 20 heads, or five rows of four, more than the view
    // shows at once.
    App::yao_lan_count(19);
    openRecruit();
    frame();  // the heads below the view's rows and the one under them come with the next frame
    const auto h = heads();
    ASSERT_EQ(h.size(), 20u);
    auto* view = qiyu().yao_content->parent()->get<plat::ScrollView>();
    ASSERT_NE(view, nullptr);
    EXPECT_GT(view->maxScrollY(), 0);
    const auto* last = h.back()->node()->get<plat::Button>();
    // Either sign is enough: something covers the button, or its centre lies outside the clipped
    // area of the view.
    EXPECT_TRUE(plat::engine().isBlocked(last) || !plat::insideClip(last->node(), last->node()->worldPos().x,
                                                                      last->node()->worldPos().y))
        << "below the viewport at first";
    view->scrollToBottom();
    EXPECT_TRUE(plat::insideClip(last->node(), last->node()->worldPos().x, last->node()->worldPos().y));
    press("UI_Qiyu.btnClose");
    openRecruit();
    EXPECT_EQ(view->scrollY(), 0) << "the roster opens at its start";
}

// ---------------------------------------------------------------- the detail panel

TEST_F(Interns, APromotionUsesOneSpareCopyAndCashAndShowsTheNextNeeds) {
    // Exactly the price of the first promotion, so the cash must end at 0. Of the three copies one
    // is shown, leaving two spare against a need of one, hence "2 / 1".
    App::total_money(10);
    const auto shownIntern = addIntern(5);
    addIntern(5);
    addIntern(5);
    openRecruit();
    tap(heads()[0]);
    ASSERT_TRUE(shown(&info()));
    EXPECT_EQ(info().txt_yao_name->text(), "1级 " + kindName(5));
    EXPECT_EQ(info().txt_yao_need_num->text(), "需要: 2 / 1") << "the shown intern is not its own copy";
    EXPECT_EQ(info().txt_up_need_money->text(), "10");
    EXPECT_EQ(info().txt_yao_need_lv->text(), "1级");
    EXPECT_TRUE(shown(info().btn_battle));
    EXPECT_FALSE(shown(info().btn_rest));

    press("UI_YaoInfo.btnUp");
    EXPECT_EQ(prompt(), "实习生升职成功！");
    EXPECT_EQ(App::total_money(), 0);
    ASSERT_EQ(roster().size(), 2u) << "exactly one copy is used";
    EXPECT_EQ(roster()[0], shownIntern) << "the promoted intern sorts first";
    EXPECT_EQ(shownIntern->yao_shou_level, 1);
    EXPECT_TRUE(shown(&info())) << "the panel stays open";
    EXPECT_EQ(info().txt_yao_name->text(), "2级 " + kindName(5));
    // One spare was used up and one is left, while the next level asks for two copies and 20 cash.
    EXPECT_EQ(info().txt_yao_need_num->text(), "需要: 1 / 2");
    EXPECT_EQ(info().txt_up_need_money->text(), "20");
    EXPECT_EQ(heads()[0]->txt_lv->text(), "2级") << "the roster is redrawn";
    EXPECT_EQ(qiyu().txt_get->text(), "已获得 ( 2 / 3 )");
    app().ui_ts->btnClose();

    // Ample cash leaves the missing copy as the only reason for the refusal, and the unchanged sum
    // shows that the copies are checked before anything is paid.
    App::total_money(1000);
    press("UI_YaoInfo.btnUp");
    EXPECT_EQ(prompt(), "数量不够，无法升职。");
    EXPECT_EQ(App::total_money(), 1000);
    EXPECT_EQ(roster().size(), 2u);
}

TEST_F(Interns, WorkingAndPromotedCopiesAreNeverCountedOrUsed) {
    App::qiyu_place_open(2);
    App::total_money(1000);
    // Each of the other three interns is excluded for a different reason: one is promoted, one is
    // working, one is another kind. With the shown intern not counted either, the spare copies
    // come to 0.
    addIntern(3, 1);        // promoted copy
    addIntern(3, 0, true);  // working copy
    const auto shownIntern = addIntern(3);
    addIntern(4);           // another kind
    openRecruit();
    tap(heads()[2]);
    ASSERT_EQ(info().yao_data, shownIntern);
    EXPECT_EQ(info().txt_yao_need_num->text(), "需要: 0 / 1");
    press("UI_YaoInfo.btnUp");
    EXPECT_EQ(prompt(), "数量不够，无法升职。");
    EXPECT_EQ(roster().size(), 4u);
    EXPECT_EQ(App::total_money(), 1000);
}

TEST_F(Interns, APromotionShortOfCashOffersCashAndUsesNoCopy) {
    // One short of the price of 10, with one spare copy at hand, so only the cash stands in the
    // way. The copy must survive the refusal.
    App::total_money(9);
    addIntern(2);
    addIntern(2);
    openRecruit();
    tap(heads()[0]);
    press("UI_YaoInfo.btnUp");
    ASSERT_TRUE(shown(app().ui_video));
    EXPECT_EQ(app().ui_video->txt_info->text(), "观看完整视频，获得100现金？");
    EXPECT_EQ(roster().size(), 2u);
    EXPECT_EQ(roster()[0]->yao_shou_level, 0);
    EXPECT_EQ(App::total_money(), 9);
}

TEST_F(Interns, APromotedWorkerKeepsItsPlaceAndItsNewBonusShowsThere) {
    App::total_money(100);
    const auto worker = addIntern(0, 0, true);
    addIntern(0);
    openRecruit();
    tap(heads()[0]);
    ASSERT_EQ(info().yao_data, worker);
    EXPECT_TRUE(shown(info().btn_rest));
    EXPECT_FALSE(shown(info().btn_battle));
    // Read before the promotion, since the panel's button changes the worker's level in place and
    // the old bonus could not be had afterwards.
    const float before = app().getSpecialValue(0);
    press("UI_YaoInfo.btnUp");
    // Compares pointers: the promoted worker is the same object in the same list, not a
    // replacement put in its stead.
    EXPECT_EQ(work(), (std::vector<std::shared_ptr<Quen::YaoData>>{worker}));
    EXPECT_EQ(place(0).txt_info->text(), worker->yao_shou_info());
    EXPECT_GT(app().getSpecialValue(0), before) << "the higher bonus counts at once";
}

TEST_F(Interns, SendingToWorkIsRefusedByAFullListFirstThenByTooFewPlaces) {
    // The second case settles the order of the checks: with three at work and one place open both
    // refusals would apply, and the message about the full list must win. In the last case the
    // list has room for a third, but only two places are open.
    struct Case { int working, places; const char* message; };
    for (Case c : {Case{3, 3, "工作数量已满，可点击工作实习生调整位置。"}, Case{3, 1, "工作数量已满，可点击工作实习生调整位置。"},
                   Case{2, 2, "无法工作，位置不够。"}}) {
        roster().clear();
        work().clear();
        // Up to three workers and the idle one need four slots; five leave room to spare.
        App::yao_lan_count(5);
        App::qiyu_place_open(c.places);
        for (int i = 0; i < c.working; ++i) addIntern(i, 1, true);  // level 2: they sort first
        const auto idle = addIntern(7);
        openRecruit();
        // The workers have level 1 and the idle intern level 0, so it comes right after them: with
        // three at work it is head 3, with two it is head 2. The assertion below guards this
        // assumption.
        tap(heads()[size_t(c.working)]);
        ASSERT_EQ(info().yao_data, idle);
        press("UI_YaoInfo.btnBattle");
        EXPECT_EQ(prompt(), c.message) << c.working << " at work, " << c.places << " open";
        EXPECT_TRUE(shown(&info())) << "the panel stays open";
        EXPECT_EQ(int(work().size()), c.working);
        EXPECT_EQ(idle->yao_shou_battle, 0);
        app().ui_ts->btnClose();
        info().btnClose();
        press("UI_Qiyu.btnClose");
    }
}

TEST_F(Interns, SendingAndTakingOffWorkFillThePlacesFromTheFirst) {
    App::qiyu_place_open(3);
    const auto a = addIntern(0), b = addIntern(1), c = addIntern(2);
    openRecruit();
    for (const auto& y : {a, b, c}) {
        // Taken afresh in each round because sending an intern to work may redraw or reorder the
        // roster. The head is found by its intern and not by its index for the same reason.
        const auto h = heads();
        for (auto* head : h)
            if (head->yao_data == y) tap(head);
        press("UI_YaoInfo.btnBattle");
        EXPECT_FALSE(shown(&info()));
    }
    EXPECT_EQ(work(), (std::vector<std::shared_ptr<Quen::YaoData>>{a, b, c}));
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(place(i).yao_data, work()[i]) << i;
    EXPECT_TRUE(shown(heads()[0]->txt_battle));

    tap(heads()[0]);
    ASSERT_EQ(info().yao_data, a);
    press("UI_YaoInfo.btnRest");
    EXPECT_FALSE(shown(&info()));
    EXPECT_EQ(a->yao_shou_battle, 0);
    // Taking an intern off through the detail panel redraws all the places at once, unlike a tap
    // on the place itself, which empties just that one until the next layout.
    EXPECT_EQ(place(0).yao_data, b) << "the others move up at once";
    EXPECT_EQ(place(1).yao_data, c);
    EXPECT_EQ(place(2).yao_data, nullptr);
    EXPECT_FALSE(shown(heads()[0]->txt_battle));

    restart();
    EXPECT_EQ(app().yaoManager->yao_shou_battle_list.size(), 2u) << "stored";
}

TEST_F(Interns, WorkingInternsStandBesideThePlayerInTheNextBattle) {
    App::qiyu_place_open(2);
    // Stored levels 2 and 0 must read "3级" and "1级" beside the player. The third intern is idle,
    // so the third figure stays hidden.
    addIntern(0, 2, true);
    addIntern(11, 0, true);
    addIntern(4);
    app().ui_battle->show(0);
    auto& b = *app().ui_battle;
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(shown(b.img_yao_our[i])) << i;
        auto* lv = b.img_yao_our[i]->findChild("txt_lv")->get<plat::Label>();
        EXPECT_EQ(lv->text(), std::to_string(work()[i]->yao_shou_level + 1) + "级");
    }
    EXPECT_FALSE(shown(b.img_yao_our[2]));
    // Each worker's line ends with a newline, the last one included, in the order of the work
    // list.
    EXPECT_EQ(b.txt_yao_our_value->text(), work()[0]->yao_shou_info() + "\n" + work()[1]->yao_shou_info() + "\n");
}

// ---------------------------------------------------------------- the hub and the twin screen

TEST_F(Interns, TheHubLeadsToBothRecruitScreensWhichShareRosterAndPrice) {
    App::total_money(1000);
    openRecruit();
    press("UI_Qiyu.btnAllQiyu");
    EXPECT_FALSE(shown(&qiyu()));
    ASSERT_TRUE(shown(app().ui_all_qy));

    press("UI_AllQiyu.btnPet");
    Quen::UI_Pet& pet = *app().ui_pet;
    ASSERT_TRUE(shown(&pet));
    EXPECT_TRUE(shown(app().ui_all_qy)) << "the hub stays beneath";
    EXPECT_FALSE(shown(pet.chou_layer));
    EXPECT_TRUE(shown(pet.img_pet_place[0]->img_add)) << "its places are drawn as it opens";
    press("UI_Pet.showChou");
    EXPECT_EQ(pet.txt_chou_need->text(), "100");
    press("UI_Pet.btnChou", 0);
    EXPECT_EQ(App::total_money(), 900);
    EXPECT_EQ(App::chou_count(), 1);
    wait(2);
    ASSERT_TRUE(shown(pet.yao_layer));
    EXPECT_EQ(roster().size(), 1u);
    press("UI_Pet.bntChou_ok");
    // The paid count is shared, so one cash draw here moves the price to 200 on this screen and,
    // as checked further down, on the recruit screen as well.
    EXPECT_EQ(pet.txt_chou_need->text(), "200");
    press("UI_Pet.btnChou_close");
    EXPECT_EQ(pet.txt_get->text(), "已获得 ( 1 / 3 )");
    press("UI_Pet.btnClose");
    EXPECT_TRUE(shown(app().ui_all_qy));

    press("UI_AllQiyu.btnYaoShou");
    ASSERT_TRUE(shown(&qiyu()));
    EXPECT_EQ(qiyu().txt_get->text(), "已获得 ( 1 / 3 )");
    press("UI_Qiyu.showChou");
    EXPECT_EQ(qiyu().txt_chou_need->text(), "200");
    press("UI_Qiyu.btnChou_close");
    press("UI_Qiyu.btnClose");
    ASSERT_TRUE(shown(app().ui_all_qy));
    press("UI_AllQiyu.btnClose");
    EXPECT_TRUE(shown(app().ui_all_qy)) << "hidden behind the transition's full cover";
    // Long enough for the transition to cover the screen and finish; the hub may not vanish before
    // it is covered, so the hidden state is checked only now.
    wait(1.2f);
    EXPECT_FALSE(shown(app().ui_all_qy));
    EXPECT_TRUE(shown(app().ui_main));
}

// The campus screen shows the roster, the places and the count line of the recruit screen from the
// moment it opens: the working interns fill its places, and a slot bought on it shows on it.
TEST_F(Interns, TheCampusScreenOpensOnTheSameRosterAndPlaces) {
    App::qiyu_place_open(2);
    addIntern(0, 2, true);
    addIntern(3, 0, false);
    openRecruit();
    press("UI_Qiyu.btnAllQiyu");
    press("UI_AllQiyu.btnPet");
    Quen::UI_Pet& pet = *app().ui_pet;
    EXPECT_EQ(pet.txt_get->text(), "已获得 ( 2 / 3 )") << "the count line is there at once";
    // The counterpart of heads() for this screen, which has its own head type and content. It too
    // returns a snapshot and is called again after each change.
    auto petHeads = [&] {
        std::vector<Quen::ImgPetHead*> out;
        for (const auto& c : pet.pet_content->children())
            if (auto* h = c->get<Quen::ImgPetHead>(); h && !c->destroyed() && shown(h)) out.push_back(h);
        return out;
    };
    auto hs = petHeads();
    ASSERT_EQ(hs.size(), 4u) << "three open slots and the locked one";
    EXPECT_EQ(hs[0]->yao_data, roster()[0]);
    EXPECT_TRUE(shown(hs[0]->txt_battle)) << "the worker carries the working mark";
    EXPECT_EQ(hs[1]->yao_data, roster()[1]);
    EXPECT_FALSE(shown(hs[1]->txt_lv)) << "campus heads never show a level";
    EXPECT_TRUE(shown(hs[3]->img_video));

    Quen::ImgPetPlace& busy = *pet.img_pet_place[0];
    EXPECT_EQ(busy.yao_data, work()[0]);
    EXPECT_TRUE(shown(busy.img_head));
    EXPECT_FALSE(shown(busy.img_add)) << "a place with an intern at work does not look free";
    EXPECT_EQ(busy.txt_info->text(), roster()[0]->yao_shou_info());
    // Two places are open and one intern is at work: the second place is free and shows the plus,
    // the third is locked and shows the video mark.
    EXPECT_TRUE(shown(pet.img_pet_place[1]->img_add));
    EXPECT_TRUE(shown(pet.img_pet_place[2]->img_video));

    tap(hs[3]);
    watchVideo("观看完整视频，增加招聘名额？");
    EXPECT_EQ(App::yao_lan_count(), 4);
    EXPECT_EQ(petHeads().size(), 5u) << "the new locked slot shows where it was bought";
    // Two interns are still owned; only the number of open slots grew, from 3 to 4.
    EXPECT_EQ(pet.txt_get->text(), "已获得 ( 2 / 4 )");

    tap(&busy);
    // The freed intern leaves the work list but stays in the roster, and the roster on this screen
    // has to lose the mark without being reopened.
    EXPECT_TRUE(work().empty());
    EXPECT_FALSE(shown(petHeads()[0]->txt_battle)) << "taken off work on this screen's roster too";

    // An intern's detail is the recruit screen's panel: the tap leads there.
    tap(petHeads()[1]);
    // One frame is let through after the tap before the change of screens is checked.
    frame();
    EXPECT_FALSE(shown(&pet));
    ASSERT_TRUE(shown(&qiyu()));
    ASSERT_TRUE(shown(&info()));
    EXPECT_EQ(info().yao_data, roster()[1]);
    EXPECT_TRUE(shown(app().ui_all_qy)) << "the hub stays beneath";
}

}  // namespace
