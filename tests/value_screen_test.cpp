// The attribute overview from the player's side, through the packaged templates: every value of the
// character by name, the attributes as plain numbers, the chances and resistances in percent, and
// the damage bonuses of the interns at work.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include <memory>
#include <string>
#include <vector>

#include "App/App.h"
#include "Img/ImgAllValue.h"
#include "Manager/ResManager.h"
#include "Img/ImgEquipKuang.h"
#include "Img/ImgInfoValue.h"
#include "Layer/InfoLayer.h"
#include "UI/UI_Battle.h"
#include "UI/UI_Info.h"
#include "UI/UI_Value.h"
#include "UI/ValueText.h"
#include "Rules/Power.h"
#include "support/SceneFixture.h"

namespace {

using quen_test::MainScreenFixture;

class value_screen : public MainScreenFixture {
protected:
    void SetUp() override {
        MainScreenFixture::SetUp();
        if (HasFatalFailure()) return;
        // A character with nothing: no pieces, no interns, no partners open.
        app().equipManager->init();
        app().yaoManager->init();
        app().partnerManager->init();
    }

    void open() {
        press("UI_Main.btnAllValue");
        ASSERT_TRUE(shown(app().ui_value));
    }
    Quen::UI_Value& screen() { return *app().ui_value; }
    std::vector<std::string> valueLines() {
        std::vector<std::string> out;
        for (Quen::ImgAllValue* line : screen().img_all_value) out.push_back(line->txt_value->text());
        return out;
    }
    std::vector<std::string> specialLines() {
        std::vector<std::string> out;
        for (plat::Label* line : screen().txt_spcial_value) out.push_back(line->text());
        return out;
    }
    // An intern of kind `kind` at work.
    void sendToWork(int kind, int level) {
        auto y = std::make_shared<Quen::YaoData>();
        y->yao_shou_index = kind;
        y->yao_shou_level = level;
        y->yao_shou_battle = 1;
        y->yao_shou_flag = int(app().yaoManager->yao_shou_list.size());
        app().yaoManager->yao_shou_list.push_back(y);
        app().yaoManager->yao_shou_battle_list.push_back(y);
    }
};

TEST_F(value_screen, ListsEverySixteenValuesAndEveryInternBonusLine) {
    // A character with nothing: every value by its own name in value order, then the four damage
    // bonuses of the interns by theirs, each at nothing.
    open();
    EXPECT_EQ(valueLines(), (std::vector<std::string>{
                                "攻击: 0", "生命: 0", "防御: 0", "敏捷: 0",
                                "击晕: 0%", "暴击: 0%", "连击: 0%", "闪避: 0%", "反击: 0%", "吸血: 0%",
                                "抗击晕: 0%", "抗暴击: 0%", "抗连击: 0%", "抗闪避: 0%", "抗反击: 0%", "抗吸血: 0%",
                            }));
    EXPECT_EQ(specialLines(), (std::vector<std::string>{"击晕增伤: 0%", "连击增伤: 0%", "暴击增伤: 0%", "反击增伤: 0%"}));
}

TEST_F(value_screen, WithNobodyAtWorkEveryInternLineShowsZeroPercent) {
    open();
    const auto& names = Quen::ResManager::Instance()->str_special_name;
    std::vector<std::string> expected;
    for (const auto& n : names) expected.push_back(n + ": 0%");
    EXPECT_EQ(specialLines(), expected);
}

TEST_F(value_screen, ShowsWholeValuesWithoutDecimalsAndFractionsWithOne) {
    // A haircut of quality 3 with a stun chance and a stun resistance; 120 life and 5 % combo from
    // martial soul training.
    Quen::EquipData piece;
    piece.equip_type = 0;
    piece.equip_quality = 3;
    piece.battle_index = 0;
    piece.buff_index = 0;
    ASSERT_FLOAT_EQ(piece.getEquipValue(0), 11.4f) << "the packaged tables changed: choose another piece";
    ASSERT_FLOAT_EQ(piece.getEquipValue(1), 76.0f);
    ASSERT_FLOAT_EQ(piece.getEquipValue(2), 3.8f);
    ASSERT_FLOAT_EQ(piece.getEquipValue(3), 13.3f);
    ASSERT_FLOAT_EQ(piece.getEquipValue(4), 3.9f);
    ASSERT_FLOAT_EQ(piece.getEquipValue(10), 3.9f);
    app().equipManager->equip_list.push_back(piece);
    Quen::App::setWuHunValue(1, 120);
    Quen::App::setWuHunValue(6, 5);

    open();
    const std::vector<std::string> expected = {
        "攻击: 11.4", "生命: 196", "防御: 3.8", "敏捷: 13.3",
        "击晕: 3.9%", "暴击: 0%", "连击: 5%", "闪避: 0%", "反击: 0%", "吸血: 0%",
        "抗击晕: 3.9%", "抗暴击: 0%", "抗连击: 0%", "抗闪避: 0%", "抗反击: 0%", "抗吸血: 0%",
    };
    EXPECT_EQ(valueLines(), expected);
}

TEST_F(value_screen, InternLinesAddUpTheInternsAtWorkByBonusKind) {
    const Quen::YaoData stunBonus{0, 0, 12}, critBonus{0, 1, 11};
    ASSERT_EQ(stunBonus.yao_shou_buff(), 20) << "the packaged interns changed";
    ASSERT_EQ(stunBonus.yao_shou_value(), 30);
    ASSERT_EQ(critBonus.yao_shou_buff(), 22);
    ASSERT_EQ(critBonus.yao_shou_value(), 25);
    sendToWork(12, 0);
    sendToWork(12, 0);
    sendToWork(11, 1);
    sendToWork(0, 3);  // an attack intern: its bonus is not a damage bonus
    // In the roster but not at work: counts for nothing.
    auto idle = std::make_shared<Quen::YaoData>(Quen::YaoData{9, 4, 11});
    app().yaoManager->yao_shou_list.push_back(idle);

    open();
    const auto& n = Quen::ResManager::Instance()->str_special_name;
    ASSERT_EQ(n.size(), 4u);
    EXPECT_EQ(specialLines(), (std::vector<std::string>{n[0] + ": 60%", n[1] + ": 0%", n[2] + ": 25%", n[3] + ": 0%"}));
}

TEST_F(value_screen, EveryOpeningReadsTheValuesAgainAndCloseHidesIt) {
    open();
    EXPECT_EQ(valueLines().at(0), "攻击: 0");
    press("UI_Value.btnClose");
    EXPECT_FALSE(shown(app().ui_value));

    Quen::App::setWuHunValue(0, 45);
    sendToWork(11, 0);
    open();
    EXPECT_EQ(valueLines().at(0), "攻击: 45");
    EXPECT_EQ(specialLines().at(2), Quen::ResManager::Instance()->str_special_name.at(2) + ": 20%");
}

// ---------------------------------------------------------------- one way of writing a value

TEST(ValueText, OneDecimalRoundedAsTheTotalsAreAndNoTrailingZero) {
    struct Case { float v; const char* text; };
    for (Case c : {Case{9.299999f, "9.3"}, Case{48.125f, "48.1"}, Case{5.58f, "5.6"}, Case{2.25f, "2.3"},
                   Case{-2.25f, "-2.3"}, Case{12.0f, "12"}, Case{0.0f, "0"}, Case{-0.04f, "0"}, Case{0.05f, "0.1"},
                   Case{123456.7f, "123456.7"}, Case{1e9f, "1000000000"}})
        EXPECT_EQ(Quen::numberText(c.v), c.text) << c.v;
    EXPECT_EQ(Quen::valueText(3, 4.5f), "4.5") << "an attribute is points";
    EXPECT_EQ(Quen::valueText(4, 4.5f), "4.5%") << "a chance carries its %";
    EXPECT_EQ(Quen::valueText(15, 10.0f), "10%");

    // The digits are printf's "%.1f" of the rounded value, over every scale the game shows (halves
    // of a tenth, long fractions, past a float's whole digits).
    auto printed = [](float v) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.1f", double(Quen::rules::roundOneDecimal(v)));
        std::string s = buf;
        if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
        return s == "-0" ? std::string("0") : s;
    };
    uint32_t bits = 12345;
    for (int i = 0; i < 20000; ++i) {
        bits = bits * 1664525u + 1013904223u;
        const float scale = std::pow(10.0f, float(int(bits >> 28) % 11 - 2));
        const float v = (float(bits & 0xFFFFFF) / float(0x1000000) - 0.3f) * scale;
        ASSERT_EQ(Quen::numberText(v), printed(v)) << v;
        ASSERT_EQ(Quen::numberText(float(i) / 20), printed(float(i) / 20)) << i;
    }
    EXPECT_EQ(Quen::numberText(3e38f), printed(3e38f));
}

// A chance reads the same on the piece's card, in the overview and in the battle's values panel.
TEST_F(value_screen, AChanceReadsTheSameOnEveryScreen) {
    Quen::EquipData piece;
    piece.equip_type = 2;
    piece.equip_quality = 3;
    piece.equip_lv = 3;
    piece.battle_index = 1;  // crit, value 5
    app().equipManager->equip_list.push_back(piece);
    app().SaveEquipData();
    const std::string want = "暴击: " + Quen::numberText(app().getTotalValue(5)) + "%";
    ASSERT_NE(want, "暴击: 0%");

    open();
    EXPECT_EQ(valueLines()[5], want);
    press("UI_Value.btnClose");

    app().ui_info->show(app().equipManager->equip_list[0]);
    ASSERT_TRUE(shown(app().ui_info));
    EXPECT_EQ(app().ui_info->imgEquipK->img_info_value[4]->txt_value->text(), want);
    app().ui_info->node()->hide();

    app().ui_battle->show(0);
    app().ui_battle->btnInfo();
    EXPECT_EQ(app().ui_battle->info_layer->txt_info_role[5]->text(), want);
}

}  // namespace
