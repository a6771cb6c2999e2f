// The game's window under SDL's dummy video driver: it opens where the last run left it, remembers
// where it is left (beside the save), and its sound pauses while it is minimised.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>

#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/Sound.h"
#include "platform/WindowPlacement.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/sdl/SdlBackend.h"

namespace fs = std::filesystem;

namespace {

// Runs the SDL window loop for a fixed number of frames and checks what it stores and restores.
// run() starts the loop with callbacks keyed by frame number, the callbacks queue window events
// through send(), and each test then checks the placement file or values captured during the
// frames. The fixture keeps one folder and one set of options for a whole test, so successive
// run() calls act as successive launches sharing a placement file. The window is queried from
// inside callbacks, while the loop is running.
class WindowRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a value already in the environment, so a run can still choose
        // another driver.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
        // The process id keeps test processes running side by side out of each other's folder;
        // clearing it first drops leftovers from an earlier process with the same id.
        dir = fs::temp_directory_path() / ("quen_window_run_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        opt.placementFile = dir / "window.json";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the window for `frames` frames; `atFrame[n]` runs before frame n (1 is the first).
    void run(int frames, std::map<int, std::function<void()>> atFrame = {}) {
        opt.maxFrames = frames;
        int frame = 0;
        // A failed ASSERT here returns from run() only, so the calling test carries on to its own
        // checks.
        ASSERT_EQ(plat::sdl::runWindow(plat::engine(), opt, [&](float) {
            if (auto it = atFrame.find(++frame); it != atFrame.end()) it->second();
        }), 0);
    }

    // What the system sends when the player moves, resizes or minimises the window.
    static void send(Uint8 event, int data1 = 0, int data2 = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        // The event must name the live window, so this is called from a callback.
        e.window.windowID = SDL_GetWindowID(window());
        e.window.data1 = data1;
        e.window.data2 = data2;
        // SDL copies the event into its queue, so the local may go. It is handled when the loop
        // next polls, which is why tests send in one frame and look in a later one.
        SDL_PushEvent(&e);
    }
    static SDL_Window* window() {
        // SDL numbers windows from 1 and returns null for an id not in use, so this finds the
        // lowest live one.
        for (Uint32 id = 1; id < 256; ++id)
            if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
        return nullptr;
    }

    fs::path dir;
    plat::sdl::WindowOptions opt;
};

plat::WindowPlacement placement(int x, int y, int w, int h, bool fullscreen) {
    plat::WindowPlacement p;
    p.x = x;
    p.y = y;
    p.width = w;
    p.height = h;
    p.fullscreen = fullscreen;
    return p;
}

TEST_F(WindowRun, OpensWhereItWasLeftAndKeepsTheWindowedSizeThroughFullScreen) {
    // Events queued before frame 2 leave the rest of the four frames to handle them.
    run(4, {{2, [] {
                 send(SDL_WINDOWEVENT_MOVED, 40, 30);
                 send(SDL_WINDOWEVENT_SIZE_CHANGED, 360, 640);
             }}});
    // The read gives an optional, so a missing or unreadable file fails the comparison too.
    EXPECT_EQ(plat::readPlacement(opt.placementFile), placement(40, 30, 360, 640, false));

    int x = 0, y = 0, w = 0, h = 0;
    run(2, {{1, [&] {
                 SDL_GetWindowPosition(window(), &x, &y);
                 SDL_GetWindowSize(window(), &w, &h);
             }}});
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 30);
    EXPECT_EQ(w, 360);
    EXPECT_EQ(h, 640);

    // Full screen asked for on the command line: the screen's size is not taken for the window's.
    opt.fullscreen = true;
    Uint32 flags = 0;
    run(4, {{2, [&] {
                 flags = SDL_GetWindowFlags(window());
                 // These stand for what the system reports on entering full screen; storing them
                 // would lose 360 x 640 at 40, 30.
                 send(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768);
                 send(SDL_WINDOWEVENT_MOVED, 0, 0);
             }}});
    EXPECT_TRUE(flags & SDL_WINDOW_FULLSCREEN);
    EXPECT_EQ(plat::readPlacement(opt.placementFile), placement(40, 30, 360, 640, true));

