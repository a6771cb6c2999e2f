// The furnace screen from the player's side, through the packaged templates and tables: the odds of
// every quality now and after the next level, the price, and upgrades for cash and for a video.
#include <gtest/gtest.h>

#include <string>

#include "App/App.h"
#include "Manager/CsvManager.h"
#include "UI/UI_Luzi.h"
#include "UI/UI_Main.h"
#include "UI/UI_TS.h"
#include "UI/UI_Video.h"
#include "support/SceneFixture.h"

namespace {

using quen_test::MainScreenFixture;

class furnace : public MainScreenFixture {
protected:
    // Stores a furnace level and cash, then opens the screen from the bottom menu.
    void open(int level, int money) {
        Quen::App::luzi_level(level);
        Quen::App::total_money(money);
        press("UI_Main.btnDown", 3);
        ASSERT_TRUE(shown(app().ui_luzi));
    }

    Quen::UI_Luzi& luzi() { return *app().ui_luzi; }
    static const Quen::Grid& table() { return Quen::tables().luzi_data; }
    // Price of leaving `level`.
    static int price(int level) { return Quen::cellInt(table(), level + 1, 0); }
    // The odds of `quality` at `level` as the table writes them.
    static std::string oddsCell(int level, int quality) { return Quen::cellText(table(), level + 1, quality + 1); }

    plat::Label* rowLabel(size_t quality, const char* path) {
        plat::Node* n = luzi().levelObj.at(quality)->find(path);
        return n ? n->get<plat::Label>() : nullptr;
    }
    std::string rowText(size_t quality, const char* path) {
        plat::Label* l = rowLabel(quality, path);
        return l ? l->text() : "<no label " + std::string(path) + ">";
    }
    std::string prompt() { return app().ui_ts->txt_info->text(); }
    std::string videoQuestion() { return app().ui_video->txt_info->text(); }
    // Watches the offered video to its end, as the host reports it.
    void watchVideo() {
        press("UI_Video.btnVideo");
        ASSERT_TRUE(host->deliver("videoSuccess"));
        frame();
    }
};

// ---------------------------------------------------------------- drawing

class furnace_levels : public furnace, public ::testing::WithParamInterface<int> {};

TEST_P(furnace_levels, ShowTheOddsOfTheCurrentAndNextLevelAndTheNextPrice) {
    const int level = GetParam();
    open(level, 0);
    EXPECT_EQ(luzi().txt_level[0]->text(), "当前等级: " + std::to_string(level + 1));
    EXPECT_EQ(luzi().txt_level[1]->text(), "下一等级: " + std::to_string(level + 2));
    EXPECT_EQ(luzi().txt_need->text(), std::to_string(price(level)));
    EXPECT_TRUE(canPress("UI_Luzi.btnUp"));
    EXPECT_TRUE(canPress("UI_Luzi.btnVideo"));

    const Quen::Grid& quality = Quen::tables().equip_quality_data;
    ASSERT_EQ(luzi().levelObj.size(), 9u) << "one row per quality";
    for (size_t q = 0; q < 9; ++q) {
        SCOPED_TRACE("quality " + std::to_string(q));
        // The table writes its odds in the shortest form ("60", "4.5"), which is the screen's too.
        EXPECT_EQ(rowText(q, "img_k0/txt_value"), oddsCell(level, int(q)) + "%");
        EXPECT_EQ(rowText(q, "img_k1/txt_value"), oddsCell(level + 1, int(q)) + "%");
        plat::Label* name = rowLabel(q, "txt_name");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), Quen::cellText(quality, 0, int(q)));
        const plat::Color c{uint8_t(Quen::cellInt(quality, 4, int(q))), uint8_t(Quen::cellInt(quality, 5, int(q))),
                            uint8_t(Quen::cellInt(quality, 6, int(q))), 255};
        EXPECT_EQ(plat::formatColor(name->color()), plat::formatColor(c));
    }
}

INSTANTIATE_TEST_SUITE_P(BelowTheTop, furnace_levels, ::testing::Values(0, 3, 7));

