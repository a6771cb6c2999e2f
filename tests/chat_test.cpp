// The chat game as a player meets it from the main screen: loading its files, the contact list and
// its adds, conversations on the fixed tick with their outcomes, the ending question, the settings,
// what a restart keeps, and files that are missing or broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "Scenes/Game.h"
#include "Scenes/SpSpeak.h"
#include "Scenes/SpTalk.h"
#include "Scenes/UI_Game.h"
#include "Scenes/UI_Set.h"
#include "Scenes/UI_Talk.h"
#include "support/SceneFixture.h"

namespace {

using quen_test::MainScreenFixture;
using Quen::App;

// The first-opening test and the back-while-loading test both compare the tip with this text,
// character for character.
const char* const kFirstTip = "这里是跟你建立好友关系的人聊天用的，你现在还没有好友，去添加附近的人吧。";

// A script small enough to count its rows: a line, a choice (answer 0 right), a line, the narration.
ChatTable tinyScript() {
    // A ChatTable is a list of columns, not of rows: speaker kind, text, reaction. Read downwards,
    // row 0 is her "早", rows 1 and 2 are the two answers, row 3 is "嗯" and row 4 the narration.
    // The reaction "x" marks the right answer; the wrong one holds her reply there. A right answer
    // at row 1 goes on at row 1 + 2 = 3.
    return {{"女", "選項", "選項", "你", "旁白"},
            {"早", "对的", "错的", "嗯", "结束了"},
            {"", "x", "哼，不理你了", "", ""}};
}

// Drives the chat game through its buttons and reads back nodes, the audio log and the stored
// prefs. The scripts and friend arrays are statics of Game, filled when the chat game opens, so
// stored values have to be set before openChat() and a substitute script after it.
class Chat : public MainScreenFixture {
protected:
    Game& game() { return *app().ui_talk; }
    UI_Game& list() { return *game().uiGame(); }
    UI_Talk& talk() { return *game().uiTalk(); }

