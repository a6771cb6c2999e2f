// The frame of every run: consent, the cover with its sound switch and start button, the fade
// between screens, the prompt and the reward box.
#include <gtest/gtest.h>

#include "Manager/AdsManager.h"
#include "UI/UI_Change.h"
#include "UI/UI_Cover.h"
#include "UI/UI_Logo.h"
#include "UI/UI_Main.h"
#include "UI/UI_Reward.h"
#include "UI/UI_TS.h"
#include "support/SceneFixture.h"

namespace {

using quen_test::SceneFixture;

// ---------------------------------------------------------------- consent

using Consent = SceneFixture;

TEST_F(Consent, AcceptingStoresItInitialisesTheSdkAndIsNeverAskedAgain) {
    EXPECT_EQ(Quen::AdsManager::has_agree(), 0);
    EXPECT_TRUE(shown(app().ui_cover));
    EXPECT_TRUE(shown(app().ui_logo)) << "first start: consent over the cover";
    EXPECT_FALSE(canPress("UI_Cover.btnStart")) << "the consent screen covers the cover";
    EXPECT_EQ(hostCalls("initGameSDK"), 0);

    press("UI_Logo.btnPress", 1);
    EXPECT_EQ(pref("has_agree"), 1);
    EXPECT_FALSE(shown(app().ui_logo));
    EXPECT_EQ(hostCalls("initGameSDK"), 1);
    EXPECT_TRUE(canPress("UI_Cover.btnStart"));

    restart();
    EXPECT_TRUE(shown(app().ui_cover));
    EXPECT_FALSE(shown(app().ui_logo));
    EXPECT_EQ(hostCalls("initGameSDK"), 1) << "the new run asks the host at start-up";
    EXPECT_EQ(quits, 0);
}

TEST_F(Consent, RefusingQuitsAndStoresNothing) {
    // Called directly instead of through press(), because 7 matches no button. The handler has to
    // ignore the value, so the quit count stays at 0 until the real refusal.
    app().ui_logo->btnPress(7);  // not a button of the screen
    EXPECT_EQ(quits, 0);
    press("UI_Logo.btnPress", 0);
    EXPECT_EQ(quits, 1);
    // The fallback of -1 tells a missing key from a stored 0, so this proves that nothing was
    // written rather than that a refusal was saved.
    EXPECT_EQ(pref("has_agree", -1), -1);
    EXPECT_EQ(hostCalls("initGameSDK"), 0);
    restart();
    EXPECT_TRUE(shown(app().ui_logo));
}

TEST_F(Consent, AFailingSdkStartDoesNotStopTheGame) {
    // Armed before the press, because accepting is what makes the initGameSDK call. The consent
    // must still be stored and the screen closed.
    host->failNextCall = true;
    press("UI_Logo.btnPress", 1);
    EXPECT_FALSE(shown(app().ui_logo));
    EXPECT_EQ(pref("has_agree"), 1);
}

// ---------------------------------------------------------------- cover

class Cover : public SceneFixture {
protected:
    // The base set-up has to come first, since press() needs its scene. Accepting here uncovers
    // the cover and stores the consent, so a later restart() comes back without the consent
    // screen.
    void SetUp() override {
        SceneFixture::SetUp();
        press("UI_Logo.btnPress", 1);
    }
    // Asks the audio source itself, not the stored is_sound, so the tests can check the two
    // separately.
    bool musicOn() { return app().as_ui->isPlaying(); }
    Quen::UI_Cover& cover() { return *app().ui_cover; }
};

TEST_F(Cover, TheSoundSwitchFlipsTheStoredValueTheMusicAndTheFace) {
    EXPECT_TRUE(musicOn()) << "sound is on by default and the cover starts the menu music";
    EXPECT_TRUE(shown(cover().btn_set_on));
    EXPECT_FALSE(shown(cover().btn_set_off));

    press("UI_Cover.btnSet", 0);
    EXPECT_EQ(pref("is_sound"), 0);
    EXPECT_FALSE(musicOn());
    EXPECT_FALSE(shown(cover().btn_set_on));
    EXPECT_TRUE(shown(cover().btn_set_off));

    press("UI_Cover.btnSet", 1);
    EXPECT_EQ(pref("is_sound"), 1);
    EXPECT_TRUE(musicOn());
    EXPECT_TRUE(shown(cover().btn_set_on));
    EXPECT_FALSE(shown(cover().btn_set_off));

    // Neither 0 nor 1: the stored value and the music must both stay as the last valid press left
    // them.
    cover().btnSet(5);
    EXPECT_EQ(pref("is_sound"), 1);
    EXPECT_TRUE(musicOn());
}

TEST_F(Cover, WithSoundOffAStartIsSilentAndShowsTheOffFace) {
    press("UI_Cover.btnSet", 0);
    restart();
    EXPECT_FALSE(musicOn());
    // musicOn() only tells the state at this moment. The log would also show a clip that was
    // started and then stopped during start-up.
    for (auto& line : audio->log) EXPECT_NE(line, "play " + app().as_ui->clip);
    EXPECT_TRUE(shown(cover().btn_set_off));
    EXPECT_FALSE(shown(cover().btn_set_on));
}

// The waits add up to 0.3, 0.6 and 1.2 seconds: still covering, just past the swap at about half a
// second, and after the uncovering has ended.
TEST_F(Cover, TheStartButtonFadesIntoTheMainScreen) {
    press("UI_Cover.btnStart");
    EXPECT_TRUE(shown(app().ui_change));
    wait(0.3f);
    EXPECT_TRUE(shown(app().ui_cover)) << "not before the screen is covered";
    wait(0.3f);
    EXPECT_FALSE(shown(app().ui_cover));
    EXPECT_TRUE(shown(app().ui_main));
    wait(0.6f);
    EXPECT_FALSE(shown(app().ui_change));
}

// ---------------------------------------------------------------- transition

class Transition : public SceneFixture {
protected:
    Quen::UI_Change& change() { return *app().ui_change; }
    float opacity() { return change().canvasGroup->alpha; }
    // A callback that counts its runs and notes how covered the screen was.
    plat::Callback note(int& runs, float& coveredAt) {
        // Holds references to the caller's counters, so these must outlive the transition. The
        // tests keep them as locals and run the fade to its end before returning.
        return [this, &runs, &coveredAt] {
            ++runs;
            coveredAt = opacity();
        };
    }
};

TEST_F(Transition, RunsItsCallbackOnceWhileTheScreenIsFullyCoveredThenUncovers) {
    int runs = 0;
    // No opacity is negative, so a callback that never ran cannot pass for one that ran under full
    // cover.
    float coveredAt = -1;
    change().Show(note(runs, coveredAt));
    EXPECT_TRUE(shown(app().ui_change));
    frame();
    EXPECT_FLOAT_EQ(opacity(), 0.0f);
    // Brackets the swap from both sides: no run yet at 0.45 seconds, exactly one by 0.55.
    wait(0.45f);
    EXPECT_EQ(runs, 0);
    EXPECT_GT(opacity(), 0.5f);
    wait(0.1f);
    EXPECT_EQ(runs, 1);
    EXPECT_FLOAT_EQ(coveredAt, 1.0f);
    wait(0.5f);
    EXPECT_FALSE(shown(app().ui_change));
    EXPECT_FLOAT_EQ(opacity(), 0.0f);
    // Another second after the screen is hidden, to catch a callback that fires a second time.
    wait(1.0f);
    EXPECT_EQ(runs, 1);
}

TEST_F(Transition, FadesWithAnEaseInSineCurve) {
    change().Show(nullptr);
    frame();  // the run starts at the end of this frame
    wait(0.25f);
    // Half the time: 1 - cos(pi/4), not the half of a straight line.
    EXPECT_NEAR(opacity(), 1 - std::cos(3.14159265f / 4), 0.03f);
}

TEST_F(Transition, ASecondShowDuringARunDropsTheFirstCallbackAndStartsFromNothing) {
    int first = 0, second = 0;
    float at1 = -1, at2 = -1;
    change().Show(note(first, at1));
    wait(0.3f);
    // Makes sure the first fade is really under way; otherwise the zero opacity below would prove
    // nothing about starting over. At 0.3 of 0.5 seconds the curve gives 1 - cos(0.3 pi), about
    // 0.41.
    ASSERT_GT(opacity(), 0.1f);
    change().Show(note(second, at2));
    frame();
    EXPECT_FLOAT_EQ(opacity(), 0.0f);
    wait(2.0f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(shown(app().ui_change));
}

TEST_F(Transition, ACallbackThatAlreadyRanIsNotUndoneByARestart) {
    int first = 0, second = 0;
    float at1 = -1, at2 = -1;
    change().Show(note(first, at1));
    // Past the swap but before the end, so the second Show arrives while the screen is uncovering
    // and the first callback has already counted.
    wait(0.6f);
    ASSERT_EQ(first, 1);
    change().Show(note(second, at2));
    wait(2.0f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(shown(app().ui_change));
}

TEST_F(Transition, CompletesWhileTheGameIsPaused) {
    // Game time stands still from here on, so the fade can only finish if it does not depend on
    // the time scale.
    plat::engine().timeScale = 0;
    int runs = 0;
    float at = -1;
    change().Show(note(runs, at));
    wait(1.2f);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(shown(app().ui_change));
}

TEST_F(Transition, SwallowsTapsWhileShown) {
    // Without the consent the start button would be blocked by the consent screen, and the first
    // check would pass for the wrong reason.
    press("UI_Logo.btnPress", 1);
    // A null callback is allowed: the fade still runs its whole length and hides itself.
    change().Show(nullptr);
    EXPECT_FALSE(canPress("UI_Cover.btnStart"));
    wait(1.2f);
    EXPECT_TRUE(canPress("UI_Cover.btnStart"));
}

// ---------------------------------------------------------------- prompt and reward box

// Over the main screen, where the game opens them.
class Boxes : public quen_test::MainScreenFixture {};

TEST_F(Boxes, ASecondPromptReplacesTheTextAndOneCloseHidesIt) {
    app().ui_ts->show("升级成功");
    app().ui_ts->show("能力石不足\n【工作】有几率获得");
    EXPECT_EQ(app().ui_ts->txt_info->text(), "能力石不足\n【工作】有几率获得");
    // One close after two shows is enough, so prompts replace each other and do not queue.
    press("UI_TS.btnClose", 1);
    EXPECT_FALSE(shown(app().ui_ts));
}

TEST_F(Boxes, ThePromptsCloseButtonHidesItToo) {
    app().ui_ts->show("升职成功");
    press("UI_TS.btnClose", 0);
    EXPECT_FALSE(shown(app().ui_ts));
}

struct RewardCase {
    int kind;
    const char* key;  // the stored value it credits, or nullptr
    const char* picture;
};
// GoogleTest finds this by argument-dependent lookup when it prints the parameter. Without it a
// failure would show the raw bytes of the struct, pointers included.
void PrintTo(const RewardCase& c, std::ostream* os) { *os << "kind " << c.kind; }

class RewardBox : public Boxes, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardBox, CreditsAtOnceAndShowsTheAmountAndPicture) {
    const RewardCase& c = GetParam();
    // The order of power, money, haoshi is shared by keys, before, labels and now; index i must
    // mean the same total in all four.
    const char* keys[] = {"total_power", "total_money", "total_haoshi"};
    // Read before show(), which credits at once.
    const int before[3] = {Quen::App::total_power(), Quen::App::total_money(), Quen::App::total_haoshi()};

    auto& main = *app().ui_main;
    plat::Label* labels[3] = {main.txt_total_power, main.txt_total_money, main.txt_total_haoshi};

    app().ui_reward->show(c.kind, 50);
    auto& box = *app().ui_reward;
    EXPECT_TRUE(shown(&box));
    EXPECT_EQ(box.txt_reward->text(), "+ 50");
    int now[3] = {Quen::App::total_power(), Quen::App::total_money(), Quen::App::total_haoshi()};
    for (int i = 0; i < 3; ++i) {
        // The null test comes first because a std::string must not be built from nullptr. For kind
        // 1 only i = 1 is credited and expects before + 50, the other two + 0; for kind 3 no total
        // may change.
        bool credited = c.key && std::string(c.key) == keys[i];
        EXPECT_EQ(now[i], before[i] + (credited ? 50 : 0)) << keys[i];
        if (credited) {
            EXPECT_EQ(pref(keys[i]), before[i] + 50) << "saved at once";
        }
        EXPECT_EQ(labels[i]->text(), std::to_string(now[i])) << "the top bar shows the credit under the box";
    }
    // Kind 3 has no picture to compare, so its image is left unchecked.
    if (c.picture) {
        EXPECT_EQ(box.img_reward->asset.path, c.picture);
        EXPECT_FLOAT_EQ(box.img_reward->node()->size.x, box.img_reward->asset.natural.x);
    }
    press("UI_Reward.btnClose");
    EXPECT_FALSE(shown(&box));
    // Compared with the totals read while the box was open: closing it must not credit a second
    // time.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(labels[i]->text(), std::to_string(now[i])) << keys[i];
}

// The generator names the cases kind0 to kind3. GoogleTest requires these names to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, RewardBox,
                         ::testing::Values(RewardCase{0, "total_power", "emoji:⚡"},
                                           RewardCase{1, "total_money", "emoji:💰"},
                                           RewardCase{2, "total_haoshi", "emoji:💎"},
                                           RewardCase{3, nullptr, nullptr}),
                         [](const auto& info) { return "kind" + std::to_string(info.param.kind); });

}  // namespace
