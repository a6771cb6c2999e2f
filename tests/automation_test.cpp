// The script runner's verdicts, both ways. Every check made from outside the game is a script, so a
// line that held when it should have failed would make all of them prove nothing: each case here is a
// script run on the real headless game at its main screen, with the exit status, the message and what
// `print` wrote, as the program reports them.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "App/App.h"
#include "platform/Automation.h"
#include "platform/Engine.h"
#include "platform/PrefStore.h"
#include "support/SceneFixture.h"

namespace {

using quen_test::SceneFixture;

struct ScriptCase {
    const char* name;
    const char* script;
    int status = 0;              // as the program exits: 0 held, 1 a line failed, 2 a bad script
    const char* message = "";    // the runner's message; "" when every line held
    const char* printed = "";    // what `print` wrote to stdout
    const char* key = nullptr;   // a key whose saved form is checked, read back from the folder...
    const char* stored = "";     // ...as the JSON value on disk
};
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

struct Outcome {
    int status = 0;
    std::string message;
    std::string printed;
};

class ScriptVerdicts : public SceneFixture, public ::testing::WithParamInterface<ScriptCase> {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        enterMainScreen();
        // Some experience, so the bar of the main screen has a fill other than 0: 5 of the 20 that
        // the first level needs is a quarter.
        app().ui_main->getExp(5);
    }

    // Parses and runs `text` as the program does with --script: a script that does not parse runs no
    // line at all and exits 2.
    Outcome run(const std::string& text) {
        std::vector<plat::ScriptCommand> commands;
        try {
            commands = plat::parseScript(text);
        } catch (const std::invalid_argument& e) {
            return {2, e.what(), ""};
        }
        auto& e = plat::engine();
        plat::ScriptRunner::Hooks hooks;
        hooks.prefs = prefs.get();
        hooks.host = host.get();
        hooks.sceneRoot = scene;
        hooks.quitRequested = [&e] { return e.quitRequested(); };
        hooks.prefDefault = [](const std::string& key) -> std::optional<std::string> {
            if (auto d = Quen::App::defaultOf(key)) return std::to_string(*d);
            return std::nullopt;
        };
        std::ostringstream out;
        plat::ScriptRunner runner(std::move(commands), hooks, out);
        while (!runner.finished() && !e.quitRequested())
            for (int i = runner.step(); i > 0 && !e.quitRequested(); --i) frame();
        return {runner.status(), runner.error(), out.str()};
    }
};

