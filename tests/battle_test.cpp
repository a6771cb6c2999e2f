// Battles as a player meets them: the stage select, the fight on screen with frames and tweens
// running, the result panels and what leaving them pays. The fighters' strength is set through the
// martial-soul bonuses, which add their points straight to a value.
#include <gtest/gtest.h>

#include <string>

#include "Layer/InfoLayer.h"
#include "Manager/CsvManager.h"
#include "Manager/ResManager.h"
#include "Rules/Duel.h"
#include "Sp/SpRole.h"
#include "UI/UI_Battle.h"
#include "UI/UI_Gk.h"
#include "support/SceneFixture.h"

namespace {

using quen_test::MainScreenFixture;
using Quen::App;

// The battle tests share this fixture. They enter a fight either through the stage select or by
// calling show() with a type: 0 is a stage battle, 1 a soul battle, 2 a martial-soul battle.
// Strength has to be set before the fight starts, and a result panel has to be left through its
// own button before its rewards can be checked.
class Battle : public MainScreenFixture {
protected:
    Quen::UI_Battle& battle() { return *app().ui_battle; }

    // The character's values: attack, life, defence, agility and the six chances.
    void setPlayer(int attack, int life, int defence = 0, int agility = 0, int chance = 0) {
        App::setWuHunValue(0, attack);
        App::setWuHunValue(1, life);
        App::setWuHunValue(2, defence);
        App::setWuHunValue(3, agility);
        for (int i = 4; i <= 9; ++i) App::setWuHunValue(i, chance);
    }
    bool resultShown() {
        // Four panels can end a battle: stage win, loss, martial-soul win and the soul's damage
        // panel. A new kind of result panel must be added here, or fightToTheEnd would run past
        // it.
        auto& b = battle();
        return shown(b.ui_win) || shown(b.ui_lose) || shown(b.ui_wuhun_win) || shown(b.ui_lose_hun);
    }
    // Frames of 1/60 s until a result panel is up; false when none came within `seconds`.
    bool fightToTheEnd(float seconds = 200) {
        // The limit is a count of frames, 200 * 60 = 12000 by default, so a fight that never ends
        // gives false instead of hanging the test. A panel that is already up ends the loop before
        // the first frame.
        for (int i = 0; i < int(seconds * 60) && !resultShown(); ++i) frame();
        return resultShown();
    }
    // Every test here that goes in through the main screen and the stage select calls this first;
    // those that call show() directly do without it. Each call adds one more default piece to the
    // list and stores it.
    void wearOnePiece() {
        app().equipManager->equip_list.push_back(Quen::EquipData{});
        app().SaveEquipData();
    }
};

TEST_F(Battle, TheStageSelectShowsTheNextStageAndItsOpponent) {
    struct Case { int big, small; const char* label; };
    wearOnePiece();
    // Labels count from one while the stored indexes count from zero, so big 2 and small 6 read "3
    // - 7".
    for (Case c : {Case{0, 0, "1 - 1"}, Case{2, 6, "3 - 7"}, Case{1, 0, "2 - 1"}}) {
        App::big_gk_index(c.big);
        App::small_gk_index(c.small);
        press("UI_Main.btnDown", 4);
        ASSERT_TRUE(shown(app().ui_gk));
        EXPECT_EQ(app().ui_gk->txt_gk->text(), c.label);
        Quen::SpRole& preview = *app().ui_gk->sp_role;
        EXPECT_TRUE(shown(preview.img_enemy));
        EXPECT_FALSE(shown(preview.hp_layer)) << "a preview shows no bar";
        // The opponent's picture follows the small index alone: stages 1 - 1 and 2 - 1 both show
        // entry 0.
        EXPECT_EQ(preview.img_enemy->asset.path, Quen::ResManager::Instance()->res_enemy[size_t(c.small)].path);
        press("UI_Gk.btnClose");
    }
}

TEST_F(Battle, AWonStageAdvancesThePlayerAndPaysTen) {
    struct Case { int big, small, bigAfter, smallAfter; };
    // Ten small stages make a big one: from 0, 9 the win carries over to 1, 0, while 4, 3 simply
    // becomes 4, 4.
    for (Case c : {Case{0, 0, 0, 1}, Case{0, 9, 1, 0}, Case{4, 3, 4, 4}}) {
        setPlayer(100000, 100000);
        App::big_gk_index(c.big);
        App::small_gk_index(c.small);
        // Set again on each pass, because the win of the pass before has already paid into it; 10
        // + 10 gives the 20 checked below.
        App::total_money(10);
        wearOnePiece();
        App::task_index(1);  // "参加开会掰头": stage battles started
        // Progress goes back to zero so that the single count below can only come from this
        // battle's start.
        App::task_complete(0);
        press("UI_Main.btnDown", 4);
        press("UI_Gk.btnBattle");
        EXPECT_FALSE(shown(app().ui_gk));
        ASSERT_TRUE(shown(app().ui_battle));
        EXPECT_EQ(App::task_complete(), 1) << "a stage battle counts at its start";
        ASSERT_TRUE(fightToTheEnd());
        ASSERT_TRUE(shown(battle().ui_win));
        EXPECT_EQ(plat::engine().timeScale, 0) << "the fight stops behind the panel";
        EXPECT_EQ(App::small_gk_index(), c.small) << "the stage moves on only when the panel is left";
        press("UI_Battle.btnResult", 0);
        EXPECT_FALSE(shown(app().ui_battle));
        EXPECT_EQ(plat::engine().timeScale, 1);
        EXPECT_EQ(App::big_gk_index(), c.bigAfter);
        EXPECT_EQ(App::small_gk_index(), c.smallAfter);
        EXPECT_EQ(App::total_money(), 20);
        EXPECT_EQ(app().ui_main->txt_total_money->text(), "20");
    }
}

TEST_F(Battle, AWonStageDropsAStoneAtTheTiersChanceThatCountsWhenItLands) {
    struct Case { const char* chance; int stones; };
    // This is a reference into the loaded table, not a copy, so the writes below change the
    // chances held by the manager itself. Columns are tiers, picked by break_level.
    auto& tierChance = Quen::CsvManager::Instance()->tables.level_name_data[3];
    for (Case c : {Case{"100", 1}, Case{"0", 0}}) {
        setPlayer(100000, 100000);
        App::break_level(1);
        // Tier 1 gets the tested chance and tier 0 gets zero. If the battle read the wrong column,
        // the "100" case would drop nothing and fail.
        tierChance[1] = c.chance;
        tierChance[0] = "0";  // only the character's own tier counts
        App::total_haoshi(4);
        wearOnePiece();
        press("UI_Main.btnDown", 4);
        press("UI_Gk.btnBattle");
        ASSERT_TRUE(fightToTheEnd());
        press("UI_Battle.btnResult", 0);
        EXPECT_EQ(App::total_haoshi(), 4) << "a dropped stone counts when it lands, not before";
        // Forty frames are about two thirds of a second, enough for the stone's flight to end. In
        // the "0" case the same wait shows that nothing arrives late.
        for (int i = 0; i < 40; ++i) frame();
        EXPECT_EQ(App::total_haoshi(), 4 + c.stones) << "chance " << c.chance;
        EXPECT_EQ(app().ui_main->txt_total_haoshi->text(), std::to_string(4 + c.stones));
    }
}

TEST_F(Battle, ALostStageChangesNothingAndAsksForAnInterstitial) {
    // No attack bonus and a single point of life bonus make the loss certain enough to play out on
    // screen.
    setPlayer(0, 1);
    App::small_gk_index(3);
    wearOnePiece();
    press("UI_Main.btnDown", 4);
    press("UI_Gk.btnBattle");
    ASSERT_TRUE(fightToTheEnd());
    EXPECT_TRUE(shown(battle().ui_lose));
    EXPECT_EQ(hostCalls("ShowInterstitialAD"), 1);
    // The argument tells the two ways out apart: 0 leaves a win, 1 leaves a loss.
    press("UI_Battle.btnResult", 1);
    EXPECT_FALSE(shown(app().ui_battle));
    EXPECT_FALSE(shown(app().ui_gk)) << "the battle closes onto the main screen";
    EXPECT_TRUE(shown(app().ui_main));
    EXPECT_EQ(App::small_gk_index(), 3);
    // The test never sets the money, so 10 is the amount the fixture starts with.
    EXPECT_EQ(App::total_money(), 10);
}

// The stage and the trainer's battles end on the same loss panel, each in its own words.
TEST_F(Battle, EachLossEndsInTheWordsOfItsBattle) {
    struct Case { int type; const char* title; const char* info; };
    // Both types end on the same ui_lose node. Playing them one after the other also shows that
    // the second battle replaces the words left by the first.
    for (Case c : {Case{2, "特训失败", "教官技高一筹，提升实力再来特训！"}, Case{0, "工作失败", "对手太强了，提升实力再来挑战！"}}) {
        setPlayer(0, 1);
        App::wuhun_star_lv(4);
        battle().show(c.type);
        ASSERT_TRUE(fightToTheEnd());
        ASSERT_TRUE(shown(battle().ui_lose));
        EXPECT_EQ(battle().txt_lose_title->text(), c.title);
        EXPECT_EQ(battle().txt_lose_info->text(), c.info);
        press("UI_Battle.btnResult", 1);
    }
}

TEST_F(Battle, BothStandingAfterTheFifteenthRoundIsALoss) {
    // Without an attack bonus the opponent survives, and with a huge life the player does too, so
    // only the round limit can end the fight.
    setPlayer(0, 100000);
    battle().show(0);
    ASSERT_TRUE(fightToTheEnd());
    EXPECT_TRUE(shown(battle().ui_lose));
    EXPECT_EQ(battle().txt_round->text(), "第 15/15 回合");
}

TEST_F(Battle, ASoulBattleEndsOnItsDamagePanelAndStoresTheDamage) {
    setPlayer(500, 100000);
    App::hun_damage(1000);
    App::task_index(2);  // "发起合同挑战": soul battles started
    // The progress is cleared before show(), because a soul battle counts as started inside that
    // call.
    App::task_complete(0);
    battle().show(1);
    EXPECT_EQ(App::task_complete(), 1);
    EXPECT_FALSE(shown(battle().sp_enemy->hp_layer)) << "a soul shows no bar";
    ASSERT_TRUE(fightToTheEnd());
    ASSERT_TRUE(shown(battle().ui_lose_hun));
    const int dealt = battle().total_hun_damage;
    // Fifteen rounds with at least one hit of 500 each give 7500 as the lower bound; further hits
    // or bonuses can only add to it.
    EXPECT_GE(dealt, 15 * 500);
    EXPECT_EQ(App::hun_damage(), 1000 + dealt);
    EXPECT_EQ(battle().txt_hun_damage->text(), "本次伤害: " + App::getStr_num(dealt));
    EXPECT_LT(battle().sp_enemy->sp_hp, 10000);
    // Damage and the soul's hit points are kept apart. A hit of 500 adds 500 or more to the total
    // but takes one point off the 10000, so the points left show that fewer than 100 hits landed.
    EXPECT_GT(battle().sp_enemy->sp_hp, 10000 - 100) << "every hit takes exactly one hit point";
}

TEST_F(Battle, AMartialSoulWinPaysLiquorAndRaisesTheStarOnLeaving) {
    struct Case { int star, liquor; };
    // The pay grows with the star held before the fight: star 0 gives 1 and star 4 gives 9.
    for (Case c : {Case{0, 1}, Case{4, 9}}) {
        setPlayer(1000000, 1000000);
        App::wuhun_star_lv(c.star);
        App::total_yulu(5);
        battle().show(2);
        EXPECT_TRUE(shown(battle().sp_wuhun));
        EXPECT_FALSE(shown(battle().sp_enemy));
        ASSERT_TRUE(fightToTheEnd());
        ASSERT_TRUE(shown(battle().ui_wuhun_win));
        EXPECT_EQ(battle().txt_whuhun_get->text(), "+ " + std::to_string(c.liquor));
        EXPECT_EQ(App::total_yulu(), 5 + c.liquor) << "paid at once";
        // The liquor is in the store as soon as the panel shows, but the star waits for the
        // button. The two rewards are therefore checked on different sides of the press.
        EXPECT_EQ(App::wuhun_star_lv(), c.star);
        press("UI_Battle.btnResult", 0);
        EXPECT_EQ(App::wuhun_star_lv(), c.star + 1);
        // Leaving the win leads to the martial-soul panel, which has to be closed before the next
        // pass starts its battle.
        press("UI_WuHun.btnClose", 0);
    }
}

TEST_F(Battle, HugeStoredTotalsSaturateInsteadOfWrapping) {
    setPlayer(1000000, 1000000);
    // Star 4 pays 9, and 2147483640 + 9 would be 2147483649, two more than an int holds. The total
    // has to stop at 2147483647.
    App::total_yulu(2147483640);
    App::wuhun_star_lv(4);
    battle().show(2);
    ASSERT_TRUE(fightToTheEnd());
    EXPECT_EQ(App::total_yulu(), 2147483647);

    // Only 647 is left below the limit, so a single hit of this player already goes past it.
    App::hun_damage(2147483000);
    // The last win panel is still up here. show() has to take it down, since fightToTheEnd stops
    // at once on any visible result panel.
    battle().show(1);
    ASSERT_TRUE(fightToTheEnd());
    EXPECT_EQ(App::hun_damage(), 2147483647);
}

TEST_F(Battle, SpeedIsBoughtOnceThenStepsOneTwoThreeAndIsStored) {
    battle().show(0);
    EXPECT_TRUE(shown(battle().bnt_open_speed));
    EXPECT_FALSE(shown(battle().bnt_speed));
    press("UI_Battle.btnSpeedOpen");
    press("UI_Video.btnVideo");
    ASSERT_TRUE(host->deliver("videoSuccess"));
    // The host's answer is followed by a frame before its effects are checked; the other video
    // tests do the same.
    frame();
    EXPECT_EQ(App::speed_open(), 1);
    EXPECT_TRUE(shown(battle().bnt_speed));
    // The video's speed-up is felt at once, without a second tap.
    EXPECT_EQ(App::battle_speed(), 2);
    EXPECT_EQ(plat::engine().timeScale, 2);
    EXPECT_EQ(battle().txt_speed->text(), "速度 x 2");
    // The video left the speed at 2, so the taps go to 3, wrap to 1 and come back to 2.
    for (int want : {3, 1, 2}) {
        press("UI_Battle.btnSpeed");
        EXPECT_EQ(App::battle_speed(), want);
        EXPECT_EQ(plat::engine().timeScale, float(want));
        EXPECT_EQ(battle().txt_speed->text(), "速度 x " + std::to_string(want));
    }
    // The next battle starts at the stored speed from its first tick.
    press("UI_Battle.btnSpeed");
    // The tap just above moved the stored speed from 2 to 3, which is what the new battle has to
    // pick up.
    battle().show(0);
    EXPECT_EQ(plat::engine().timeScale, 3);
}

TEST_F(Battle, TheValuesPanelPausesAndClosingItGoesOnAtNormalSpeed) {
    App::speed_open(1);
    App::battle_speed(3);
    setPlayer(12, 500, 3);
    battle().show(0);
    press("UI_Battle.btnInfo");
    ASSERT_TRUE(shown(battle().info_layer));
    EXPECT_EQ(plat::engine().timeScale, 0);
    // State and counter are remembered while the time scale is 0 and compared after two seconds of
    // frames, so any step that ignores the scale shows up here.
    const int state = battle().battle_state;
    const float counter = battle().counter_battle;
    wait(2);
    EXPECT_EQ(battle().battle_state, state);
    EXPECT_EQ(battle().counter_battle, counter) << "nothing moves while the panel is up";
    EXPECT_EQ(battle().info_layer->txt_info_role[0]->text(), "攻击: 12");
    EXPECT_EQ(battle().info_layer->txt_info_role[2]->text(), "防御: 3");
    EXPECT_EQ(battle().info_layer->txt_info_enemy[1]->text(), "生命: 35");
    press("InfoLayer.btnClose", 0);
    EXPECT_EQ(plat::engine().timeScale, 1);
    EXPECT_EQ(battle().txt_speed->text(), "速度 x 3") << "the stored speed is still shown";
}

TEST_F(Battle, ANewBattleClearsWhatTheLastOneLeftInFlight) {
    setPlayer(10, 1000, 0, 0, 30);
    battle().show(0);
    wait(1.25f);  // the first shot is in flight
    // This guards the test itself: without a shot in flight at this moment, the check after the
    // second show() would prove nothing.
    ASSERT_GT(battle().bullet_layer->children().size(), 0u);
    battle().show(0);
    EXPECT_EQ(battle().bullet_layer->children().size(), 0u);
    // Before the new battle's first shot nothing may land: a shot left over would have hit someone.
    wait(0.5f);
    EXPECT_EQ(battle().sp_role->sp_hp, battle().sp_role->sp_max_hp);
    EXPECT_EQ(battle().sp_enemy->sp_hp, battle().sp_enemy->sp_max_hp);
    // The new duel has to count from zero too. Half a second lies before its first shot, so any
    // count here would come from the old battle.
    EXPECT_EQ(battle().duel()->shots, 0);
}

TEST_F(Battle, KillingTheGameMidBattleLosesNothingStored) {
    setPlayer(100000, 100000);
    App::small_gk_index(4);
    App::total_money(70);
    battle().show(0);
    wait(1.5f);
    // The restart comes without leaving any result panel, and the stage moves on only through that
    // button, so the stored index has to be the one set above.
    restart();
    enterMainScreen();
    EXPECT_FALSE(shown(app().ui_battle));
    EXPECT_EQ(App::small_gk_index(), 4);
    EXPECT_EQ(App::total_money(), 70);
}

// The duel played on screen (frames, tweens, the shot's flight) and the same duel played by the rules
// alone with no frames end alike: same winner, rounds, hit points, damage and shots.
struct Agreement {
    // Passed to show() and to makeDuel alike, so both sides play the same kind of battle.
    int battleType;
    // Start value of the game's random source; it fixes the duel's seed and with it the whole
    // course of the fight.
    uint64_t seed;
};

// Each Agreement in the list at the end of the file runs as a test of its own on a freshly set up
// game.
class ScreenAndRules : public Battle, public ::testing::WithParamInterface<Agreement> {};

TEST_P(ScreenAndRules, EndTheSameDuelTheSameWay) {
    const Agreement a = GetParam();
    random.reseed(a.seed);
    setPlayer(420, 4000, 60, 10, 25);
    App::big_gk_index(6);  // stage 60: three enemy interns
    App::small_gk_index(2);
    App::wuhun_star_lv(0);
    App::speed_open(1);
    App::battle_speed(3);

    // The copy is drawn from instead of the game's source, so `random` itself does not move.
    // show() then draws the same number for its own duel, and both duels share one seed.
    plat::Random peek = random;
    const uint32_t duelSeed = peek.next();
    std::vector<Quen::rules::YaoData> drawn;
    // The simulated duel is built before show(), from the same stored values the battle will use.
    // Changing a value between the two would make them differ for no fault of the rules.
    Quen::rules::Duel sim =
        Quen::rules::makeDuel(app().playerSnapshot(), Quen::tables(), a.battleType, duelSeed, &drawn);
    sim.start(nullptr);
    Quen::rules::playOut(sim);

    battle().show(a.battleType);
    ASSERT_TRUE(fightToTheEnd());
    const auto& b = battle();
    // A soul battle has no win panel, so for type 1 this is false and the simulated duel must also
    // report no win.
    const bool screenWon = shown(b.ui_win) || shown(b.ui_wuhun_win);
    EXPECT_EQ(screenWon, sim.won());
    EXPECT_EQ(b.round_count, sim.round_count);
    EXPECT_EQ(b.sp_role_list[0]->sp_hp, sim.fighters[0].sp_hp);
    EXPECT_EQ(b.sp_role_list[1]->sp_hp, sim.fighters[1].sp_hp);
    EXPECT_EQ(b.total_hun_damage, sim.total_hun_damage);
    EXPECT_EQ(b.duel()->shots, sim.shots);
    EXPECT_EQ(app().yao_shou_enemy_list.size(), drawn.size());
    // Guards against values so strong that the first round ends it, where agreement would say
    // little.
    EXPECT_GE(sim.round_count, 2) << "a duel long enough to show anything";
    if (a.battleType == 0) {
        EXPECT_EQ(drawn.size(), 3u);
    }
}

TEST_F(Battle, ABattleSkippedToItsEndLeavesTheGameAsTheBattleOnScreenWould) {
    setPlayer(420, 4000, 60, 10, 25);
    struct Run { int ourHp, theirHp, rounds; uint32_t nextDraw; };
    auto run = [&](bool skip) {
        // Stage and seed are set again in each run, because leaving the first battle may have
        // moved the stage and its draws have moved the random source.
        App::big_gk_index(3);
        App::small_gk_index(0);
        random.reseed(99);
        battle().show(0);
        if (skip) {
            EXPECT_GT(battle().skipToEnd(), 3.0f);
        } else {
            EXPECT_TRUE(fightToTheEnd());
        }
        EXPECT_TRUE(resultShown());
        // Read before the panel is left. The extra draw works as a fingerprint: it is equal in
        // both runs only if both took the same draws from the source.
        Run r{battle().sp_role->sp_hp, battle().sp_enemy->sp_hp, battle().round_count, random.next()};
        press("UI_Battle.btnResult", shown(battle().ui_win) ? 0 : 1);
        return r;
    };
    // The declarators are evaluated in order, so the battle on screen is over and left before the
    // skipped one starts.
    const Run onScreen = run(false), skipped = run(true);
    EXPECT_EQ(onScreen.ourHp, skipped.ourHp);
    EXPECT_EQ(onScreen.theirHp, skipped.theirHp);
    EXPECT_EQ(onScreen.rounds, skipped.rounds);
    EXPECT_EQ(onScreen.nextDraw, skipped.nextDraw) << "how a battle looks never moves the game's random source";
}

// Three stage duels, two soul duels and three martial-soul duels, each with its own seed.
INSTANTIATE_TEST_SUITE_P(Seeds, ScreenAndRules,
                         ::testing::Values(Agreement{0, 1}, Agreement{0, 2}, Agreement{0, 3}, Agreement{1, 4},
                                           Agreement{1, 5}, Agreement{2, 6}, Agreement{2, 7}, Agreement{2, 8}));

}  // namespace
