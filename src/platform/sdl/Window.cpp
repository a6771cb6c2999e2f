#include <SDL_image.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "platform/Engine.h"
#include "platform/Widgets.h"
#include "platform/WindowPlacement.h"
#include "platform/sdl/FullScreen.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlCommon.h"
#include "platform/sdl/Shell.h"
#include "platform/sdl/TreeRenderer.h"

namespace plat::sdl {

namespace {

constexpr int kCanvasW = 720, kCanvasH = 1280;
constexpr float kMaxFrameDt = 0.1f;
// Work between frames (TreeRenderer::prepare) takes at most this much of what a frame leaves, so
// that input is read again in time even when a frame ran short.
constexpr double kMaxAheadPerFrame = 0.008, kMinAheadPerFrame = 0.001;

// Which device owns the engine's one pointer: the mouse, or the first finger down. Touches also
// arrive as mouse events; those are left to the finger events.
struct PointerSource {
    enum { None, Mouse, Finger } kind = None;
    SDL_FingerID finger = 0;
};

// Mouse coordinates arrive in the logical canvas already (the renderer has a logical size).
Vec2 canvasFromLogical(float lx, float ly) { return {lx - kCanvasW / 2.0f, kCanvasH / 2.0f - ly}; }
// Finger coordinates arrive normalised to the letterboxed canvas.
Vec2 canvasFromFinger(float nx, float ny) { return canvasFromLogical(nx * kCanvasW, ny * kCanvasH); }

// The usable areas of the displays attached now.
std::vector<DisplayArea> displayAreas() {
    std::vector<DisplayArea> areas;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) areas.push_back({r.x, r.y, r.w, r.h});
    }
    return areas;
}

// Follows the window's place and size while it is a plain window (full screen and maximised sizes
// are the screen's, not the player's choice), so the next run opens where this one was left.
class PlacementMemory {
public:
    explicit PlacementMemory(const WindowOptions& opt) : file_(opt.placementFile) {
        place_.width = opt.width;
        place_.height = opt.height;
        if (!file_.empty()) stored_ = readPlacement(file_);
        if (stored_) place_ = *stored_;
        place_ = fitToDisplays(place_, displayAreas());
        if (opt.fullscreen) place_.fullscreen = *opt.fullscreen;
    }
    const WindowPlacement& place() const { return place_; }

    void onWindowEvent(SDL_Window* window, const SDL_WindowEvent& ev, bool fullByHand) {
        const Uint32 flags = SDL_GetWindowFlags(window);
        if (fullByHand || (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))) return;
        if (ev.event == SDL_WINDOWEVENT_MOVED) {
            place_.x = ev.data1;
            place_.y = ev.data2;
        } else if (ev.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            place_.width = ev.data1;
            place_.height = ev.data2;
        }
    }

    // Writes the placement the window is left in, when it is not the one stored.
    void remember(SDL_Window* window, bool fullscreen) {
        if (file_.empty()) return;
        const Uint32 flags = SDL_GetWindowFlags(window);
        place_.fullscreen = fullscreen;
        place_.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
        if (stored_ != place_ && !writePlacement(file_, place_))
            warnOnce("window:placement", "cannot remember the window's place in " + file_.string());
    }

private:
    std::filesystem::path file_;
    std::optional<WindowPlacement> stored_;
    WindowPlacement place_;
};

// Output pixels per canvas unit of a drawing area of w x h pixels (the canvas is letterboxed).
float pixelScaleOf(int w, int h) { return std::min(float(w) / kCanvasW, float(h) / kCanvasH); }

// The first frame's own work, done while the window opens: the engine's first frame (the game
// starts: tables, store, the first screen laid out) and what that frame shows made as surfaces
// (TreeRenderer::makeOpening). Opening the window and its renderer is mostly a wait for the window
// system and the driver, so the player waits for the longer of the two, not for both. Until join()
// the thread is the only one touching the engine and the tree. The surfaces are made at the scale
// the window opened at, given by setScale once it exists (0: none, the window did not open).
// Without threads everything is done in join().
class Opening {
public:
    Opening(Engine& engine, const WindowOptions& opt) : engine_(engine), opt_(opt) {
        if (kThreaded) thread_ = std::thread([this] { work(); });
    }
    ~Opening() { abandon(); }
    Opening(const Opening&) = delete;
    Opening& operator=(const Opening&) = delete;

