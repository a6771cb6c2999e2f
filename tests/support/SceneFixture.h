#pragma once
// The real game, headless: the scene built from the packaged templates, with every service the game
// reaches replaced by one a test can read (a store in a fresh folder, a seeded random source, a host
// that answers only when told, an audio backend that records, a fixed date), and its first frame run
// (tables read, start-up done). Each test gets its own store; `restart()` starts the game again on the
// same store, as a player who quits and comes back.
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
#include "platform/headless/ScriptedHost.h"
#include "platform/Node.h"
#include "platform/PrefStore.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Sound.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/Template.h"
#include "platform/Widgets.h"

namespace quen_test {

class SceneFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        dataDir = std::filesystem::temp_directory_path() /
                  ("quen_scene_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" + name);
        std::filesystem::remove_all(dataDir);
        resources = std::make_unique<plat::Resources>(QUEN_ASSETS_DIR);
        start();
    }

    void TearDown() override {
        plat::engine().resetScene();
        plat::services() = plat::Services{};
        resources->clearPrefabs();
        std::filesystem::remove_all(dataDir);
    }

    // Builds the scene on the store in `dataDir` and runs the first frame.
    void start() {
        auto& e = plat::engine();
        e.resetScene();
        prefs = std::make_unique<plat::PrefStore>(dataDir);
        host = std::make_unique<plat::ScriptedHost>(plat::AdsMode::Manual);
        audio = std::make_unique<plat::RecordingAudio>();
        random.reseed(20240520);
        auto& sv = e.services;
        sv = plat::Services{};
        sv.prefs = prefs.get();
        sv.random = &random;
        sv.resources = resources.get();
        sv.audio = audio.get();
        sv.host = host.get();
        sv.today = plat::LocalDate{2024, 5, 20};
        sv.quit = [this] {
            ++quits;
            plat::engine().requestQuit();
        };
        sv.log = [this](const std::string& line) { logLines.push_back(line); };
        resources->clearPrefabs();
        scene = plat::loadScene(*resources, "screens/scene");
        if (beforeFirstFrame) beforeFirstFrame();
        frame();
    }

    // The same player starting the game again: the store is read back from its folder.
    void restart() {
        prefs->save();
        start();
    }

    // ---- time
    void frame(float dt = kFrame) { plat::engine().frame(dt); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Frames of 1/60 s for `seconds` of unscaled time.
    void wait(float seconds) { frames(int(std::lround(seconds * 60.0f))); }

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
        std::vector<plat::Button*> found = plat::engine().reachableButtons(handler, arg);
        std::string what = handler + (arg ? " " + std::to_string(*arg) : "");
        ASSERT_EQ(found.size(), 1u) << "buttons that a player can tap bound to " << what;
        found[0]->press();
    }
    // Whether a player could tap a button bound to `handler` now.
    bool canPress(const std::string& handler) { return !plat::engine().reachableButtons(handler).empty(); }

    // Runs in every start() between building the scene and its first frame (a save hook on the new
    // store, a template's state to prepare).
    std::function<void()> beforeFirstFrame;

    std::filesystem::path dataDir;
    std::unique_ptr<plat::Resources> resources;
    std::unique_ptr<plat::PrefStore> prefs;
    std::unique_ptr<plat::ScriptedHost> host;
    std::unique_ptr<plat::RecordingAudio> audio;
    plat::Random random{20240520};
    plat::Node* scene = nullptr;
    int quits = 0;
    std::vector<std::string> logLines;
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
