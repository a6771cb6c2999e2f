// The main screen from the player's side: what its labels say, levels and the promotion button, the
// character's picture, the bottom menu, the video offers, the sound switch and the keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Img/ImgItem.h"
#include "Manager/CsvManager.h"
#include "Manager/ResManager.h"
#include "UI/UI_Qiyu.h"
#include "UI/UI_Train.h"
#include "Scenes/Game.h"
#include "UI/UI_Battle.h"
#include "UI/UI_Gk.h"
#include "UI/UI_Break.h"
#include "UI/UI_Get.h"
#include "UI/UI_Info.h"
#include "UI/UI_Luzi.h"
#include "UI/UI_Main.h"
#include "UI/UI_TS.h"
#include "UI/UI_Value.h"
#include "UI/UI_Video.h"
#include "UI/ValueText.h"
#include "support/SceneFixture.h"

namespace {

using quen_test::MainScreenFixture;

// Sets stored values or presses buttons, then reads the main screen's labels and widgets. Some
// tests call show() to redraw; others leave it out on purpose, to prove that a stored change
// redraws the screen by itself.
class MainScreen : public MainScreenFixture {
protected:
    Quen::UI_Main& main() { return *app().ui_main; }
    // The level as the store has it, then the screen drawn again as the cover would show it.
    void setLevel(int overall) {
        // An overall level is ten times the tier plus the level within it: 18 is stored as tier 1,
        // level 8. Labels show one more than the overall level, so 18 reads as 19.
        Quen::App::break_level(overall / 10);
        Quen::App::total_level(overall % 10);
        main().show();
    }
    int tierRows() { return Quen::rows(Quen::tables().level_name_data); }
    std::string tierTitle(int tier) { return Quen::cellText(Quen::tables().level_name_data, 0, tier); }
    std::string prompt() { return app().ui_ts->txt_info->text(); }
};

// ---------------------------------------------------------------- labels

TEST_F(MainScreen, ShowsTheStoredValuesInTheirFormats) {
    Quen::App::total_money(12345);
    Quen::App::total_power(56);
    Quen::App::total_haoshi(7);
    Quen::App::luzi_level(2);
    Quen::App::total_exp(3);
    Quen::App::total_level(1);
    main().show();
    EXPECT_EQ(main().txt_total_money->text(), "12345");
    EXPECT_EQ(main().txt_total_power->text(), "56");
    EXPECT_EQ(main().txt_total_haoshi->text(), "7");
    // Both levels are stored from 0, so furnace level 2 reads 3 and character level 1 reads "2级".
    EXPECT_EQ(main().txt_luzi_level->text(), "等级: 3");
    EXPECT_EQ(main().txt_main_exp->text(), "经验: 3/30");
    // The bar is the experience divided by what the level needs: 3 / 30 = 0.1.
    EXPECT_FLOAT_EQ(main().img_main_exp->fillAmount, 0.1f);
    EXPECT_EQ(main().txt_total_lv->text(), "2级·" + tierTitle(0));
    EXPECT_EQ(main().txt_main_value[0]->text(), "攻击: 0");
    EXPECT_EQ(main().txt_main_value[1]->text(), "生命: 0");
    EXPECT_EQ(main().txt_main_value[2]->text(), "防御: 0");
    EXPECT_EQ(main().txt_main_value[3]->text(), "敏捷: 0");
    // Partners open from the start add their chances to the charm, never to the attributes.
    EXPECT_EQ(main().txt_total_value->text(), "魅力: " + std::to_string(int(app().getAllValue())));
    EXPECT_FALSE(shown(main().btn_lvup));
}

TEST_F(MainScreen, AttributesFollowTheWornPiecesAndCharmIsCutToAWholeNumber) {
    Quen::EquipData p;
    p.equip_type = 0;
    p.equip_lv = 2;  // 10 % above level 1: the attributes get a fraction
    app().equipManager->equip_list.push_back(p);
    app().SaveEquipData();
    main().dealMainItem();
    // The number is cut out after the first space of the label, so "攻击: 5" gives "5". It is
    // compared with numberText(), which keeps a fraction if there is one.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(main().txt_main_value[size_t(i)]->text().substr(main().txt_main_value[size_t(i)]->text().find(' ') + 1),
                  Quen::numberText(app().getTotalValue(i)));
    const float all = app().getAllValue();
    // Without a fraction, cutting and not cutting would give the same text and the next check
    // would prove nothing.
    ASSERT_GT(all - std::floor(all), 0.0f) << "the case needs a charm with a fraction";
    EXPECT_EQ(main().txt_total_value->text(), "魅力: " + std::to_string(int(std::trunc(all))));
}

