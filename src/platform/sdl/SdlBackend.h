#pragma once
// The SDL2 backend: the window, the renderer that draws the scene tree, input, fonts and audio.
// This folder is the only code that includes SDL.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace plat {
class Engine;
class AudioBackend;
class Resources;
}

namespace plat::sdl {

struct WindowOptions {
    // Full screen or a window; not given: as the window was last left (see placementFile).
    std::optional<bool> fullscreen;
    // Where the window's place, size and full-screen state are remembered between runs
    // (plat::WindowPlacement); empty: nothing is remembered.
    std::filesystem::path placementFile;
    std::string fontFile;   // empty: "Noto Sans CJK SC" found through fontconfig
    int fontIndex = -1;     // face index inside a .ttc; -1: the one fontconfig reports
    int width = 450, height = 800;  // the first run's window size
    // Stops the run after this many frames have been drawn (0: runs until quit; a frame that
    // changed nothing is not presented again). A start-up measurement runs one frame and leaves.
    int maxFrames = 0;
    // A start whose scene is still being built (plat::StagedScene): the first frame draws the scene
    // as it is, without an engine frame; each later step calls this with what the frame leaves of
    // its time (seconds), instead of handling input, `beforeFrame` and an engine frame, until it
    // returns true: the scene is whole and the game's frames begin. Empty: the scene is whole.
    std::function<bool(double budget)> buildScene;
};

// The game's window, one frame at a time: the constructor initialises SDL video and opens a
// resizable high-DPI window showing the 720 x 1280 canvas letterboxed (accelerated renderer with
// vsync, else software); each step() handles the input that came, runs `beforeFrame` and one
// engine frame, and presents it. step() is false once the engine asks to quit, the window is
// closed or the frame limit is reached; the destructor remembers where the window was left and
// tears SDL down. The engine's first frame runs while the window opens (on a thread where there
// are threads), so the first step() calls `beforeFrame` after it and draws it. A host that calls
// step() from its own frame clock (the browser) asks for no pacing; the desktop's loop keeps to the
// engine's frame rate itself.
class WindowLoop {
public:
    WindowLoop(Engine& engine, const WindowOptions& opt);
    ~WindowLoop();
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;
    // False when no window could be made (a message box said so).
    bool opened() const { return impl_ != nullptr; }
    // The frames presented so far.
    uint64_t presented() const;
    void setSelfPaced(bool paced) { selfPaced_ = paced; }
    bool step(const std::function<void(float dt)>& beforeFrame);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool sdlUp_ = false;
    bool selfPaced_ = true;
};

// Runs a WindowLoop until it ends. Initialises SDL video, opens a resizable high-DPI window showing the 720 x 1280 canvas letterboxed
// (accelerated renderer with vsync, else software), and runs frames until the engine asks to quit or
// the window is closed. `beforeFrame` runs at the start of every frame (after input). The window
// opens where it was left and remembers where it is left; the sound pauses while it is minimised.
// Returns 0, or 1 with a message box when no window could be made.
int runWindow(Engine& engine, const WindowOptions& opt, const std::function<void(float dt)>& beforeFrame);

// Draws the current scene into an offscreen software surface and writes a PNG; works without a
// display (no video subsystem needed). Keeps its caches between shots.
class Shooter {
public:
    explicit Shooter(const WindowOptions& opt);
    ~Shooter();
    Shooter(const Shooter&) = delete;
    Shooter& operator=(const Shooter&) = delete;
    // False with `err` set on failure.
    bool shot(Engine& engine, const std::string& file, std::string& err);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Audio through SDL_mixer, opened now; falls back to SDL's dummy driver when the machine has no
// sound device, and to a silent recorder when even that fails. Clips "sound/x" are
// assets/sound/x.wav.
std::unique_ptr<AudioBackend> makeAudio(Resources& res);
// The same, opened by runWindow right after its first frame is presented, so looking for a device
// never delays that frame. Until then it remembers what was asked: loops still meant to play (the
// menu music) start then, one-shots asked for before are dropped; the voice ids it handed out keep
// working.
std::unique_ptr<AudioBackend> makeDeferredAudio(Resources& res);

}  // namespace plat::sdl