    // Opens the chat game and lets every file arrive; the first-time tip is closed when it shows.
    void openChat() {
        // The wait is capped at 120 frames, so a loading that never ends fails the assertion
        // instead of hanging the run. The tip belongs to the first opening with a given store, so
        // its button is pressed only if the box is up.
        press("UI_Main.btnDown", 0);
        for (int i = 0; i < 120 && game().loading(); ++i) frame();
        ASSERT_FALSE(game().loading());
        frame();
        if (shown(game().ui_ts)) press("Game.btnTS");
    }
    // The contact rows shown now, in order.
    std::vector<SpTalk*> rows() {
        // Gathered from the current draw order on each call. A press can remove or rebuild rows,
        // so tests call this again afterwards instead of holding on to an earlier list.
        std::vector<SpTalk*> out;
        for (plat::Node* n : plat::engine().drawOrder())
            if (auto* r = n->get<SpTalk>()) out.push_back(r);
        return out;
    }
    std::vector<SpSpeak*> bubbles() {
        // Oldest first: front() is the first line spoken, which the stacking test relies on.
        std::vector<SpSpeak*> out;
        for (plat::Node* n : plat::engine().drawOrder())
            if (auto* b = n->get<SpSpeak>()) out.push_back(b);
        return out;
    }
    // Reads the label whether or not the box is showing, so a test that cares about visibility has
    // to check ui_ts as well.
    std::string tip() { return Game::labelNamed(game().ui_ts, "txt_info")->text(); }
    // The closing box is part of the talk screen and is a different node from the game-wide box
    // that tip() reads.
    std::string closingText() { return Game::labelNamed(talk().img_ts, "txt_info")->text(); }
    // Contact `i` as a friend with `hearts`, stored, before the chat game opens.
    void befriend(int i, int hearts, int ending = 0) {
        App::setInt(Game::key("friend_open", i), 1);
        App::setInt(Game::key("friend_xin", i), hearts);
        // 0 means the ending question is still open, 1 that it was accepted and -1 that it was
        // refused; the ending test shows both answers being stored.
        App::setInt(Game::key("friend_end", i), ending);
        // Marks the free first add as used, as it would be for a player who already has a friend.
        App::setInt("is_first_add", 1);
    }
    // Starts a conversation with the friend on row 0, playing `script`.
    void talkTo(ChatTable script) {
        // The order matters: the tap starts the conversation, then slot 0 is overwritten and
        // selected before any frame runs, so the first tick already plays `script`. The
        // replacement stays in the static table until the next loading fills it again.
        tap(rows().at(0)->btn_message);
        ASSERT_TRUE(shown(talk().node()));
        Game::talk_data[0] = std::move(script);
        Game::speak_index = 0;
    }
    // For buttons reached through a row instead of by name. press() is called straight on the
    // component, so the conditions of a real tap (a button is there, it is shown, nothing blocks
    // it) are asserted first.
    void tap(plat::Node* button) {
        auto* b = button->get<plat::Button>();
        ASSERT_TRUE(b && shown(button) && !plat::engine().isBlocked(b));
        b->press();
    }
    // Each frame lasts exactly one fixed step, so a frame is one tick of the conversation. 50
    // ticks make the 1.0 s between lines, and most counts below are 1 for the first line plus
    // multiples of 50.
    void ticks(int n) {
        for (int i = 0; i < n; ++i) frame(plat::Engine::kFixedStep);
    }
    // Matches whole log entries and counts from the start of the log, so the result is a running
    // total and not the plays since the last check.
    int plays(const std::string& clip) const {
        return int(std::count(audio->log.begin(), audio->log.end(), "play sound/" + clip));
    }
    // The store as the next start would read it: what a kill now keeps.
    int onDisk(const std::string& key) const { return plat::PrefStore(dataDir).getInt(key, -99); }
};

TEST_F(Chat, AFreshOpeningLoadsTheFilesThenShowsTheEmptyFriendsTabWithTheTipOnce) {
    // openChat() is not used here because the loading screen and the still open tip are themselves
    // checked.
    press("UI_Main.btnDown", 0);
    EXPECT_TRUE(shown(game().ui_load));
    EXPECT_FALSE(shown(game().ui_game));
    for (int i = 0; i < 120 && game().loading(); ++i) frame();
    frame();
    EXPECT_FALSE(shown(game().ui_load));
    ASSERT_TRUE(shown(game().ui_game));
    // Indices run script, column, row: [0][1][0] is the text of the first data row of the first
    // script, with the heading lines of the file already dropped.
    EXPECT_EQ(Game::talk_data.size(), 15u);
    EXPECT_EQ(chatRows(Game::npc_data), 6);
    EXPECT_EQ(Game::talk_data[0][1][0], "早啊，你也来续命？") << "script file 1 first";
    EXPECT_TRUE(shown(game().ui_ts));
    EXPECT_EQ(tip(), kFirstTip);
    // Read through a new store on the same folder; a key that was never saved would give -99,
    // which no test expects.
    EXPECT_EQ(onDisk("is_first_game"), 1);
    EXPECT_EQ(Game::is_sound, 1);
    EXPECT_EQ(list().select_index, 0);
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(shown(list().txt_empty));
    press("Game.btnTS");

    press("UI_Game.btnDown", 1);
    // A set drops duplicates, so a size of 3 proves three different contacts and not one offered
    // repeatedly.
    std::set<int> offered;
    for (SpTalk* r : rows()) {
        offered.insert(r->sp_index);
        EXPECT_TRUE(shown(r->btn_add));
        EXPECT_FALSE(shown(r->btn_message));
        EXPECT_TRUE(shown(r->txt_info));
        for (plat::Node* heart : r->img_xin) EXPECT_FALSE(shown(heart)) << "a stranger's row shows no hearts";
    }
    EXPECT_EQ(offered.size(), 3u);
    // Column 0 is the name and column 2 the age, joined by two spaces: a contact 甲 aged 20 reads
    // "甲  20岁".
    EXPECT_EQ(rows()[0]->txt_name->text(),
              chatCell(Game::npc_data, 0, rows()[0]->sp_index) + "  " + chatCell(Game::npc_data, 2, rows()[0]->sp_index) + "岁");

    press("Game.btnBack");
    EXPECT_FALSE(shown(game().node()));
    EXPECT_TRUE(shown(app().ui_main));
    openChat();
    EXPECT_EQ(Game::talk_data.size(), 15u) << "a second loading replaces the scripts";
    EXPECT_FALSE(shown(game().ui_ts)) << "the tip shows once";
}

TEST_F(Chat, BackWhileLoadingReturnsAtOnceAndLeavesTheTipForTheNextOpening) {
    press("UI_Main.btnDown", 0);
    // Three frames start the loading without finishing it, which the next assertion confirms
    // before back is pressed.
    frames(3);
    ASSERT_TRUE(game().loading());
    press("Game.btnBack");
    EXPECT_FALSE(shown(game().node()));
    EXPECT_TRUE(shown(app().ui_main));
    // Gives an abandoned loading time to finish if it were still running; it would then show up as
    // a stored is_first_game.
    wait(1);
    EXPECT_FALSE(game().loading());
    EXPECT_EQ(pref("is_first_game"), 0);
    press("UI_Main.btnDown", 0);
    wait(1);
    EXPECT_TRUE(shown(game().ui_game));
    EXPECT_EQ(tip(), kFirstTip);
}

TEST_F(Chat, TheFirstAddIsFreeAndEveryLaterOneNeedsAWatchedVideo) {
    openChat();
    press("UI_Game.btnDown", 1);
    // sp_index is the contact's number, not its place in the list. It is kept before the tap
    // because the row disappears with the add.
    const int first = rows()[0]->sp_index;
    tap(rows()[0]->btn_add);
    EXPECT_EQ(tip(), "好友添加成功！");
    EXPECT_EQ(onDisk("is_first_add"), 1);
    EXPECT_EQ(onDisk(Game::key("friend_open", first)), 1);
    EXPECT_EQ(onDisk(Game::key("friend_xin", first)), 1);
    press("Game.btnTS");
    ASSERT_EQ(rows().size(), 2u) << "the other strangers stay until the tab is pressed";
    EXPECT_FALSE(shown(game().ui_video));

    const int second = rows()[0]->sp_index;
    tap(rows()[0]->btn_add);
    EXPECT_TRUE(shown(game().ui_video));
    press("Game.btnVideoAdd", 1);
    // The host answers a video with "videoSuccess", "hideLoadSkip" (left early) or, in the ending
    // test, "hideLoad" (failed). The frame after each delivery lets the game act on the answer
    // before anything is checked.
    ASSERT_TRUE(host->deliver("hideLoadSkip"));
    frame();
    EXPECT_TRUE(shown(game().ui_video)) << "a video left early pays nothing";
    EXPECT_EQ(Game::friend_open[size_t(second)], 0);
    // The unpaid video leaves a notice of the main game on top, which is closed before the video
    // is asked for again.
    press("UI_TS.btnClose", 1);
    press("Game.btnVideoAdd", 1);
    ASSERT_TRUE(host->deliver("videoSuccess"));
    frame();
    EXPECT_FALSE(shown(game().ui_video));
    EXPECT_EQ(onDisk(Game::key("friend_open", second)), 1);
    press("Game.btnTS");

    press("UI_Game.btnDown", 0);
    std::set<int> friends;
    for (SpTalk* r : rows()) {
        friends.insert(r->sp_index);
        EXPECT_TRUE(shown(r->btn_message));
        // Counts the hearts that are shown, since the row has a node for each possible heart. A
        // new friend starts with one.
        EXPECT_EQ(std::count_if(r->img_xin.begin(), r->img_xin.end(), [](plat::Node* h) { return shown(h); }), 1);
    }
    EXPECT_EQ(friends, (std::set<int>{first, second}));
    press("UI_Game.btnDown", 1);
    EXPECT_EQ(rows().size(), 3u) << "four strangers left, three on offer";
}

TEST_F(Chat, TheStrangersTabOffersAtMostThreeOfThoseLeft) {
    struct Case { int friends; size_t offered; };
    // The expected number is the smaller of 3 and 6 minus the friends: 5 friends leave 1, 6 leave
    // 0 and 3 leave 3.
    for (Case c : {Case{5, 1}, Case{6, 0}, Case{3, 3}}) {
        // All six flags are written because the store carries over between cases. Friends take the
        // lowest numbers, so whoever is offered must have a number of at least c.friends.
        for (int i = 0; i < 6; ++i) App::setInt(Game::key("friend_open", i), i < c.friends ? 1 : 0);
        openChat();
        press("UI_Game.btnDown", 1);
        EXPECT_EQ(rows().size(), c.offered) << c.friends << " friends";
        for (SpTalk* r : rows()) EXPECT_GE(r->sp_index, c.friends);
        press("Game.btnBack");
    }
}

TEST_F(Chat, ARightAnswerGoesOnTwoRowsAndTheNarrationWinsAHeart) {
    befriend(2, 1);
    openChat();
    talkTo(tinyScript());
    EXPECT_TRUE(bubbles().empty());
    ticks(1);
    ASSERT_EQ(bubbles().size(), 1u) << "the first line at the first tick";
    EXPECT_EQ(bubbles()[0]->txt_speak->text(), "早");
    // The picture number is the contact's own, here 2; the player's bubbles use img_role instead.
    EXPECT_EQ(bubbles()[0]->img_head->asset.path, "Dalvo/img_head2");
    EXPECT_EQ(plays("chat_send"), 1);
    EXPECT_EQ(talk().txt_name->text(), chatCell(Game::npc_data, 0, 2));
    // The choice is due 50 ticks after the first line: 49 must not show it and one more must. The
    // same split pins down the other delays.
    ticks(49);
    EXPECT_FALSE(shown(talk().btn_select0));
    ticks(1);
    ASSERT_TRUE(shown(talk().btn_select0)) << "the choice 1.0 s after the line";
    EXPECT_EQ(Game::labelNamed(talk().btn_select0, "txt")->text(), "对的");
    EXPECT_EQ(Game::labelNamed(talk().btn_select1, "txt")->text(), "错的");

    press("UI_Talk.btnSelect", 0);
    ASSERT_EQ(bubbles().size(), 2u) << "the answer shows at once";
    // sp_index on a bubble tells the sides apart: 0 is the player and 1, seen in the wrong-answer
    // test, is the contact.
    EXPECT_EQ(bubbles()[1]->sp_index, 0);
    EXPECT_EQ(bubbles()[1]->img_head->asset.path, "Dalvo/img_role");
    EXPECT_EQ(plays("chat_pick"), 1);
    EXPECT_EQ(plays("chat_send"), 2);
    EXPECT_FALSE(shown(talk().btn_select0));
    ticks(49);
    EXPECT_EQ(bubbles().size(), 2u);
    ticks(1);
    ASSERT_EQ(bubbles().size(), 3u);
    EXPECT_EQ(bubbles()[2]->txt_speak->text(), "嗯") << "two rows past the choice";
    // Another 50 ticks lead from "嗯" to the narration row, which opens the closing box instead of
    // adding a bubble.
    ticks(50);
    ASSERT_TRUE(shown(talk().img_ts));
    EXPECT_EQ(closingText(), "结束了");
    EXPECT_EQ(hostCalls("ShowInterstitialAD"), 1);
    // The outcome is applied when the box is closed: the stored hearts are still 1 here and become
    // 2 after the press.
    EXPECT_EQ(onDisk(Game::key("friend_xin", 2)), 1) << "nothing changes before the box is closed";
    press("UI_Talk.btnTS");
    EXPECT_FALSE(shown(talk().node()));
    EXPECT_EQ(onDisk(Game::key("friend_xin", 2)), 2) << "durable at once";
    EXPECT_EQ(std::count_if(rows()[0]->img_xin.begin(), rows()[0]->img_xin.end(), [](plat::Node* h) { return shown(h); }), 2);
}

TEST_F(Chat, AWrongAnswerBringsHerReplyThenTheFailureThatCostsAHeart) {
    struct Case { int hearts; int after; int friendAfter; };
    // Losing a heart from 3 leaves 2 and the friendship; losing the last one leaves 0 and ends it.
    // Contact 4 is the sole friend, so the row count afterwards equals friendAfter.
    for (Case c : {Case{3, 2, 1}, Case{1, 0, 0}}) {
        befriend(4, c.hearts);
        openChat();
        talkTo(tinyScript());
        // One tick for the first line and 50 more for the choice.
        ticks(51);
        press("UI_Talk.btnSelect", 1);
        ASSERT_EQ(bubbles().size(), 2u);
        EXPECT_EQ(bubbles()[1]->txt_speak->text(), "错的");
        ticks(49);
        EXPECT_EQ(bubbles().size(), 2u);
        ticks(1);
        ASSERT_EQ(bubbles().size(), 3u) << "her reply 1.0 s after the answer";
        EXPECT_EQ(bubbles()[2]->txt_speak->text(), "哼，不理你了");
        EXPECT_EQ(bubbles()[2]->sp_index, 1);
        EXPECT_FALSE(shown(talk().img_ts));
        ticks(50);
        ASSERT_TRUE(shown(talk().img_ts));
        EXPECT_EQ(closingText(), "你似乎惹【" + chatCell(Game::npc_data, 0, 4) + "】生气了");
        press("UI_Talk.btnTS");
        EXPECT_EQ(onDisk(Game::key("friend_xin", 4)), c.after);
        EXPECT_EQ(onDisk(Game::key("friend_open", 4)), c.friendAfter);
        EXPECT_EQ(rows().size(), size_t(c.friendAfter)) << c.hearts << " hearts before";
        press("Game.btnBack");
    }
}

TEST_F(Chat, TheFifthHeartIsWonAtFourAndKeptAtFive) {
    // The result is before + 1, held at 5: 4 becomes 5 and 5 stays 5.
    for (auto [before, after] : {std::pair{4, 5}, std::pair{5, 5}}) {
        befriend(0, before);
        openChat();
        if (before == 5) {
            // At five hearts no conversation starts; the outcome rule itself is what is left to see.
            tap(rows()[0]->btn_message);
            EXPECT_TRUE(shown(game().ui_end));
            EXPECT_FALSE(shown(talk().node()));
            game().ui_end->hide();
            // Starts the talk directly, because the tap on a friend with five hearts leads to the
            // ending question instead.
            game().makeSpeak(0);
        } else {
            talkTo(tinyScript());
        }
        // makeSpeak() was called without talkTo(), so the script is put in place here; for four
        // hearts this repeats what talkTo() did.
        Game::talk_data[0] = tinyScript();
        Game::speak_index = 0;
        ticks(51);
        press("UI_Talk.btnSelect", 0);
        // 50 ticks bring "嗯" and 50 more the narration, so the closing box is up for the press.
        ticks(100);
        press("UI_Talk.btnTS");
        EXPECT_EQ(onDisk(Game::key("friend_xin", 0)), after);
        press("Game.btnBack");
    }
}

TEST_F(Chat, BackingOutOrABrokenScriptChangesNothing) {
    befriend(1, 3);
    openChat();
    talkTo(tinyScript());
    ticks(51);
    press("UI_Talk.btnSelect", 1);
    // Her reply arrives after 50 ticks and the failure box would come after 100, so back is
    // pressed between the two, with the outcome decided but not yet applied.
    ticks(60);
    press("UI_Talk.btnBack");
    EXPECT_FALSE(shown(talk().node()));
    EXPECT_EQ(onDisk(Game::key("friend_xin", 1)), 3);
    // Longer than the rest of the failure needed, so a talk still running in the background would
    // have ended by now.
    ticks(100);

    // A script that runs past its last row ends the talk with no outcome.
    talkTo({{"女", "你"}, {"早", "早"}, {"", ""}});
    // The two lines come at ticks 1 and 51, and there is no narration row to stop at. By tick 150
    // the step past the last row has been taken and the box is up.
    ticks(150);
    ASSERT_TRUE(shown(talk().img_ts));
    press("UI_Talk.btnTS");
    EXPECT_EQ(onDisk(Game::key("friend_xin", 1)), 3);
    EXPECT_EQ(onDisk(Game::key("friend_open", 1)), 1);
}

TEST_F(Chat, ThePressControlSkipsAheadAndTakesBackAPendingReply) {
    befriend(3, 2);
    openChat();
    talkTo({{"女", "女", "選項", "選項", "旁白"}, {"一", "二", "对", "错", "完"}, {"", "", "x", "不对", ""}});
    ticks(1);
    press("UI_Talk.btnPress");
    ASSERT_EQ(bubbles().size(), 2u) << "the next line at once";
    ticks(49);
    EXPECT_FALSE(shown(talk().btn_select0));
    ticks(1);
    ASSERT_TRUE(shown(talk().btn_select0)) << "the counter started again at the press";
    press("UI_Talk.btnSelect", 1);
    // Fewer than the 50 ticks her reply needs, so it is still pending when the press takes it
    // back.
    ticks(20);
    press("UI_Talk.btnPress");
    EXPECT_TRUE(shown(talk().btn_select0)) << "the choice comes back";
    // State 1 is the choice waiting for an answer, the same value the greyed-control test finds.
    EXPECT_EQ(talk().speak_state, 1);
    ticks(200);
    // The three are "一", "二" and the answer already given; her reply would be a fourth.
    EXPECT_EQ(bubbles().size(), 3u) << "her reply does not come";
    EXPECT_FALSE(shown(talk().img_ts));
}

// While a choice waits for its answer there is no next line: "下一句" is greyed and cannot be
// tapped; it comes back with the answer.
TEST_F(Chat, TheNextLineControlIsGreyedWhileAChoiceWaits) {
    befriend(3, 2);
    openChat();
    talkTo({{"女", "選項", "選項", "旁白"}, {"一", "对", "错", "完"}, {"", "x", "不对", ""}});
    ticks(1);
    EXPECT_TRUE(canPress("UI_Talk.btnPress"));
    ticks(50);
    ASSERT_TRUE(shown(talk().btn_select0));
    // The control is given a frame to take on its new look before its picture and its state are
    // checked; the same is done after the answer.
    frame();
    EXPECT_FALSE(canPress("UI_Talk.btnPress")) << "greyed during the choice";
    EXPECT_EQ(talk().btn_press->node()->get<plat::Picture>()->asset.path, "ui/btn_gray");
    // Calls the handler directly, past the greyed button, so the handler's own refusal is tested
    // and not just the button's.
    talk().btnPress();
    EXPECT_EQ(bubbles().size(), 1u) << "and a press that reaches it anyway brings nothing";
    EXPECT_EQ(talk().speak_state, 1);
    press("UI_Talk.btnSelect", 0);
    frame();
    EXPECT_TRUE(canPress("UI_Talk.btnPress"));
    EXPECT_EQ(talk().btn_press->node()->get<plat::Picture>()->asset.path, "ui/btn_blue");
}

TEST_F(Chat, EachTabCarriesItsTitleOnTheRibbon) {
    openChat();
    EXPECT_EQ(list().txt_title->text(), "我的好友");
    press("UI_Game.btnDown", 1);
    EXPECT_EQ(list().txt_title->text(), "附近的新同事");
    press("UI_Game.btnDown", 0);
    EXPECT_EQ(list().txt_title->text(), "我的好友");
}

TEST_F(Chat, WithSoundOffTheTalkRunsTheSameInSilence) {
    // Set before the chat game opens, because Game takes over the switch at opening.
    App::is_sound(0);
    befriend(5, 2);
    openChat();
    talkTo(tinyScript());
    ticks(51);
    press("UI_Talk.btnSelect", 0);
    ticks(100);
    EXPECT_TRUE(shown(talk().img_ts));
    EXPECT_EQ(bubbles().size(), 3u);
    // Both counts are zero or more, so a sum of 0 means neither clip was played.
    EXPECT_EQ(plays("chat_send") + plays("chat_pick"), 0);
}

TEST_F(Chat, BubblesStack150ApartAndTheColumnFollowsTheNewest) {
    befriend(0, 1);
    openChat();
    // Three empty columns, filled row by row: twelve lines alternating between her (even k) and
    // the player (odd k), then the narration that ends the script.
    ChatTable many(3);
    for (int k = 0; k < 12; ++k) {
        many[0].push_back(k % 2 ? "你" : "女");
        many[1].push_back("第" + std::to_string(k) + "句");
        many[2].push_back("");
    }
    many[0].push_back("旁白");
    many[1].push_back("完");
    many[2].push_back("");
    talkTo(many);
    auto* view = talk().node()->findChild("ScrollView")->get<plat::ScrollView>();
    ticks(1);
    for (int k = 1; k < 12; ++k) {
        // A new line adds its bubble and leaves the ones above untouched.
        const plat::NodeWatch first(bubbles().front()->node());
        // The watch is taken before the new line arrives. If the column were rebuilt for every
        // line, the first bubble's node would be destroyed and the watch would report it.
        ticks(50);
        EXPECT_TRUE(first.alive()) << "line " << k << " destroyed the first bubble";
        EXPECT_EQ(bubbles().front()->node(), first.get());
    }
    ASSERT_EQ(bubbles().size(), 12u);
    for (int k = 0; k < 12; ++k) {
        // Bubble centres start half a bubble down, at -75, and go on by 150: k = 11 lies at -75 -
        // 1650 = -1725. Her lines are shifted 60 to the right and the player's 60 to the left.
        EXPECT_FLOAT_EQ(bubbles()[size_t(k)]->node()->pos.y, -75.0f - 150.0f * float(k));
        EXPECT_FLOAT_EQ(bubbles()[size_t(k)]->node()->pos.x, k % 2 ? -60.0f : 60.0f);
    }
    // Twelve bubbles of 150 make 1800. Scrolled to the newest, the offset is that height minus the
    // height of the visible window.
    EXPECT_FLOAT_EQ(talk().ui_content->size.y, 1800.0f);
    EXPECT_FLOAT_EQ(view->scrollY(), 1800.0f - view->node()->size.y);

    press("UI_Talk.btnBack");
    talkTo(tinyScript());
    ticks(1);
    EXPECT_EQ(bubbles().size(), 1u) << "the last talk's bubbles are gone";
    EXPECT_FLOAT_EQ(view->scrollY(), 0.0f) << "a short column stays at the top";
}

TEST_F(Chat, TheEndingQuestionIsAnsweredOnceAndARestartKeepsTheAnswer) {
    befriend(1, 5);
    befriend(3, 5);
    openChat();
    ASSERT_EQ(rows().size(), 2u);
    tap(rows()[0]->btn_message);
    ASSERT_TRUE(shown(game().ui_end));
    // Argument 0 refuses and is stored at once as -1; argument 1 accepts, but counts only after a
    // watched video.
    press("Game.btnEnd", 0);
    EXPECT_FALSE(shown(game().ui_end));
    EXPECT_EQ(onDisk("friend_end1"), -1);
    tap(rows()[0]->btn_message);
    EXPECT_EQ(tip(), "你似乎措施了机会，这个女孩没有再理你，去约别人吧。");
    press("Game.btnTS");

    tap(rows()[1]->btn_message);
    press("Game.btnEnd", 1);
    ASSERT_TRUE(host->deliver("hideLoad"));
    frame();
    EXPECT_TRUE(shown(game().ui_end)) << "a failed video leaves the question";
    // A failed video must not use up the question: the answer stays 0 and the same button can be
    // pressed again.
    EXPECT_EQ(Game::friend_end[3], 0);
    press("UI_TS.btnClose", 1);
    press("Game.btnEnd", 1);
    ASSERT_TRUE(host->deliver("videoSuccess"));
    frame();
    EXPECT_FALSE(shown(game().ui_end));
    EXPECT_TRUE(shown(game().ui_cg_end));
    EXPECT_EQ(onDisk("friend_end3"), 1);
    EXPECT_TRUE(shown(rows()[1]->img_re_lian));
    EXPECT_FALSE(shown(rows()[0]->img_re_lian));
    press("Game.btnCG_end");
    EXPECT_FALSE(shown(game().ui_cg_end));

    // Everything in memory is dropped, so what follows shows that both answers are read back from
    // the store.
    restart();
    enterMainScreen();
    openChat();
    EXPECT_TRUE(shown(rows()[1]->img_re_lian));
    tap(rows()[1]->btn_message);
    EXPECT_EQ(tip(), "这个女孩已经对你无法自拔，去试试寻找别的女孩吧。");
    press("Game.btnTS");
    tap(rows()[0]->btn_message);
    EXPECT_FALSE(shown(game().ui_end)) << "a refused ending is not asked again";
}

TEST_F(Chat, TheSoundSwitchIsTheMainGamesSwitch) {
    openChat();
    press("UI_Set.btnOpen");
    UI_Set& set = *UI_Set::share();
    EXPECT_EQ(set.btn_press->get<plat::Picture>()->asset.path, "Dalvo/btn_on");
    // In the settings box argument 1 flips the sound switch and argument 0 closes the box.
    press("UI_Set.btnPress", 1);
    EXPECT_EQ(onDisk("is_sound"), 0);
    EXPECT_EQ(set.btn_press->get<plat::Picture>()->asset.path, "Dalvo/btn_off");
    EXPECT_FALSE(app().as_ui->isPlaying());
    press("UI_Set.btnPress", 0);
    EXPECT_FALSE(shown(set.node()));
    press("Game.btnBack");
    // Remembers the length of the log so that the loop below looks just at what the following
    // presses add.
    const int before = int(audio->log.size());
    press("UI_Main.btnDaTie");
    press("UI_Get.btnGet", 2);
    // rfind with position 0 tests for a prefix: entries beginning with "play" fail, while other
    // audio entries may appear.
    for (size_t i = size_t(before); i < audio->log.size(); ++i)
        EXPECT_EQ(audio->log[i].rfind("play", 0), std::string::npos) << audio->log[i];

    App::is_sound(1);
    openChat();
    EXPECT_EQ(Game::is_sound, 1) << "a switch in the main game holds at the next opening";
}

TEST_F(Chat, EscapeClosesTheTopmostBoxThenTheTalkThenTheChatGame) {
    befriend(0, 2);
    openChat();
    auto& eng = plat::engine();
    press("UI_Set.btnOpen");
    EXPECT_TRUE(eng.key("escape"));
    EXPECT_FALSE(shown(UI_Set::share()->node()));
    talkTo(tinyScript());
    ticks(10);
    EXPECT_TRUE(eng.key("escape"));
    EXPECT_FALSE(shown(talk().node()));
    EXPECT_EQ(onDisk(Game::key("friend_xin", 0)), 2) << "leaving a talk by escape changes nothing";
    // Changed in the store while the chat game is open, so it is closed and opened again to load
    // the five hearts that lead to the ending question.
    App::setInt(Game::key("friend_xin", 0), 5);
    press("Game.btnBack");
    openChat();
    tap(rows()[0]->btn_message);
    // Escape is taken by the question without closing it: the call returns true, the box stays up
    // and the stored ending stays 0.
    EXPECT_TRUE(eng.key("escape"));
    EXPECT_TRUE(shown(game().ui_end)) << "the ending question waits for its buttons";
    EXPECT_EQ(onDisk("friend_end0"), 0);
    press("Game.btnEnd", 1);
    EXPECT_FALSE(eng.key("escape")) << "nothing of the chat game closes while the host works";
    ASSERT_TRUE(host->deliver("videoSuccess"));
    frame();
    // With the video paid, escape closes one layer per key: the ending picture, then the chat
    // game, and then returns false on the main screen.
    EXPECT_TRUE(eng.key("escape"));
    EXPECT_FALSE(shown(game().ui_cg_end));
    EXPECT_TRUE(eng.key("escape"));
    EXPECT_FALSE(shown(game().node()));
    EXPECT_FALSE(eng.key("escape")) << "the main screen has nothing to close";
}

// ---------------------------------------------------------------- broken files

class BrokenChat : public Chat {
protected:
    void SetUp() override {}  // each case builds its own asset folder
    void TearDown() override {
        Chat::TearDown();
        // Also reached when an assertion ends the test early, so the copied assets do not stay in
        // the temp folder.
        std::filesystem::remove_all(mod);
    }
    std::filesystem::path mod;
};

TEST_F(BrokenChat, AFileThatCannotBeReadOrBreaksTheFormEndsTheLoadingWithATipNamingIt) {
    struct Case { const char* file; const char* text; const char* says; };
    const Case cases[] = {
        {"talk_data3.csv", nullptr, "「talk_data3.csv」有误：无法读取"},
        {"talk_data7.csv", "类型,内容,反应\r\n说明\r\n女,早", "「talk_data7.csv」有误：第 3 行只有 2 栏"},
        {"talk_data15.csv", "类型,内容,反应\r\n说明\r\n女,早,\r\n你,早,", "「talk_data15.csv」有误：对话走到了最后一行之后"},
        {"talk_data1.csv", "类型,内容,反应\r\n说明", "「talk_data1.csv」有误：只有 0 行数据"},
        {"npc_data.csv", "姓名,介绍,年龄\r\n说明\r\n甲,介绍,20", "「npc_data.csv」有误：只有 1 行数据"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The process id in the name keeps test processes running at the same time out of each
        // other's folder.
        mod = std::filesystem::temp_directory_path() / ("quen_chat_mod_" + std::to_string(::getpid()));
        std::filesystem::remove_all(mod);
        std::filesystem::copy(QUEN_ASSETS_DIR, mod, std::filesystem::copy_options::recursive);
        const auto target = mod / "StreamingAssets" / c.file;
        // Binary mode writes the line ends exactly as given in the case, on any platform.
        if (c.text) std::ofstream(target, std::ios::binary) << c.text;
        else std::filesystem::remove(target);
        Chat::SetUp();
        // The normal set-up comes first, then the resources are pointed at the altered copy and
        // the game is started on them, so the loading reads the broken file.
        resources = std::make_unique<plat::Resources>(mod);
        start();
        enterMainScreen();

        press("UI_Main.btnDown", 0);
        wait(1);
        EXPECT_FALSE(game().loading());
        EXPECT_FALSE(shown(game().ui_load)) << "the loading ends";
        EXPECT_FALSE(shown(game().ui_game));
        ASSERT_TRUE(shown(game().ui_ts));
        // Searched for as a part of the text, because the tip says more than the fault: the next
        // check finds the notice that the chat is unavailable.
        EXPECT_NE(tip().find(c.says), std::string::npos) << tip();
        EXPECT_NE(tip().find("聊天暂时无法使用"), std::string::npos);
        // A loading that failed does not count as the first opening, so the first-time tip is
        // still to come.
        EXPECT_EQ(pref("is_first_game"), 0);
        press("Game.btnTS");
        press("Game.btnBack");
        EXPECT_TRUE(shown(app().ui_main));
        Chat::TearDown();
    }
}

}  // namespace
