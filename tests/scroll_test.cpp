// Scroll views: where the content may be, how the pointer drags and flings it, what can be tapped
// through the viewport, and the script command that scrolls.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Automation.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/Resources.h"
#include "platform/ScrollView.h"
#include "platform/Template.h"
#include "platform/Widgets.h"

namespace {

using plat::Button;
using plat::Engine;
using plat::Node;
using plat::ScrollView;

constexpr float kFrame = 1.0f / 60;

// A roster: a 400 x 300 viewport at the centre of the canvas (y -150..150) whose content, pinned by
// its top edge, holds ten rows of 100 bound to `Roster.pick` with their index. At rest row i has its
// centre at y = 100 - 100 i: rows 0..2 are in view, row 3 onwards below it.
class ScrollTest : public ::testing::Test {
protected:
    static constexpr int kRows = 10;

    void SetUp() override {
        engine().resetScene();
        list = plat::makeChild(&engine().root(), "list");
        list->size = {400, 300};
        content = plat::makeChild(list, "content");
        content->pivot = {0.5f, 1};
        content->pos = {0, 150, 0};
        content->size = {400, 100.0f * kRows};
        for (int i = 0; i < kRows; ++i) {
            Node* row = plat::makeChild(content, "row" + std::to_string(i));
            row->size = {400, 100};
            row->pos = {0, -50 - 100.0f * i, 0};
            auto* b = row->add<Button>();
            b->handlerName = "Roster.pick";
            b->arg = i;
            b->sound.clear();
            b->onPress = [this](int arg) { taps.push_back(arg); };
            rows[i] = b;
        }
        sv = list->add<ScrollView>();
        sv->content = content;
    }
    void TearDown() override {
        engine().timeScale = 1;
        engine().resetScene();
    }
    Engine& engine() { return Engine::get(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine().frame(kFrame);
    }
    // A drag from (x, y) moving up by `step` every frame for `n` frames, released where it ends.
    void fling(float x, float y, float step, int n) {
        engine().pointerDown(x, y);
        for (int i = 1; i <= n; ++i) {
            frames(1);
            engine().pointerMove(x, y + step * float(i));
        }
        engine().pointerUp(x, y + step * float(n));
    }

    Node* list = nullptr;
    Node* content = nullptr;
    ScrollView* sv = nullptr;
    std::array<Button*, kRows> rows{};
    std::vector<int> taps;
};

TEST_F(ScrollTest, ThePositionIsClampedToBothEdgesAndShortContentStaysAtTheTop) {
    struct Case {
        float contentHeight;
        float pivotY;  // of the content
        float set;
        float scrollY;
    };
    const Case cases[] = {
        {1000, 1, 250, 250}, {1000, 1, -40, 0}, {1000, 1, 900, 700},  // 700: bottom edges together
        {1000, 0.5f, 300, 300}, {1000, 0, 900, 700},                   // the pivot does not matter
        {300, 1, 50, 0}, {120, 1, 50, 0}, {120, 0.5f, -10, 0},         // no taller than the view
    };
    for (const auto& c : cases) {
        content->size.y = c.contentHeight;
        content->pivot.y = c.pivotY;
        sv->setScrollY(c.set);
        EXPECT_FLOAT_EQ(sv->scrollY(), c.scrollY) << c.contentHeight << " / " << c.pivotY << " / " << c.set;
        // The content's top edge sits that far above the viewport's top edge.
        EXPECT_FLOAT_EQ(content->worldRect().y1, 150 + c.scrollY) << c.contentHeight << " / " << c.set;
    }

    content->size.y = 1000;
    content->pivot.y = 1;
    sv->scrollToBottom();
    EXPECT_FLOAT_EQ(sv->scrollY(), 700);
    EXPECT_FLOAT_EQ(content->worldRect().y0, -150);
    sv->scrollToTop();
    EXPECT_FLOAT_EQ(sv->scrollY(), 0);

    // Content that shrinks under a position near its bottom comes back into range by the next
    // frame; content moved out of range from outside does too.
    sv->setScrollY(600);
    content->size.y = 500;
    frames(1);
    EXPECT_FLOAT_EQ(sv->scrollY(), 200);
    content->pos.y = -400;
    frames(1);
    EXPECT_FLOAT_EQ(sv->scrollY(), 0);
}

TEST_F(ScrollTest, APressThatMovesInsideTheViewDragsTheContentOneToOneAndTapsNothing) {
    engine().pointerDown(0, 0);  // on row 1
    EXPECT_EQ(engine().heldButton(), rows[1]);
    frames(1);
    engine().pointerMove(0, 8);  // within the threshold: still a press
    EXPECT_FLOAT_EQ(sv->scrollY(), 0);
    EXPECT_EQ(engine().heldButton(), rows[1]);
    frames(1);
    engine().pointerMove(0, 60);
    EXPECT_FLOAT_EQ(sv->scrollY(), 60);  // the whole way from the press, not from the threshold
    EXPECT_EQ(engine().heldButton(), nullptr);
    frames(1);
    engine().pointerMove(30, 20);  // sideways is ignored by a vertical view
    EXPECT_FLOAT_EQ(sv->scrollY(), 20);
    EXPECT_FLOAT_EQ(content->pos.x, 0);
    frames(30);  // held still before letting go: no glide
    engine().pointerUp(30, 20);
    EXPECT_FALSE(sv->gliding());
    EXPECT_TRUE(taps.empty());
    EXPECT_FALSE(engine().pointerIsDown());
}

TEST_F(ScrollTest, APressThatDoesNotBecomeADragStillTaps) {
    struct Case {
        const char* what;
        std::vector<plat::Vec2> path;  // down, moves..., up
        std::vector<int> taps;
    };
    const Case cases[] = {
        {"still", {{0, 0}, {0, 0}}, {1}},
        {"a wobble inside the threshold", {{0, 0}, {5, -6}, {-4, 7}, {3, 3}}, {1}},
        {"released over another row after a drag", {{0, 0}, {0, -100}}, {}},
        {"outside any view, moved off the button", {{0, 400}, {0, 600}}, {}},
        {"outside any view, moved far but back on it", {{0, 400}, {0, 470}, {0, 410}}, {20}},
    };
    Node* lone = plat::makeChild(&engine().root(), "lone");
    lone->pos = {0, 400, 0};
    lone->size = {200, 100};
    auto* lb = lone->add<Button>();
    lb->sound.clear();
    lb->onPress = [this](int) { taps.push_back(20); };
    for (const auto& c : cases) {
        taps.clear();
        sv->setScrollY(0);
        engine().pointerDown(c.path.front().x, c.path.front().y);
        for (size_t i = 1; i + 1 < c.path.size(); ++i) {
            frames(1);
            engine().pointerMove(c.path[i].x, c.path[i].y);
        }
        frames(1);
        engine().pointerUp(c.path.back().x, c.path.back().y);
        EXPECT_EQ(taps, c.taps) << c.what;
    }
    // Tests and scripts tap directly, without a gesture.
    taps.clear();
    EXPECT_TRUE(engine().tap(0, 100));
    EXPECT_EQ(taps, std::vector<int>{0});
}

TEST_F(ScrollTest, AFlingGlidesOnTheUnscaledClockSlowingDownAndStopsAtAnEdge) {
    engine().timeScale = 0;  // a paused battle does not freeze a list

    // A gentle fling slows down and stops by itself, short of the edge.
    fling(0, -100, 10, 6);  // 600 units a second
    float released = sv->scrollY();
    EXPECT_TRUE(sv->gliding());
    std::vector<float> steps;
    for (int i = 0; i < 240 && sv->gliding(); ++i) {
        float before = sv->scrollY();
        frames(1);
        steps.push_back(sv->scrollY() - before);
    }
    EXPECT_FALSE(sv->gliding());
    ASSERT_GT(steps.size(), 10u);
    EXPECT_GT(steps.front(), 5.0f);
    for (size_t i = 1; i < steps.size(); ++i) EXPECT_LE(steps[i], steps[i - 1] + 1e-3f) << "frame " << i;
    float glided = sv->scrollY() - released;
    EXPECT_GT(glided, 100);
    EXPECT_LT(sv->scrollY(), sv->maxScrollY());
    frames(30);
    EXPECT_FLOAT_EQ(sv->scrollY(), released + glided);

    // A hard one runs into the bottom edge and ends there at once.
    fling(0, -100, 40, 6);  // 2400 units a second
    int framesToEdge = 0;
    while (sv->gliding() && framesToEdge < 600) {
        frames(1);
        ++framesToEdge;
    }
    EXPECT_FLOAT_EQ(sv->scrollY(), sv->maxScrollY());
    EXPECT_LT(framesToEdge, 60);

    // Back towards the top; a new touch catches the glide where it is, and taps nothing.
    fling(0, 100, -40, 6);
    frames(3);
    EXPECT_TRUE(sv->gliding());
    engine().pointerDown(0, 0);
    EXPECT_FALSE(sv->gliding());
    float caught = sv->scrollY();
    frames(10);
    EXPECT_FLOAT_EQ(sv->scrollY(), caught);
    engine().pointerUp(0, 0);
    EXPECT_TRUE(taps.empty()) << "the touch that caught the glide tapped the row under it";
    engine().pointerDown(0, 0);
    engine().pointerUp(0, 0);
    EXPECT_EQ(taps.size(), 1u) << "the next touch on a list at rest taps";

    // Without inertia the content stops where it is let go.
    sv->inertia = false;
    sv->scrollToTop();
    fling(0, -100, 40, 6);
    EXPECT_FALSE(sv->gliding());
}

TEST_F(ScrollTest, OnlyButtonsWhoseCentreIsInViewCanBeTapped) {
    EXPECT_FALSE(engine().isBlocked(rows[2]));
    EXPECT_TRUE(engine().isScrolledOut(rows[3]));
    EXPECT_TRUE(engine().isBlocked(rows[3]));
    EXPECT_FALSE(engine().tap(0, -200));  // row 3 lies there, under nothing but the clip
    EXPECT_EQ(engine().buttonAt(0, -200), nullptr);

    sv->setScrollY(200);  // rows 2..4 in view
    EXPECT_TRUE(engine().isScrolledOut(rows[0]));
    EXPECT_TRUE(engine().isScrolledOut(rows[1]));
    EXPECT_FALSE(engine().isBlocked(rows[3]));
    EXPECT_TRUE(engine().tap(0, 0));
    EXPECT_EQ(taps, std::vector<int>{3});

    // A row cut by an edge: the part in view takes a tap, but while its centre is outside the row
    // counts as out of view for scripts.
    sv->setScrollY(70);  // row 0 spans 120..220, its centre above the top edge at 150
    EXPECT_EQ(engine().buttonAt(0, 140), rows[0]);
    EXPECT_TRUE(engine().isScrolledOut(rows[0]));
    sv->setScrollY(30);  // row 3 spans -220..-120, its centre below the bottom edge at -150
    EXPECT_EQ(engine().buttonAt(0, -130), rows[3]);
    EXPECT_TRUE(engine().isScrolledOut(rows[3]));
    sv->setScrollY(60);
    EXPECT_FALSE(engine().isScrolledOut(rows[3]));

    // A blocker scrolled out of view blocks nothing.
    sv->setScrollY(0);
    Node* cover = plat::makeChild(content, "cover");
    cover->pos = {0, -750, 0};  // y -600 at rest, far below the view
    cover->size = {400, 100};
    cover->blocksInput = true;
    Node* below = plat::makeChild(&engine().root(), "below");
    below->pos = {0, -600, 0};
    below->size = {100, 100};
    auto* bb = below->add<Button>();
    EXPECT_FALSE(engine().isBlocked(bb));
    EXPECT_EQ(engine().buttonAt(0, -600), bb);
}

TEST_F(ScrollTest, TheWheelMovesTheViewUnderTheMouseByItsStep) {
    sv->wheelStep = 120;
    EXPECT_TRUE(engine().wheel(0, 0, -1));  // turned towards the player: shows lower rows
    EXPECT_FLOAT_EQ(sv->scrollY(), 120);
    EXPECT_TRUE(engine().wheel(0, 100, 0.5f));
    EXPECT_FLOAT_EQ(sv->scrollY(), 60);
    EXPECT_TRUE(engine().wheel(0, 0, 10));
    EXPECT_FLOAT_EQ(sv->scrollY(), 0);
    EXPECT_FALSE(engine().wheel(0, 400, -1));  // outside the view
    EXPECT_FLOAT_EQ(sv->scrollY(), 0);
}

TEST_F(ScrollTest, InAScaledViewEveryGestureStillMovesTheContentInCanvasUnits) {
    list->scale = {0.5f, 0.5f};  // the viewport spans y -75..75 on the canvas
    auto top = [&] { return content->worldRect().y1; };
    ASSERT_FLOAT_EQ(top(), 75);

    engine().pointerDown(0, 0);
    frames(1);
    engine().pointerMove(0, 30);
    engine().pointerUp(0, 30);
    EXPECT_FLOAT_EQ(top(), 105) << "a drag of 30";
    sv->wheelStep = 40;
    engine().wheel(0, 0, -1);
    EXPECT_FLOAT_EQ(top(), 145) << "one notch of 40";
    sv->scrollToTop();
    plat::ScriptRunner::Hooks hooks;
    hooks.sceneRoot = &engine().root();
    std::ostringstream out;
    plat::ScriptRunner(plat::parseScript("scroll list 30"), hooks, out).step();
    EXPECT_FLOAT_EQ(top(), 105) << "scroll list 30";
}

TEST_F(ScrollTest, ADragAcrossANestedStripGoesToTheViewThatScrollsThatWay) {
    // A horizontal strip 800 long in row 0, seen through a viewport 400 wide.
    Node* strip = plat::makeChild(rows[0]->node(), "strip");
    strip->size = {400, 100};
    Node* band = plat::makeChild(strip, "band");
    band->pivot = {0, 0.5f};
    band->pos = {-200, 0, 0};
    band->size = {800, 100};
    auto* inner = strip->add<ScrollView>();
    inner->content = band;
    inner->vertical = false;
    inner->horizontal = true;

    engine().pointerDown(0, 100);
    frames(1);
    engine().pointerMove(-50, 100);  // leftwards: the strip moves left
    engine().pointerUp(-50, 100);
    EXPECT_FLOAT_EQ(inner->scrollX(), 50);
    EXPECT_FLOAT_EQ(sv->scrollY(), 0);

    engine().pointerDown(0, 100);
    frames(1);
    engine().pointerMove(0, 140);  // upwards: the list moves up
    engine().pointerUp(0, 140);
    EXPECT_FLOAT_EQ(inner->scrollX(), 50);
    EXPECT_FLOAT_EQ(sv->scrollY(), 40);
    EXPECT_TRUE(taps.empty());
}

TEST_F(ScrollTest, AViewHiddenOrDestroyedDuringADragIsLetGo) {
    engine().pointerDown(0, 0);
    frames(1);
    engine().pointerMove(0, 50);
    list->hide();
    engine().pointerMove(0, 90);
    EXPECT_FLOAT_EQ(sv->scrollY(), 50);
    list->show();
    list->destroy();
    engine().pointerMove(0, 120);
    engine().pointerUp(0, 120);
    frames(2);
    EXPECT_TRUE(taps.empty());
}

// ---------------------------------------------------------------- scripts

class ScrollScript : public ScrollTest {
protected:
    // Runs a script against the roster; the error of the line that failed, "" when all held.
    std::string run(const std::string& text) {
        plat::ScriptRunner::Hooks hooks;
        hooks.sceneRoot = &engine().root();
        std::ostringstream out;
        plat::ScriptRunner runner(plat::parseScript(text), hooks, out);
        while (!runner.finished()) frames(runner.step());
        return runner.error();
    }
};

TEST_F(ScrollScript, PressAndTapReachOnlyButtonsInView) {
    struct Case {
        const char* script;
        const char* error;  // a part of the message; "" when the script must hold
        std::vector<int> taps;
    };
    const Case cases[] = {
        {"press Roster.pick 1", "", {1}},
        {"tap list/content/row2", "", {2}},
        {"press Roster.pick 3", "found none (1 scrolled out of view)", {}},
        {"tap list/content/row3", "'list/content/row3' is scrolled out of view", {}},
        {"scroll list 200\ntap list/content/row3\npress Roster.pick 4", "", {3, 4}},
        {"scroll list 200\npress Roster.pick 1", "scrolled out of view", {}},
        {"expect list/content/row9 shown", "", {}},  // shown in the tree, wherever it is scrolled
    };
    for (const auto& c : cases) {
        taps.clear();
        sv->setScrollY(0);
        std::string err = run(c.script);
        if (*c.error) EXPECT_NE(err.find(c.error), std::string::npos) << c.script << "\n  gave: " << err;
        else EXPECT_EQ(err, "") << c.script;
        EXPECT_EQ(taps, c.taps) << c.script;
    }
}

TEST_F(ScrollScript, ScrollMovesTheContentClampedAndWithoutAGlide) {
    struct Case {
        const char* script;
        float scrollY;
        const char* error;  // a part of the message; "" when the script must hold
    };
    const Case cases[] = {
        {"scroll list 250", 250, ""},
        {"scroll list 250\nscroll list -100", 150, ""},
        {"scroll list 5000", 700, ""},
        {"scroll list -80", 0, ""},
        {"scroll ScrollView 30", 30, ""},  // any REF to the node carrying it
        {"scroll list/content 10", 0, "'list/content' carries no ScrollView"},
        {"scroll nowhere 10", 0, "no node 'nowhere'"},
    };
    for (const auto& c : cases) {
        sv->setScrollY(0);
        std::string err = run(c.script);
        if (*c.error) EXPECT_NE(err.find(c.error), std::string::npos) << c.script << "\n  gave: " << err;
        else EXPECT_EQ(err, "") << c.script;
        EXPECT_FLOAT_EQ(sv->scrollY(), c.scrollY) << c.script;
        EXPECT_FALSE(sv->gliding()) << c.script;
    }

    list->hide();
    EXPECT_NE(run("scroll list 10").find("'list' is hidden"), std::string::npos);

    for (const char* bad : {"scroll list", "scroll list far", "scroll 10", "scroll list 1 2"}) {
        try {
            plat::parseScript(std::string("# set-up\n") + bad);
            ADD_FAILURE() << bad << " parsed";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "script line 2: usage: scroll REF DY") << bad;
        }
    }
}

// ---------------------------------------------------------------- templates

TEST(ScrollTemplate, ATemplateDeclaresTheViewAndACloneScrollsItsOwnContent) {
    Engine::get().resetScene();
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() /
                   ("quen_scroll_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(dir / "screens");
    std::ofstream(dir / "screens/list.json") << R"({
        "size": [400, 300],
        "components": {"ScrollView": {"content": "content", "vertical": true, "wheelStep": 50,
                                      "decelerationRate": 0.2}},
        "children": [{"name": "content", "pivot": [0.5, 1], "pos": [0, 150], "size": [400, 1000]}]
    })";
    plat::Resources res(dir);
    auto tpl = plat::loadTemplate(res, "screens/list");
    auto* sv = tpl->get<ScrollView>();
    ASSERT_NE(sv, nullptr);
    EXPECT_EQ(sv->content, tpl->findChild("content"));
    EXPECT_FLOAT_EQ(sv->wheelStep, 50);
    EXPECT_FLOAT_EQ(sv->decelerationRate, 0.2f);

    Node* copy = Engine::get().root().addChild(tpl->clone());
    auto* csv = copy->get<ScrollView>();
    EXPECT_EQ(csv->content, copy->findChild("content"));
    csv->setScrollY(100);
    EXPECT_FLOAT_EQ(csv->scrollY(), 100);
    EXPECT_FLOAT_EQ(sv->scrollY(), 0);

    Engine::get().resetScene();
    fs::remove_all(dir);
}

}  // namespace
