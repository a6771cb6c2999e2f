// The engine's mechanisms where faults hide: destruction from inside callbacks, the clocks, the
// fixed-tick accumulator, cloning and input blocking.
#include <gtest/gtest.h>

#include <cmath>

#include "support/EngineFixture.h"
#include "platform/Anim.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/Tween.h"
#include "platform/Widgets.h"

namespace {

using plat::Engine;
using plat::Node;

// Counts the fixed ticks it receives.
class TickCounter : public plat::Component {
    QUEN_COMPONENT(TickCounter)
public:
    void fixedTick(float) override { ++ticks; }
    int ticks = 0;
};

// Holds a reference into its own subtree and one outside it, to see how a clone points them.
class Holder : public plat::Component {
    QUEN_COMPONENT(Holder)
public:
    // Names the references that cloning has to look at. Whether each one is redirected depends on
    // whether its target lies inside the copied subtree, so the test needs one of each sort.
    void reflect(plat::Reflector& r) override {
        plat::ref(r, "inside", inside);
        plat::ref(r, "outside", outside);
    }
    plat::Label* inside = nullptr;
    Node* outside = nullptr;
};

// Counts its starts and updates.
class UpdateCounter : public plat::Component {
    QUEN_COMPONENT(UpdateCounter)
public:
    void start() override { ++starts; }
    void update(float) override { ++updates; }
    int starts = 0, updates = 0;
};

// Hides `target` from its own update.
class Hider : public plat::Component {
    QUEN_COMPONENT(Hider)
public:
    // Hides the target again each frame for as long as it is set. Clear target before showing that
    // node, or it is hidden once more before its own update.
    void update(float) override {
        if (target) target->hide();
    }
    Node* target = nullptr;
};

class EngineTest : public quen_test::EngineFixture {};

TEST_F(EngineTest, WhatRunsFollowsEveryChangeOfTheTreeBetweenAndWithinFrames) {
    // The engine keeps what it gathered from a tree that did not change; every change must still
    // reach it, from outside a frame or from a component inside one.
    Node* a = child("a");
    Node* b = child("b");
    auto* counter = b->add<UpdateCounter>();
    // Two frames let the engine settle on an unchanged tree, so that the changes below test
    // whether what it gathered is renewed.
    engine().frame(0.02f);
    engine().frame(0.02f);
    EXPECT_EQ(counter->updates, 2);

    auto* hider = a->add<Hider>();  // runs before b's component, in the same frame
    hider->target = b;
    engine().frame(0.02f);
    EXPECT_EQ(counter->updates, 2) << "hidden earlier in the same frame";
    // Cleared before show(); otherwise the next frame would hide b again and the count would stay
    // at 2.
    hider->target = nullptr;
    b->show();
    engine().frame(0.02f);
    EXPECT_EQ(counter->updates, 3) << "shown again";

    Node* closed = child("closed");
    closed->hide();
    // b itself is still marked as shown. It stops updating because a parent is hidden, so the
    // whole chain above a node counts.
    b->setParent(closed);
    engine().frame(0.02f);
    EXPECT_EQ(counter->updates, 3) << "moved under a hidden node";

    auto* late = a->add<UpdateCounter>();
    engine().frame(0.02f);
    // start() and the first update() both happen in the first frame after attaching.
    EXPECT_EQ(late->starts, 1) << "attached to a shown node after the tree had settled";
    EXPECT_EQ(late->updates, 1);
}

// Destroying a node inside its own tween's callback must take it out of the tree at once but keep
// its memory until the callback has returned. Ten frames of 1/60 s are about 0.17 s, enough for
// the 0.1 s tween to end and for clean-up to follow.
TEST_F(EngineTest, ANodeDestroyedByItsOwnTweenCallbackIsGoneAtOnceAndFreedSafely) {
    Node* n = child("stone");
    bool ran = false;
    engine().tweens().moveLocal(n, {100, 0, 0}, 0.1f)->onComplete([&] {
        ran = true;
        n->destroy();
        EXPECT_EQ(engine().root().findChild("stone"), nullptr);  // gone from lookups at once
        EXPECT_EQ(n->name(), "stone");                           // still readable in the callback
    });
    for (int i = 0; i < 10; ++i) engine().frame(1.0f / 60);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(engine().root().children().empty());
}

// Counts the instances alive, to see when destroyed nodes are freed.
class Alive : public plat::Component {
    QUEN_COMPONENT(Alive)
public:
    Alive() { ++count; }
    Alive(const Alive&) : plat::Component() { ++count; }
    ~Alive() override { --count; }
    static inline int count = 0;
};

TEST_F(EngineTest, ManyNodesDestroyedInOneFrameAreFreedOverTheNextFewABoundedShareEach) {
    Node* list = child("list");
    for (int i = 0; i < 1500; ++i) {
        Node* row = plat::makeChild(list, "row");
        row->add<Alive>();
        plat::makeChild(row, "icon")->add<Alive>();  // two nodes a row: 3000 in all
    }
    ASSERT_EQ(Alive::count, 3000);
    list->destroyChildrenIf([](const Node&) { return true; });
    EXPECT_TRUE(list->children().empty()) << "out of the tree at once";
    EXPECT_EQ(Alive::count, 3000) << "freed at the end of the frame, not before";
    int frames = 0;
    while (Alive::count > 0 && frames < 10) {
        const int before = Alive::count;
        engine().frame(1.0f / 60);
        ++frames;
        EXPECT_LE(before - Alive::count, int(Engine::kSweepNodes)) << "frame " << frames;
    }
    EXPECT_EQ(Alive::count, 0);
    EXPECT_EQ(frames, 2) << "every frame frees its share until all are gone";

    // A few destroyed at once go in the frame's own end, as they always did.
    for (int i = 0; i < 10; ++i) plat::makeChild(list, "row")->add<Alive>();
    list->destroyChildrenIf([](const Node&) { return true; });
    engine().frame(1.0f / 60);
    EXPECT_EQ(Alive::count, 0);
}

TEST_F(EngineTest, AButtonHandlerMayDestroyItsOwnNode) {
    Node* n = child("btn");
    // The button needs a size to be hit; the tap at the centre, (0, 0), then falls inside it.
    n->size = {100, 100};
    auto* b = n->add<plat::Button>();
    int presses = 0;
    b->onPress = [&](int) {
        ++presses;
        n->destroy();
    };
    EXPECT_TRUE(engine().tap(0, 0));
    // Tapped before any frame has run, so a destroyed node must already be out of the search for
    // buttons, not just after clean-up.
    EXPECT_FALSE(engine().tap(0, 0));  // nothing left to press
    engine().frame(1.0f / 60);
    EXPECT_EQ(presses, 1);
}

TEST_F(EngineTest, AnAnimationListenerMayDestroyTheNodeAndNoSecondCompleteArrives) {
    Node* n = child("efx");
    auto* anim = n->add<plat::SkeletonAnim>();
    anim->duration = 0.1f;
    int completes = 0;
    // Destroys the node on whatever event comes first, not just on "complete". Thirty frames are
    // 0.5 s, five times the animation's length, so a repeated "complete" would have time to show.
    anim->setListener([&](const std::string& e) {
        if (e == "complete") ++completes;
        n->destroy();
    });
    anim->play("hit", 1);
    for (int i = 0; i < 30; ++i) engine().frame(1.0f / 60);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(engine().root().children().empty());
}

// The tween has run for one frame when its node goes. The 60 frames after that exceed its 0.5 s,
// so a tween left alive would have reached its callback and set done.
TEST_F(EngineTest, DestroyingANodeKillsItsTweensBeforeTheyTouchIt) {
    Node* n = child("mover");
    bool done = false;
    engine().tweens().moveLocal(n, {50, 0, 0}, 0.5f)->onComplete([&] { done = true; });
    engine().frame(1.0f / 60);
    n->destroy();
    for (int i = 0; i < 60; ++i) engine().frame(1.0f / 60);
    EXPECT_FALSE(done);
    EXPECT_EQ(engine().tweens().count(), 0u);
}

TEST_F(EngineTest, AnUnscaledTweenRunsAtTimeScaleZeroWhileAScaledOneWaits) {
    Node* a = child("a");
    Node* b = child("b");
    bool unscaledDone = false, scaledDone = false;
    engine().tweens().moveLocal(a, {10, 0, 0}, 0.5f)->unscaled().onComplete([&] { unscaledDone = true; });
    engine().tweens().moveLocal(b, {10, 0, 0}, 0.5f)->onComplete([&] { scaledDone = true; });
    engine().timeScale = 0;
    // Forty frames are about 0.67 s of real time, more than the 0.5 s tween needs. The scaled
    // tween sees none of it and has not moved at all.
    for (int i = 0; i < 40; ++i) engine().frame(1.0f / 60);
    EXPECT_TRUE(unscaledDone);
    EXPECT_FLOAT_EQ(a->pos.x, 10);  // the final value is set before the callback
    EXPECT_FALSE(scaledDone);
    EXPECT_FLOAT_EQ(b->pos.x, 0);
}

// A fixed step is 0.02 s, so scale 1 gives 50 ticks per second whatever the frame rate. At scale 3
// and 10 frames per second a frame brings 0.3 s of game time, or 15 steps. Checking after each of
// three seconds would reveal a drift that one total might hide.
TEST_F(EngineTest, FixedTicksKeepPaceWithTheClockAtAnyFrameRateAndTimeScale) {
    struct Case { float scale; int fps; int expectedPerSecond; };
    const Case cases[] = {
        {1, 60, 50},
        {3, 60, 150},
        {1, 10, 50},
        {3, 10, 150},  // five steps a frame at scale 1 become fifteen
        {0.5f, 10, 25},
        {0, 60, 0},    // stopped
        {0, 10, 0},
    };
    for (const auto& c : cases) {
        // Gives each case an empty scene, so the counter has to be created after it.
        engine().resetScene();
        auto* counter = child("ticker")->add<TickCounter>();
        engine().timeScale = c.scale;
        for (int second = 1; second <= 3; ++second) {
            for (int i = 0; i < c.fps; ++i) engine().frame(1.0f / float(c.fps));
            // One tick either way is allowed because summing float frame times can leave the last
            // step just short of due.
            EXPECT_NEAR(counter->ticks, c.expectedPerSecond * second, 1)
                << "scale " << c.scale << " at " << c.fps << " fps after " << second << " s";
        }
        EXPECT_LT(engine().fixedAccumulator(), Engine::kFixedStep) << "no backlog at " << c.fps << " fps";
    }
}

// One frame runs at most 8 steps at scale 1, and at most a quarter second is carried over. Both
// limits grow with the scale: at scale 3 the cap is 24 steps and the carried 0.75 s gives 37 whole
// steps. After a 5 s stall that makes 24 + 37, plus 150 for the following second.
TEST_F(EngineTest, AHitchIsCaughtUpOverTheNextFramesAndAStallIsSkipped) {
    struct Case { const char* what; float scale; float hitch; int firstFrame; int afterOneSecond; };
    const Case cases[] = {
        // 10 steps owed: 8 now, 2 on the next frame, nothing lost.
        {"a 0.2 s hitch", 1, 0.2f, 8, 10 + 50},
        // 250 owed: the cap now, a quarter second carried, the rest dropped.
        {"a 5 s stall", 1, 5.0f, 8, 8 + 12 + 50},
        {"a 5 s stall at scale 3", 3, 5.0f, 24, 24 + 37 + 150},
    };
    for (const auto& c : cases) {
        engine().resetScene();
        auto* counter = child("ticker")->add<TickCounter>();
        engine().timeScale = c.scale;
        engine().frame(c.hitch);
        EXPECT_EQ(counter->ticks, c.firstFrame) << c.what;
        for (int i = 0; i < 60; ++i) engine().frame(1.0f / 60);
        EXPECT_NEAR(counter->ticks, c.afterOneSecond, 1) << c.what;
        // The second of normal frames must also have worked off what was carried, leaving less
        // than one step.
        EXPECT_LT(engine().fixedAccumulator(), Engine::kFixedStep) << c.what;
    }
}

TEST_F(EngineTest, HiddenNodesGetNoTicks) {
    Node* n = child("hidden");
    auto* counter = n->add<TickCounter>();
    n->hide();
    // Each frame is as long as a fixed step, so a shown node would have ticked here. After show()
    // the test asks just for more than 0, not for a count.
    for (int i = 0; i < 10; ++i) engine().frame(0.02f);
    EXPECT_EQ(counter->ticks, 0);
    n->show();
    for (int i = 0; i < 10; ++i) engine().frame(0.02f);
    EXPECT_GT(counter->ticks, 0);
}

TEST_F(EngineTest, ACloneIsIndependentAndPointsInsideReferencesAtItself) {
    Node* outside = child("outside");
    Node* tpl = child("template");
    Node* text = child("text", tpl);
    auto* label = text->add<plat::Label>();
    label->setText("原样");
    auto* holder = tpl->add<Holder>();
    holder->inside = label;
    holder->outside = outside;

    // The copy is owned by this pointer and never joins the tree, so cloning has to redirect
    // references without the help of the scene.
    std::unique_ptr<Node> copy = tpl->clone();
    auto* h2 = copy->get<Holder>();
    ASSERT_NE(h2, nullptr);
    ASSERT_NE(h2->inside, nullptr);
    EXPECT_NE(h2->inside, label);                              // points at the copy's label
    EXPECT_EQ(h2->inside->node(), copy->findChild("text"));
    EXPECT_EQ(h2->outside, outside);                           // outside the subtree: kept
    // Changes the copy's text and position and then reads the template, which would show any state
    // the two still shared.
    h2->inside->setText("改了");
    copy->pos.x = 99;
    EXPECT_EQ(label->text(), "原样");
    EXPECT_FLOAT_EQ(tpl->pos.x, 0);
}

// What a press can reach is kept while the tree does not change; every change of the tree, and every
// change of a button's own binding, must still reach it.
TEST_F(EngineTest, WhatAPressCanReachFollowsEveryChangeOfTheTreeAndOfTheButton) {
    auto reach = [&] { return engine().reachableButtons("T.btnGo").size(); };
    Node* panel = child("panel");
    Node* go = child("go", panel);
    go->size = {100, 100};
    EXPECT_EQ(reach(), 0u);
    auto* b = go->add<plat::Button>();
    b->handlerName = "T.btnGo";
    EXPECT_EQ(reach(), 1u) << "a button attached to a shown node";
    go->hide();
    EXPECT_EQ(reach(), 0u) << "its node hidden";
    go->show();
    panel->hide();
    EXPECT_EQ(reach(), 0u) << "its parent hidden";
    panel->show();
    EXPECT_EQ(reach(), 1u);
    b->pressable = false;
    EXPECT_EQ(reach(), 0u) << "not pressable";
    b->pressable = true;
    b->handlerName = "T.btnOther";
    EXPECT_EQ(reach(), 0u) << "bound to another handler";
    b->handlerName = "T.btnGo";

    Node* dialog = child("dialog");
    dialog->size = {720, 1280};
    dialog->blocksInput = true;
    EXPECT_EQ(reach(), 0u) << "a dialog over it";
    dialog->hide();
    EXPECT_EQ(reach(), 1u);

    Node* closed = child("closed");
    closed->hide();
    panel->setParent(closed);
    EXPECT_EQ(reach(), 0u) << "moved under a hidden node";
    panel->setParent(&engine().root());
    Node* copy = engine().root().addChild(panel->clone());
    ASSERT_EQ(reach(), 2u) << "a copy of its panel added";
    go->destroy();
    EXPECT_EQ(reach(), 1u) << "destroyed";
    EXPECT_EQ(engine().reachableButtons("T.btnGo")[0]->node()->parent(), copy);
}

// The dialog covers the whole area with no button of its own at the centre, so a tap at (0, 0)
// must report that nothing was pressed, although a button lies beneath. Its child at (0, -300)
// still works, as a blocker does not block its own subtree.
TEST_F(EngineTest, AShownBlockerSwallowsTapsOnButtonsUnderItButNotItsOwn) {
    Node* under = child("under");
    under->size = {200, 200};
    int underPresses = 0;
    auto* ub = under->add<plat::Button>();
    ub->onPress = [&](int) { ++underPresses; };

    Node* dialog = child("dialog");
    dialog->size = {720, 1280};
    dialog->blocksInput = true;
    Node* ok = child("ok", dialog);
    ok->size = {100, 100};
    ok->pos = {0, -300, 0};
    int okPresses = 0;
    auto* okb = ok->add<plat::Button>();
    okb->onPress = [&](int) { ++okPresses; };

    EXPECT_FALSE(engine().tap(0, 0));
    EXPECT_TRUE(engine().isBlocked(ub));
    EXPECT_FALSE(engine().isBlocked(okb));
    EXPECT_TRUE(engine().tap(0, -300));
    dialog->hide();
    EXPECT_TRUE(engine().tap(0, 0));
    // Exactly one press: the first tap was swallowed, and the one after hide() came through. A
    // hidden blocker no longer blocks.
    EXPECT_EQ(underPresses, 1);
    EXPECT_EQ(okPresses, 1);
}

// A small button takes taps a finger's width round it, but never from a neighbour's own picture,
// never through a dialog drawn over it, and shares the room between two neighbours by nearness.
TEST_F(EngineTest, ASmallButtonTakesTapsAFingerWideRoundItButNeverANeighboursOrUnderADialog) {
    auto button = [&](const char* name, float x, float w, float h, int& presses, Node* parent = nullptr) {
        Node* n = child(name, parent);
        n->size = {w, h};
        n->pos = {x, 0, 0};
        n->add<plat::Button>()->onPress = [&presses](int) { ++presses; };
        return n;
    };
    int small = 0, wide = 0;
    button("small", 0, 40, 20, small);
    button("wide", 80, 60, 60, wide);  // its picture starts 50 right of the small one's centre
    struct Case {
        float x, y;
        int small, wide;
    };
    for (Case c : {Case{0, 0, 1, 0}, Case{0, 38, 1, 0}, Case{-38, -38, 1, 0}, Case{0, 42, 0, 0},
                   Case{30, 0, 1, 0},   // nearer the small one than the wide one's picture
                   Case{52, 0, 0, 1}}) {  // on the wide one's picture, inside the small one's area
        small = wide = 0;
        engine().tap(c.x, c.y);
        EXPECT_EQ(small, c.small) << c.x << ", " << c.y;
        EXPECT_EQ(wide, c.wide) << c.x << ", " << c.y;
    }
    Node* dialog = child("dialog");
    dialog->size = {720, 1280};
    dialog->blocksInput = true;
    small = 0;
    engine().tap(0, 30);
    engine().tap(0, 0);
    EXPECT_EQ(small, 0) << "under the dialog";
    int ok = 0;
    button("ok", -200, 40, 20, ok, dialog);
    engine().tap(-200, 35);
    EXPECT_EQ(ok, 1) << "a dialog's own small button reaches over its dimmer";
}

TEST_F(EngineTest, TheFadeCurveIsEaseInSine) {
    // The ends of the curve matter most: a fade has to start and finish on its set values.
    EXPECT_FLOAT_EQ(plat::applyEase(plat::Ease::InSine, 0), 0);
    // At t an ease-in sine has covered 1 - cos(t pi / 2) of the way: 1 - cos(pi/4) half-way along and
    // 1 - cos(pi/8) at a quarter, both well short of a straight line.
    EXPECT_NEAR(plat::applyEase(plat::Ease::InSine, 0.5f), 0.2928932f, 1e-6);
    EXPECT_NEAR(plat::applyEase(plat::Ease::InSine, 0.25f), 0.0761205f, 1e-6);
    EXPECT_FLOAT_EQ(plat::applyEase(plat::Ease::InSine, 1), 1);
}

TEST_F(EngineTest, WorkPostedFromTheHostRunsAtTheNextFrame) {
    std::string got;
    engine().setHostResultSink([&](const std::string& r) { got = r; });
    engine().postHostResult("videoSuccess");
    // Posting only queues the result. The receiver is called from within a frame, so code that
    // posts must not expect an answer on return.
    EXPECT_EQ(got, "");
    engine().frame(1.0f / 60);
    EXPECT_EQ(got, "videoSuccess");
}

}  // namespace

namespace {

// Whole values are written out in full even past seven digits: 123456789 is not a float, and its
// nearest neighbour 123456792 appears. Fractions are rounded to seven digits and lose trailing
// zeros, so 26.319998 becomes 26.32. Negative zero loses its sign, which keeps "-0" off the
// screen.
TEST(NumberFormat, WritesWholeValuesPlainAndKeepsSevenSignificantDigits) {
    struct Case { float v; const char* text; };
    const Case cases[] = {
        {120.0f, "120"}, {12.5f, "12.5"}, {0.1f, "0.1"}, {26.319998f, "26.32"}, {-2.3f, "-2.3"},
        {0.0f, "0"}, {-0.0f, "0"}, {123456789.0f, "123456792"}, {1.5e-3f, "0.0015"},
    };
    for (const auto& c : cases) EXPECT_EQ(plat::formatFloat(c.v), c.text) << c.v;
}

}  // namespace
