// Rewarded videos from the player's side: the confirmation dialog, the waiting node, the host's three
// answers and what each pays.
#include <gtest/gtest.h>

#include "Manager/AdsManager.h"
#include "UI/UI_TS.h"
#include "UI/UI_Video.h"
#include "support/SceneFixture.h"

namespace {

using quen_test::SceneFixture;

// Drives the video dialog through the player's taps. A test makes an offer, presses the watch
// button, feeds in a host result, runs a frame so that it is handled, then reads `paid` to see
// which rewards ran, in what order and how often.
class RewardedVideo : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Past the consent screen, so the dialogs are what the player sees on top.
        press("UI_Logo.btnPress", 1);
    }
    // Opens the dialog as a screen of the game does; each success of `tag`'s reward is counted.
    void offer(const std::string& question, const std::string& tag) {
        // `tag` is captured by value because the callback runs long after this call returns;
        // `this` is captured as a pointer, so a stored reward must not run once the fixture is
        // gone.
        app().ui_video->show(question, [this, tag] { paid.push_back(tag); });
    }
    plat::Node* hud() { return app().ui_hud; }
    std::string prompt() { return app().ui_ts->txt_info->text(); }

    std::vector<std::string> paid;
};

TEST_F(RewardedVideo, InDebugModeTheWatchButtonPaysAtOnceWithoutAskingTheHost) {
    // No host result is delivered in this test, so the payment can only come from the press
    // itself.
    app().isDebug = true;
    offer("观看完整视频，获得100现金？", "cash");
    press("UI_Video.btnVideo");
    EXPECT_EQ(paid, std::vector<std::string>{"cash"});
    EXPECT_FALSE(shown(hud()));
    EXPECT_FALSE(shown(app().ui_video));
    EXPECT_EQ(hostCalls("showRewardVideoAD 0"), 0);
}

TEST_F(RewardedVideo, TheRewardIsPaidOnlyWhenTheHostsSuccessArrives) {
    offer("观看完整视频，获得100体力？", "power");
    press("UI_Video.btnVideo");
    EXPECT_EQ(hostCalls("showRewardVideoAD 0"), 1);
    EXPECT_TRUE(shown(hud()));
    EXPECT_TRUE(shown(app().ui_video)) << "the dialog stays while the host works";
    EXPECT_FALSE(canPress("UI_Video.btnClose")) << "the waiting node swallows taps";
    // Half a minute's worth of waiting is not needed: thirty frames without an answer show that
    // passing time alone pays nothing.
    frames(30);
    EXPECT_TRUE(paid.empty());

    ASSERT_TRUE(host->deliver("videoSuccess"));
    EXPECT_TRUE(paid.empty()) << "results are handled on the main thread, in the next frame";
    frame();
    EXPECT_EQ(paid, std::vector<std::string>{"power"});
    EXPECT_FALSE(shown(hud()));
    EXPECT_FALSE(shown(app().ui_video));
}

struct Failure {
    const char* result;
    const char* prompt;
};
// GoogleTest finds this by argument-dependent lookup and prints the result's name for the
// parameter; without it the struct would appear as raw bytes.
void PrintTo(const Failure& f, std::ostream* os) { *os << f.result; }

// `WithParamInterface` is added rather than `TestWithParam`, which would bring in a second
// `testing::Test` base beside the one from the scene fixture.
class VideoNotWatched : public RewardedVideo, public ::testing::WithParamInterface<Failure> {};

TEST_P(VideoNotWatched, KeepsTheDialogOpenWithItsPromptAndARetryThenSuccessPaysOnce) {
    offer("观看完整视频，升级电脑？", "luzi");
    press("UI_Video.btnVideo");
    ASSERT_TRUE(host->deliver(GetParam().result));
    frame();
    EXPECT_TRUE(paid.empty());
    EXPECT_FALSE(shown(hud()));
    EXPECT_TRUE(shown(app().ui_ts));
    EXPECT_EQ(prompt(), GetParam().prompt);
    EXPECT_TRUE(shown(app().ui_video));
    EXPECT_EQ(app().ui_video->txt_info->text(), "观看完整视频，升级电脑？");

    // The retry makes no new offer: the reward stored by the first one must survive the failure,
    // and the second press raises the host's request count from 1 to 2.
    press("UI_TS.btnClose", 1);
    press("UI_Video.btnVideo");
    EXPECT_EQ(hostCalls("showRewardVideoAD 0"), 2);
    ASSERT_TRUE(host->deliver("videoSuccess"));
    // Running more than the one frame a result needs gives a doubled payment the chance to show
    // up.
    frames(3);
    EXPECT_EQ(paid, std::vector<std::string>{"luzi"});
    EXPECT_FALSE(shown(app().ui_video));
}

