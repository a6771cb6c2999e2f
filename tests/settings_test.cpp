// The settings dialog: one dialog reached from the cover, the main screen and the chat game; the
// save's export and import through the host, a question with both saves side by side before any
// replace, refusals in the game's short words with the save untouched, the save kept before an import
// restored from the same dialog; and the agreement texts opened from the consent screen.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>

#include "Scenes/Game.h"
#include "Scenes/UI_Set.h"
#include "UI/UI_Terms.h"
#include "platform/SaveFiles.h"
#include "platform/ScrollView.h"
#include "support/SceneFixture.h"

namespace {

using Chosen = plat::SaveFiles::Chosen;

// A host that keeps what it is offered and answers a choice with what the test put next.
class TestFiles : public plat::SaveFiles {
public:
    // Name and text of each offer, oldest first. Tests clear it when they want to count only what
    // comes next.
    std::vector<std::pair<std::string, std::string>> offered;
    // Answers for the coming choices, one used up by each. With none waiting, a choice counts as
    // cancelled.
    std::deque<std::pair<Chosen, std::string>> next;
    bool offer(const std::string& name, const std::string& text) override {
        offered.emplace_back(name, text);
        return true;
    }
    void choose(ChosenFn done) override {
        auto answer = next.empty() ? std::make_pair(Chosen::Cancelled, std::string()) : next.front();
        if (!next.empty()) next.pop_front();
        // Posted instead of called, so the dialog gets its answer after its own call to choose has
        // returned. The answer is captured by value since its queue entry has already been
        // removed.
        plat::engine().post([done = std::move(done), answer] { done(answer.first, answer.second); });
    }
    std::string where() const override { return "测试"; }
};

class Settings : public quen_test::MainScreenFixture {
protected:
    // The base class starts the game first and the services are connected after it, since starting
    // resets them.
    void SetUp() override {
        MainScreenFixture::SetUp();
        connect();
    }
    // The services start() resets.
    void connect() {
        auto& sv = plat::services();
        sv.saveFiles = &files;
        // Only counts the request. The test plays the restart itself with startAgain, so it can
        // look at the disk in between.
        sv.restart = [this] { ++restarts; };
        sv.version = "9.8.7";
    }
    // The game started again as the host does after an import: the start tells how it went.
    void startAgain(const std::string& told) {
        start();
        connect();
        ASSERT_TRUE(shown(app().ui_ts));
        EXPECT_EQ(app().ui_ts->txt_info->text(), told);
        press("UI_TS.btnClose", 1);
        enterMainScreen();
    }
    // Looked up on each call, so no test holds on to a dialog from before a restart.
    UI_Set& set() { return *UI_Set::share(); }
    std::string label(plat::Node* n) { return n->get<plat::Label>()->text(); }
    void openSettings() {
        press("UI_Set.btnOpen");
        ASSERT_TRUE(shown(set().node()));
    }
    // Imports `text` as the file the player chose; the host's answer comes on the next frame.
    void importFile(std::string text, Chosen how = Chosen::Read) {
        // The answer must be queued before the press, because choose takes it from the queue
        // during that press. The frame then runs the posted callback. Button 1 is the import; 0
        // exports, 2 restores the kept save and 3 exports it.
        files.next.emplace_back(how, std::move(text));
        press("UI_Set.btnSave", 1);
        frame();
    }

