// Stored counts outside what play can reach (a save edited by hand or by a helper): the import
// refuses them naming the key and its range, the game reads them clamped into the range, the recruit
// screen never builds more heads than there can be slots, and an over-long roster is read up to its
// bound with the whole text kept aside.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "App/App.h"
#include "Img/ImgYaoHead.h"
#include "Manager/SaveCheck.h"
#include "Manager/StoredRanges.h"
#include "UI/UI_Qiyu.h"
#include "UI/UI_TS.h"
#include "UI/UI_Video.h"
#include "support/SceneFixture.h"

namespace {

using Quen::App;
using quen_test::MainScreenFixture;

// The "YaoManager" text of a roster of `count` interns, highest level first as the game saves it,
// the last one at work.
std::string rosterText(int count) {
    Quen::YaoManager m;
    for (int i = 0; i < count; ++i) {
        auto y = std::make_shared<Quen::YaoData>();
        y->yao_shou_index = i % 5;
        // Levels fall from count to 1, so a level tells the position in the saved order.
        y->yao_shou_level = count - i;
        // Gives each intern a different flag.
        y->yao_shou_flag = i;
        m.yao_shou_list.push_back(y);
    }
    if (count > 0) {
        m.yao_shou_list.back()->yao_shou_battle = 1;
        // The working list shares the object held in the roster, so both lists name the same
        // intern.
        m.yao_shou_battle_list.push_back(m.yao_shou_list.back());
    }
    return m.toJson();
}

// The "EquipManager" text of a worn list of `count` pieces, levels count down to 1.
std::string wornText(int count) {
    Quen::EquipManager m;
    for (int i = 0; i < count; ++i) {
        Quen::EquipData e;
        e.equip_lv = count - i;
        m.equip_list.push_back(e);
    }
    return m.toJson();
}

std::string storeWithRoster(int count) {
    // The roster is itself JSON text stored as a string value, so dump() escapes it inside the
    // outer object.
    return nlohmann::ordered_json{{"YaoManager", rosterText(count)}}.dump();
}

TEST(StoredRanges, TheImportTakesCountsAtTheEndsOfTheirRangesAndRefusesOnePastThemNamingTheRange) {
    struct Case {
        std::string text;
        std::string problem;  // the whole message; empty: accepted
    };
    const Case cases[] = {
        {R"({"yao_lan_count":0,"qiyu_place_open":10,"battle_speed":1,"total_level":9,"small_gk_index":0,"task_index":4})", ""},
        {R"({"yao_lan_count":1000,"qiyu_place_open":0,"battle_speed":3,"total_level":0,"small_gk_index":9})", ""},
        {storeWithRoster(1000), ""},
        {R"({"yao_lan_count":2147483647})", R"(key "yao_lan_count" must be between 0 and 1000, not 2147483647)"},
        {R"({"yao_lan_count":1001})", R"(key "yao_lan_count" must be between 0 and 1000, not 1001)"},
        {R"({"yao_lan_count":-1})", R"(key "yao_lan_count" must be between 0 and 1000, not -1)"},
        {R"({"qiyu_place_open":11})", R"(key "qiyu_place_open" must be between 0 and 10, not 11)"},
        {R"({"battle_speed":0})", R"(key "battle_speed" must be between 1 and 3, not 0)"},
        {R"({"total_level":10})", R"(key "total_level" must be between 0 and 9, not 10)"},
        {R"({"small_gk_index":-2147483648})", R"(key "small_gk_index" must be between 0 and 9, not -2147483648)"},
        {R"({"task_index":5})", R"(key "task_index" must be between 0 and 4, not 5)"},
        {storeWithRoster(1001), R"(key "YaoManager" holds 1001 interns in yao_shou_list; a roster holds between 0 and 1000)"},
        {nlohmann::ordered_json{{"EquipManager", wornText(100)}}.dump(), ""},
        {nlohmann::ordered_json{{"EquipManager", wornText(101)}}.dump(),
         R"(key "EquipManager" holds 101 pieces in equip_list; the worn list holds between 0 and 100)"},
        {R"({"luzi_level":8,"break_level":99})", ""},
        {R"({"luzi_level":-1})", R"(key "luzi_level" must be between 0 and 8, not -1)"},
        {R"({"luzi_level":9})", R"(key "luzi_level" must be between 0 and 8, not 9)"},
        {R"({"break_level":-5})", R"(key "break_level" must be between 0 and 99, not -5)"},
        {R"({"break_level":2147483647})", R"(key "break_level" must be between 0 and 99, not 2147483647)"},
        {R"({"big_gk_index":2147483647})", ""},
        {R"({"big_gk_index":-3})", R"(key "big_gk_index" must be between 0 and 2147483647, not -3)"},
        // Counts the game can use at any value keep the whole 32 bits.
        {R"({"chou_count":2147483647,"total_money":-2147483648})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 120));
        std::string problem;
        const bool accepted = Quen::checkSave(c.text, problem).has_value();
        EXPECT_EQ(accepted, c.problem.empty());
        EXPECT_EQ(problem, c.problem);
    }
}

class StoredRangeGame : public MainScreenFixture {
protected:
    Quen::UI_Qiyu& qiyu() { return *app().ui_qiyu; }
    std::vector<Quen::ImgYaoHead*> heads() {
        std::vector<Quen::ImgYaoHead*> out;
        for (const auto& c : qiyu().yao_content->children())
            if (auto* h = c->get<Quen::ImgYaoHead>(); h && !c->destroyed() && shown(h)) out.push_back(h);
        return out;
    }
    int lockedHeads() {
        int n = 0;
        for (auto* h : heads()) n += h->lan_is_open == 0;
        return n;
    }
    // Opens the recruit screen and lets it build its whole roster (a long one takes a few frames).
    void openRecruit() {
        press("UI_Main.btnDown", 1);
        ASSERT_TRUE(shown(&qiyu()));
        frames(60);
    }
};

TEST_F(StoredRangeGame, ACountOutsideItsRangeIsReadAsTheNearestEnd) {
    struct Case {
        const char* key;
        int stored;
        int (*read)();
        int expected;
    };
    // Values inside the range, such as 57, and counts that may use the whole 32 bits must come
    // back unchanged, so clamping is not applied too widely.
    const Case cases[] = {
        {"yao_lan_count", INT_MAX, &App::yao_lan_count, 1000},
        {"yao_lan_count", -7, &App::yao_lan_count, 0},
        {"qiyu_place_open", INT_MIN, &App::qiyu_place_open, 0},
        {"qiyu_place_open", 500, &App::qiyu_place_open, 10},
        {"battle_speed", 0, &App::battle_speed, 1},
        {"battle_speed", 40, &App::battle_speed, 3},
        {"total_level", 12, &App::total_level, 9},
        {"small_gk_index", -1, &App::small_gk_index, 0},
        {"task_index", INT_MAX, &App::task_index, 4},
        {"luzi_level", -5, &App::luzi_level, 0},
        {"luzi_level", 99, &App::luzi_level, 8},
        {"break_level", INT_MIN, &App::break_level, 0},
        {"big_gk_index", -3, &App::big_gk_index, 0},
        {"big_gk_index", INT_MAX, &App::big_gk_index, INT_MAX},
        {"yao_lan_count", 57, &App::yao_lan_count, 57},
        {"chou_count", INT_MAX, &App::chou_count, INT_MAX},
    };
    for (const Case& c : cases) {
        // Written straight to the store, past App's own setters, so the out-of-range number is
        // really there to be read.
        prefs->setInt(c.key, c.stored);
        EXPECT_EQ(c.read(), c.expected) << c.key << " stored as " << c.stored;
        // Clamping happens in the value returned; the stored number stays as it was.
        EXPECT_EQ(pref(c.key), c.stored) << c.key << ": reading writes nothing";
    }
}

TEST_F(StoredRangeGame, TheRecruitScreenBuildsAtMostOneHeadPerSlotThereCanBe) {
    // One count moderately past the bound and one that would be hopeless to build head by head;
    // both must stop at 1000.
    for (int stored : {5000, INT_MAX}) {
        SCOPED_TRACE(stored);
        App::yao_lan_count(stored);
        openRecruit();
        ASSERT_EQ(heads().size(), 1000u);
        EXPECT_EQ(lockedHeads(), 0) << "no slot is left to buy";
        EXPECT_EQ(qiyu().txt_get->text(), "已获得 ( 0 / 1000 )");
        // Closed so that the next pass opens the screen again with its own count.
        press("UI_Qiyu.btnClose");
    }

    // The last slot there is: bought, it opens and no new locked head follows it.
    App::yao_lan_count(999);
    openRecruit();
    ASSERT_EQ(heads().size(), 1000u);
    ASSERT_EQ(lockedHeads(), 1);
    // Slots are bought in order, so the one still locked is the last child.
    heads().back()->btnPress();
    press("UI_Video.btnVideo");
    // The host answers only when told, so this plays the part of the finished video; the slot is
    // granted after it.
    ASSERT_TRUE(host->deliver("videoSuccess"));
    frame();
    EXPECT_EQ(App::yao_lan_count(), 1000);
    EXPECT_EQ(heads().size(), 1000u);
    EXPECT_EQ(lockedHeads(), 0);
    EXPECT_EQ(qiyu().txt_get->text(), "已获得 ( 0 / 1000 )");

    // A reward that arrives when every slot is bought adds nothing.
    qiyu().addLan(999);
    // Reads the raw stored number. App::yao_lan_count() would clamp a wrongly written 1001 to 1000
    // and hide it.
    EXPECT_EQ(pref("yao_lan_count"), 1000);
    EXPECT_EQ(heads().size(), 1000u);
}

TEST_F(StoredRangeGame, ARosterPastItsBoundKeepsItsFirstInternsAndTheWholeTextAside) {
    // 200 interns past the bound, with the one at work in the very last place.
    const std::string text = rosterText(1200);
    prefs->setString("YaoManager", text);
    restart();

    // Taken after restart(), which builds a new scene and a new App; a reference from before would
    // dangle.
    const auto& roster = app().yaoManager->yao_shou_list;
    ASSERT_EQ(roster.size(), 1000u);
    EXPECT_EQ(roster.front()->yao_shou_level, 1200) << "the first interns of the saved order are kept";
    // Levels start at 1200 and fall by one, so the 1000th intern has 1200 - 999 = 201.
    EXPECT_EQ(roster.back()->yao_shou_level, 201);
    EXPECT_TRUE(app().yaoManager->yao_shou_battle_list.empty()) << "the one at work was past the bound";
    // The backup is compared with the original text character for character, under a key of its
    // own.
    EXPECT_EQ(prefs->getString("YaoManager.bad", ""), text) << "nothing of the stored roster is lost";
    EXPECT_TRUE(shown(app().ui_ts));
    EXPECT_EQ(app().ui_ts->txt_info->text(), "实习生花名册有误（缺了内容，或岗位上的人不在名册里），原名册已另存备份，已重新整理。")
        << "the player is told";

    std::string problem;
    // Start-up must also have replaced the main entry with the shortened roster: it parses without
    // a problem, so the next start has nothing left to repair.
    auto stored = Quen::YaoManager::fromJson(prefs->getString("YaoManager", ""), problem);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->yao_shou_list.size(), 1000u) << "the roster read is the one saved";
    EXPECT_EQ(problem, "");
}

// A worn list past its bound is read up to it, as a roster is: the records past it are never built
// (a hand-made list of millions is read at once), the whole text is kept aside and the player told.
TEST_F(StoredRangeGame, AWornListPastItsBoundKeepsItsFirstPiecesAndTheWholeTextAside) {
    const std::string text = wornText(150);
    prefs->setString("EquipManager", text);
    restart();
    const auto& worn = app().equipManager->equip_list;
    ASSERT_EQ(worn.size(), size_t(Quen::kMaxWornPieces));
    EXPECT_EQ(worn.front().equip_lv, 150);
    EXPECT_EQ(worn.back().equip_lv, 51);
    EXPECT_EQ(prefs->getString("EquipManager.bad", ""), text);
    EXPECT_TRUE(shown(app().ui_ts));
}

}  // namespace