// ---------------------------------------------------------------- experience and promotion

TEST_F(MainScreen, AtTheLastLevelOfATierExperienceStopsAndPromotionIsOffered) {
    // Set before setLevel(), whose redraw then puts this experience on the label that is compared
    // below.
    Quen::App::total_exp(5);
    setLevel(9);
    EXPECT_TRUE(shown(main().btn_lvup));
    const std::string before = main().txt_main_exp->text();
    // At level 9 a gain must leave no trace: no stored change, no new text, no effect and no
    // sound.
    main().getExp(10);
    EXPECT_EQ(pref("total_exp"), 5);
    EXPECT_EQ(pref("total_level"), 9);
    EXPECT_EQ(main().txt_main_exp->text(), before);
    EXPECT_FALSE(shown(main().efx_skill_up));
    EXPECT_EQ(std::count(audio->log.begin(), audio->log.end(), "play sound/levelup"), 0);

    press("UI_Main.btnLvUp");
    EXPECT_TRUE(shown(app().ui_break));
}

TEST_F(MainScreen, AGainThatReachesLevelNineShowsPromotionInTheSameRedraw) {
    setLevel(8);
    // One short of the threshold. A gain of 5 reaches it with 4 over, and those 4 are not carried
    // into the new level.
    Quen::App::total_exp(app().levelUpExp() - 1);
    main().getExp(5);
    EXPECT_EQ(pref("total_level"), 9);
    EXPECT_EQ(pref("total_exp"), 0) << "the surplus is dropped";
    EXPECT_TRUE(shown(main().btn_lvup));
    EXPECT_EQ(main().txt_total_lv->text(), "10级·" + tierTitle(0));
    EXPECT_TRUE(shown(main().efx_skill_up));
    EXPECT_TRUE(main().efx_skill_up->playing());
    EXPECT_EQ(main().efx_skill_up->current(), "skill_up");
    EXPECT_EQ(std::count(audio->log.begin(), audio->log.end(), "play sound/levelup"), 1);
    // The effect hides itself when its animation completes, so time has to pass before it is gone.
    wait(1.0f);
    EXPECT_FALSE(shown(main().efx_skill_up)) << "hidden when the animation completes";
}

TEST_F(MainScreen, AHugeGainRaisesExactlyOneLevel) {
    setLevel(0);
    // 1000 would pay for many levels at 30, but one call raises one level and sets the experience
    // to 0.
    main().getExp(1000);
    EXPECT_EQ(pref("total_level"), 1);
    EXPECT_EQ(pref("total_exp"), 0);
    EXPECT_EQ(main().txt_main_exp->text(), "经验: 0/30");
    // 29 of 30 stays below the threshold, so the gain is kept and the level does not move.
    main().getExp(29);
    EXPECT_EQ(pref("total_level"), 1);
    EXPECT_EQ(pref("total_exp"), 29);
}

TEST_F(MainScreen, TheTopTierOffersNoPromotionAndReadsNothingBeyondTheTable) {
    const int last = tierRows() - 1;
    // Level 9 of the last tier but one: there is still a row to be promoted to.
    setLevel(10 * (last - 1) + 9);
    EXPECT_TRUE(shown(main().btn_lvup)) << "the tier before the top one still promotes";
    setLevel(10 * last + 9);
    EXPECT_FALSE(shown(main().btn_lvup));
    EXPECT_EQ(main().txt_total_lv->text(), std::to_string(10 * last + 10) + "级·" + tierTitle(last));
    main().getExp(100);
    EXPECT_EQ(pref("total_level"), 9) << "the very last level holds";
    // A store from a game with more tiers than this table: the last title, no promotion.
    setLevel(10 * (last + 3) + 9);
    EXPECT_FALSE(shown(main().btn_lvup));
    EXPECT_EQ(main().txt_total_lv->text(), std::to_string(10 * (last + 3) + 10) + "级·" + tierTitle(last));
}