// Cells of the packaged tables written out, so that a level read from the wrong column (by the screen
// and the lookups above alike) shows: the price ramp from its start, the odds at both ends of the
// ramp, and the names and colours of the first and last quality.
TEST_F(furnace, ShowsThePackagedPricesOddsNamesAndColours) {
    struct Case {
        int level;
        const char* price;
        const char* worstNow;  // odds of the lowest quality at this level
        const char* bestNext;  // odds of the highest quality at the next one
    };
    for (const Case& c : {Case{0, "30", "60%", "0%"}, Case{1, "60", "45%", "0%"}, Case{2, "120", "30%", "0%"},
                          Case{3, "200", "20%", "0%"}, Case{4, "300", "12%", "0.05%"}, Case{7, "900", "1%", "1.2%"}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        open(c.level, 0);
        EXPECT_EQ(luzi().txt_need->text(), c.price);
        EXPECT_EQ(rowText(0, "img_k0/txt_value"), c.worstNow);
        EXPECT_EQ(rowText(8, "img_k1/txt_value"), c.bestNext);
        press("UI_Luzi.btnClose");
    }
    open(8, 0);
    EXPECT_EQ(rowText(0, "img_k0/txt_value"), "0%");
    EXPECT_EQ(rowText(8, "img_k0/txt_value"), "1.2%");

    const struct {
        size_t quality;
        const char* name;
        const char* colour;
    } ends[] = {{0, "地摊货", "#AAAAB4FF"}, {8, "孤品", "#FFD73CFF"}};
    for (const auto& e : ends) {
        plat::Label* name = rowLabel(e.quality, "txt_name");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), e.name);
        EXPECT_EQ(plat::formatColor(name->color()), e.colour);
    }
}

// The field has no count of its own (0), so this holds only while the scene sets it.
TEST_F(furnace, TheSceneSetsNineLevels) { EXPECT_EQ(luzi().MAX_LV, 9); }

TEST_F(furnace, AtTheTopShowsFullLevelAnEmptyNextColumnAndNoUpgradeButtons) {
    open(8, 100000);
    EXPECT_EQ(luzi().txt_level[0]->text(), "当前等级: 9");
    EXPECT_EQ(luzi().txt_level[1]->text(), "已满级");
    for (size_t q = 0; q < 9; ++q) {
        SCOPED_TRACE("quality " + std::to_string(q));
        EXPECT_EQ(rowText(q, "img_k0/txt_value"), oddsCell(8, int(q)) + "%");
        EXPECT_EQ(rowText(q, "img_k1/txt_value"), "");
    }
    EXPECT_FALSE(shown(luzi().btn_up));
    EXPECT_FALSE(shown(luzi().btn_video));
    EXPECT_FALSE(canPress("UI_Luzi.btnUp"));
    EXPECT_FALSE(canPress("UI_Luzi.btnVideo"));
    EXPECT_TRUE(canPress("UI_Luzi.btnClose"));
}

// A level edited into the save below or past the furnace's nine is read as the nearest end: below,
// the first level at its price (not a free upgrade from "当前等级: -4"); past, the top with its odds
// (not every quality at 0%, which would leave the forge drawing only the lowest one).
TEST_F(furnace, AStoredLevelOutsideTheFurnaceShowsAndForgesAsTheNearestEnd) {
    open(-5, price(0));
    EXPECT_EQ(luzi().txt_level[0]->text(), "当前等级: 1");
    EXPECT_EQ(luzi().txt_need->text(), std::to_string(price(0)));
    EXPECT_EQ(rowText(0, "img_k0/txt_value"), oddsCell(0, 0) + "%");
    press("UI_Luzi.btnUp");
    EXPECT_EQ(Quen::App::total_money(), 0) << "the upgrade is paid";
    EXPECT_EQ(pref("luzi_level"), 1);
    press("UI_TS.btnClose", 1);
    press("UI_Luzi.btnClose");

    open(99, 0);
    EXPECT_EQ(luzi().txt_level[0]->text(), "当前等级: 9");
    EXPECT_EQ(luzi().txt_level[1]->text(), "已满级");
    for (size_t q = 0; q < 9; ++q) EXPECT_EQ(rowText(q, "img_k0/txt_value"), oddsCell(8, int(q)) + "%") << q;
    bool aboveLowest = false;
    for (int i = 0; i < 50 && !aboveLowest; ++i) aboveLowest = app().getRandomQuality() > 0;
    EXPECT_TRUE(aboveLowest) << "the forge draws with the top level's odds";
}

