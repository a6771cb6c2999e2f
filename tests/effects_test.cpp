// The small behaviours on nodes: one-shot animations, bursts that report their stop, the breathing
// opacity and the flying stone.
#include <gtest/gtest.h>

#include "Sp/Efx.h"
#include "Img/ImgHaoshi.h"
#include "Img/ImgOpacityController.h"
#include "Sp/ParEfx.h"
#include "UI/UI_Main.h"
#include "support/SceneFixture.h"

namespace {

using quen_test::SceneFixture;

// Runs small node behaviours through simulated frames and checks what they leave behind: hidden or
// destroyed nodes, an opacity, a stone count. The fixture supplies a shown layer under the scene,
// and the tests and derived fixtures hang their nodes there, often as clones of a template or
// prefab. A test starts the behaviour, lets time pass with wait or frame, and looks shortly before
// and after the moment something is due. The derived fixtures call the base SetUp first, because
// the layer needs the scene.
class Effects : public SceneFixture {
protected:
    // A node of the effects layer: under the scene, shown, so it gets its frames.
    plat::Node* layer() {
        // Made on first use, since the scene is not there yet when the fixture is constructed.
        // googletest builds a new fixture for each test, so the pointer never carries over.
        if (!layer_) layer_ = plat::makeChild(scene, "effects_layer");
        return layer_;
    }
    plat::Node* burstNode(const std::string& name) {
        plat::Node* n = plat::makeChild(layer(), name);
        // Half a second, so that the waits of 0.3 s and again 0.3 s fall on either side of the
        // stop.
        n->add<plat::ParticleBurst>()->duration = 0.5f;
        n->add<Quen::ParEfx>();
        return n;
    }
    plat::Node* layer_ = nullptr;
};

// ---------------------------------------------------------------- ParEfx

TEST_F(Effects, ABurstWithNoActionOnlyHidesItsNodeWhenItStops) {
    plat::Node* n = burstNode("xishou");
    n->get<plat::ParticleBurst>()->play();
    wait(0.3f);
    EXPECT_TRUE(n->shownSelf());
    wait(0.3f);
    EXPECT_FALSE(n->shownSelf());
    // Hidden but not destroyed: the node remains in the tree and can be shown again.
    EXPECT_FALSE(n->destroyed());
}

TEST_F(Effects, ABurstRunsItsActionOnceThenHides) {
    plat::Node* n = burstNode("juexing");
    int runs = 0;
    bool shownDuringAction = false;
    n->get<Quen::ParEfx>()->init([&] {
        ++runs;
        shownDuringAction = n->shownSelf();
    });
    n->get<plat::ParticleBurst>()->play();
    // Twice the burst's duration, so an action that ran a second time would show in the count.
    wait(1.0f);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(shownDuringAction) << "the action runs before the node is hidden";
    EXPECT_FALSE(n->shownSelf());
}

// Guards against a clone whose stop is still reported to the original. Only the copy is played, so
// the original must neither run its action nor hide.
TEST_F(Effects, ACopiedBurstReportsToItsOwnEffect) {
    plat::Node* original = burstNode("template");
    plat::Node* copy = layer()->addChild(original->clone());
    int originalRuns = 0, copyRuns = 0;
    original->get<Quen::ParEfx>()->init([&] { ++originalRuns; });
    copy->get<Quen::ParEfx>()->init([&] { ++copyRuns; });
    copy->get<plat::ParticleBurst>()->play();
    wait(1.0f);
    EXPECT_EQ(copyRuns, 1);
    EXPECT_EQ(originalRuns, 0);
    EXPECT_FALSE(copy->shownSelf());
    EXPECT_TRUE(original->shownSelf());
}

// ---------------------------------------------------------------- Efx

class OneShot : public Effects {
protected:
    // A hit-effect template as the battle screen keeps it, and a clone of it started at a hit.
    void SetUp() override {
        Effects::SetUp();
        templ = plat::makeChild(layer(), "efx_hit");
        auto* anim = templ->add<plat::SkeletonAnim>();
        // The waits of 0.2 s and then 0.3 s in the test below lie on either side of these 0.4 s.
        anim->duration = 0.4f;
        auto* efx = templ->add<Quen::Efx>();
        // A reference inside the template's own node; cloning has to redirect it to the clone's
        // animation, otherwise a hit would play on the template.
        efx->sp_efx = anim;
        efx->str_efx = "hit";
    }
    plat::Node* templ = nullptr;
};

TEST_F(OneShot, TheNodeIsGoneOnceItsAnimationCompletes) {
    plat::Node* hit = layer()->addChild(templ->clone());
    auto* efx = hit->get<Quen::Efx>();
    ASSERT_EQ(efx->sp_efx, hit->get<plat::SkeletonAnim>()) << "the clone plays its own animation";
    efx->init();
    EXPECT_EQ(hit->get<plat::SkeletonAnim>()->current(), "hit");
    wait(0.2f);
    EXPECT_FALSE(hit->destroyed());
    wait(0.3f);
    EXPECT_EQ(layer()->children().size(), 1u) << "only the template is left";
    EXPECT_FALSE(templ->destroyed());
}

// Calls the handler directly, without playing anything. destroy() marks the node at once but it is
// freed at the end of the frame, so efx and templ may still be used until frame() and not after
// it.
TEST_F(OneShot, OnlyTheCompleteEventEndsIt) {
    auto* efx = templ->get<Quen::Efx>();
    efx->EventHandler("event");
    EXPECT_FALSE(templ->destroyed());
    efx->EventHandler("complete");
    EXPECT_TRUE(templ->destroyed());
    efx->EventHandler("complete");  // a second one within the same frame finds nothing to do
    EXPECT_TRUE(templ->destroyed());
    frame();
    EXPECT_TRUE(layer()->children().empty());
}

// ---------------------------------------------------------------- ImgOpacityController

TEST_F(Effects, ABreathingNodeGetsAnOpacityGroupAndPulsesBetweenItsTurningPoints) {
    plat::Node* n = plat::makeChild(layer(), "img_tip");
    auto* c = n->add<Quen::ImgOpacityController>();
    // The controller finds or adds its opacity group by the first frame; before that there may be
    // none to read.
    frame();
    auto* group = n->get<plat::OpacityGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(c->canvasGroup, group);
    // Started at the opposite ends so that the first sample replaces both.
    float lo = 1, hi = 0;
    int turns = 0;
    bool wasIncreasing = c->increasing;
    for (int i = 0; i < 120; ++i) {  // two seconds
        frame();
        lo = std::min(lo, group->alpha);
        hi = std::max(hi, group->alpha);
        turns += c->increasing != wasIncreasing;
        wasIncreasing = c->increasing;
    }
    // Going from 1 to 0.8 in 0.4 s moves the opacity by about 0.0083 a frame, so the tolerance
    // allows for one frame's step at the lower turn.
    EXPECT_NEAR(lo, 0.8f, 0.011f);
    EXPECT_NEAR(hi, 1.0f, 1e-6f);
    // 0.4 s each way: about five turns in two seconds.
    EXPECT_GE(turns, 4);
    EXPECT_LE(turns, 6);
}

// The limits of -1 and 2 lie outside what an opacity can be, and the higher speed brings the pulse
// to the ends soon. The value must stay within 0 to 1 in every frame, not just at the end.
TEST_F(Effects, ABreathingNodeKeepsTheGroupItAlreadyHasAndStaysWithinRange) {
    plat::Node* n = plat::makeChild(layer(), "img_glow");
    auto* group = n->add<plat::OpacityGroup>();
    group->alpha = 0.1f;
    auto* c = n->add<Quen::ImgOpacityController>();
    c->minOpacity = -1;
    c->maxOpacity = 2;
    c->changeSpeed = 5;
    frame();
    EXPECT_EQ(c->canvasGroup, group);
    for (int i = 0; i < 60; ++i) {
        frame();
        ASSERT_GE(group->alpha, 0.0f);
        ASSERT_LE(group->alpha, 1.0f);
    }
}

TEST_F(Effects, ABreathingNodeHoldsStillWhileWhatCoversItShows) {
    plat::Node* n = plat::makeChild(layer(), "img_glow");
    plat::Node* cover = plat::makeChild(layer(), "dialog");
    auto* c = n->add<Quen::ImgOpacityController>();
    c->holdWhileShown = cover;
    // One frame under the cover is enough to get the group; the opacity it has then is the one
    // that must not move.
    frame();
    auto* group = n->get<plat::OpacityGroup>();
    ASSERT_NE(group, nullptr);
    const float held = group->alpha;
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(group->alpha, held) << "the pulse changed under the dialog";
    cover->hide();
    // Half a second, short of the 0.8 s that a full swing down and up takes.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_NE(group->alpha, held) << "the pulse did not resume once the dialog went";
}

// ---------------------------------------------------------------- ImgHaoshi

class FlyingStone : public Effects {
protected:
    void SetUp() override {
        Effects::SetUp();
        target = plat::makeChild(layer(), "txt_total_haoshi");
        target->pos = {200, 560, 0};
        stone = layer()->addChild(resources->prefab("screens/pre/img_haoshi")->clone());
        stone->pos = {-100, -200, 0};
        // Taken as a baseline, so the tests check the change in the count and do not depend on its
        // starting value.
        before = Quen::App::total_haoshi();
    }
    plat::Node* target = nullptr;
    plat::Node* stone = nullptr;
    int before = 0;
};

// Brackets the arrival: nothing is credited after one frame and 0.4 s, and exactly one stone after
// another 0.15 s. The count, the saved value and the label on screen must all agree by then. The
// last wait of 1 s would reveal a second credit.
TEST_F(FlyingStone, CreditsExactlyOneStoneOnArrivalNotAtLaunch) {
    stone->get<Quen::ImgHaoshi>()->init(target);
    frame();
    EXPECT_EQ(Quen::App::total_haoshi(), before);
    wait(0.4f);
    EXPECT_EQ(Quen::App::total_haoshi(), before);
    EXPECT_GT(stone->pos.y, -200);
    wait(0.15f);
    EXPECT_EQ(Quen::App::total_haoshi(), before + 1);
    EXPECT_EQ(pref("total_haoshi"), before + 1);
    EXPECT_EQ(app().ui_main->txt_total_haoshi->text(), std::to_string(before + 1)) << "the counter is redrawn";
    // Searched by name, because the stone pointer may no longer be used once the node has been
    // freed.
    EXPECT_EQ(layer()->findChild("img_haoshi"), nullptr) << "the stone is gone (and freed) once it arrived";
    wait(1.0f);
    EXPECT_EQ(Quen::App::total_haoshi(), before + 1);
    EXPECT_EQ(layer()->findChild("img_haoshi"), nullptr);
}

// The 1 s wait is longer than the whole flight, so a stone moving in real time would have arrived.
// With the scale back at 1, 0.6 s is enough for the full flight from the start.
TEST_F(FlyingStone, FliesInGameTimeSoAPausedGameHoldsIt) {
    plat::engine().timeScale = 0;
    stone->get<Quen::ImgHaoshi>()->init(target);
    wait(1.0f);
    EXPECT_EQ(Quen::App::total_haoshi(), before);
    plat::engine().timeScale = 1;
    wait(0.6f);
    EXPECT_EQ(Quen::App::total_haoshi(), before + 1);
}

// The credit belongs to the arrival, so removing the stone at 0.2 s must cancel it. The wait runs
// well past the time it would have landed.
TEST_F(FlyingStone, AStoneRemovedInFlightCreditsNothing) {
    stone->get<Quen::ImgHaoshi>()->init(target);
    wait(0.2f);
    stone->destroy();
    wait(1.0f);
    EXPECT_EQ(Quen::App::total_haoshi(), before);
}

}  // namespace