struct PictureCase {
    int overall;
    int picture;
};

// Combines the helpers of MainScreen with one level and picture pair for each run.
class CharacterPicture : public MainScreen, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(CharacterPicture, FollowsTheOverallLevelAtItsNaturalSize) {
    setLevel(GetParam().overall);
    const auto& pictures = Quen::ResManager::Instance()->res_man;
    // Asserted before indexing, as the cases use pictures 0 to 3.
    ASSERT_EQ(pictures.size(), 4u);
    EXPECT_EQ(main().img_man->asset, pictures[size_t(GetParam().picture)]);
    // The node takes the natural size of its picture, so a change of picture must bring a change
    // of size with it.
    EXPECT_FLOAT_EQ(main().img_man->node()->size.x, pictures[size_t(GetParam().picture)].natural.x);
    EXPECT_FLOAT_EQ(main().img_man->node()->size.y, pictures[size_t(GetParam().picture)].natural.y);
}

// The cases sit on both sides of each change of picture: 9 and 10, 59 and 60, 99 and 100.
INSTANTIATE_TEST_SUITE_P(Thresholds, CharacterPicture,
                         ::testing::Values(PictureCase{0, 0}, PictureCase{9, 0}, PictureCase{10, 1}, PictureCase{59, 1},
                                           PictureCase{60, 2}, PictureCase{99, 2}, PictureCase{100, 3},
                                           PictureCase{140, 3}));

TEST_F(MainScreen, ThePictureFollowsTheLevelAtOnce) {
    setLevel(8);
    EXPECT_EQ(main().img_man->asset, Quen::ResManager::Instance()->res_man[0]);
    // Only the tier is written; the level within it is still 8, which makes 18 overall. No show()
    // follows, so the setter has to cause the redraw.
    Quen::App::break_level(1);  // overall 18: the new look without waiting for a level-up
    EXPECT_EQ(main().img_man->asset, Quen::ResManager::Instance()->res_man[1]);
}

// Whatever changes the stored state, from whatever screen, shows on the main screen at once: a gain
// under a dialog, a stone, a level, a piece; an action of several values is drawn once, at its end.
TEST_F(MainScreen, FollowsEveryStoredChangeAtOnceWhateverLiesAbove) {
    press("UI_Main.btnAllValue");
    ASSERT_TRUE(shown(app().ui_value));
    {
        // While the batch lives, setters store values without redrawing the screen. The redraw
        // comes when the scope ends, so the inner check still finds the starting cash of 10.
        Quen::App::SaveBatch batch;
        Quen::App::total_money(4321);
        EXPECT_EQ(main().txt_total_money->text(), "10") << "not halfway through an action";
        Quen::App::total_haoshi(12);
    }
    EXPECT_EQ(main().txt_total_money->text(), "4321");
    Quen::App::total_level(3);
    EXPECT_TRUE(shown(app().ui_value)) << "nothing was closed";
    EXPECT_EQ(main().txt_total_money->text(), "4321");
    EXPECT_EQ(main().txt_total_haoshi->text(), "12");
    EXPECT_EQ(main().txt_total_lv->text(), "4级·" + tierTitle(0));
    Quen::EquipData p;
    p.equip_type = 1;
    app().equipManager->equip_list.push_back(p);
    // Adding to the list is not noticed by itself; saving it is what makes the main screen draw
    // the new attributes.
    app().SaveEquipData();
    EXPECT_EQ(main().txt_main_value[0]->text(), "攻击: " + Quen::numberText(app().getTotalValue(0)));
    EXPECT_NE(main().txt_main_value[0]->text(), "攻击: 0");
}

// ---------------------------------------------------------------- bottom menu