    TestFiles files;
    int restarts = 0;
};

// Follows one save through export, a declined import, an accepted one and the way back. Money
// identifies the saves: 1234 is the player's own and 777 the imported one.
TEST_F(Settings, AnImportShowsBothSavesAsksAndKeepsTheOldOneToRestore) {
    prefs->setInt("total_money", 1234);
    prefs->save();
    openSettings();
    EXPECT_EQ(label(set().txt_version), "版本 9.8.7");
    EXPECT_FALSE(shown(set().kept_row)) << "nothing was imported yet";

    press("UI_Set.btnSave", 0);
    ASSERT_EQ(files.offered.size(), 1u);
    EXPECT_EQ(files.offered[0].first, "quen-save.json");
    EXPECT_NE(files.offered[0].second.find("\"total_money\":1234"), std::string::npos);
    EXPECT_EQ(set().message(), "存档已导出。");

    const std::string other = R"({"total_money": 777, "break_level": 2, "total_level": 3, "big_gk_index": 1})";
    importFile(other);
    ASSERT_TRUE(shown(set().confirm));
    // rfind with position 0 matches only at the very start, so this checks how the text begins.
    EXPECT_EQ(label(set().txt_confirm_now).rfind("当前存档\n1级\n", 0), 0u);
    // The line breaks on both sides keep 1234 from matching inside a longer number. Stages are
    // shown counted from one, which is why big_gk_index 1 in the other file reads as "2 - 1".
    EXPECT_NE(label(set().txt_confirm_now).find("\n1234\n1 - 1\n"), std::string::npos);
    EXPECT_NE(label(set().txt_confirm_file).find("\n24级\n"), std::string::npos) << "3 + 10 x 2, shown plus one";
    EXPECT_NE(label(set().txt_confirm_file).find("\n777\n2 - 1\n"), std::string::npos);

    // Button 0 declines the question and button 1 accepts it.
    press("UI_Set.btnConfirm", 0);
    EXPECT_FALSE(shown(set().confirm));
    EXPECT_EQ(restarts, 0);
    // A new store opened on the same folder reads what is on disk, not the values the running game
    // holds in memory.
    EXPECT_EQ(plat::PrefStore(dataDir).getInt("total_money", 0), 1234) << "a declined import changes nothing";

    importFile(other);
    press("UI_Set.btnConfirm", 1);
    EXPECT_EQ(restarts, 1);
    // The file already holds the new save before the game is started again, so the restart needs
    // only to load it.
    EXPECT_EQ(plat::PrefStore(dataDir).getInt("total_money", 0), 777);
    startAgain("存档已换好。之前的存档留了一份，可在设置里恢复或导出。");
    EXPECT_EQ(pref("total_money"), 777) << "the game plays the imported save";

    openSettings();
    ASSERT_TRUE(shown(set().kept_row));
    files.offered.clear();
    press("UI_Set.btnSave", 3);
    ASSERT_EQ(files.offered.size(), 1u);
    EXPECT_EQ(files.offered[0].first, "quen-save-before-import.json");
    EXPECT_NE(files.offered[0].second.find("\"total_money\":1234"), std::string::npos);

    press("UI_Set.btnSave", 2);
    ASSERT_TRUE(shown(set().confirm));
    EXPECT_EQ(label(set().txt_confirm_title), "恢复导入前的存档？");
    press("UI_Set.btnConfirm", 1);
    // The same notice as for an import: a restore also replaces the current save and keeps a copy
    // of it.
    startAgain("存档已换好。之前的存档留了一份，可在设置里恢复或导出。");
    EXPECT_EQ(pref("total_money"), 1234) << "the save from before the import is back";
}

// Each bad file must lead to a short message and leave the question closed, with no restart and 55
// still on disk.
TEST_F(Settings, ARefusedFileIsToldShortlyInChineseAndChangesNothing) {
    prefs->setInt("total_money", 55);
    prefs->save();
    // Long enough to swamp the message if the key were quoted whole; the expected text cuts it off
    // with an ellipsis.
    const std::string longKey(6000, 'k');
    const struct {
        const char* what;
        Chosen how;
        std::string text;
        std::string expected;  // the message, whole or its start
    } cases[] = {
        {"cut short", Chosen::Read, R"({"total_money": 1)", "没有导入：文件不是本游戏的存档，或者已经损坏。"},
        {"an array", Chosen::Read, "[1, 2]", "没有导入：文件里不是一份存档。"},
        {"a key twice", Chosen::Read, R"({"total_money": 1, "total_money": 2})", "没有导入：存档里的“total_money”出现了两次。"},
        {"a long unknown key", Chosen::Read, "{\"" + longKey + "\": 1}", "没有导入：存档里有本游戏没有的项目“kkkkkkkkkkkkkkkk…”。"},
        {"a text for a number", Chosen::Read, R"({"total_money": "lots"})", "没有导入：存档里“total_money”的值不对。"},
        {"nothing in it", Chosen::Read, "{}", "没有导入：文件里没有任何进度。"},
        {"too large", Chosen::TooLarge, "", "没有导入：文件太大"},
        {"unreadable", Chosen::Unreadable, "", "没有导入：这个文件读不出来。"},
    };
    openSettings();
    for (const auto& c : cases) {
        importFile(c.text, c.how);
        const std::string said = set().message();
        // Compares as many bytes as the expected text has, so a case may give just the beginning,
        // as the one for a file that is too large does.
        EXPECT_EQ(said.substr(0, c.expected.size()), c.expected) << c.what;
        // Counted in bytes. A Chinese character takes three in UTF-8, so the limit leaves room for
        // about fifty.
        EXPECT_LT(said.size(), 160u) << c.what;
        EXPECT_EQ(said.find("json"), std::string::npos) << c.what << ": no library text";
        EXPECT_FALSE(shown(set().confirm)) << c.what;
    }
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(plat::PrefStore(dataDir).getInt("total_money", 0), 55);

    // The player chose nothing: nothing is said.
    importFile("", Chosen::Cancelled);
    // The last refusal had left its message on the dialog, so an empty one shows that a cancelled
    // choice clears it.
    EXPECT_EQ(set().message(), "");
}

// key() returns whether something took the key. That lets the test tell a closed dialog from an
// escape that found nothing to close.
TEST_F(Settings, OneDialogIsReachedFromTheCoverTheMainScreenAndTheChat) {
    openSettings();
    press("UI_Set.btnPress", 1);
    EXPECT_EQ(pref("is_sound", 1), 0);
    EXPECT_TRUE(shown(app().ui_main->btn_off)) << "the main screen's switch follows";
    press("UI_Set.btnPress", 0);
    EXPECT_FALSE(shown(set().node()));

    // Escape (the browser's back gesture too) closes the question first, then the dialog.
    openSettings();
    importFile(R"({"total_money": 9})");
    ASSERT_TRUE(shown(set().confirm));
    EXPECT_TRUE(plat::engine().key("escape"));
    EXPECT_FALSE(shown(set().confirm));
    EXPECT_TRUE(shown(set().node()));
    EXPECT_TRUE(plat::engine().key("escape"));
    EXPECT_FALSE(shown(set().node()));
    EXPECT_FALSE(plat::engine().key("escape")) << "nothing left to close on the main screen";

    press("UI_Main.btnDown", 0);  // the chat game
    Game& chat = *app().ui_talk;
    // Waits for the chat to load, but for no more than 120 frames, so a load that never ends
    // cannot hang the test.
    for (int i = 0; i < 120 && chat.loading(); ++i) frame();
    frame();
    if (shown(chat.ui_ts)) press("Game.btnTS");
    openSettings();
    EXPECT_TRUE(plat::engine().key("escape"));
    EXPECT_FALSE(shown(set().node())) << "escape in the chat closes the dialog first";

    // Starting again leads back to the cover, the third place the dialog must open from.
    start();
    ASSERT_TRUE(shown(app().ui_cover));
    openSettings();
}

// The dialog and its question are both open, so both panels can be measured in one go.
TEST_F(Settings, TheCloseButtonsLeaveTheTitleRibbonsUncovered) {
    openSettings();
    importFile(R"({"total_money": 9})");
    ASSERT_TRUE(shown(set().confirm));
    for (const char* dialog : {"panel", "confirm/panel"}) {
        plat::Node* panel = set().node()->find(dialog);
        const plat::Node* header = panel->find("header");
        const plat::Node* close = panel->find("btn_close");
        // Positions are centres, so half the width gives the edge. Header and button are children
        // of the same panel, which makes their x values directly comparable.
        const float headerRight = header->pos.x + header->size.x / 2;
        const float closeLeft = close->pos.x - close->size.x / 2;
        EXPECT_LE(headerRight, closeLeft) << dialog;
    }
}

// Built on the plain scene fixture, as the consent question shows before the main screen is
// entered.
class ConsentTexts : public quen_test::SceneFixture {};

TEST_F(ConsentTexts, TheAgreementsOpenTheirTextsToScroll) {
    ASSERT_TRUE(shown(app().ui_logo));
    auto* terms = scene->find("Canvas/UI_Terms")->get<Quen::UI_Terms>();
    const char* titles[] = {"用户协议", "隐私政策"};
    for (int i = 0; i < 2; ++i) {
        press("UI_Terms.btnOpen", i);
        ASSERT_TRUE(shown(terms->node()));
        EXPECT_EQ(terms->header->get<plat::Label>()->text(), titles[i]);
        EXPECT_TRUE(shown(terms->views[size_t(i)]));
        EXPECT_FALSE(shown(terms->views[size_t(1 - i)]));
        auto* view = terms->views[size_t(i)]->get<plat::ScrollView>();
        EXPECT_GT(view->maxScrollY(), 0.0f) << "longer than its view: it scrolls";
        // Leaves each text at its end, so the check after the loop proves something: view 1 was
        // last at the bottom, and a position of 0 can only come from opening it again.
        view->scrollToBottom();
        press("UI_Terms.btnClose");
        EXPECT_TRUE(shown(app().ui_logo)) << "back at the question";
    }
    press("UI_Terms.btnOpen", 1);
    EXPECT_EQ(terms->views[1]->get<plat::ScrollView>()->scrollY(), 0.0f) << "each opening starts at the top";
}

}  // namespace

