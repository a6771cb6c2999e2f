// The saved collections: stored form, load and save protocols, partner opening, damaged texts.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/CoreFixture.h"

using Quen::App;
using Quen::EquipData;
using Quen::EquipManager;
using Quen::PartnerData;
using Quen::PartnerManager;
using Quen::YaoData;
using Quen::YaoManager;
using quen_test::TinyTables;

namespace {

// Builds one roster record in field order: number, level, kind, a kill count fixed at 0, then the
// battle mark. Each call makes a separate object, so a test that wants one intern on both lists
// must reuse the pointer instead of calling this twice.
std::shared_ptr<YaoData> intern(int flag, int level, int kind, int battle = 0) {
    return std::make_shared<YaoData>(YaoData{flag, level, kind, 0, battle});
}

// The state before any partner check: four partners with every counter at 0. The tests compare
// whole strings, so field order and the lack of spaces count as much as the values.
const std::string kClosedPartners =
    R"({"partner_list":[{"partner_index":0,"partner_level":0,"partner_exp":0,"partner_open":0},)"
    R"({"partner_index":1,"partner_level":0,"partner_exp":0,"partner_open":0},)"
    R"({"partner_index":2,"partner_level":0,"partner_exp":0,"partner_open":0},)"
    R"({"partner_index":3,"partner_level":0,"partner_exp":0,"partner_open":0}],"base_value":[0,0,0,0]})";
// Differs from the closed text only in partner 0, whose need of chapter 0 is already met on a
// first start.
const std::string kFirstPartnerOpen =
    R"({"partner_list":[{"partner_index":0,"partner_level":0,"partner_exp":0,"partner_open":1},)"
    R"({"partner_index":1,"partner_level":0,"partner_exp":0,"partner_open":0},)"
    R"({"partner_index":2,"partner_level":0,"partner_exp":0,"partner_open":0},)"
    R"({"partner_index":3,"partner_level":0,"partner_exp":0,"partner_open":0}],"base_value":[0,0,0,0]})";
const std::string kEmptyEquip = R"({"equip_list":[]})";
const std::string kEmptyYao = R"({"yao_shou_list":[],"yao_shou_battle_list":[]})";

// Compares exact text in one direction and uses it as the input in the other. A renamed or
// reordered field therefore fails here before it can make existing saves unreadable.
TEST(SavedForm, IsCompactJsonInDeclarationOrderAndReadsBack) {
    EquipManager equip;
    // The seven values are all different, so two fields written in each other's place would change
    // the text: level 3, type 5, index 1, battle slot 2, buff -1, quality 4, new mark 0.
    equip.equip_list.push_back(EquipData{3, 5, 1, 2, -1, 4, 0});
    const std::string equipText =
        R"({"equip_list":[{"equip_lv":3,"equip_type":5,"equip_index":1,"battle_index":2,"buff_index":-1,"equip_quality":4,"is_new_get":0}]})";
    EXPECT_EQ(equip.toJson(), equipText);

    YaoManager yao;
    yao.yao_shou_list = {intern(0, 2, 7, 1), intern(1, 0, 3)};
    // The work list shares the pointer of the first roster entry, yet the stored form writes that
    // record out in full a second time. Loading has to join the two again.
    yao.yao_shou_battle_list = {yao.yao_shou_list[0]};
    const std::string yaoText =
        R"({"yao_shou_list":[{"yao_shou_flag":0,"yao_shou_level":2,"yao_shou_index":7,"yao_shou_kill":0,"yao_shou_battle":1},)"
        R"({"yao_shou_flag":1,"yao_shou_level":0,"yao_shou_index":3,"yao_shou_kill":0,"yao_shou_battle":0}],)"
        R"("yao_shou_battle_list":[{"yao_shou_flag":0,"yao_shou_level":2,"yao_shou_index":7,"yao_shou_kill":0,"yao_shou_battle":1}]})";
    EXPECT_EQ(yao.toJson(), yaoText);

    PartnerManager partners;
    // init() supplies the four numbered partners. Only entry 0 and the base values are replaced
    // below, so entries 1 to 3 of the expected text show what init() leaves.
    partners.init();
    partners.partner_list[0] = PartnerData{0, 1, 3, 1};
    partners.base_value = {0, 1, 0, 0};
    const std::string partnerText =
        R"({"partner_list":[{"partner_index":0,"partner_level":1,"partner_exp":3,"partner_open":1},)"
        R"({"partner_index":1,"partner_level":0,"partner_exp":0,"partner_open":0},)"
        R"({"partner_index":2,"partner_level":0,"partner_exp":0,"partner_open":0},)"
        R"({"partner_index":3,"partner_level":0,"partner_exp":0,"partner_open":0}],"base_value":[0,1,0,0]})";
    EXPECT_EQ(partners.toJson(), partnerText);

    std::string problem;
    // Reading back is checked by writing again: if the second text equals the first, no field was
    // lost or changed on the way in.
    EXPECT_EQ(EquipManager::fromJson(equipText, problem)->toJson(), equipText);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(YaoManager::fromJson(yaoText, problem)->toJson(), yaoText);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(PartnerManager::fromJson(partnerText, problem)->toJson(), partnerText);
    EXPECT_EQ(problem, "");

    // Seeded so that the check fails unless fromJson clears the message itself. A null result with
    // an empty message means there was nothing to load; callers need that to tell a fresh start
    // from damage.
    problem = "stale";
    EXPECT_EQ(EquipManager::fromJson("", problem), nullptr);
    EXPECT_EQ(problem, "") << "an empty text is a fresh collection, not a fault";
}

TEST_F(TinyTables, FirstStartStoresFreshCollectionsThenOpensPartners) {
    EXPECT_EQ(stored("EquipManager"), kEmptyEquip);
    EXPECT_EQ(stored("YaoManager"), kEmptyYao);
    EXPECT_EQ(stored("PartnerManager"), kFirstPartnerOpen);  // the partner with need 0

    // On an emptied store the partners are written closed first (with the start's other repairs, in
    // one save), then again by the partner check.
    for (const char* key : {"EquipManager", "YaoManager", "PartnerManager"}) App::setText(key, "");
    // Holds the successive different partner texts that reached the disk, not one entry for each
    // save.
    std::vector<std::string> partnerTexts;
    // The callback gets the store before the start uses it, so the hook is in place for the
    // start's very first save.
    restart([&](plat::PrefStore& store) {
        store.setSaveHook([&](plat::PrefStore::SaveStep step) {
            // The hook is called at several steps of one save. Only the folder sync is counted, so
            // a text is noted once its save has gone through.
            if (step != plat::PrefStore::SaveStep::FolderSynced) return;
            const std::string t = store.getString("PartnerManager", "");
            // Saves that leave the partners as they were add nothing. A save completed while the
            // partner text was still empty would show up as an extra first entry and fail the
            // comparison.
            if (partnerTexts.empty() || partnerTexts.back() != t) partnerTexts.push_back(t);
        });
    });
    EXPECT_EQ(partnerTexts, (std::vector<std::string>{kClosedPartners, kFirstPartnerOpen}));
    EXPECT_TRUE(App::startupNotices.empty());
}

// The stored text holds a working intern twice. After loading, both lists must point at one object
// again, or a change made through one list would be missing from the other.
TEST_F(TinyTables, AnInternAtWorkIsOneRecordAfterReload) {
    app->yaoManager->yao_shou_list = {intern(0, 2, 1, 1), intern(1, 0, 0)};
    app->yaoManager->yao_shou_battle_list = {app->yaoManager->yao_shou_list[0]};
    app->SaveYaoData();
    restart();

    auto& yao = *app->yaoManager;
    ASSERT_EQ(yao.yao_shou_list.size(), 2u);
    ASSERT_EQ(yao.yao_shou_battle_list.size(), 1u);
    // Compares addresses, not values: two equal copies would pass a comparison by value and then
    // drift apart at the first promotion.
    EXPECT_EQ(yao.yao_shou_battle_list[0].get(), yao.yao_shou_list[0].get());
    yao.yao_shou_battle_list[0]->yao_shou_level += 1;  // a promotion seen through the work list
    EXPECT_EQ(yao.yao_shou_list[0]->yao_shou_level, 3);
    EXPECT_TRUE(App::startupNotices.empty());
}

// Saving changes the lists in memory as well as the text. The roster is ordered from the highest
// level down, and each flag becomes the record's new position.
TEST_F(TinyTables, SavingSortsTheRosterByLevelAndRenumbers) {
    auto& yao = *app->yaoManager;
    // Levels 0, 3, 1 carry flags 0, 1, 2. Sorted they become 3, 1, 0, and the flags are dealt
    // again as 0, 1, 2, so the level 1 intern goes from number 2 to number 1.
    yao.yao_shou_list = {intern(0, 0, 0), intern(1, 3, 1), intern(2, 1, 2, 1)};
    yao.yao_shou_battle_list = {yao.yao_shou_list[2]};
    app->SaveYaoData();

    std::vector<std::pair<int, int>> levelAndFlag;
    for (const auto& r : yao.yao_shou_list) levelAndFlag.emplace_back(r->yao_shou_level, r->yao_shou_flag);
    EXPECT_EQ(levelAndFlag, (std::vector<std::pair<int, int>>{{3, 0}, {1, 1}, {0, 2}}));
    // The work list is not renumbered separately here: it shares the record, so the new flag shows
    // through it. A stale 2 would name the level 0 intern after the next load.
    EXPECT_EQ(yao.yao_shou_battle_list[0]->yao_shou_flag, 1) << "the work list carries the new number";
    EXPECT_EQ(stored("YaoManager"),
              R"({"yao_shou_list":[{"yao_shou_flag":0,"yao_shou_level":3,"yao_shou_index":1,"yao_shou_kill":0,"yao_shou_battle":0},)"
              R"({"yao_shou_flag":1,"yao_shou_level":1,"yao_shou_index":2,"yao_shou_kill":0,"yao_shou_battle":1},)"
              R"({"yao_shou_flag":2,"yao_shou_level":0,"yao_shou_index":0,"yao_shou_kill":0,"yao_shou_battle":0}],)"
              R"("yao_shou_battle_list":[{"yao_shou_flag":1,"yao_shou_level":1,"yao_shou_index":2,"yao_shou_kill":0,"yao_shou_battle":1}]})");
}

// Tiny partners: 0 needs chapter 0, 1 chapter 2, 2 chapter 5, 3 a video.
TEST_F(TinyTables, PartnersOpenByChapterAndNeverClose) {
    // The steps run in order on one game, so openings add up. Chapter 4 is still short of 5 and
    // opens nothing, 1000 shows that no chapter opens the video partner, and the return to 0 shows
    // that an open partner stays open.
    const std::pair<int, std::vector<int>> steps[] = {
        {1, {1, 0, 0, 0}}, {2, {1, 1, 0, 0}}, {4, {1, 1, 0, 0}}, {5, {1, 1, 1, 0}}, {1000, {1, 1, 1, 0}}, {0, {1, 1, 1, 0}},
    };
    for (const auto& [chapter, open] : steps) {
        App::big_gk_index(chapter);
        app->checkPartner();
        std::vector<int> got;
        for (const auto& p : app->partnerManager->partner_list) got.push_back(p.partner_open);
        EXPECT_EQ(got, open) << "big_gk_index " << chapter;
        EXPECT_EQ(stored("PartnerManager"), app->partnerManager->toJson()) << "saved even when unchanged";
    }
    // The need is a text, and this one is no chapter number, which is why the checks above never
    // open partner 3.
    EXPECT_EQ(app->partnerManager->partner_list[3].partner_need(), "video");
}

// One damaged text: the name goes into failure messages, the key says which collection is
// overwritten, and the text is stored exactly as written.
struct BadText {
    const char* name;
    const char* key;
    std::string text;
    std::string repaired;  // what the key holds after the start
};

TEST_F(TinyTables, DamagedCollectionsAreKeptAsideRepairedAndToldOnce) {
    // Repair keeps what can be used. Absent fields take defaults, which are -1 for battle_index
    // and buff_index and 0 for the others. A work entry with flag 5 is dropped because no roster
    // record has that flag, and an absent work list is rebuilt from the records whose battle mark
    // is 1. The five base values end as the text with partner 0 open, not the closed one, because
    // the partner check runs after the repair.
    const BadText cases[] = {
        {"not JSON", "EquipManager", R"({"equip_list":[)", kEmptyEquip},
        {"list of another kind", "EquipManager", R"({"equip_list":{}})", kEmptyEquip},
        {"field of another kind", "EquipManager", R"({"equip_list":[{"equip_lv":"3"}]})", kEmptyEquip},
        {"fields absent", "EquipManager", R"({"equip_list":[{"equip_lv":3,"equip_type":1}]})",
         R"({"equip_list":[{"equip_lv":3,"equip_type":1,"equip_index":0,"battle_index":-1,"buff_index":-1,"equip_quality":0,"is_new_get":0}]})"},
        {"list absent", "EquipManager", "{}", kEmptyEquip},
        {"not an object", "YaoManager", "[1,2]", kEmptyYao},
        {"work entry without its intern", "YaoManager",
         R"({"yao_shou_list":[{"yao_shou_flag":0,"yao_shou_level":1,"yao_shou_index":0,"yao_shou_kill":0,"yao_shou_battle":1}],)"
         R"("yao_shou_battle_list":[{"yao_shou_flag":0,"yao_shou_level":1,"yao_shou_index":0,"yao_shou_kill":0,"yao_shou_battle":1},)"
         R"({"yao_shou_flag":5,"yao_shou_level":4,"yao_shou_index":1,"yao_shou_kill":0,"yao_shou_battle":1}]})",
         R"({"yao_shou_list":[{"yao_shou_flag":0,"yao_shou_level":1,"yao_shou_index":0,"yao_shou_kill":0,"yao_shou_battle":1}],)"
         R"("yao_shou_battle_list":[{"yao_shou_flag":0,"yao_shou_level":1,"yao_shou_index":0,"yao_shou_kill":0,"yao_shou_battle":1}]})"},
        {"work list absent", "YaoManager",
         R"({"yao_shou_list":[{"yao_shou_flag":0,"yao_shou_level":2,"yao_shou_index":0,"yao_shou_kill":0,"yao_shou_battle":1},)"
         R"({"yao_shou_flag":1,"yao_shou_level":0,"yao_shou_index":1,"yao_shou_kill":0,"yao_shou_battle":0}]})",
         R"({"yao_shou_list":[{"yao_shou_flag":0,"yao_shou_level":2,"yao_shou_index":0,"yao_shou_kill":0,"yao_shou_battle":1},)"
         R"({"yao_shou_flag":1,"yao_shou_level":0,"yao_shou_index":1,"yao_shou_kill":0,"yao_shou_battle":0}],)"
         R"("yao_shou_battle_list":[{"yao_shou_flag":0,"yao_shou_level":2,"yao_shou_index":0,"yao_shou_kill":0,"yao_shou_battle":1}]})"},
        {"partners absent", "PartnerManager",
         R"({"partner_list":[{"partner_index":0,"partner_level":4,"partner_exp":2,"partner_open":1}]})",
         R"({"partner_list":[{"partner_index":0,"partner_level":4,"partner_exp":2,"partner_open":1},)"
         R"({"partner_index":1,"partner_level":0,"partner_exp":0,"partner_open":0},)"
         R"({"partner_index":2,"partner_level":0,"partner_exp":0,"partner_open":0},)"
         R"({"partner_index":3,"partner_level":0,"partner_exp":0,"partner_open":0}],"base_value":[0,0,0,0]})"},
        {"five base values", "PartnerManager", R"({"partner_list":[],"base_value":[1,2,3,4,5]})", kFirstPartnerOpen},
    };
    for (const auto& c : cases) {
        App::setText(c.key, c.text);
        // The notices belong to App and outlive a restart, so they are emptied first; otherwise
        // the count of one would include those of an earlier case.
        App::startupNotices.clear();
        restart();
        EXPECT_EQ(stored(c.key), c.repaired) << c.name;
        EXPECT_EQ(stored(std::string(c.key) + ".bad"), c.text) << c.name << ": the damaged text is kept";
        EXPECT_EQ(App::startupNotices.size(), 1u) << c.name;

        App::startupNotices.clear();
        // This start reads the repaired text. It must find nothing to report and must leave the
        // kept copy as the first start wrote it.
        restart();
        EXPECT_TRUE(App::startupNotices.empty()) << c.name << ": told only once";
        EXPECT_EQ(stored(std::string(c.key) + ".bad"), c.text) << c.name;
    }
}

// A stored value of another kind than its key holds is kept under "<key>.bad" before anything is
// written, the key starts from its default, and the player is told once; the state before the start
// stays in the backup. A key the game does not know is left as it is.
TEST_F(TinyTables, ValuesOfAnotherKindAreKeptAsideBeforeAnythingIsWritten) {
    using Json = nlohmann::ordered_json;
    // The value is given as raw JSON because its kind is what is being tested. The kept form is
    // plain text: a stored string loses its quotes, so "5000" is kept as 5000, while other kinds
    // are kept as their JSON.
    struct Case {
        const char* name;
        const char* key;
        std::string value;  // the stored JSON value
        std::string kept;   // what "<key>.bad" holds after the start; empty: nothing kept
        std::string now;    // the key's value after the start, as JSON
    };
    // Every field here is valid, but the key should hold a text and this is stored as an object.
    // It is still set aside, and the collection starts empty.
    const std::string equip =
        R"({"equip_list":[{"equip_lv":2,"equip_type":1,"equip_index":1,"battle_index":0,"buff_index":5,"equip_quality":1,"is_new_get":0}]})";
    // A collection key holds a text, so its expected value is a quoted JSON string, while
    // total_money falls back to the bare number 10. The value 10000000000 is a whole number but
    // exceeds 2147483647, the largest 32-bit int. A ".bad" key can be of the wrong kind too, and
    // is then kept under a second ".bad".
    const Case cases[] = {
        {"a collection as an object", "EquipManager", equip, equip, Json(kEmptyEquip).dump()},
        {"a collection as a number", "YaoManager", "7", "7", Json(kEmptyYao).dump()},
        {"an int as a text", "total_money", R"("5000")", "5000", "10"},
        {"an int as a fraction", "luzi_level", "2.5", "2.5", "0"},
        {"an int past 32 bits", "total_money", "10000000000", "10000000000", "10"},
        {"a numbered int as a flag", "wuhun_value3", "true", "true", "0"},
        {"a chat flag as a list", "friend_open2", "[1]", "[1]", "0"},
        {"a kept text as a number", "EquipManager.bad", "3", "3", R"("")"},
        {"an unknown key of any kind", "vip_level", R"({"a":[1]})", "", R"({"a":[1]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string side = std::string(c.key) + ".bad";
        App::startupNotices.clear();
        restart([&](plat::PrefStore& s) {
            // Swaps in the whole data object, because a setter for one kind could not plant a
            // value of another kind under the key.
            Json d = s.data();
            d[c.key] = Json::parse(c.value);
            s.replaceAll(d);
        });
        // A second store opened on the same folder reads the files afresh, so it shows what was
        // saved and not what the running game holds in memory.
        const std::string before = plat::PrefStore(prefs().folder()).dumpJson();  // what the next start reads...
        EXPECT_EQ(stored(side), c.kept);
        ASSERT_TRUE(prefs().data().contains(c.key));
        EXPECT_EQ(prefs().data()[c.key].dump(), c.now);
        EXPECT_EQ(App::startupNotices.size(), c.kept.empty() ? 0u : 1u);
        if (!c.kept.empty()) {
            EXPECT_NE(App::startupNotices[0].find(c.key), std::string::npos) << App::startupNotices[0];
            // ...and the backup: it holds the value under its key or kept aside, never neither.
            std::ifstream in(prefs().file().string() + ".bak");
            std::stringstream text;
            text << in.rdbuf();
            const Json bak = Json::parse(text.str());
            EXPECT_TRUE(bak.value(c.key, Json()) == Json::parse(c.value) || bak.value(side, Json()) == c.kept) << bak.dump();
        }
        EXPECT_EQ(before, prefs().dumpJson()) << "the start's changes are on disk";

        App::startupNotices.clear();
        restart();
        EXPECT_TRUE(App::startupNotices.empty()) << "told only once";
        EXPECT_EQ(stored(side), c.kept);
        prefs().setInt("total_money", 110);  // a later write leaves what was kept alone
        EXPECT_EQ(stored(side), c.kept);
        // Empties the store and starts again, so neither the 110 written above nor a kept copy
        // reaches the next case.
        restart([](plat::PrefStore& s) { s.replaceAll(Json::object()); });
    }
}

TEST_F(TinyTables, AKeptTextIsNeverReplacedByAnEmptyOne) {
    App::setText("EquipManager", "garbage");
    restart();
    ASSERT_EQ(stored("EquipManager.bad"), "garbage");
    // An emptied collection counts as a fresh start, so there is nothing to set aside, and the
    // earlier damaged text must survive.
    App::setText("EquipManager", "");
    restart();
    EXPECT_EQ(stored("EquipManager.bad"), "garbage");
    EXPECT_EQ(stored("EquipManager"), kEmptyEquip);

    // Newly damaged text does replace the older copy: each key keeps only its latest one.
    App::setText("EquipManager", "other garbage");
    restart();
    EXPECT_EQ(stored("EquipManager.bad"), "other garbage");
}

TEST_F(TinyTables, AGoodTextIsUsedAsItIs) {
    const std::string text =
        R"({"equip_list":[{"equip_lv":2,"equip_type":1,"equip_index":1,"battle_index":0,"buff_index":5,"equip_quality":1,"is_new_get":1}]})";
    App::setText("EquipManager", text);
    restart();
    // A complete text must come through a start unchanged to the last character, including the new
    // mark of 1.
    EXPECT_EQ(stored("EquipManager"), text);
    EXPECT_EQ(stored("EquipManager.bad"), "");
    EXPECT_TRUE(App::startupNotices.empty());
    ASSERT_EQ(app->equipManager->equip_list.size(), 1u);
    // The record stores numbers only, so the three names have to be looked up from its type, index
    // and quality after loading.
    EXPECT_EQ(app->equipManager->equip_list[0].equip_name(), "黑西装");
    EXPECT_EQ(app->equipManager->equip_list[0].type_name(), "西装");
    EXPECT_EQ(app->equipManager->equip_list[0].quality_name(), "普通");
}

}  // namespace