TEST_F(MainScreen, TrainingOpensFromOverallLevelTenThroughTheFade) {
    // Overall level 9 is one below the limit of 10. The texts say 11 because shown levels are one
    // higher than stored ones.
    setLevel(9);
    EXPECT_TRUE(shown(main().img_train_lock)) << "the lock and its level show before any tap";
    EXPECT_EQ(main().txt_train_lock->text(), "11级开启");
    press("UI_Main.btnDown", 2);
    EXPECT_TRUE(shown(app().ui_ts));
    EXPECT_EQ(prompt(), "人物达到 11级 开启");
    EXPECT_FALSE(shown(app().ui_change));
    app().ui_ts->btnClose();

    setLevel(10);
    EXPECT_FALSE(shown(main().img_train_lock));
    press("UI_Main.btnDown", 2);
    EXPECT_TRUE(shown(app().ui_change));
    // The fade is already up, but the training screen waits until it covers everything.
    EXPECT_FALSE(shown(app().ui_train)) << "opens once the fade covers the screen";
    wait(1.2f);
    EXPECT_TRUE(shown(app().ui_train));
    EXPECT_FALSE(shown(app().ui_ts));
}

TEST_F(MainScreen, InDebugModeTrainingOpensFromOverallLevelOne) {
    // Set before setLevel(), so that the redraw uses the lower limit of 1, shown as "2级".
    app().isDebug = true;
    setLevel(0);
    EXPECT_EQ(main().txt_train_lock->text(), "2级开启");
    press("UI_Main.btnDown", 2);
    EXPECT_EQ(prompt(), "人物达到 2级 开启");
    app().ui_ts->btnClose();
    setLevel(1);
    press("UI_Main.btnDown", 2);
    wait(1.2f);
    EXPECT_TRUE(shown(app().ui_train));
}

TEST_F(MainScreen, WorkNeedsAWornPiece) {
    EXPECT_TRUE(shown(main().img_work_lock)) << "the lock shows before any tap";
    press("UI_Main.btnDown", 4);
    EXPECT_EQ(prompt(), "请先【造型】获得装备才能赚钱");
    EXPECT_FALSE(shown(app().ui_gk));
    app().ui_ts->btnClose();

    // A default piece is enough: work asks for something worn, not for a particular type or level.
    app().equipManager->equip_list.push_back(Quen::EquipData{});
    app().SaveEquipData();
    EXPECT_FALSE(shown(main().img_work_lock));
    press("UI_Main.btnDown", 4);
    EXPECT_TRUE(shown(app().ui_gk));
}

TEST_F(MainScreen, TheOtherMenuButtonsOpenTheirScreens) {
    press("UI_Main.btnDown", 3);
    EXPECT_TRUE(shown(app().ui_luzi));
    // Hidden before the next press so that the open screen does not lie over the menu.
    app().ui_luzi->node()->hide();
    press("UI_Main.btnDown", 1);
    EXPECT_TRUE(shown(app().ui_qiyu));
    app().ui_qiyu->node()->hide();
    press("UI_Main.btnDown", 0);
    EXPECT_TRUE(shown(app().ui_talk));
    app().ui_talk->node()->hide();
    press("UI_Main.btnAllValue");
    EXPECT_TRUE(shown(app().ui_value));
}

// ---------------------------------------------------------------- video offers and sound

struct OfferCase {
    // The index picks the button and the expected label; start is the stored value a new game
    // begins with.
    int index;
    const char* question;
    const char* key;
    int start;
    const char* thanks;
};

class VideoOffer : public MainScreen, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(VideoOffer, PaysOneHundredAfterAFullVideoAndSaysSo) {
    const OfferCase& c = GetParam();
    press("UI_Main.btnAdd", c.index);
    ASSERT_TRUE(shown(app().ui_video));
    EXPECT_EQ(app().ui_video->txt_info->text(), c.question);
    // The starting value doubles as the fallback, since the key may not have been written yet.
    // After the video the stored value is read without it.
    EXPECT_EQ(pref(c.key, c.start), c.start) << "nothing before the video";
    press("UI_Video.btnVideo");
    ASSERT_TRUE(host->deliver("videoSuccess"));
    frame();
    EXPECT_EQ(pref(c.key), c.start + 100);
    plat::Label* label = c.index == 0 ? main().txt_total_power : main().txt_total_money;
    EXPECT_EQ(label->text(), std::to_string(c.start + 100));
    EXPECT_EQ(prompt(), c.thanks);
}

