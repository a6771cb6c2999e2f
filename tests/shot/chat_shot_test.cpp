// The chat game drawn offscreen from the real scene: the contact list with its rows, a conversation
// with bubbles and a choice, and the ending picture must draw with their texts on them. The PNGs go
// to the shot folder for a look by eye.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../support/SceneFixture.h"
#include "Scenes/Game.h"
#include "Scenes/SpSpeak.h"
#include "Scenes/SpTalk.h"
#include "Scenes/UI_Talk.h"
#include "ShotSupport.h"
#include "platform/sdl/SdlBackend.h"

namespace fs = std::filesystem;

namespace {

using namespace quen_shot;
using Quen::App;

class ChatShot : public quen_test::MainScreenFixture {
protected:
    // Runs once for the suite, so all its tests draw through one Shooter while each gets its own
    // scene.
    static void SetUpTestSuite() {
        fs::create_directories(QUEN_SHOT_DIR);
        shooter_ = std::make_unique<plat::sdl::Shooter>(plat::sdl::WindowOptions{});
    }
    // Destroys the Shooter when the suite ends instead of leaving it to static destruction at
    // program exit.
    static void TearDownTestSuite() { shooter_.reset(); }

    Game& game() { return *app().ui_talk; }
    void openChat() {
        press("UI_Main.btnDown", 0);
        wait(1);
        // Closes ui_ts only if it came up, so that it is not in the picture.
        if (shown(game().ui_ts)) press("Game.btnTS");
    }
    template <class T>
    std::vector<T*> shownOf() {
        std::vector<T*> out;
        // Walks the nodes the engine is about to draw, so the result comes in drawing order.
        for (plat::Node* n : plat::engine().drawOrder())
            if (auto* c = n->get<T>()) out.push_back(c);
        return out;
    }
    Image shoot(const std::string& name) {
        Image img = shootInto(*shooter_, (fs::path(QUEN_SHOT_DIR) / ("chat_" + name + ".png")).string());
        // The area helpers map canvas units to pixels one to one with offsets of 360 and 640,
        // which holds only at this size. An unreadable file comes back as 0 x 0 and fails here.
        EXPECT_EQ(img.w, 720);
        EXPECT_EQ(img.h, 1280);
        EXPECT_GT(lumaVariance(img), 150.0) << name << " looks blank";
        return img;
    }
    // Enough pixels of the label's own colour inside its box.
    void expectText(const Image& img, const plat::Label* label, int minPixels = 40) {
        // A failed ASSERT leaves only this helper, which is why it returns void; the calling test
        // goes on to its next label.
        ASSERT_NE(label, nullptr);
        ASSERT_TRUE(label->node()->shownInTree()) << label->node()->path();
        EXPECT_GE(labelPixels(img, *label->node()), minPixels) << "text '" << label->text() << "' of " << label->node()->path() << " not drawn";
    }

    static std::unique_ptr<plat::sdl::Shooter> shooter_;
};

std::unique_ptr<plat::sdl::Shooter> ChatShot::shooter_;

TEST_F(ChatShot, ContactListRows) {
    openChat();
    press("UI_Game.btnDown", 1);
    frames(2);
    Image img = shoot("nearby");
    auto rows = shownOf<SpTalk>();
    ASSERT_EQ(rows.size(), 3u);
    for (SpTalk* r : rows) {
        expectText(img, r->txt_name, 200);
        expectText(img, r->txt_info, 200);
    }
}

TEST_F(ChatShot, AConversationAtItsFirstChoice) {
    // Both values are stored before the chat opens, so they are in place when it reads them.
    App::setInt("friend_open2", 1);
    App::setInt("friend_xin2", 3);
    openChat();
    press("SpTalk.btnMessage");
    // Gives the conversation time to play up to its first choice; the ASSERT stops the test before
    // the shot if it has not got there.
    wait(6);
    ASSERT_TRUE(game().uiTalk()->btn_select0->shownInTree());
    Image img = shoot("talk");
    expectText(img, game().uiTalk()->txt_name, 100);
    for (SpSpeak* b : shownOf<SpSpeak>()) expectText(img, b->txt_speak, 100);
    expectText(img, Game::labelNamed(game().uiTalk()->btn_select0, "txt"), 100);
    expectText(img, Game::labelNamed(game().uiTalk()->btn_select1, "txt"), 100);
}

TEST_F(ChatShot, TheEndingPicture) {
    openChat();
    // Shown directly, without playing a conversation to its end.
    game().ui_cg_end->show();
    frames(2);
    Image img = shoot("ending");
    expectText(img, Game::labelNamed(game().ui_cg_end, "txt_title"), 200);
    expectText(img, Game::labelNamed(game().ui_cg_end, "btn_ok"), 100);
}

}  // namespace
