// Forging ("造型") from the player's side: the forge button, the result dialog with its three choices,
// the item cards and value lines, the equipment slots and the contract slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Img/ImgEquipKuang.h"
#include "Img/ImgInfoValue.h"
#include "Img/ImgItem.h"
#include "Manager/CsvManager.h"
#include "Manager/ResManager.h"
#include "Sp/ParEfx.h"
#include "UI/UI_Get.h"
#include "UI/UI_Hun.h"
#include "UI/UI_Info.h"
#include "UI/UI_School.h"
#include "UI/UI_Main.h"
#include "UI/UI_TS.h"
#include "UI/UI_Video.h"
#include "support/SceneFixture.h"

namespace {

using quen_test::MainScreenFixture;
using Quen::EquipData;

// Plays the forge through the running main screen and checks what the player would see, what is
// stored and which sounds are played. Tests forge either with the real button, which spends
// stamina and opens the result dialog, or by showing that dialog directly, which draws a new
// random piece each time. They share the app's stored values and its live list of worn pieces, so
// levels have to be set before the draw they influence. A list changed by hand has to be saved and
// the slots redrawn before a slot can be checked. The parameterised suites below inherit these
// helpers.
class Forging : public MainScreenFixture {
protected:
    Quen::UI_Main& main() { return *app().ui_main; }
    Quen::UI_Get& get() { return *app().ui_get; }
    // This is the live list, not a copy: a change reaches the game at once, but the slots show it
    // only after dealMainItem(). Tests that need the earlier state copy it first.
    std::vector<EquipData>& worn() { return app().equipManager->equip_list; }