// Power goes from 200 to 300 and cash from 10 to 110.
INSTANTIATE_TEST_SUITE_P(Offers, VideoOffer,
                         ::testing::Values(OfferCase{0, "观看完整视频，获得100体力？", "total_power", 200, "体力 + 100"},
                                           OfferCase{1, "观看完整视频，获得100现金？", "total_money", 10, "现金 + 100"}));

TEST_F(MainScreen, TheSoundSwitchFlipsTheStoredValueTheMusicAndItsFace) {
    EXPECT_TRUE(app().as_ui->isPlaying());
    EXPECT_TRUE(shown(main().btn_on));
    EXPECT_FALSE(shown(main().btn_off));
    press("UI_Main.btnSet", 0);
    // The fallback of -1 is neither off (0) nor on (1), so a switch that stored nothing would fail
    // here.
    EXPECT_EQ(pref("is_sound", -1), 0);
    EXPECT_FALSE(app().as_ui->isPlaying());
    EXPECT_FALSE(shown(main().btn_on));
    EXPECT_TRUE(shown(main().btn_off));
    press("UI_Main.btnSet", 1);
    EXPECT_EQ(pref("is_sound", -1), 1);
    EXPECT_TRUE(app().as_ui->isPlaying());
    EXPECT_TRUE(shown(main().btn_on));
}

// ---------------------------------------------------------------- keyboard

TEST_F(MainScreen, SpaceForgesOnlyWhileTheForgeButtonCanBeTapped) {
    auto& eng = plat::engine();
    // key() tells whether the press was used. Forging costs one power, so 200 becomes 199.
    EXPECT_TRUE(eng.key("space"));
    EXPECT_TRUE(shown(app().ui_get));
    EXPECT_EQ(pref("total_power"), 199);

    EXPECT_FALSE(eng.key("space")) << "the result dialog covers the forge button";
    EXPECT_EQ(pref("total_power"), 199);
    // The forge result has to be settled with one of its own buttons before the next dialog can be
    // tried alone.
    press("UI_Get.btnGet", 0);

    app().ui_ts->show("提示");
    EXPECT_FALSE(eng.key("space"));
    EXPECT_EQ(pref("total_power"), 199);
}

TEST_F(MainScreen, SpaceDoesNothingBeforeTheMainScreenIsShown) {
    // After a restart the cover is up and the main screen is not yet shown, so the key must be
    // refused and no power spent.
    restart();
    EXPECT_TRUE(shown(app().ui_cover));
    EXPECT_FALSE(plat::engine().key("space"));
    EXPECT_EQ(pref("total_power", 200), 200);
}

TEST_F(MainScreen, EscapeClosesTheTopmostDialogOnly) {
    auto& eng = plat::engine();
    // The order of showing decides which is on top: the message opens second and therefore closes
    // first.
    app().ui_info->show(Quen::EquipData{});
    app().ui_ts->show("提示");
    EXPECT_TRUE(eng.key("escape"));
    EXPECT_FALSE(shown(app().ui_ts));
    EXPECT_TRUE(shown(app().ui_info)) << "one press, one dialog";
    EXPECT_TRUE(eng.key("escape"));
    EXPECT_FALSE(shown(app().ui_info));
    EXPECT_FALSE(eng.key("escape")) << "nothing left to close";
    EXPECT_TRUE(shown(app().ui_main));

    press("UI_Main.btnDaTie");
    EXPECT_FALSE(eng.key("escape")) << "a forge result has no close: the player must choose";
    EXPECT_TRUE(shown(app().ui_get));
}

TEST_F(MainScreen, ShowsTheKeyboardHint) {
    bool found = false;
    // The label may be nested at any depth, so the parents are followed up to the root to see
    // whether the main screen is among them.
    for (plat::Node* n : plat::engine().drawOrder())
        if (auto* l = n->get<plat::Label>(); l && l->text() == "空格: 造型  Esc: 关闭")
            for (plat::Node* p = n; p; p = p->parent()) found = found || p == main().node();
    EXPECT_TRUE(found) << "a shown label of the main screen";
}

}  // namespace
