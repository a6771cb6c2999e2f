// The desktop host: in interactive mode it plays the ads as overlays over the game; in the other
// modes it answers like the scripted host.
#include <gtest/gtest.h>

#include "UI/UI_TS.h"
#include "UI/UI_Video.h"
#include "platform/DesktopHost.h"
#include "support/SceneFixture.h"

namespace {

using plat::AdsMode;
using plat::DesktopHost;
using quen_test::SceneFixture;

// Runs the real scene against a DesktopHost. The tests drive it through the game's own buttons and
// read the outcome from the overlay, the prompts and the paid counter.
class DesktopHostTest : public SceneFixture {
protected:
    // Replaces the host, destroying any earlier one, so the services pointer must be set again
    // each time.
    void use(AdsMode mode) {
        desktop = std::make_unique<DesktopHost>(mode);
        plat::services().host = desktop.get();
    }
    void SetUp() override {
        SceneFixture::SetUp();
        press("UI_Logo.btnPress", 1);
        use(AdsMode::Interactive);
    }
    // The scene goes first, while the host that the services point to still exists; the overlay
    // hangs in that scene.
    void TearDown() override {
        SceneFixture::TearDown();
        desktop.reset();
    }
    // Goes through the game's own offer, so paid counts how often the reward callback ran.
    void offerCash() {
        app().ui_video->show("观看完整视频，获得100现金？", [this] { ++paid; });
        press("UI_Video.btnVideo");
    }
    std::string overlayText(const std::string& child) {
        plat::Node* n = desktop->overlay() ? desktop->overlay()->find(child) : nullptr;
        auto* l = n ? n->get<plat::Label>() : nullptr;
        return l ? l->text() : "<none>";
    }

    std::unique_ptr<DesktopHost> desktop;
    int paid = 0;
};

TEST_F(DesktopHostTest, AVideoWatchedToTheEndPaysAndRemovesItsOverlay) {
    offerCash();
    ASSERT_NE(desktop->overlay(), nullptr);
    EXPECT_EQ(desktop->overlay()->parent(), &plat::engine().root()) << "on top of the whole scene";
    EXPECT_EQ(overlayText("txt_title"), "视频广告播放中");
    EXPECT_EQ(overlayText("pill/txt_time"), "剩余 5 秒");
    EXPECT_FALSE(canPress("UI_Video.btnClose")) << "the overlay covers the game";
    // With 2.5 of 5 seconds left the text says 3, so the remaining time is rounded up. The next
    // wait brings the total to 5.1 seconds, just past the end.
    wait(2.5f);
    EXPECT_EQ(overlayText("pill/txt_time"), "剩余 3 秒");
    EXPECT_EQ(paid, 0);
    wait(2.6f);
    EXPECT_EQ(desktop->overlay(), nullptr);
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(shown(app().ui_hud));
    EXPECT_FALSE(shown(app().ui_video));
}

TEST_F(DesktopHostTest, ClosingTheVideoEarlyCountsAsLeftBeforeTheEnd) {
    offerCash();
    wait(1.0f);
    press("HostOverlay.btnClose");
    frame();
    EXPECT_EQ(desktop->overlay(), nullptr);
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(shown(app().ui_ts));
    EXPECT_EQ(app().ui_ts->txt_info->text(), "未观看完整视频，无法获得奖励！");
    EXPECT_TRUE(shown(app().ui_video));
    // Together with the first second this passes the full 5 seconds, when a countdown left running
    // would have paid.
    wait(6.0f);
    EXPECT_EQ(paid, 0) << "no late success after an early close";
}

TEST_F(DesktopHostTest, TheVideoCountsDownOnTheUnscaledClock) {
    // Stops the scaled clock altogether, so only unscaled time can finish the video.
    plat::engine().timeScale = 0;
    offerCash();
    wait(5.1f);
    EXPECT_EQ(paid, 1);
}

TEST_F(DesktopHostTest, AnInterstitialIsClosableAtOnceAndReportsNothing) {
    desktop->ShowInterstitialAD();
    ASSERT_NE(desktop->overlay(), nullptr);
    press("HostOverlay.btnClose");
    EXPECT_EQ(desktop->overlay(), nullptr);

    desktop->ShowInterstitialAD();
    // The overlay is still there after 2.9 seconds and gone after 3.1, so it closes itself at
    // about 3 seconds.
    wait(2.9f);
    EXPECT_NE(desktop->overlay(), nullptr);
    wait(0.2f);
    EXPECT_EQ(desktop->overlay(), nullptr);
    EXPECT_FALSE(shown(app().ui_ts));
    EXPECT_FALSE(shown(app().ui_hud));
}

TEST_F(DesktopHostTest, SdkStartIsLogged) {
    desktop->initGameSDK();
    EXPECT_NE(std::find(logLines.begin(), logLines.end(), "host: initGameSDK"), logLines.end());
}

TEST_F(DesktopHostTest, AnOverlayGoesAwayWithItsScene) {
    offerCash();
    plat::engine().resetScene();
    // The host did not remove this overlay itself, so it must notice the loss and not hold on to a
    // destroyed node. The extra frame checks that it keeps running afterwards.
    EXPECT_EQ(desktop->overlay(), nullptr);
    frame();
}

struct ModeCase {
    AdsMode mode;
    int paid;
    const char* prompt;  // nullptr: no prompt
};
// GoogleTest finds this by argument lookup and uses it to name the parameter in messages;
// otherwise it would print raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << "mode " << int(c.mode); }

std::string modeName(const ::testing::TestParamInfo<ModeCase>& info) {
    switch (info.param.mode) {
        case AdsMode::Success: return "Success";
        case AdsMode::Skip: return "Skip";
        case AdsMode::Fail: return "Fail";
        default: return "Other";
    }
}

class DesktopHostModes : public DesktopHostTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(DesktopHostModes, AnswerOnTheNextFrameWithoutAnOverlay) {
    use(GetParam().mode);
    offerCash();
    EXPECT_EQ(desktop->overlay(), nullptr);
    // The answer must not arrive inside the button press itself, but one frame later.
    EXPECT_EQ(paid, 0);
    frame();
    EXPECT_EQ(paid, GetParam().paid);
    EXPECT_FALSE(shown(app().ui_hud));
    EXPECT_EQ(shown(app().ui_ts), GetParam().prompt != nullptr);
    if (GetParam().prompt) {
        EXPECT_EQ(app().ui_ts->txt_info->text(), GetParam().prompt);
    }
    desktop->ShowInterstitialAD();
    EXPECT_EQ(desktop->overlay(), nullptr) << "interstitials are only logged";
}

INSTANTIATE_TEST_SUITE_P(Modes, DesktopHostModes,
                         ::testing::Values(ModeCase{AdsMode::Success, 1, nullptr},
                                           ModeCase{AdsMode::Skip, 0, "未观看完整视频，无法获得奖励！"},
                                           ModeCase{AdsMode::Fail, 0, "加载失败，请重试！"}),
                         modeName);

TEST_F(DesktopHostTest, ManualModeWaitsForTheScriptsAnswer) {
    use(AdsMode::Manual);
    ASSERT_NE(desktop->scripted(), nullptr);
    offerCash();
    wait(1.0f);
    EXPECT_EQ(paid, 0);
    // The waiting screen stays up until the script delivers an answer; time alone does not end it.
    EXPECT_TRUE(shown(app().ui_hud));
    ASSERT_TRUE(desktop->scripted()->deliver("videoSuccess"));
    frame();
    EXPECT_EQ(paid, 1);
}

}  // namespace
