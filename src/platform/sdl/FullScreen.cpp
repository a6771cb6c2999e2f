#include "platform/sdl/FullScreen.h"

#include <SDL_syswm.h>

#include <algorithm>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <dlfcn.h>
#endif

namespace plat::sdl {

namespace {

// Redraws for the window's size as SDL now sees it (the letterbox is worked out from it).
void refit(SDL_Renderer* renderer) {
    int w = 0, h = 0;
    SDL_RenderGetLogicalSize(renderer, &w, &h);
    if (w > 0 && h > 0) SDL_RenderSetLogicalSize(renderer, w, h);
}

}  // namespace

bool hasWindowManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    // SDL loads Xlib itself; the game asks the same library, so it links no X library of its own. An
    // EWMH window manager names its check window on the root window.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) xlib = dlopen("libX11.so.6", RTLD_LAZY);
    if (!xlib) return true;
    auto internAtom = reinterpret_cast<decltype(&XInternAtom)>(dlsym(xlib, "XInternAtom"));
    auto getProperty = reinterpret_cast<decltype(&XGetWindowProperty)>(dlsym(xlib, "XGetWindowProperty"));
    auto xfree = reinterpret_cast<decltype(&XFree)>(dlsym(xlib, "XFree"));
    auto rootOf = reinterpret_cast<decltype(&XDefaultRootWindow)>(dlsym(xlib, "XDefaultRootWindow"));
    bool found = true;
    if (internAtom && getProperty && xfree && rootOf) {
        Display* d = info.info.x11.display;
        const Atom check = internAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
        found = false;
        if (check != None) {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            if (getProperty(d, rootOf(d), check, 0, 1, False, AnyPropertyType, &type, &format, &items, &after,
                            &data) == Success) {
                found = items > 0;
                if (data) xfree(data);
            }
        }
    }
    dlclose(xlib);
    return found;
#else
    (void)window;
    return true;
#endif
}

bool FullScreenToggle::full(SDL_Window* window) const {
    return manual_ || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void FullScreenToggle::atStart(SDL_Window* window, SDL_Renderer* renderer, int plainW, int plainH) {
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) || hasWindowManager(window)) return;
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowSize(window, plainW, plainH);
    toggle(window, renderer);
}

void FullScreenToggle::toggle(SDL_Window* window, SDL_Renderer* renderer) {
    if (manual_) {
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window, windowed_.x, windowed_.y);
        manual_ = false;
    } else if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) {
        SDL_SetWindowFullscreen(window, 0);
        if (!hasWindowManager(window)) {
            // SDL counts the window at its plain size again, but the window itself still covers the
            // display: asking for the plain size resizes it for real.
            int w = 0, h = 0;
            SDL_GetWindowSize(window, &w, &h);
            SDL_SetWindowSize(window, w, h);
        }
    } else if (hasWindowManager(window)) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_Rect display{};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &display) != 0) return;
        SDL_GetWindowPosition(window, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window, &windowed_.w, &windowed_.h);
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, display.x, display.y);
        SDL_SetWindowSize(window, display.w, display.h);
        manual_ = true;
    }
    refit(renderer);
}

}  // namespace plat::sdl
