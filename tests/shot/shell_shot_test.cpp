// The shell's screens as a player sees them, drawn offscreen from the real scene: each must draw
// (not blank) with its texts on it. The PNGs are written to the shot folder for a look by eye.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../support/SceneFixture.h"
#include "ShotSupport.h"
#include "UI/UI_Reward.h"
#include "UI/UI_TS.h"
#include "UI/UI_Video.h"
#include "platform/DesktopHost.h"
#include "platform/sdl/SdlBackend.h"

namespace fs = std::filesystem;

namespace {

using namespace quen_shot;

class ShellShot : public quen_test::SceneFixture {
protected:
    static void SetUpTestSuite() {
        fs::create_directories(QUEN_SHOT_DIR);
        shooter_ = std::make_unique<plat::sdl::Shooter>(plat::sdl::WindowOptions{});
    }
    static void TearDownTestSuite() { shooter_.reset(); }

    void TearDown() override {
        desktop.reset();  // takes its overlay away before the scene goes
        SceneFixture::TearDown();
    }

    // Past the consent and the cover, as the player is when a dialog opens over the main screen.
    void inGame() {
        press("UI_Logo.btnPress", 1);
        app().ui_cover->node()->hide();
        if (app().ui_main) app().ui_main->show();
    }
    plat::DesktopHost& interactiveHost() {
        desktop = std::make_unique<plat::DesktopHost>(plat::AdsMode::Interactive);
        plat::services().host = desktop.get();
        return *desktop;
    }

    // Draws the frame into shell_<name>.png and checks that it is a picture, not an empty canvas.
    Image shoot(const std::string& name) {
        Image img = shootInto(*shooter_, (fs::path(QUEN_SHOT_DIR) / ("shell_" + name + ".png")).string());
        EXPECT_EQ(img.w, 720);
        EXPECT_EQ(img.h, 1280);
        EXPECT_GT(lumaVariance(img), 150.0) << name << " looks blank";
        return img;
    }

    // The label at `path` (from the scene's Canvas, or a node) is drawn: enough pixels of its own
    // colour inside its box.
    void expectText(const Image& img, const plat::Node* n, int minPixels = 40) {
        ASSERT_NE(n, nullptr);
        auto* label = n->get<plat::Label>();
        ASSERT_NE(label, nullptr) << n->path();
        ASSERT_TRUE(n->shownInTree()) << n->path();
        EXPECT_GE(labelPixels(img, *n), minPixels) << "text '" << label->text() << "' of " << n->path() << " not drawn";
    }
    plat::Node* at(const std::string& path) { return scene->find("Canvas/" + path); }

    static std::unique_ptr<plat::sdl::Shooter> shooter_;
    std::unique_ptr<plat::DesktopHost> desktop;
};

std::unique_ptr<plat::sdl::Shooter> ShellShot::shooter_;

TEST_F(ShellShot, CoverWithConsent) {
    frames(2);
    Image img = shoot("cover_consent");
    expectText(img, at("UI_Logo/panel/header"));
    expectText(img, at("UI_Logo/panel/txt_info"), 400);
    expectText(img, at("UI_Logo/panel/btn_agree"));
    expectText(img, at("UI_Logo/panel/btn_refuse"));
}

TEST_F(ShellShot, Cover) {
    press("UI_Logo.btnPress", 1);
    frames(2);
    Image img = shoot("cover");
    expectText(img, at("UI_Cover/logo/txt_title"), 200);
    expectText(img, at("UI_Cover/btn_start"));
    expectText(img, at("UI_Cover/txt_version"), 20);
}

TEST_F(ShellShot, VideoDialog) {
    inGame();
    app().ui_video->show("观看完整视频，获得100现金？", [] {});
    frames(2);
    Image img = shoot("video");
    expectText(img, app().ui_video->txt_info->node(), 200);
    expectText(img, at("UI_Video/panel/btn_video"));
    expectText(img, at("UI_Video/panel/header"));
}

TEST_F(ShellShot, Prompt) {
    inGame();
    app().ui_ts->show("能力石不足\n【工作】有几率获得");
    frames(2);
    Image img = shoot("prompt");
    expectText(img, app().ui_ts->txt_info->node(), 200);
    expectText(img, at("UI_TS/panel/btn_ok"));
}

TEST_F(ShellShot, Reward) {
    inGame();
    app().ui_reward->show(1, 50);
    frames(2);
    Image img = shoot("reward");
    expectText(img, app().ui_reward->txt_reward->node(), 80);
    expectText(img, at("UI_Reward/panel/header"));
    expectText(img, at("UI_Reward/panel/btn_get"));
}

TEST_F(ShellShot, WaitingForTheHost) {
    inGame();
    app().ui_video->show("观看完整视频，获得100体力？", [] {});
    press("UI_Video.btnVideo");
    frames(10);
    Image img = shoot("hud");
    expectText(img, at("Hud/box/txt_wait"));
}

TEST_F(ShellShot, DesktopHostVideo) {
    inGame();
    plat::DesktopHost& host = interactiveHost();
    app().ui_video->show("观看完整视频，获得100现金？", [] {});
    press("UI_Video.btnVideo");
    wait(1.5f);
    Image img = shoot("host_video");
    ASSERT_NE(host.overlay(), nullptr);
    expectText(img, host.overlay()->find("txt_title"), 200);
    expectText(img, host.overlay()->find("pill/txt_time"));
    expectText(img, host.overlay()->find("btn_close"));
}

TEST_F(ShellShot, DesktopHostInterstitial) {
    inGame();
    plat::DesktopHost& host = interactiveHost();
    host.ShowInterstitialAD();
    frames(2);
    Image img = shoot("host_interstitial");
    ASSERT_NE(host.overlay(), nullptr);
    expectText(img, host.overlay()->find("panel/header"));
    expectText(img, host.overlay()->find("panel/txt_ad"), 200);
}

}  // namespace
