// The screens as a whole: where they live in the scene and how the game starts them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "UI/UI_AllQiyu.h"
#include "UI/UI_Pet.h"
#include "UI/UI_Qiyu.h"
#include "Scenes/Game.h"
#include "UI/UI_Battle.h"
#include "UI/UI_Gk.h"
#include "UI/UI_Hun.h"
#include "UI/UI_Partner.h"
#include "UI/UI_School.h"
#include "UI/UI_Train.h"
#include "UI/UI_WuHun.h"
#include "UI/UI_Break.h"
#include "UI/UI_Change.h"
#include "UI/UI_Cover.h"
#include "UI/UI_Get.h"
#include "UI/UI_Info.h"
#include "UI/UI_Logo.h"
#include "UI/UI_Luzi.h"
#include "UI/UI_Main.h"
#include "UI/UI_Reward.h"
#include "UI/UI_TS.h"
#include "UI/UI_Value.h"
#include "UI/UI_Video.h"
#include "support/SceneFixture.h"

namespace {

using quen_test::SceneFixture;

using Screens = SceneFixture;

// Collects the names of the direct children whose own shown flag is set. Being a set, it ignores
// the order of the canvas, and a comparison fails both for a screen that is missing and for one
// too many.
std::set<std::string> shownChildren(const plat::Node* parent) {
    std::set<std::string> names;
    for (const auto& c : parent->children())
        if (c->shownSelf()) names.insert(c->name());
    return names;
}

// Start-up owes nothing to how a template was saved: a screen left shown in its template (or one
// added to the canvas without anything else) starts hidden all the same.
TEST_F(Screens, StartUpHidesEveryScreenOfTheCanvasThenShowsTheCoverAndConsent) {
    // The hook is assigned before start() is called, so that it can spoil the canvas ahead of the
    // start-up under test.
    beforeFirstFrame = [this] {
        plat::Node* canvas = scene->find("Canvas");
        ASSERT_NE(canvas, nullptr);
        for (const auto& c : canvas->children()) c->show();
        // This name is in neither expected set, so the node would turn up in the comparison if
        // start-up hid only the screens it knows by name.
        auto extra = std::make_unique<plat::Node>("UI_Later");
        extra->show();
        canvas->addChild(std::move(extra));
    };
    start();
    ASSERT_NE(app().canvas(), nullptr);
    EXPECT_EQ(shownChildren(app().canvas()), (std::set<std::string>{"UI_Cover", "UI_Logo"}))
        << "a first start: consent over the cover";

    press("UI_Logo.btnPress", 1);
    // The consent given by the press has to outlast the restart: the second set holds the cover
    // alone.
    restart();
    EXPECT_EQ(shownChildren(app().canvas()), (std::set<std::string>{"UI_Cover"}));
}

TEST_F(Screens, EveryScreenOfTheListIsBoundAndLivesDirectlyUnderTheCanvas) {
    Quen::App& a = app();
    plat::Node* canvas = a.canvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas, scene->find("Canvas"));
    // The macro makes one row for each entry of QUEN_SCREENS, so a screen added to that list is
    // checked here without a change to the test. An unbound field gives a null node instead of
    // being dereferenced.
    std::vector<std::pair<const char*, const plat::Node*>> screens = {
#define QUEN_SCREEN_ENTRY(Cls, field) {#field, a.field ? a.field->node() : nullptr},
        QUEN_SCREENS(QUEN_SCREEN_ENTRY)
#undef QUEN_SCREEN_ENTRY
        {"ui_hud", a.ui_hud},
        {"ui_talk", a.ui_talk ? a.ui_talk->node() : nullptr},
    };
    for (const auto& [field, node] : screens) {
        // ASSERT rather than EXPECT, because the next line dereferences the node.
        ASSERT_NE(node, nullptr) << "App." << field << " is not bound by the scene";
        EXPECT_EQ(node->parent(), canvas) << "App." << field << " (" << node->path() << ")";
    }
}

}  // namespace
