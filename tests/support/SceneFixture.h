#pragma once
// The real game, headless (plat::HeadlessGame: the scene built from the packaged templates on a store in
// a fresh folder, a seeded random source, a host that answers only when told, an audio backend that
// records, a fixed date), with its first frame run (tables read, start-up done), and the assertions a
// test makes on it. Each test gets its own store; `restart()` starts the game again on the same store,
// as a player who quits and comes back. Every start begins the random stream at the same seed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/App.h"
#include "Manager/AdsManager.h"
#include "UI/UI_Change.h"
#include "UI/UI_Cover.h"
#include "UI/UI_Logo.h"
#include "UI/UI_Main.h"
#include "UI/UI_Reward.h"
#include "UI/UI_TS.h"
#include "UI/UI_Video.h"
#include "platform/Engine.h"
#include "platform/Host.h"
#include "platform/Node.h"
#include "platform/PrefStore.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Sound.h"
#include "platform/Template.h"
#include "platform/Widgets.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/headless/ScriptedHost.h"

namespace quen_test {

class SceneFixture : public ::testing::Test, public plat::HeadlessGame {
protected:
    static constexpr uint64_t kSeed = 20240520;

    void SetUp() override {
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        dataDir = std::filesystem::temp_directory_path() /
                  ("quen_scene_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" + name);
        std::filesystem::remove_all(dataDir);
        today = plat::LocalDate{2024, 5, 20};
        ads = plat::AdsMode::Manual;
        seed = kSeed;
        reseedEachStart = true;
        resources = std::make_unique<plat::Resources>(QUEN_ASSETS_DIR);
        start();
    }

    void TearDown() override {
        stop();
        std::filesystem::remove_all(dataDir);
    }

    // The main screen as a player reaches it: the consent accepted where it is shown (a first start),
    // the cover's start, and the transition run to its end. Fails the test when the main screen is
    // not up then.
    void enterMainScreen() {
        if (shown(app().ui_logo)) press("UI_Logo.btnPress", 1);
        press("UI_Cover.btnStart");
        wait(1.2f);
        ASSERT_TRUE(shown(app().ui_main));
        ASSERT_FALSE(shown(app().ui_change)) << "the transition is over";
    }

    // ---- the game
    Quen::App& app() {
        Quen::App* a = Quen::App::Instance();
        if (!a) throw std::runtime_error("no App registered");
        return *a;
    }
    static bool shown(const plat::Node* n) { return n && n->shownInTree(); }
    static bool shown(const plat::Component* c) { return c && shown(c->node()); }
    int pref(const std::string& key, int def = 0) const { return prefs->getInt(key, def); }
    int hostCalls(const std::string& entry) const {
        int n = 0;
        for (auto& l : host->log) n += l == entry;
        return n;
    }

    // Taps the one shown, pressable, unblocked button bound to `handler` (and `arg`, when given), as a
    // player (or a script's `press`) would. Fails the test when there is none or more than one.
    void press(const std::string& handler, std::optional<int> arg = std::nullopt) {
        std::vector<plat::Button*> found = reachable(handler, arg);
        std::string what = handler + (arg ? " " + std::to_string(*arg) : "");
        ASSERT_EQ(found.size(), 1u) << "buttons that a player can tap bound to " << what;
        found[0]->press();
    }
    // Whether a player could tap a button bound to `handler` now (one or more).
    bool canPress(const std::string& handler) { return !reachable(handler).empty(); }
};

// The game entered as far as the main screen, for tests of what a player does there.
class MainScreenFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        enterMainScreen();
    }
};

}  // namespace quen_test