// The generator makes each result the test's suffix, such as `/hideLoad`, so results must be
// unique and hold only characters valid in a test name.
INSTANTIATE_TEST_SUITE_P(Results, VideoNotWatched,
                         ::testing::Values(Failure{"hideLoad", "加载失败，请重试！"},
                                           Failure{"hideLoadSkip", "未观看完整视频，无法获得奖励！"}),
                         [](const auto& info) { return std::string(info.param.result); });

// Closing the dialog hides it but does not drop the stored reward, which a success can still claim
// afterwards.
TEST_F(RewardedVideo, ALateSuccessAfterTheDialogWasClosedStillPaysTheStoredReward) {
    offer("观看完整视频，开启此同事？", "partner");
    press("UI_Video.btnVideo");
    ASSERT_TRUE(host->deliver("hideLoad"));
    frame();
    press("UI_TS.btnClose", 0);
    press("UI_Video.btnClose");
    EXPECT_FALSE(shown(app().ui_video));
    EXPECT_TRUE(paid.empty()) << "closing pays nothing";

    plat::engine().postHostResult("videoSuccess");  // a host that answers twice, late
    frame();
    EXPECT_EQ(paid, std::vector<std::string>{"partner"});
    EXPECT_FALSE(shown(hud()));
}

TEST_F(RewardedVideo, AHostThatReportsOneVideoTwicePaysTheCashOnceAndTheNextVideoPaysAgain) {
    enterMainScreen();
    auto cash = [this] { return app().ui_main->txt_total_money->text(); };
    ASSERT_EQ(cash(), "10");
    // `ASSERT_TRUE` needs a function returning void, which this lambda is. A failure there leaves
    // only the lambda, and the test goes on with its next line.
    auto watch = [this] {
        press("UI_Main.btnAdd", 1);
        press("UI_Video.btnVideo");
        ASSERT_TRUE(host->deliver("videoSuccess"));
        frame();
        EXPECT_EQ(prompt(), "现金 + 100");
        press("UI_TS.btnClose", 1);
    };
    watch();
    EXPECT_EQ(cash(), "110");

    plat::engine().postHostResult("videoSuccess");  // the same video reported again
    frame();
    EXPECT_EQ(cash(), "110");
    // The saved value is checked beside the label, so a repeat that changed just one of them would
    // still be caught.
    EXPECT_EQ(pref("total_money"), 110);
    EXPECT_FALSE(shown(app().ui_ts)) << "a repeat says nothing";
    EXPECT_FALSE(shown(hud()));

    watch();
    EXPECT_EQ(cash(), "210");
}

// The host's answers for one request, in the order they arrive, and what the player sees after each.
struct Answer {
    const char* result;
    size_t paid;         // rewards paid so far
    const char* prompt;  // the prompt shown after it, "" for none
};
struct AnswerCase {
    const char* name;
    std::vector<Answer> answers;
};
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class AnswersForOneVideo : public RewardedVideo, public ::testing::WithParamInterface<AnswerCase> {};

// A success pays if the reward is still unclaimed, even after a failure; a failure prompts only if
// it is the first answer. With hideLoad, hideLoad, hideLoadSkip, only the first shows a prompt,
// and the dialog stays open throughout because the paid count remains 0.
TEST_P(AnswersForOneVideo, PayAtMostOnceAndPromptOnlyWhileTheVideoWasAwaited) {
    offer("观看完整视频，获得100现金？", "cash");
    press("UI_Video.btnVideo");
    for (const Answer& a : GetParam().answers) {
        SCOPED_TRACE(a.result);
        plat::engine().postHostResult(a.result);
        frame();
        EXPECT_EQ(paid.size(), a.paid);
        EXPECT_FALSE(shown(hud())) << "the waiting node never stays up";
        EXPECT_EQ(shown(app().ui_ts), *a.prompt != '\0');
        if (shown(app().ui_ts)) {
            EXPECT_EQ(prompt(), a.prompt);
            // Closing the prompt here keeps it from being mistaken for the next answer's, whose
            // check may expect none.
            press("UI_TS.btnClose", 1);
        }
        EXPECT_EQ(shown(app().ui_video), a.paid == 0) << "the dialog closes with the payment";
    }
}

const char* const kFailedLoad = "加载失败，请重试！";
const char* const kSkipped = "未观看完整视频，无法获得奖励！";