    void setScale(float scale) {
        {
            std::lock_guard lk(mutex_);
            if (scale_) return;
            scale_ = scale;
        }
        scaleGiven_.notify_one();
    }
    // The window did not open: the work stops before the surfaces and is waited for (what it uses
    // is about to be torn down).
    void abandon() {
        setScale(0);
        if (thread_.joinable()) thread_.join();
    }
    // The tree, made without a renderer. `fault` gets what the engine's first frame threw (a broken
    // table), for the first step to throw in its place.
    std::unique_ptr<TreeRenderer> join(std::exception_ptr& fault) {
        if (thread_.joinable()) thread_.join();
        else work();
        fault = fault_;
        return std::move(tree_);
    }

private:
    void work() {
        tree_ = std::make_unique<TreeRenderer>(nullptr, opt_, /*live=*/true);
        try {
            // A scene still being built runs no engine frame: its components are not awake yet.
            if (!opt_.buildScene) engine_.frame(0);
        } catch (...) {
            fault_ = std::current_exception();
            return;
        }
        float scale = 0;
        {
            std::unique_lock lk(mutex_);
            scaleGiven_.wait(lk, [this] { return scale_.has_value(); });
            scale = *scale_;
        }
        if (scale > 0) tree_->makeOpening(engine_, scale);
    }

    Engine& engine_;
    const WindowOptions& opt_;
    std::mutex mutex_;
    std::condition_variable scaleGiven_;
    std::optional<float> scale_;
    std::unique_ptr<TreeRenderer> tree_;
    std::exception_ptr fault_;
    std::thread thread_;
};

// Draws once with each GL program the frames use (a fill, and a texture of each kind pictures,
// text and targets are made in: the font library's and SDL's ARGB, the browser's rasters' RGBA)
// into a throwaway target, right after the renderer is made. SDL links a program the first time a
// draw needs it and at once asks whether the link worked. In the browser that question waits for
// the GPU process to finish everything sent before it: in the first frame, the opening's
// textures, tens of ms of the page's thread. Asked here, it waits for little.
void linkProgramsAhead(SDL_Renderer* r) {
    TexturePtr target(SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1, 1));
    if (!target || SDL_SetRenderTarget(r, target.get()) != 0) return;
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderFillRect(r, &one);
    for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888})
        if (TexturePtr picture{SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STATIC, 1, 1)})
            SDL_RenderCopy(r, picture.get(), nullptr, &one);
    SDL_SetRenderTarget(r, nullptr);  // runs the queued draws
}

void tearDown() {
    shutdownAudio();
    Mix_CloseAudio();
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
}

}  // namespace

struct WindowLoop::Impl {
    Engine& engine;
    const WindowOptions& opt;
    PlacementMemory memory;
    WindowPtr window;
    RendererPtr renderer;
    std::unique_ptr<TreeRenderer> tree;
    FullScreenToggle fullScreen;
    bool vsync = false;
    PointerSource source;
    Vec2 mouse;  // where the mouse was last seen, in canvas units
    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = 0;
    uint64_t drawn = 0;      // frames drawn
    uint64_t presented = 0;  // frames presented: the first, and those that changed something
    bool building = false;   // the scene is still being built: no input, no engine frame
    uint64_t gameFrames = 0;  // engine frames run since the scene was whole
    std::exception_ptr openingFault;  // what the engine's first frame threw while the window opened
    // The work between frames queued as a task of its own (a host that calls each frame), and what
    // tells that task whether the window is still there.
    bool aheadQueued = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    Impl(Engine& e, const WindowOptions& o) : engine(e), opt(o), memory(o) {}
    void handle(const SDL_Event& ev);
};