    // An effect index of -1 means the piece lacks that effect. Fields not set here, such as
    // equip_index and is_new_get, keep the defaults of EquipData.
    static EquipData piece(int type, int quality, int level, int battle = -1, int buff = -1) {
        EquipData e;
        e.equip_type = type;
        e.equip_quality = quality;
        e.equip_lv = level;
        e.battle_index = battle;
        e.buff_index = buff;
        return e;
    }
    // One row of the table is not a type, so valid types run from 0 to this count minus one.
    int typeCount() { return Quen::rows(Quen::tables().equip_value_data) - 1; }
    // One worn piece of every type, saved and drawn, so that every forge offers a swap.
    void wearOneOfEach() {
        // Starting from an empty list leaves exactly one piece per type, with type t at position
        // t.
        worn().clear();
        for (int t = 0; t < typeCount(); ++t) worn().push_back(piece(t, 0, 1));
        app().SaveEquipData();
        main().dealMainItem();
    }
    // Looks the slot up by its type, so callers don't depend on the order of the list. The
    // reference belongs to the current scene and has to be fetched again after a restart.
    Quen::ImgItem& slotOfType(int type) {
        for (Quen::ImgItem* s : main().mainItemList)
            if (s->item_index == type) return *s;
        throw std::runtime_error("no slot for type " + std::to_string(type));
    }
    // A tap at the centre of a node, as a finger would land.
    bool tapOn(const plat::Node* n) {
        // The tap goes by position rather than by handler name as press() does, so it also tests
        // that the node can be reached there. A rect from 100 to 180 is hit at 140.
        auto r = n->worldRect();
        return plat::engine().tap((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
    }
    // Counts whole log entries that match exactly, over everything the log holds, so an expected 1
    // also rules out an earlier play.
    int soundPlays(const std::string& clip) {
        return int(std::count(audio->log.begin(), audio->log.end(), "play " + clip));
    }
    // Compares what the draw decided and leaves out is_new_get, which follows the piece's arrival
    // in its slot and changes after the draw.
    static bool sameDraw(const EquipData& a, const EquipData& b) {
        return a.equip_type == b.equip_type && a.equip_index == b.equip_index && a.equip_lv == b.equip_lv &&
               a.equip_quality == b.equip_quality && a.battle_index == b.battle_index &&
               a.buff_index == b.buff_index;
    }
    // Unused lines stay in the card's list and are only hidden, so the size of the list would not
    // tell how many the player sees.
    static int shownLines(const Quen::ImgEquipKuang& card) {
        int n = 0;
        for (auto* line : card.img_info_value) n += shown(line) ? 1 : 0;
        return n;
    }
};

// ---------------------------------------------------------------- the forge button

TEST_F(Forging, WithNoStaminaTheButtonSpendsNothingAndOffersTheStaminaVideo) {
    // Setting the value does not go through the forge, so the main screen's values are redrawn
    // before the button is pressed.
    Quen::App::total_power(0);
    main().dealMainValue();
    press("UI_Main.btnDaTie");
    EXPECT_EQ(pref("total_power", -1), 0);
    EXPECT_FALSE(shown(app().ui_get)) << "no piece without stamina";
    EXPECT_EQ(pref("task_complete"), 0) << "nothing was forged, nothing counted";
    ASSERT_TRUE(shown(app().ui_video));
    EXPECT_EQ(app().ui_video->txt_info->text(), "观看完整视频，获得100体力？");

    // Pressing the button only starts the video. The stamina is checked after the host has
    // reported success and a frame has run.
    press("UI_Video.btnVideo");
    ASSERT_TRUE(host->deliver("videoSuccess"));
    frame();
    EXPECT_EQ(pref("total_power"), 100);
    EXPECT_EQ(main().txt_total_power->text(), "100");
    EXPECT_TRUE(shown(app().ui_ts));
    EXPECT_EQ(app().ui_ts->txt_info->text(), "体力 + 100");
}

TEST_F(Forging, AForgeSpendsOneStaminaShowsTheDialogAndCountsForTheTask) {
    press("UI_Main.btnDaTie");
    EXPECT_EQ(soundPlays("sound/forge"), 1);
    // The save starts with 200 stamina, so one forge leaves 199.
    EXPECT_EQ(pref("total_power"), 199);
    EXPECT_EQ(main().txt_total_power->text(), "199") << "the stamina label is written at once";
    EXPECT_TRUE(shown(app().ui_get));
    EXPECT_EQ(main().datie_state, 0);
    EXPECT_EQ(pref("task_complete"), 1);
    EXPECT_FALSE(canPress("UI_Main.btnDaTie")) << "the dialog covers the main screen";
}

// ---------------------------------------------------------------- the new piece

struct LevelCase {
    // The shown level is 10 * break_level + total_level + 1: break level 1 with total level 2
    // shows 13, and pieces then get 11, 12 or 13.
    int break_level, total_level;
    std::set<int> levels;  // every level a piece can get, all of which come out
};

class PieceLevel : public Forging, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(PieceLevel, IsTheShownLevelOrUpToTwoBelowNeverBelowOne) {
    Quen::App::break_level(GetParam().break_level);
    Quen::App::total_level(GetParam().total_level);
    std::set<int> seen;
    std::set<int> types;
    // The draw is random, so it is repeated often enough for every level and type to turn up. A
    // rare outcome added to the draw would need more rounds here.
    for (int i = 0; i < 300; ++i) {
        get().show();
        seen.insert(get().get_equip_data.equip_lv);
        types.insert(get().get_equip_data.equip_type);
    }
    // Comparing whole sets checks both directions: no level outside the range came out, and none
    // inside it is missing.
    EXPECT_EQ(seen, GetParam().levels);
    EXPECT_EQ(int(types.size()), typeCount()) << "every type comes out, and only types of the table";
    // A std::set is ordered, so its first element is the lowest type drawn.
    EXPECT_GE(*types.begin(), 0);
}

// The second case shows the lower bound at work: the shown level is 2, two below would be 0, and
// only 1 and 2 may come out.
INSTANTIATE_TEST_SUITE_P(OverallLevels, PieceLevel,
                         ::testing::Values(LevelCase{0, 0, {1}}, LevelCase{0, 1, {1, 2}},
                                           LevelCase{0, 5, {4, 5, 6}}, LevelCase{1, 2, {11, 12, 13}}));

TEST_F(Forging, EffectsComeWithQualityTwoAndFourAndUp) {
    // Furnace level 5 (column lv4 of luzi.csv) gives qualities 0-1 a 36% chance, 2-3 48% and 4 and up
    // 16%, so all three kinds of piece come out; at level 1 nothing reaches quality 4.
    Quen::App::luzi_level(4);
    int plain = 0, battleOnly = 0, both = 0;
    // With a 16% chance for quality 4 and up, about 64 of 400 draws have both effects, so the
    // check that some came out does not hang on luck.
    for (int i = 0; i < 400; ++i) {
        get().show();
        // Refers to the dialog's own piece, which the next show() replaces, so it is used only
        // within this round.
        const EquipData& p = get().get_equip_data;
        SCOPED_TRACE("quality " + std::to_string(p.equip_quality));
        // The conditional yields the counter itself, not its value, so the increment lands on the
        // chosen one.
        ++(p.equip_quality >= 4 ? both : p.equip_quality >= 2 ? battleOnly : plain);
        if (p.equip_quality >= 2) {
            EXPECT_GE(p.battle_index, 0);
            EXPECT_LE(p.battle_index, 5);
        } else {
            EXPECT_EQ(p.battle_index, -1);
        }
        if (p.equip_quality >= 4) {
            EXPECT_GE(p.buff_index, 0);
            EXPECT_LE(p.buff_index, 5);
        } else {
            EXPECT_EQ(p.buff_index, -1);
        }
        EXPECT_EQ(p.is_new_get, 0);
        // Four attribute lines are always there, and each effect adds one: 4, 5 or 6.
        EXPECT_EQ(shownLines(*get().imgEquipK[0]), p.equip_quality >= 4 ? 6 : p.equip_quality >= 2 ? 5 : 4);
    }
    EXPECT_GT(plain, 0) << "pieces without effects came out";
    EXPECT_GT(battleOnly, 0) << "pieces with a battle effect only came out";
    EXPECT_GT(both, 0) << "pieces with both effects came out";
}

// ---------------------------------------------------------------- cards and value lines

// A level-3 shirt (type 2, 白衬衫) of each quality, with battle chance 1 from quality 2 and
// resistance 4 from quality 4. The values are worked out by hand from the shirt's row of
// equip_value.csv (attack 5, agility 3, crit 2, counter resistance 3) times the quality's multiplier
// in equip_quality.csv; attributes also gain 10% per level above the first (x 1.2 at level 3).
struct LinesCase {
    int quality;
    int lines;
    const char* name;
    plat::Color colour;
    const char* attack;   // line 0
    const char* agility;  // line 3
    const char* battle;   // line 4, "" below quality 2
    const char* buff;     // line 5, "" below quality 4
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LinesCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const LinesCase& c, std::ostream* os) { *os << "quality " << c.quality; }

class ValueLines : public Forging, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(ValueLines, FollowTheQuality) {
    const LinesCase& c = GetParam();
    const int q = c.quality;
    // The effect indices follow the same quality limits as a forged piece: a battle effect from 2,
    // a resistance from 4.
    const EquipData p = piece(2, q, 3, q >= 2 ? 1 : -1, q >= 4 ? 4 : -1);
    app().ui_info->show(p);
    Quen::ImgEquipKuang& card = *app().ui_info->imgEquipK;
    EXPECT_EQ(shownLines(card), c.lines);
    for (int i = 0; i < c.lines; ++i) EXPECT_TRUE(shown(card.img_info_value[size_t(i)])) << "line " << i;

    auto lineText = [&](int line) { return card.img_info_value[size_t(line)]->txt_value->text(); };
    EXPECT_EQ(lineText(0), c.attack);
    EXPECT_EQ(lineText(3), c.agility);
    if (q >= 2) {
        // The four attributes are values 0 to 3, so a battle effect's value is 4 plus its index.
        EXPECT_EQ(lineText(4), c.battle) << "battle chance 1 is value 5, crit";
    }
    if (q >= 4) {
        // Resistances follow the six battle effects, so their value is 10 plus the index.
        EXPECT_EQ(lineText(5), c.buff) << "resistance 4 is value 14, counter resistance";
    }

    EXPECT_EQ(card.txt_equip_lv->text(), "3级");
    EXPECT_EQ(card.txt_equip_name->text(), c.name);
    EXPECT_EQ(card.txt_equip_type->text(), "衬衫");
    const plat::Color colour = card.txt_equip_name->color();
    EXPECT_EQ(colour.r, c.colour.r);
    EXPECT_EQ(colour.g, c.colour.g);
    EXPECT_EQ(colour.b, c.colour.b);
    EXPECT_EQ(colour.a, 255);
    EXPECT_EQ(card.img_icon->asset.path, "ui/q" + std::to_string(q)) << "the frame of the quality";
    EXPECT_EQ(card.img_equip->asset.path, "emoji:👔") << "picture 4 of the scene's equipment list";
}

// Chances use a lower multiplier than attributes and gain nothing from the level. At quality 4
// attack is 5 x 2.35 x 1.2 = 14.1 and agility 3 x 2.35 x 1.2 = 8.46, shown as 8.5, while crit is 2
// x 1.6 = 3.2.
INSTANTIATE_TEST_SUITE_P(
    Qualities, ValueLines,
    ::testing::Values(
        LinesCase{0, 4, "【地摊货】白衬衫", {170, 170, 180, 255}, "攻击: 6", "敏捷: 3.6", "", ""},
        LinesCase{1, 4, "【普通款】白衬衫", {240, 240, 245, 255}, "攻击: 7.5", "敏捷: 4.5", "", ""},
        // One decimal as the totals are rounded (5.58 reads 5.6), and the chances carry their "%".
        LinesCase{2, 5, "【精品】白衬衫", {110, 220, 110, 255}, "攻击: 9.3", "敏捷: 5.6", "暴击: 2%", ""},
        LinesCase{3, 5, "【名牌】白衬衫", {80, 160, 255, 255}, "攻击: 11.4", "敏捷: 6.8", "暴击: 2.6%", ""},
        LinesCase{4, 6, "【轻奢】白衬衫", {190, 110, 255, 255}, "攻击: 14.1", "敏捷: 8.5", "暴击: 3.2%", "抗反击: 4.8%"},
        LinesCase{5, 6, "【奢侈品】白衬衫", {255, 160, 50, 255}, "攻击: 17.4", "敏捷: 10.4", "暴击: 4%", "抗反击: 6%"},
        LinesCase{8, 6, "【孤品】白衬衫", {255, 215, 60, 255}, "攻击: 33.6", "敏捷: 20.2", "暴击: 7.6%", "抗反击: 11.4%"}));

struct ArrowCase {
    const char* name;
    int newLevel, wornLevel;
    bool up, down;
};

class Arrows : public Forging, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(Arrows, CompareEachAttributeWithTheWornPiece) {
    // Both pieces share type and quality, so only the level separates them. It moves all four
    // attributes the same way: level 4 multiplies by 1.3, level 3 by 1.2.
    const EquipData fresh = piece(1, 3, GetParam().newLevel);
    const EquipData current = piece(1, 3, GetParam().wornLevel);
    get().node()->show();
    // Only the dialog's node was shown. Its own show() would draw a random piece and put that on
    // the card.
    Quen::ImgEquipKuang& card = *get().imgEquipK[0];
    card.init(fresh, &current);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("line " + std::to_string(i));
        EXPECT_EQ(shown(card.img_info_value[size_t(i)]->img_up), GetParam().up);
        EXPECT_EQ(shown(card.img_info_value[size_t(i)]->img_down), GetParam().down);
    }
    // The same card is filled again, so this also checks that arrows left from the comparison
    // above are taken away.
    card.init(fresh, nullptr);
    for (auto* line : card.img_info_value) {
        EXPECT_FALSE(shown(line->img_up)) << "no comparison, no arrow";
        EXPECT_FALSE(shown(line->img_down));
    }
}

// The last argument names each case in the test's name. GoogleTest needs these names to be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Levels, Arrows,
                         ::testing::Values(ArrowCase{"equal", 3, 3, false, false}, ArrowCase{"better", 4, 3, true, false},
                                           ArrowCase{"worse", 2, 3, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Forging, TheEffectLinesCompareWithTheWornPieceEvenWhenItLacksTheEffect) {
    // The worn piece has neither effect, yet is valued for the new piece's effect indices.
    const EquipData fresh = piece(4, 5, 1, 2, 3);
    const EquipData current = piece(4, 0, 1);
    get().node()->show();
    Quen::ImgEquipKuang& card = *get().imgEquipK[0];
    card.init(fresh, &current);
    // Battle effect 2 is value 4 + 2 = 6. This confirms that the new piece really is ahead before
    // an arrow is expected.
    ASSERT_GT(fresh.getEquipValue(6), current.getEquipValue(6));
    EXPECT_TRUE(shown(card.img_info_value[4]->img_up));
    EXPECT_TRUE(shown(card.img_info_value[5]->img_up));
    // With the roles swapped the card shows the quality 0 piece, so the effect line that was
    // visible a moment ago has to be hidden again.
    card.init(current, &fresh);
    EXPECT_TRUE(shown(card.img_info_value[0]->img_down));
    EXPECT_FALSE(shown(card.img_info_value[4])) << "quality 0 has no effect line";
}

// ---------------------------------------------------------------- the three choices

struct ChoiceCase {
    const char* name;
    bool wornAlready;  // a piece of every type is worn before the forge
    // 0 breaks the new piece down, 1 swaps it with the worn one of its type, and 2 wears it in an
    // empty slot.
    int choice;        // btnGet argument
    int level;         // total_level before the choice
    int expGain;
};

class Choice : public Forging, public ::testing::WithParamInterface<ChoiceCase> {};

// Each case forges through the real button, checks what the dialog offers, makes its choice, then
// compares the rewards, the worn list, the saved list and the slot with what that choice should
// leave.
TEST_P(Choice, OffersTheRightButtonsKeepsOrDropsThePieceAndGrantsExperience) {
    const ChoiceCase& c = GetParam();
    Quen::App::total_level(c.level);
    Quen::App::total_exp(0);
    Quen::App::task_index(4);  // breaking down is the current task
    if (c.wornAlready) wearOneOfEach();
    // A copy, because worn() returns the live list that the choice is about to change.
    const std::vector<EquipData> before = worn();

    press("UI_Main.btnDaTie");
    ASSERT_TRUE(shown(app().ui_get));
    const EquipData fresh = get().get_equip_data;
    EXPECT_TRUE(canPress("UI_Get.btnGet")) << "break-down is always offered";
    EXPECT_EQ(shown(get().btn_fenjie), true);
    // Wearing and swapping exclude each other: which one is offered depends only on whether a
    // piece of that type is worn.
    EXPECT_EQ(shown(get().btn_equip), !c.wornAlready);
    EXPECT_EQ(shown(get().btn_change), c.wornAlready);
    EXPECT_EQ(shown(get().imgEquipK[1]), c.wornAlready);
    if (c.wornAlready) {
        ASSERT_GE(get().hasEquipIndex, 0);
        EXPECT_EQ(worn()[size_t(get().hasEquipIndex)].equip_type, fresh.equip_type);
        EXPECT_EQ(get().imgEquipK[1]->equipData, worn()[size_t(get().hasEquipIndex)]);
    } else {
        EXPECT_EQ(get().hasEquipIndex, -1);
    }
    // Taken before the choice, since the index belongs to the dialog, and needed below to tell
    // which position a swap replaces.
    const int at = get().hasEquipIndex;

    press("UI_Get.btnGet", c.choice);
    EXPECT_FALSE(shown(app().ui_get));
    EXPECT_EQ(pref("total_exp"), c.expGain);
    // The 10 experience granted at level 3 is not enough for a level, so the level stays and the
    // whole gain can be read from total_exp.
    EXPECT_EQ(pref("total_level"), c.level);
    // While breaking down is the task, the forge itself does not count, so wearing and swapping
    // leave the counter at 0.
    EXPECT_EQ(pref("task_complete"), c.choice == 0 ? 1 : 0);
    EXPECT_EQ(soundPlays("sound/equip"), c.choice == 2 ? 1 : 0) << "only wearing plays the equip sound";
    EXPECT_EQ(shown(main().par_xishou), c.choice != 2) << "swap and break-down play the absorb effect";

    std::vector<EquipData> expected = before;
    // Wearing appends to the list, a swap replaces the old piece at its own position, and breaking
    // down leaves the list as it was.
    if (c.choice == 2) expected.push_back(fresh);
    if (c.choice == 1) expected[size_t(at)] = fresh;
    ASSERT_EQ(worn().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(sameDraw(worn()[i], expected[i])) << "position " << i;

    // What is kept is saved at once, and the slot shows it.
    std::string problem;
    // Reads the save back through the game's own parser, so the check covers what a restart would
    // load and not just the list in memory.
    auto stored = Quen::EquipManager::fromJson(prefs->getString("EquipManager", ""), problem);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->equip_list, worn());
    // After a break-down the slot is empty or still holds the old piece, so there is nothing of
    // the new one to look for.
    if (c.choice != 0) {
        Quen::ImgItem& slot = slotOfType(fresh.equip_type);
        EXPECT_EQ(slot.txt_equip_lv->text(), std::to_string(fresh.equip_lv) + "级");
        EXPECT_EQ(slot.img_icon->asset, fresh.quality_sprite());
        EXPECT_EQ(slot.img_equip->asset, fresh.equip_sprite());
        EXPECT_FALSE(shown(slot.txt_name));
    }
}

// The cases at level 9 repeat the three choices where no experience is granted any more.
// Everything else has to work as at level 3.
INSTANTIATE_TEST_SUITE_P(
    Choices, Choice,
    ::testing::Values(ChoiceCase{"Wear", false, 2, 3, 1}, ChoiceCase{"Swap", true, 1, 3, 10},
                      ChoiceCase{"BreakDownNew", false, 0, 3, 10}, ChoiceCase{"BreakDownWorn", true, 0, 3, 10},
                      ChoiceCase{"WearAtLevel9", false, 2, 9, 0}, ChoiceCase{"SwapAtLevel9", true, 1, 9, 0},
                      ChoiceCase{"BreakDownAtLevel9", true, 0, 9, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Forging, TheAbsorbEffectHidesWhenItsBurstStops) {
    press("UI_Main.btnDaTie");
    press("UI_Get.btnGet", 0);
    ASSERT_TRUE(shown(main().par_xishou));
    // Long enough for the burst to run out.
    wait(1.5f);
    EXPECT_FALSE(shown(main().par_xishou));
}

// ---------------------------------------------------------------- slots and the detail dialog

TEST_F(Forging, EmptySlotsShowTheirNamesAndIgnoreTaps) {
    const auto& names = Quen::ResManager::Instance()->str_kuang;
    // One slot for each type plus the contract slot, which has no row among the types.
    ASSERT_EQ(main().mainItemList.size(), size_t(typeCount() + 1));
    for (Quen::ImgItem* slot : main().mainItemList) {
        SCOPED_TRACE("slot " + std::to_string(slot->item_index));
        EXPECT_EQ(slot->txt_name->text(), names.at(size_t(slot->item_index)));
        EXPECT_TRUE(shown(slot->txt_name));
        EXPECT_FALSE(shown(slot->img_icon));
        EXPECT_FALSE(shown(slot->img_equip));
        EXPECT_FALSE(shown(slot->txt_equip_lv));
        EXPECT_EQ(slot->equip_index, -1);
        // The contract slot is tapped here too and opens other screens, but it is last in the
        // list, so they cannot cover a slot still to be tapped.
        EXPECT_TRUE(tapOn(slot->node()));
        EXPECT_FALSE(shown(app().ui_info));
    }
}

TEST_F(Forging, TheContractSlotShowsTheLastContractWonOnceThereIsOne) {
    Quen::ImgItem& contract = *main().mainItemList.back();
    ASSERT_EQ(contract.item_index, Quen::ImgItem::kContractSlot);
    EXPECT_EQ(contract.txt_name->text(), "合同");
    EXPECT_TRUE(tapOn(contract.node()));
    EXPECT_FALSE(shown(app().ui_info)) << "no contract yet";
    // It leads to where contracts are won: the school's contract challenge, over the school.
    EXPECT_TRUE(shown(app().ui_hun));
    // The screens are closed from the top down: the challenge lies over the school, and the main
    // screen is back only after the school has closed and the wait has passed.
    press("UI_Hun.btnClose");
    EXPECT_TRUE(shown(app().ui_school));
    press("UI_School.btnClose");
    wait(1.2f);
    EXPECT_TRUE(shown(app().ui_main));

    // Stores the level as if one contract had been won. The slot changes only when the items are
    // drawn again.
    Quen::App::hun_level(1);
    main().dealMainItem();
    EXPECT_FALSE(shown(contract.txt_name));
    EXPECT_FALSE(shown(contract.img_icon));
    EXPECT_FALSE(shown(contract.txt_equip_lv));
    EXPECT_TRUE(shown(contract.img_equip));
    // Icons count from 0 and contract levels from 1, so level 1 shows the first icon.
    EXPECT_EQ(contract.img_equip->asset, Quen::ResManager::Instance()->res_hun_icon.at(0));

    EXPECT_TRUE(tapOn(contract.node()));
    ASSERT_TRUE(shown(app().ui_info));
    Quen::UI_Info& info = *app().ui_info;
    // The first row of hun.csv: 实习合同, life 200, ring quality 3, drawn in the colour of piece
    // quality 2 (精品, 110/220/110 in equip_quality.csv).
    EXPECT_TRUE(shown(info.img_hun_kuang));
    EXPECT_EQ(info.imgEquipK->txt_equip_name->text(), "实习合同");
    EXPECT_EQ(info.imgEquipK->txt_equip_type->text(), "合同");
    EXPECT_FALSE(shown(info.imgEquipK->txt_equip_lv));
    // A contract has the four attribute lines and no effect line.
    EXPECT_EQ(shownLines(*info.imgEquipK), 4);
    EXPECT_EQ(info.imgEquipK->img_info_value[1]->txt_value->text(), "生命: 200");
    const plat::Color colour = info.imgEquipK->txt_equip_name->color();
    EXPECT_EQ(colour.r, 110);
    EXPECT_EQ(colour.g, 220);
    EXPECT_EQ(colour.b, 110);

    // A piece's card after the contract's: its level label is back and the contract frame gone.
    press("UI_Info.btnClose");
    EXPECT_FALSE(shown(app().ui_info));
    // Quality 2 with battle effect 0 and no resistance gives the five lines expected below.
    worn().push_back(piece(0, 2, 4, 0));
    app().SaveEquipData();
    main().dealMainItem();
    EXPECT_TRUE(tapOn(slotOfType(0).node()));
    ASSERT_TRUE(shown(app().ui_info));
    EXPECT_FALSE(shown(info.img_hun_kuang));
    EXPECT_TRUE(shown(info.imgEquipK->txt_equip_lv));
    EXPECT_EQ(info.imgEquipK->txt_equip_lv->text(), "4级");
    EXPECT_EQ(shownLines(*info.imgEquipK), 5);
    for (auto* line : info.imgEquipK->img_info_value) EXPECT_FALSE(shown(line->img_up)) << "no comparison";
}

TEST_F(Forging, TheNewPieceEffectPlaysOnceEvenAcrossARestart) {
    press("UI_Main.btnDaTie");
    press("UI_Get.btnGet", 2);
    ASSERT_EQ(worn().size(), 1u);
    // Copied out, because the restarts below rebuild the app and its list, while the type is still
    // needed to find the slot.
    const int type = worn()[0].equip_type;
    Quen::ImgItem* slot = &slotOfType(type);
    EXPECT_TRUE(shown(slot->par_get)) << "the piece arrives in its slot";
    EXPECT_EQ(worn()[0].is_new_get, 0) << "drawn once, the flag is cleared";
    EXPECT_NE(prefs->getString("EquipManager", "").find("\"is_new_get\":0"), std::string::npos);
    wait(1.5f);
    EXPECT_FALSE(shown(slot->par_get));

    restart();
    enterMainScreen();
    // The old pointer belongs to the scene before the restart, so the slot is looked up again.
    slot = &slotOfType(type);
    EXPECT_FALSE(shown(slot->par_get)) << "a piece that has arrived does not arrive again";

    // A save taken between wearing and the slot's first drawing still carries the flag: the next
    // start plays the effect, and only that one.
    std::string text = prefs->getString("EquipManager", "");
    // Only one piece is worn, so the first match is that piece's flag.
    const auto at = text.find("\"is_new_get\":0");
    ASSERT_NE(at, std::string::npos);
    // 14 is the length of the text being replaced: twelve characters for the quoted key, then the
    // colon and the digit.
    text.replace(at, 14, "\"is_new_get\":1");
    // The edited save has to be in place before the restart, because that is when the list is
    // loaded.
    prefs->setString("EquipManager", text);
    restart();
    enterMainScreen();
    slot = &slotOfType(type);
    EXPECT_TRUE(shown(slot->par_get));
    // Drawing the slot also writes the cleared flag back to the save. If it were cleared only in
    // memory, the effect would play again at the next start.
    EXPECT_NE(prefs->getString("EquipManager", "").find("\"is_new_get\":0"), std::string::npos);
    restart();
    enterMainScreen();
    EXPECT_FALSE(shown(slotOfType(type).par_get));
}

}  // namespace