namespace {

class SaveFolder : public quen_test::SceneFixture {};

// Before anything is offered the choice reports a missing file. After an offer, the same bytes
// come back, including the final line break.
TEST_F(SaveFolder, TheDesktopOffersAndTakesBackTheSameFileAfterTheTapsFrame) {
    plat::FolderSaveFiles files(dataDir, "quen-save.json");
    std::vector<std::pair<Chosen, std::string>> got;
    auto keep = [&](Chosen how, const std::string& text) { got.emplace_back(how, text); };
    files.choose(keep);
    EXPECT_TRUE(got.empty()) << "the answer comes after the frame";
    frame();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, Chosen::Missing);

    ASSERT_TRUE(files.offer("quen-save.json", "{\"total_money\":5}\n"));
    files.choose(keep);
    frame();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].first, Chosen::Read);
    EXPECT_EQ(got[1].second, "{\"total_money\":5}\n");
    // The folder in this name does not exist, so the file cannot be created and offer must return
    // false.
    EXPECT_FALSE(files.offer("no-such-folder/quen-save.json", "x")) << "a file that cannot be written is told";
}

// The names are picked so that sorting them as text would go wrong: 900 sorts after 1000, and -2
// after -10. Read as numbers, 1000 is the later time and 10 the higher count within it. The names
// with 99999x and bad-5000 hold larger numbers but do not fit the pattern, so they must be passed
// over.
TEST_F(SaveFolder, TheKeptSaveIsTheNewestByTheTimeAndNumberInItsName) {
    // With no kept save in the folder the result is an empty path, not an error.
    EXPECT_TRUE(prefs->lastKeptBeforeImport().empty());
    for (const char* name : {"prefs.json.before-import-900", "prefs.json.before-import-1000",
                             "prefs.json.before-import-1000-2", "prefs.json.before-import-1000-10",
                             "prefs.json.before-import-99999x", "prefs.json.bad-5000"})
        std::ofstream(dataDir / name) << "{}";
    EXPECT_EQ(prefs->lastKeptBeforeImport().filename(), "prefs.json.before-import-1000-10");
}

}  // namespace