WindowLoop::WindowLoop(Engine& engine, const WindowOptions& opt) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // Fonts and pictures need no video: the first frame is made beside the window's opening.
    if (TTF_Init() != 0) warnOnce("ttf-init", std::string("TTF_Init failed: ") + TTF_GetError());
    IMG_Init(IMG_INIT_PNG);
    Opening opening(engine, opt);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        shell::showError("Quen", std::string("无法启动画面 (SDL_Init: ") + SDL_GetError() + ")");
        opening.abandon();
        tearDown();
        return;
    }
    sdlUp_ = true;

    auto impl = std::make_unique<Impl>(engine, opt);
    const WindowPlacement& place = impl->memory.place();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | kWindowDrawFlags;
    if (place.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (place.maximized) flags |= SDL_WINDOW_MAXIMIZED;
    const int x = place.x.value_or(int(SDL_WINDOWPOS_CENTERED)), y = place.y.value_or(int(SDL_WINDOWPOS_CENTERED));
    impl->window.reset(SDL_CreateWindow("Quen", x, y, std::max(1, place.width), std::max(1, place.height), flags));
    if (impl->window) {
        int pw = 0, ph = 0;
#if SDL_VERSION_ATLEAST(2, 26, 0)
        SDL_GetWindowSizeInPixels(impl->window.get(), &pw, &ph);
#else
        SDL_GetWindowSize(impl->window.get(), &pw, &ph);
#endif
        opening.setScale(pixelScaleOf(pw, ph));
        impl->renderer.reset(SDL_CreateRenderer(impl->window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
        if (!impl->renderer) {
            std::cerr << "quen: no accelerated renderer (" << SDL_GetError() << "); drawing in software\n";
            impl->renderer.reset(SDL_CreateRenderer(impl->window.get(), -1, SDL_RENDERER_SOFTWARE));
        }
    }
    if (!impl->window || !impl->renderer) {
        const std::string why = SDL_GetError();
        opening.abandon();
        shell::showError("Quen", "无法打开游戏窗口 (" + why + ")");
        return;
    }
    linkProgramsAhead(impl->renderer.get());
    shell::rendererMade();
    SDL_RenderSetLogicalSize(impl->renderer.get(), kCanvasW, kCanvasH);
    impl->fullScreen.atStart(impl->window.get(), impl->renderer.get(), std::max(1, place.width), std::max(1, place.height));
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(impl->renderer.get(), &info);
    impl->vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    impl->tree = opening.join(impl->openingFault);
    impl->tree->attach(impl->renderer.get());
    // A window shows what it was last presented until the next present: a frame that changes
    // nothing is not presented again, and one that changes a little is drawn again only there.
    impl->tree->setRetained(true);
    impl->building = bool(opt.buildScene);
    impl->last = SDL_GetPerformanceCounter();
    impl_ = std::move(impl);
}

WindowLoop::~WindowLoop() {
    if (impl_) {
        impl_->tree->clear();
        impl_->memory.remember(impl_->window.get(), impl_->fullScreen.full(impl_->window.get()));
        impl_.reset();
    }
    if (sdlUp_) tearDown();
}

void WindowLoop::Impl::handle(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_QUIT:
            engine.requestQuit();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
            Vec2 p = canvasFromLogical(float(ev.button.x), float(ev.button.y));
            mouse = p;
            if (ev.type == SDL_MOUSEBUTTONDOWN) {
                if (source.kind == PointerSource::None) {
                    source.kind = PointerSource::Mouse;
                    engine.pointerDown(p.x, p.y);
                }
            } else if (source.kind == PointerSource::Mouse) {
                source = {};
                engine.pointerUp(p.x, p.y);
            }
            break;
        }
        case SDL_MOUSEMOTION:
            if (ev.motion.which != SDL_TOUCH_MOUSEID) {
                mouse = canvasFromLogical(float(ev.motion.x), float(ev.motion.y));
                if (source.kind == PointerSource::Mouse) engine.pointerMove(mouse.x, mouse.y);
            }
            break;
        case SDL_MOUSEWHEEL: {
            // The wheel acts where the mouse was last seen; its own coordinates are
            // window pixels, not canvas units.
            if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
            float notches = ev.wheel.preciseY;
            if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            if (notches != 0) engine.wheel(mouse.x, mouse.y, notches);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            Vec2 p = canvasFromFinger(ev.tfinger.x, ev.tfinger.y);
            if (ev.type == SDL_FINGERDOWN) {
                if (source.kind == PointerSource::None) {
                    source = {PointerSource::Finger, ev.tfinger.fingerId};
                    engine.pointerDown(p.x, p.y);
                }
            } else if (source.kind == PointerSource::Finger && source.finger == ev.tfinger.fingerId) {
                if (ev.type == SDL_FINGERUP) {
                    source = {};
                    engine.pointerUp(p.x, p.y);
                } else {
                    engine.pointerMove(p.x, p.y);
                }
            }
            break;
        }
        case SDL_KEYDOWN: {
            if (ev.key.repeat) break;
            SDL_Keycode k = ev.key.keysym.sym;
            if (k == SDLK_F11) {
                fullScreen.toggle(window.get(), renderer.get());
            } else if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
                engine.key("escape");
            } else if (k == SDLK_SPACE) {
                engine.key("space");
            }
            break;
        }
        case SDL_WINDOWEVENT:
            // Exposed, resized, shown again: what the window showed may be gone.
            tree->invalidateShown();
            memory.onWindowEvent(window.get(), ev.window, fullScreen.manual());
            if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED) pauseAudio(true);
            else if (ev.window.event == SDL_WINDOWEVENT_RESTORED ||
                     ev.window.event == SDL_WINDOWEVENT_MAXIMIZED)
                pauseAudio(false);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // Some drivers lose every texture here; they are made again on demand.
            tree->clear();
            break;
        default:
            break;
    }
}

uint64_t WindowLoop::presented() const { return impl_ ? impl_->presented : 0; }

