// The check a save must pass before `--import-save` lets it replace the player's store.
#include <gtest/gtest.h>

#include <string>

#include "App/App.h"
#include "Manager/SaveCheck.h"
#include "support/SceneFixture.h"

namespace {

using Quen::checkSave;

// A value nested `levels` deep under a known key: far past what the parser is allowed to build.
std::string nested(int levels) {
    // The object around the arrays counts as a level too: nested(63) is 64 deep and is still read,
    // nested(64) is 65 deep and is refused. The parentheses matter, since braces would make a list
    // of characters instead of a repeat count and a character.
    return R"({"total_money":)" + std::string(size_t(levels), '[') + std::string(size_t(levels), ']') + "}";
}

// One row of the table below. A row that fails is known only by its name, so names should stay
// distinct.
struct Case {
    const char* name;
    // A std::string rather than a C string, because two rows carry a NUL byte that would otherwise
    // end the text early.
    std::string text;
    std::string problem;  // a part of the message; empty: the save is accepted
};

// Each row goes through checkSave alone, so no scene or store is needed. The rows fix both sides
// of each limit: 2147483647 passes and 2147483648 does not; "wuhun_value12" passes, while the bare
// base, a leading zero and a sign do not. The suffix ".bad" may follow any key that is itself
// accepted, even one already ending in ".bad", and its value must be a text.
TEST(SaveCheck, AcceptsWhatTheGameStoresAndRefusesTheRestNamingTheKey) {
    // Accepted rows come first, then the refused ones. In the last row the quoted value is cut
    // after 40 characters, the opening quote and 39 of the 200 x's, before the dots.
    const Case cases[] = {
        {"ints at their 32-bit edges", R"({"total_money":2147483647,"total_exp":-2147483648})", ""},
        {"numbered keys of the known families", R"({"wuhun_value0":1,"wuhun_value12":3,"friend_open5":1})", ""},
        {"fresh and kept-aside collection texts",
         R"({"EquipManager":"","YaoManager":"","EquipManager.bad":"garbage","PartnerManager.bad":""})", ""},
        {"values of another kind kept aside as texts",
         R"({"total_money.bad":"5000","wuhun_value3.bad":"true","friend_open2.bad":"{}","EquipManager.bad.bad":"3"})", ""},
        {"white space around the object", " \n{\"has_agree\":1}\n", ""},

        {"nothing", "", "not valid JSON"},
        {"an empty object: it would make the save a new player's", "{}", "it holds no value of this game"},
        {"an empty object in white space", " {\n} ", "it holds no value of this game"},
        {"cut short", R"({"total_money":5)", "not valid JSON"},
        {"nested 70 000 levels deep", nested(70000), "not valid JSON: nested deeper than 64 levels"},
        {"nested one level past the bound", nested(64), "nested deeper than 64 levels"},
        {"nested to the bound: read, then judged by its kind", nested(63), R"(key "total_money" must be a 32-bit)"},
        {"a collection text nested past the bound",
         R"({"EquipManager":")" + std::string(70000, '[') + std::string(70000, ']') + R"("})",
         R"(key "EquipManager" holds a collection its loader cannot read: EquipManager is not valid JSON: nested deeper)"},
        {"bytes after a NUL", R"({"total_money":5})" + std::string(1, '\0') + R"({"cheat_mode":1})", "it holds a NUL byte"},
        {"a NUL inside a text", R"({"EquipManager.bad":"a)" + std::string(1, '\0') + R"(b"})", "it holds a NUL byte"},
        {"an array", "[1,2]", "not one JSON object but array"},
        {"a number", "7", "not one JSON object but number"},
        {"a key twice", R"({"total_money":1,"is_sound":0,"total_money":2})", R"(key "total_money" is given twice)"},
        {"an unknown key", R"({"total_money":1,"cheat_mode":1})", R"(key "cheat_mode" is not one this game stores)"},
        {"a family's base alone", R"({"wuhun_value":1})", R"(key "wuhun_value" is not one)"},
        {"a number with a leading zero", R"({"friend_open01":1})", R"(key "friend_open01" is not one)"},
        {"a signed number", R"({"wuhun_value-1":1})", R"(key "wuhun_value-1" is not one)"},
        {"a side copy of an unknown key", R"({"cheat_mode.bad":"x"})", R"(key "cheat_mode.bad" is not one)"},
        {"a side copy of a family's base", R"({"wuhun_value.bad":"x"})", R"(key "wuhun_value.bad" is not one)"},
        {"a side copy that is no text", R"({"total_money.bad":5000})", R"(key "total_money.bad" must be a text, not 5000)"},
        {"an int as a text", R"({"total_money":"10"})", R"(key "total_money" must be a 32-bit whole number, not "10")"},
        {"an int as a fraction", R"({"total_money":1.5})", "must be a 32-bit whole number, not 1.5"},
        {"an int beyond 32 bits", R"({"total_money":2147483648})", "must be a 32-bit whole number"},
        {"an int below 32 bits", R"({"total_money":-2147483649})", "must be a 32-bit whole number"},
        {"an int as a flag", R"({"is_sound":true})", R"(key "is_sound" must be a 32-bit whole number, not true)"},
        {"an int as null", R"({"friend_open2":null})", R"(key "friend_open2" must be a 32-bit whole number)"},
        {"a collection as an object", R"({"EquipManager":{"equip_list":[]}})", R"(key "EquipManager" must be a text)"},
        {"a kept-aside text as a number", R"({"YaoManager.bad":3})", R"(key "YaoManager.bad" must be a text, not 3)"},
        {"a collection that is not JSON", R"({"EquipManager":"{\"equip_list\":["})",
         R"(key "EquipManager" holds a collection its loader cannot read: EquipManager is not valid JSON)"},
        {"a collection of the wrong shape", R"({"YaoManager":"{\"yao_shou_list\":5}"})",
         R"(key "YaoManager" holds a collection its loader cannot read)"},
        {"a partner outside 0 to 3", R"({"PartnerManager":"{\"partner_list\":[{\"partner_index\":9}]}"})",
         R"(key "PartnerManager" holds a collection its loader cannot read)"},
        {"a long value is cut in the message", R"({"total_money":")" + std::string(200, 'x') + R"("})",
         R"(not ")" + std::string(39, 'x') + "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts filled so that an accepted save must clear it, and a refusal that writes no
        // message cannot match the expected part.
        std::string problem = "stale";
        const auto store = checkSave(c.text, problem);
        // The empty text needs its own branch: find("") succeeds in every string, so the search
        // below would pass on any message.
        if (c.problem.empty()) {
            // ASSERT, not EXPECT, because the store is dereferenced below; a failure here ends the
            // test and skips the remaining rows.
            ASSERT_TRUE(store.has_value()) << problem;
            EXPECT_EQ(problem, "");
            // Both sides are dumped compactly, so white space around the object makes no
            // difference. The ordered type matters: a plain json would sort "total_exp" before
            // "total_money" in the first row.
            EXPECT_EQ(store->dump(), nlohmann::ordered_json::parse(c.text).dump()) << "keys keep their order";
        } else {
            EXPECT_FALSE(store.has_value());
            // Only a part has to match, so the rest of the wording may change without touching the
            // table.
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
}

// Every store a played game writes passes, whatever keys the features have added since.
class SaveCheckOfAPlayedGame : public quen_test::MainScreenFixture {};

// Forges twice, wearing the first piece and breaking down the second, so the store holds what real
// play writes and not a hand-made sample.
TEST_F(SaveCheckOfAPlayedGame, AcceptsTheStoreAfterForgingAndWearing) {
    press("UI_Main.btnDaTie");
    press("UI_Get.btnGet", 2);
    press("UI_Main.btnDaTie");
    press("UI_Get.btnGet", 0);
    Quen::App::setWuHunValue(2, 4);
    // A side copy is only required to be a text, so it passes although no loader could read it as
    // a collection.
    Quen::App::setText("EquipManager.bad", "garbage");
    frame();
    std::string problem;
    EXPECT_TRUE(checkSave(prefs->dumpJson(), problem).has_value()) << problem << "\n" << prefs->dumpJson();
    // Looks at the keys alone and carries on after a failure, so one run lists every key that
    // storedKind does not know.
    for (const auto& [key, value] : prefs->data().items()) EXPECT_TRUE(Quen::storedKind(key).has_value()) << key;
}

}  // namespace