    // Not asked for: as it was left.
    opt.fullscreen.reset();
    run(2, {{1, [&] { flags = SDL_GetWindowFlags(window()); }}});
    EXPECT_TRUE(flags & SDL_WINDOW_FULLSCREEN) << "left in full screen, opens in full screen";
    opt.fullscreen = false;
    run(2, {{1, [&] { flags = SDL_GetWindowFlags(window()); }}});
    EXPECT_FALSE(flags & SDL_WINDOW_FULLSCREEN) << "--windowed wins over what was left";
    EXPECT_EQ(plat::readPlacement(opt.placementFile), placement(40, 30, 360, 640, false));
}

TEST_F(WindowRun, ADamagedPlacementOpensTheDefaultWindowAndIsReplaced) {
    // The temporary stream closes at the end of this statement, so the cut-off JSON is on disk
    // before the window starts.
    std::ofstream(opt.placementFile) << "{\"width\":";
    int w = 0, h = 0;
    run(2, {{1, [&] { SDL_GetWindowSize(window(), &w, &h); }}});
    EXPECT_EQ(w, opt.width);
    EXPECT_TRUE(plat::readPlacement(opt.placementFile).has_value());
}

TEST_F(WindowRun, TheSoundPausesWhileTheWindowIsMinimised) {
    plat::Resources res(QUEN_ASSETS_DIR);
    auto audio = plat::sdl::makeDeferredAudio(res);
    // Started before the window runs; the id must still name the same loop afterwards.
    const int music = audio->play("sound/menu_loop", true, 0.5f);
    int playing = -1, paused = -1, clickWhileMinimised = -1, loopWhileMinimised = 0;
    int pausedAfter = -1, playingAfter = -1;
    bool musicAfter = false;
    run(8, {{3, [&] {
                 if (!Mix_QuerySpec(nullptr, nullptr, nullptr)) return;  // no audio at all
                 // Channel -1 counts over all channels. Mix_Playing counts paused ones too, so the
                 // paused count is checked separately.
                 playing = Mix_Playing(-1);
                 send(SDL_WINDOWEVENT_MINIMIZED);
             }},
            {5, [&] {
                 paused = Mix_Paused(-1);
                 clickWhileMinimised = audio->play("sound/click", false, 1.0f);
                 loopWhileMinimised = audio->play("sound/menu_loop", true, 1.0f);
                 pausedAfter = Mix_Paused(-1);
                 send(SDL_WINDOWEVENT_RESTORED);
             }},
            {7, [&] {
                 playingAfter = Mix_Playing(-1);
                 musicAfter = audio->isPlaying(music);
                 // Packs two readings into one number: 2 paused while minimised and 0 after
                 // restoring give 2 * 100 + 0 = 200.
                 pausedAfter = pausedAfter * 100 + Mix_Paused(-1);
             }}});
    // Still -1 when the frame 3 callback found no open device and returned early.
    if (playing < 0) GTEST_SKIP() << "no audio driver at all";
    EXPECT_EQ(playing, 1) << "the menu loop plays once the device is open";
    EXPECT_EQ(paused, 1) << "minimised: the loop is paused";
    EXPECT_EQ(clickWhileMinimised, 0) << "a one-shot while minimised is not played";
    EXPECT_NE(loopWhileMinimised, 0);
    EXPECT_EQ(pausedAfter, 200) << "a loop started while minimised starts paused; restored: nothing paused";
    EXPECT_EQ(playingAfter, 2) << "both loops sound again";
    EXPECT_TRUE(musicAfter) << "the menu loop's id still reaches its voice";
}

}  // namespace
