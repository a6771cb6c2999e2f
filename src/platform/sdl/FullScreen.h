#pragma once
// F11: full screen and back, ending with the canvas fitting the window either way. Under a window
// manager SDL's desktop full screen does it. On an X display with none (a bare X server, a kiosk)
// nobody resizes the window for SDL, which would then draw for the display's size into the old
// window (cropped and zoomed) and not get its size back; there the window is made borderless and
// sized to its display by hand, and given its old place and size back.
#include <SDL.h>

namespace plat::sdl {

class FullScreenToggle {
public:
    void toggle(SDL_Window* window, SDL_Renderer* renderer);
    // A window opened in full screen where no window manager made it so: made full by hand, with
    // `plainW` x `plainH` to go back to.
    void atStart(SDL_Window* window, SDL_Renderer* renderer, int plainW, int plainH);
    // Full screen made by hand now (SDL's flags do not say so).
    bool manual() const { return manual_; }
    // Full screen in either way.
    bool full(SDL_Window* window) const;

private:
    bool manual_ = false;
    SDL_Rect windowed_{};  // the plain window's place and size before full screen
};

// Whether a window manager looks after `window`: false only on an X display where none runs.
bool hasWindowManager(SDL_Window* window);

}  // namespace plat::sdl