TEST_P(ScriptVerdicts, ExitAndSayWhatWasExpectedAndFound) {
    const ScriptCase& c = GetParam();
    Outcome o = run(c.script);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.message, c.message);
    EXPECT_EQ(o.printed, c.printed);
    if (c.key) {
        plat::PrefStore onDisk(dataDir);
        ASSERT_TRUE(onDisk.hasKey(c.key)) << "set pref saves at once";
        EXPECT_EQ(onDisk.data()[c.key].dump(), c.stored);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptVerdicts,
    ::testing::Values(
        // ---- expect: a label's text, exactly
        ScriptCase{.name = "TextHolds", .script = "expect UI_Main.txt_total_money text \"10\"\n"},
        ScriptCase{.name = "TextDiffers",
                   .script = "expect UI_Main.txt_main_exp text \"经验: 5/21\"\n",
                   .status = 1,
                   .message = "script line 1: expected UI_Main.txt_main_exp text \"经验: 5/21\"; found \"经验: 5/20\""},
        ScriptCase{.name = "TextOfANodeWithoutLabel",
                   .script = "expect UI_Main text \"10\"\n",
                   .status = 1,
                   .message = "script line 1: 'UI_Main' carries no label"},

        // ---- expect: shown and hidden in the tree
        ScriptCase{.name = "ShownAndHiddenHold", .script = "expect UI_Main shown\nexpect UI_Cover hidden\n"},
        ScriptCase{.name = "ShownButHidden",
                   .script = "expect UI_Main shown\nexpect UI_Video shown\n",
                   .status = 1,
                   .message = "script line 2: expected UI_Video shown; found hidden"},
        ScriptCase{.name = "HiddenButShown",
                   .script = "# the main screen is up\n\nexpect UI_Main hidden\n",
                   .status = 1,
                   .message = "script line 3: expected UI_Main hidden; found shown"},

        // ---- expect: a picture's fill, within 0.001
        ScriptCase{.name = "FillHoldsWithinTolerance",
                   .script = "expect UI_Main.img_main_exp fill 0.25\nexpect UI_Main.img_main_exp fill 0.2509\n"},
        ScriptCase{.name = "FillOutsideTolerance",
                   .script = "expect UI_Main.img_main_exp fill 0.252\n",
                   .status = 1,
                   .message = "script line 1: expected UI_Main.img_main_exp fill 0.252; found 0.25"},

        // ---- press: exactly one button a player could tap
        ScriptCase{.name = "PressTheOneButton",
                   .script = "press UI_Main.btnAdd 1\nexpect UI_Video.txt_info text \"观看完整视频，获得100现金？\"\n"},
        ScriptCase{.name = "PressNoneShown",
                   .script = "press UI_Video.btnVideo\n",
                   .status = 1,
                   .message = "script line 1: expected a shown, pressable, unblocked button bound to "
                              "UI_Video.btnVideo; found none"},
        ScriptCase{.name = "PressNoneWithThatArgument",
                   .script = "press UI_Main.btnAdd 7\n",
                   .status = 1,
                   .message = "script line 1: expected a shown, pressable, unblocked button bound to "
                              "UI_Main.btnAdd 7; found none"},
        ScriptCase{.name = "PressTwoMatch",
                   .script = "press UI_Main.btnAdd\n",
                   .status = 1,
                   .message = "script line 1: expected one button bound to UI_Main.btnAdd; found 2 "
                              "(give the argument)"},
        ScriptCase{.name = "PressBlockedByTheWaitingNode",
                   .script = "press UI_Main.btnAdd 1\npress UI_Video.btnVideo\npress UI_Video.btnClose\n",
                   .status = 1,
                   .message = "script line 3: expected a shown, pressable, unblocked button bound to "
                              "UI_Video.btnClose; found none"},
        ScriptCase{.name = "TapAHiddenButton",
                   .script = "tap Canvas/UI_Video/panel/btn_video\n",
                   .status = 1,
                   .message = "script line 1: 'Canvas/UI_Video/panel/btn_video' is hidden"},

        // ---- where: a node's centre and size on the canvas, for taps from outside (the browser test)
        ScriptCase{.name = "WhereAtTheNodesPlace",
                   .script = "where Canvas\nwhere UI_Main/menu_bar\n",
                   .printed = "0 0 720 1280\n0 -565 720 150\n"},
        ScriptCase{.name = "WhereOfNoNode",
                   .script = "where UI_Main/no_such_node\n",
                   .status = 1,
                   .message = "script line 1: no node 'no_such_node' below 'root/scene/Canvas/UI_Main'"},

        // ---- Class[i]: the i-th shown instance
        ScriptCase{.name = "LastInstanceInRange", .script = "expect ImgItem[8] shown\n"},
        ScriptCase{.name = "InstanceOutOfRange",
                   .script = "expect ImgItem[9] shown\n",
                   .status = 1,
                   .message = "script line 1: ImgItem[9]: only 9 shown instances"},

        // ---- ads: the host's answer for the pending video
        ScriptCase{.name = "AdsAnswersThePendingVideo",
                   .script = "press UI_Main.btnAdd 1\npress UI_Video.btnVideo\nads success\n"
                             "expect UI_TS.txt_info text \"现金 + 100\"\nexpect pref total_money 110\n"},
        ScriptCase{.name = "AdsWithNothingPending",
                   .script = "ads success\n",
                   .status = 1,
                   .message = "script line 1: expected a pending rewarded video; found none"},

        // ---- set pref stores a whole number as an int and anything else as a text; print pref
        // writes it back as a script would write it
        ScriptCase{.name = "SetPrefInt",
                   .script = "set pref total_money 500\nexpect pref total_money 500\nprint pref total_money\n",
                   .printed = "500\n",
                   .key = "total_money",
                   .stored = "500"},
        ScriptCase{.name = "SetPrefNegativeInt",
                   .script = "set pref total_power -3\nprint pref total_power\n",
                   .printed = "-3\n",
                   .key = "total_power",
                   .stored = "-3"},
        ScriptCase{.name = "SetPrefText",
                   .script = "set pref nickname 小王\nexpect pref nickname 小王\nprint pref nickname\n",
                   .printed = "小王\n",
                   .key = "nickname",
                   .stored = "\"小王\""},
        ScriptCase{.name = "SetPrefNumberThatIsNotWholeIsText",
                   .script = "set pref ratio 1.5\nprint pref ratio\n",
                   .printed = "1.5\n",
                   .key = "ratio",
                   .stored = "\"1.5\""},
        ScriptCase{.name = "SetPrefTextWithQuoteAndLineBreak",
                   .script = "set pref note \"他说\\\"好\\\"\\n明天\"\nprint pref note\n",
                   .printed = "他说\\\"好\\\"\\n明天\n",
                   .key = "note",
                   .stored = "\"他说\\\"好\\\"\\n明天\""},
        ScriptCase{.name = "PrefNeverWrittenReadsAsTheGamesDefault",
                   .script = "expect pref total_yulu 0\nprint pref total_yulu\nprint pref no_such_key\n",
                   .printed = "0\n\n"},
        ScriptCase{.name = "PrefDiffers",
                   .script = "expect pref total_money 11\n",
                   .status = 1,
                   .message = "script line 1: expected pref total_money = 11; found 10"},
        ScriptCase{.name = "PrefNotStored",
                   .script = "expect pref no_such_key 1\n",
                   .status = 1,
                   .message = "script line 1: expected pref no_such_key = 1; the key is not stored"},

        // ---- where a run stops
        ScriptCase{.name = "NothingAfterAFailedLineRuns",
                   .script = "print pref total_money\nexpect UI_Main hidden\nprint pref total_money\n",
                   .status = 1,
                   .message = "script line 2: expected UI_Main hidden; found shown",
                   .printed = "10\n"},
        ScriptCase{.name = "QuitEndsTheRunHolding", .script = "quit\nexpect UI_Main hidden\n"},
        ScriptCase{.name = "UnknownCommandStopsTheScriptBeforeItRuns",
                   .script = "print pref total_money\n\njump 3\n",
                   .status = 2,
                   .message = "script line 3: unknown command 'jump'"},
        ScriptCase{.name = "MalformedExpect",
                   .script = "expect UI_Main visible\n",
                   .status = 2,
                   .message = "script line 1: usage: expect REF shown|hidden | expect REF text \"…\" | "
                              "expect REF fill N | expect pref KEY VALUE"},
        ScriptCase{.name = "DateMustBeACalendarDate",
                   .script = "date 2026-02-30\n",
                   .status = 2,
                   .message = "script line 1: usage: date YYYY-MM-DD (a real calendar date)"},
        // This fixture's runner has no restart hook, as a host that cannot start the game again.
        ScriptCase{.name = "RestartWithoutAHookFailsClearly",
                   .script = "restart\nprint pref total_money\n",
                   .status = 1,
                   .message = "script line 1: restart is not available in this run"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