bool WindowLoop::step(const std::function<void(float dt)>& beforeFrame) {
    if (!impl_) return false;
    Impl& w = *impl_;
    Engine& engine = w.engine;
    if (engine.quitRequested()) return false;
    // The first frame waits for the host's rasters of what it shows (none on the desktop).
    if (w.drawn == 0 && w.tree->openingOut()) return true;
    const Uint64 frameStart = SDL_GetPerformanceCounter();
    // The frame rate's budget of one step, less a margin under vsync.
    const double budget = engine.targetFrameRate > 0 ? 1.0 / engine.targetFrameRate - (w.vsync ? 0.002 : 0.0) : 0.0;
    // While the scene is being built, input waits in SDL's queue for the game that will take it.
    SDL_Event ev;
    if (!w.building)
        while (SDL_PollEvent(&ev)) w.handle(ev);
    if (engine.quitRequested()) return false;

    const Uint64 now = SDL_GetPerformanceCounter();
    float dt = std::clamp(float(double(now - w.last) / double(w.freq)), 0.0f, kMaxFrameDt);
    w.last = now;
    if (w.openingFault) std::rethrow_exception(std::exchange(w.openingFault, nullptr));
    if (w.building && w.drawn > 0) {
        // The first step draws the opening; each later one builds what fits its budget and draws
        // nothing: what the scene shows stays as it was until the game's first frame has run (the
        // parts just built show as their templates say until the game hides them).
        if (w.opt.buildScene(budget > 0 ? budget / 2 : kMaxAheadPerFrame)) w.building = false;
        return true;
    }
    if (!w.building) {
        if (beforeFrame) beforeFrame(dt);
        // The first engine frame ran while the window opened (a scene built in steps has its first
        // after the opening's step).
        if (w.drawn > 0) engine.frame(dt);
        ++w.gameFrames;
    }

    int ow = kCanvasW, oh = kCanvasH;
    SDL_GetRendererOutputSize(w.renderer.get(), &ow, &oh);
    const float pixelScale = pixelScaleOf(ow, oh);
    // The tree clears the window itself, and sends nothing when the window shows this frame already;
    // the back buffer is undefined after a present, so an unsent frame must not be presented.
    if (w.tree->draw(engine, pixelScale, engine.heldButton())) {
        SDL_RenderPresent(w.renderer.get());
        ++w.presented;
    }
    ++w.drawn;
    if (w.opt.maxFrames > 0 && w.drawn >= uint64_t(w.opt.maxFrames)) {
        if (engine.services.log)
            engine.services.log("frame limit reached: " + std::to_string(w.presented) + " presented");
        return false;
    }
    // The player sees the game before the search for a sound device (slow where there is none)
    // begins: after the game's first frame's own step, as in the browser a step is one task of the
    // page and the frame is shown only once its task ends.
    if (w.gameFrames == 2) openDeferredAudio();
    // The scene's parts are not worth making ahead before it is whole.
    if (w.building) return true;

    // What the frame leaves goes first to pictures and text made ahead; a frame that left nothing
    // still gives it a sliver, so what frames wait for always comes.
    double spent = double(SDL_GetPerformanceCounter() - frameStart) / double(w.freq);
    const double ahead = std::clamp(budget - spent, kMinAheadPerFrame, kMaxAheadPerFrame);
    if (selfPaced_) {
        pumpAudio();
        w.tree->prepare(engine, pixelScale, ahead);
    } else if (!w.aheadQueued) {
        // The host calls each frame from a task of its own (the browser's animation frame, whose
        // task also reads the drawn canvas back): the work between frames gets the next task, so
        // that neither holds the page's thread long on a phone's slower CPU.
        w.aheadQueued = true;
        shell::runSoon([alive = std::weak_ptr<bool>(w.alive), &w, pixelScale, ahead] {
            if (alive.expired()) return;
            w.aheadQueued = false;
            try {
                pumpAudio();
                w.tree->prepare(w.engine, pixelScale, ahead);
            } catch (const std::exception& e) {
                warnOnce("window:ahead", std::string("work between frames failed: ") + e.what());
            }
        });
    }

    // Keep to the frame rate where the loop paces itself: some drivers claim vsync and never
    // wait (offscreen, a minimised window). Under a real vsync the wait leaves a margin, so it
    // never makes a frame miss its refresh. A host that calls every frame itself (the browser's
    // animation frame) paces the loop already.
    spent = double(SDL_GetPerformanceCounter() - frameStart) / double(w.freq);
    if (selfPaced_ && engine.targetFrameRate > 0 && spent < budget) SDL_Delay(Uint32((budget - spent) * 1000.0));
    return true;
}

int runWindow(Engine& engine, const WindowOptions& opt, const std::function<void(float dt)>& beforeFrame) {
    WindowLoop loop(engine, opt);
    if (!loop.opened()) return 1;
    while (loop.step(beforeFrame)) {
    }
    return 0;
}

}  // namespace plat::sdl
