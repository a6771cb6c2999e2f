#pragma once
// Private to the SDL backend: owning handles for SDL objects and one-time warnings.
#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <string>

namespace plat::sdl {

// Whether this build runs threads of its own (the browser's build has none: what a thread would do
// is done in order instead).
#ifdef __EMSCRIPTEN__
inline constexpr bool kThreaded = false;
#else
inline constexpr bool kThreaded = true;
#endif

// The browser's window is its canvas and draws only with the GL: made for it from the start, it is
// not made a second time when the renderer asks for the GL (the canvas and its handlers set up
// again, part of the first frame's wait). The desktop's window is made plain, as its drivers vary
// (one without GL still opens it, with a software renderer).
#ifdef __EMSCRIPTEN__
inline constexpr Uint32 kWindowDrawFlags = SDL_WINDOW_OPENGL;
#else
inline constexpr Uint32 kWindowDrawFlags = 0;
#endif

// Textures destroyed through a TexturePtr since the start: a list of drawing calls kept from one
// frame may still be sent while this count has not moved (FrameDraw's work ahead).
uint64_t texturesDestroyed();
void countTextureDestroyed();

struct SdlDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    void operator()(SDL_Texture* t) const {
        countTextureDestroyed();
        SDL_DestroyTexture(t);
    }
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, SdlDeleter>;

// Writes `message` to stderr the first time `key` is seen in this process. Missing art or fonts
// are reported once, not once a frame.
void warnOnce(const std::string& key, const std::string& message);

// Mutable counters behind renderStats().
struct RenderStats;
RenderStats& mutableStats();

// Called by runWindow once its first frame is presented: the backend from makeDeferredAudio opens
// the sound device then, not before.
void openDeferredAudio();
// Called by runWindow while its window is minimised (true) and when it is back (false): every voice
// pauses and resumes where it was; one-shots asked for meanwhile are dropped, loops start paused.
void pauseAudio(bool paused);
// Called by runWindow when it tears SDL down, so the mixer backend lets go of its chunks first.
void shutdownAudio();
// Called by runWindow between frames: takes in one clip the host has decoded (see
// shell::submitSound) and starts what waited for it. Nothing to do where the host decodes none.
void pumpAudio();

}  // namespace plat::sdl
