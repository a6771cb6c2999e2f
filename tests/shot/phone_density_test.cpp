// The game drawn live at a phone's density: a 390 x 844 screen at pixel ratio 3 is 1170 output
// pixels wide, so the canvas is drawn at 1.625 pixels a unit and every picture has 2.6 times the
// pixels it has on a 1x window. There the pictures of all screens outgrow what the renderer keeps,
// and the work between frames used to make and drop the same rasters for as long as the game ran
// (each one on the page's only thread in the browser), dropping some the screen showed. The frames
// here are the window's: a frame, then the work between frames as the window gives it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../support/SceneFixture.h"
#include "App/App.h"
#include "UI/UI_Cover.h"
#include "UI/UI_Main.h"
#include "platform/sdl/Offscreen.h"
#include "platform/sdl/RenderStats.h"
#include "platform/sdl/TreeRenderer.h"

namespace {

constexpr float kPhoneScale = 1170.0f / 720.0f;
// What the window leaves to the work between frames when a frame is cheap.
constexpr double kAhead = 0.008;
// What a frame that left nothing gives it: one step, whatever it costs.
constexpr double kOneStep = 1e-9;
// Frames of one step each the cover shows for before its start is pressed: the main screen takes
// about 350 steps here (every band of every texture is one), the rest of the game thousands.
constexpr int kStepsUnderTheCover = 600;

class PhoneDensity : public quen_test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        canvas = std::make_unique<plat::sdl::OffscreenCanvas>(plat::sdl::WindowOptions{}, /*live=*/true, kPhoneScale);
        ASSERT_TRUE(canvas->ok()) << canvas->error();
    }
    void TearDown() override {
        canvas.reset();
        SceneFixture::TearDown();
    }
    // One frame of the window: the game's frame, the drawing, the work after it.
    void windowFrame(double ahead = kAhead) {
        frame();
        canvas->draw(plat::engine());
        canvas->idle(plat::engine(), ahead);
    }
    // Frames until the work between them has nothing left (the raster thread made all it was given),
    // for longer than a scan of the tree takes to come round and find more.
    void settle() {
        for (int i = 0, quiet = 0; i < 20000; ++i) {
            frame();
            canvas->draw(plat::engine());
            quiet = canvas->idle(plat::engine(), 0.05) ? 0 : quiet + 1;
            if (quiet > 31) return;
            SDL_Delay(1);
        }
        FAIL() << "the work between frames never ran out";
    }
    std::unique_ptr<plat::sdl::OffscreenCanvas> canvas;
};

TEST_F(PhoneDensity, TheIdleMainScreenKeepsWhatItMadeAndNeverRasterisesOnTheDrawingThread) {
    enterMainScreen();
    const auto& stats = plat::sdl::renderStats();
    const uint64_t onThreadBefore = stats.rastersOnDrawingThread;
    canvas->draw(plat::engine());  // the first frame makes what it shows itself
    settle();
    EXPECT_LE(stats.pictureBytes, plat::sdl::TreeRenderer::kPictureBudgetBytes);
    const uint64_t loads = stats.totalPictureLoads;
    // Ten seconds of the idle screen, past several evictions and scans of the whole tree.
    for (int f = 0; f < 600; ++f) {
        windowFrame();
        ASSERT_EQ(stats.picturesMissingThisFrame, 0) << "frame " << f << " left out a picture it had shown";
    }
    EXPECT_EQ(stats.totalPictureLoads, loads) << "pictures were dropped and made again";
    EXPECT_EQ(stats.rastersOnDrawingThread, onThreadBefore);
}

TEST_F(PhoneDensity, TheIdleMainScreenOnceMadeIsNotDrawnAgain) {
    // The window keeps its last frame; the browser reads a canvas that was drawn to back whole, and
    // waits for the GL to finish drawing it, so at this density a still screen sent again every
    // frame was a long task every frame. Once what it shows is made, the idle main screen changes
    // nothing: no frame may send anything.
    enterMainScreen();
    canvas->setRetained(true);
    canvas->draw(plat::engine());
    settle();
    const auto& stats = plat::sdl::renderStats();
    const uint64_t sentBefore = stats.framesSent;
    for (int f = 0; f < 300; ++f) {
        windowFrame();
        ASSERT_FALSE(stats.frameSent) << "frame " << f << " of the idle main screen was sent, "
                                      << stats.pixelsRedrawnThisFrame << " pixels drawn again";
    }
    EXPECT_EQ(stats.framesSent, sentBefore);
}

TEST_F(PhoneDensity, AReturningPlayersMainScreenIsWholeInTheFirstFrameAfterStart) {
    enterMainScreen();
    restart();  // the cover again, for a player with a save
    ASSERT_TRUE(shown(app().ui_cover));
    const auto& stats = plat::sdl::renderStats();
    const uint64_t onThreadBefore = stats.rastersOnDrawingThread;
    canvas->draw(plat::engine());
    // The player looks at the cover for two seconds, then taps start.
    for (int f = 0; f < 120; ++f) windowFrame();
    press("UI_Cover.btnStart");
    bool seen = false;
    for (int f = 0; f < 90; ++f) {
        windowFrame();
        EXPECT_EQ(stats.picturesMissingThisFrame, 0) << "frame " << f << " after start";
        // For a look by eye: the first frame of the main screen with the transition's black gone,
        // and the last.
        const bool first = !seen && shown(app().ui_main) && !shown(app().ui_change);
        seen = seen || first;
        std::string err;
        if (first || f == 89)
            EXPECT_TRUE(canvas->save(std::string(QUEN_SHOT_DIR) + "/phone_after_start_" + (first ? "first" : "settled") + ".png", err))
                << err;
    }
    EXPECT_TRUE(shown(app().ui_main));
    EXPECT_EQ(stats.rastersOnDrawingThread, onThreadBefore);
}

TEST_F(PhoneDensity, AReturningPlayersMainScreenIsMadeFirstWhenFramesLeaveOneStepEach) {
    // A phone's slow frames leave the work between them time for one step each (the first step of
    // any budget is always taken). Under the cover the main screen that its start opens must be made
    // before the screens a player reaches only from there: with one step a frame, their hundreds of
    // labels and pictures would otherwise come first and leave the main screen without its slot
    // frames and its task text for seconds. The player's own save shows (worn pieces, a task done),
    // not the defaults of a screen never drawn.
    enterMainScreen();
    press("UI_Main.btnDaTie");
    press("UI_Get.btnGet", 2);  // worn: its slot shows the piece in its quality's frame
    restart();
    ASSERT_TRUE(shown(app().ui_cover));
    const auto& stats = plat::sdl::renderStats();
    canvas->draw(plat::engine());
    for (int f = 0; f < kStepsUnderTheCover; ++f) windowFrame(kOneStep);
    press("UI_Cover.btnStart");
    for (int f = 0; f < 90; ++f) {
        windowFrame(kOneStep);
        ASSERT_EQ(stats.picturesMissingThisFrame, 0) << "frame " << f << " after start";
    }
    EXPECT_TRUE(shown(app().ui_main));
}

}  // namespace