INSTANTIATE_TEST_SUITE_P(
    Sequences, AnswersForOneVideo,
    ::testing::Values(
        AnswerCase{"SuccessTwice", {{"videoSuccess", 1, ""}, {"videoSuccess", 1, ""}}},
        AnswerCase{"SuccessThenFailedLoad", {{"videoSuccess", 1, ""}, {"hideLoad", 1, ""}}},
        AnswerCase{"SuccessThenSkip", {{"videoSuccess", 1, ""}, {"hideLoadSkip", 1, ""}}},
        // A skip, then the host says the video was watched after all: paid once, never twice.
        AnswerCase{"SkipThenSuccessTwice",
                   {{"hideLoadSkip", 0, kSkipped}, {"videoSuccess", 1, ""}, {"videoSuccess", 1, ""}}},
        AnswerCase{"FailedLoadThenSuccessThenSkip",
                   {{"hideLoad", 0, kFailedLoad}, {"videoSuccess", 1, ""}, {"hideLoadSkip", 1, ""}}},
        AnswerCase{"FailuresRepeatedPromptOnce",
                   {{"hideLoad", 0, kFailedLoad}, {"hideLoad", 0, ""}, {"hideLoadSkip", 0, ""}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A new offer replaces both the question and the stored reward, so the first callback is dropped
// and not queued.
TEST_F(RewardedVideo, OfTwoOffersBeforeTheSuccessTheSecondIsPaid) {
    offer("观看完整视频，获得100体力？", "first");
    offer("观看完整视频，获得100现金？", "second");
    EXPECT_EQ(app().ui_video->txt_info->text(), "观看完整视频，获得100现金？");
    press("UI_Video.btnVideo");
    ASSERT_TRUE(host->deliver("videoSuccess"));
    frame();
    EXPECT_EQ(paid, std::vector<std::string>{"second"});
}

// Unlike a repeated result for one video, each round here stores a fresh reward first, so three
// rounds give three payments.
TEST_F(RewardedVideo, EachSuccessPaysOnceMore) {
    for (int i = 0; i < 3; ++i) {
        offer("观看完整视频，获得10个茅台？", "yulu");
        press("UI_Video.btnVideo");
        ASSERT_TRUE(host->deliver("videoSuccess"));
        frame();
    }
    EXPECT_EQ(paid.size(), 3u);
}

TEST_F(RewardedVideo, AHostThatCannotBeAskedCountsAsAFailedLoadAndFreesTheScreen) {
    // A broken host, then no host at all: neither will ever answer, so the game answers itself.
    offer("观看完整视频，增加工作位置？", "place");
    host->failNextCall = true;
    press("UI_Video.btnVideo");
    EXPECT_FALSE(shown(hud()));
    EXPECT_TRUE(shown(app().ui_ts));
    EXPECT_EQ(prompt(), "加载失败，请重试！");
    EXPECT_TRUE(shown(app().ui_video));
    press("UI_TS.btnClose", 1);

    plat::services().host = nullptr;
    // The dialog is still open from the first failure, so the same offer is tried again, this time
    // with no host to call.
    press("UI_Video.btnVideo");
    EXPECT_FALSE(shown(hud()));
    EXPECT_EQ(prompt(), "加载失败，请重试！");
    frames(10);
    EXPECT_TRUE(paid.empty());
    press("UI_TS.btnClose", 1);
    EXPECT_TRUE(canPress("UI_Video.btnClose")) << "nothing is left waiting over the dialog";
}

// No offer was made, so the success finds no callback to run; the waiting node is shown by hand to
// give the result something to clear.
TEST_F(RewardedVideo, ASuccessWithNoRewardEverStoredOnlyHidesTheWaitingNode) {
    hud()->show();
    plat::engine().postHostResult("videoSuccess");
    frame();
    EXPECT_FALSE(shown(hud()));
    EXPECT_FALSE(shown(app().ui_ts));
}

// An interstitial carries no reward, so a failed or absent host must leave no trace: no exception,
// no waiting node and no prompt, where a rewarded video would report a failed load.
TEST_F(RewardedVideo, InterstitialsAskTheHostAndSwallowItsFailures) {
    auto* ads = Quen::AdsManager::Instance();
    ads->showInser();
    EXPECT_EQ(hostCalls("ShowInterstitialAD"), 1);
    host->failNextCall = true;
    EXPECT_NO_THROW(ads->showInser());
    plat::services().host = nullptr;
    EXPECT_NO_THROW(ads->showInser());
    EXPECT_FALSE(shown(hud()));
    EXPECT_FALSE(shown(app().ui_ts));
}

}  // namespace