TEST_F(furnace, TheLastUpgradeReachesTheTopAndAPaymentArrivingLaterRaisesNothing) {
    open(7, price(7));
    press("UI_Luzi.btnUp");
    EXPECT_EQ(Quen::App::luzi_level(), 8);
    EXPECT_EQ(Quen::App::total_money(), 0);
    EXPECT_EQ(luzi().txt_level[1]->text(), "已满级");
    EXPECT_FALSE(shown(luzi().btn_up));
    EXPECT_EQ(luzi().txt_need->text(), std::to_string(price(7))) << "the price keeps its last text";

    luzi().UpSuccess();  // a reward that no longer has a level to give
    EXPECT_EQ(Quen::App::luzi_level(), 8);
}

// ---------------------------------------------------------------- upgrades

TEST_F(furnace, ACashUpgradePaysThePriceRaisesTheLevelAndRedraws) {
    open(2, price(2) + 7);
    press("UI_Luzi.btnUp");
    EXPECT_EQ(Quen::App::luzi_level(), 3);
    EXPECT_EQ(pref("luzi_level"), 3) << "stored at once";
    EXPECT_EQ(Quen::App::total_money(), 7);
    EXPECT_TRUE(shown(app().ui_ts));
    EXPECT_EQ(prompt(), "升级成功");
    EXPECT_TRUE(shown(app().ui_luzi));
    EXPECT_EQ(luzi().txt_level[0]->text(), "当前等级: 4");
    EXPECT_EQ(luzi().txt_need->text(), std::to_string(price(3)));
    EXPECT_EQ(rowText(0, "img_k0/txt_value"), oddsCell(3, 0) + "%");
}

TEST_F(furnace, WithTooLittleCashTheUpgradeSaysWhatIsMissingThenOffersCashForAVideoAndChangesNothing) {
    open(1, price(1) - 1);
    press("UI_Luzi.btnUp");
    EXPECT_TRUE(shown(app().ui_video));
    EXPECT_EQ(videoQuestion(), "现金不足：升级需 " + std::to_string(price(1)) + "，还差 1。\n观看完整视频，获得100现金？");
    EXPECT_EQ(Quen::App::luzi_level(), 1);
    EXPECT_EQ(Quen::App::total_money(), price(1) - 1);
    EXPECT_FALSE(shown(app().ui_ts));

    // The offer is the main screen's cash video: watching it pays cash, not a level.
    watchVideo();
    EXPECT_EQ(Quen::App::total_money(), price(1) - 1 + 100);
    EXPECT_EQ(Quen::App::luzi_level(), 1);
}

TEST_F(furnace, AVideoUpgradeCostsNothingAndSaysSo) {
    open(0, 5);
    press("UI_Luzi.btnVideo");
    EXPECT_TRUE(shown(app().ui_video));
    EXPECT_EQ(videoQuestion(), "观看完整视频，升级电脑？");
    EXPECT_EQ(Quen::App::luzi_level(), 0) << "nothing before the video is watched";

    watchVideo();
    EXPECT_EQ(Quen::App::luzi_level(), 1);
    EXPECT_EQ(Quen::App::total_money(), 5);
    EXPECT_EQ(prompt(), "升级成功");
    EXPECT_EQ(luzi().txt_level[0]->text(), "当前等级: 2");
}

TEST_F(furnace, AVideoLeftBeforeItsEndRaisesNothing) {
    open(0, 0);
    press("UI_Luzi.btnVideo");
    press("UI_Video.btnVideo");
    ASSERT_TRUE(host->deliver("hideLoadSkip"));
    frame();
    EXPECT_EQ(Quen::App::luzi_level(), 0);
}

TEST_F(furnace, TheMainScreenShowsTheNewCashAndLevelWhileTheDialogIsOpen) {
    open(0, price(0) + 40);
    press("UI_Luzi.btnUp");
    EXPECT_TRUE(shown(app().ui_luzi));
    EXPECT_EQ(app().ui_main->txt_total_money->text(), "40") << "the charge shows in the top bar at once";
    EXPECT_EQ(app().ui_main->txt_luzi_level->text(), "等级: 2");
}

}  // namespace
